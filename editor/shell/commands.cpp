// The main window's commands: one table of {menu command, handler}, and the
// one place that decides which menu items are enabled and which are checked.
#include "shell/shell.h"

#include "base/base.h"
#include "editing/editing.h"
#include "document/document.h"
#include "history/history.h"
#include "printing/printing.h"
#include "resource.h"

namespace {

// Captureless lambdas convert to this plain function pointer, so table rows can adapt functions
// that take no window or return a result.
typedef void (*CommandHandler)(HWND hwnd);

struct Command {
    UINT nId;
    CommandHandler pfnHandler;
};

// The check marks are read from g_state, so they are refreshed only after the toggle.
void OnViewWordWrap(HWND hwnd)
{
    ToggleWordWrap(hwnd);
    UpdateViewChecks(hwnd);
}

// Every command of the menu has a row; any other identifier does nothing.
const Command kCommands[] = {
    {IDM_FILE_NEW, FileNew},
    {IDM_FILE_OPEN, FileOpen},
    {IDM_FILE_SAVE, [](HWND hwnd) { FileSave(hwnd); }},
    {IDM_FILE_SAVEAS, [](HWND hwnd) { FileSaveAs(hwnd); }},
    {IDM_FILE_PAGESETUP, PageSetup},
    {IDM_FILE_PRINT, [](HWND hwnd) { PrintDocument(hwnd); }},
    {IDM_FILE_EXIT, [](HWND hwnd) { SendMessageW(hwnd, WM_CLOSE, 0, 0); }},
    {IDM_EDIT_UNDO, [](HWND) { OnEditUndo(); }},
    {IDM_EDIT_REDO, [](HWND) { OnEditRedo(); }},
    {IDM_EDIT_CUT, [](HWND) { OnEditCut(); }},
    {IDM_EDIT_COPY, [](HWND) { SendMessageW(g_state.hwndEdit, WM_COPY, 0, 0); }},
    {IDM_EDIT_PASTE, [](HWND) { OnEditPaste(); }},
    {IDM_EDIT_DELETE, [](HWND) { OnEditDelete(); }},
    {IDM_EDIT_SELECTALL, [](HWND) { OnEditSelectAll(); }},
    {IDM_EDIT_TIMEDATE, [](HWND) { OnEditTimeDate(); }},
    {IDM_SEARCH_FIND, [](HWND) { ShowFindDialog(1); }},
    {IDM_SEARCH_FINDNEXT, [](HWND) { FindNext(); }},
    {IDM_SEARCH_FINDPREV, [](HWND) { FindPrevious(); }},
    {IDM_SEARCH_REPLACE, [](HWND) { ShowFindDialog(0); }},
    {IDM_SEARCH_GOTO, GoToLine},
    {IDM_VIEW_WORDWRAP, OnViewWordWrap},
    {IDM_VIEW_TOOLBAR, ToggleToolbar},
    {IDM_VIEW_STATUSBAR, ToggleStatusBar},
    {IDM_VIEW_FONT, ChooseEditorFont},
    {IDM_VIEW_ZOOMIN, [](HWND) { ZoomIn(); }},
    {IDM_VIEW_ZOOMOUT, [](HWND) { ZoomOut(); }},
    {IDM_VIEW_ZOOMRESET, [](HWND) { RestoreDefaultZoom(); }},
    {IDM_HELP_TOPICS, ShowHelpTopics},
    {IDM_HELP_ABOUT, [](HWND hwnd) { ShowAboutBox(hwnd); }},
};

void EnableCommand(HMENU hMenu, UINT nId, BOOL bEnabled)
{
    // MF_BYCOMMAND also searches submenus, so callers can pass the menu bar's handle.
    EnableMenuItem(hMenu, nId, MF_BYCOMMAND | (bEnabled ? MF_ENABLED : MF_GRAYED));
}

void CheckCommand(HMENU hMenu, UINT nId, BOOL bChecked)
{
    CheckMenuItem(hMenu, nId, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
}

BOOL ClipboardHasText(HWND hwndOwner)
{
    // Opening fails while another window has the clipboard open; Paste is then grayed until a
    // later update finds it free.
    if (!OpenClipboard(hwndOwner))
        return FALSE;
    UINT uFormat = 0;
    // Passing 0 starts the enumeration and getting 0 back ends it, so the loop stops at CF_TEXT or
    // with uFormat at 0. Windows also lists formats it can synthesize, so text placed only as
    // CF_UNICODETEXT still counts.
    do
        uFormat = EnumClipboardFormats(uFormat);
    while (uFormat != 0 && uFormat != CF_TEXT);
    CloseClipboard();
    return uFormat == CF_TEXT;
}

} // namespace

void RunCommand(HWND hwnd, UINT nId)
{
    // Recent files have no rows in the table: the identifier's offset is the index, so 40903 opens
    // entry 2, counted from 0. The upper bound is exclusive; with nine entries the range ends at
    // 40909, short of the separator's 40910.
    if (nId >= IDM_FILE_RECENT_FIRST && nId < IDM_FILE_RECENT_FIRST + kRecentFilesShown) {
        OpenRecentFile(hwnd, nId - IDM_FILE_RECENT_FIRST);
        return;
    }
    for (const Command &command : kCommands) {
        if (command.nId == nId) {
            // The handler may close the window (Exit sends WM_CLOSE), so hwnd is not used after it
            // returns.
            command.pfnHandler(hwnd);
            return;
        }
    }
}

void UpdateViewChecks(HWND hwnd)
{
    // Copies the flags in g_state to the menu and changes no setting, so whoever changes a flag
    // must call this afterwards.
    HMENU hMenu = GetMenu(hwnd);
    CheckCommand(hMenu, IDM_VIEW_STATUSBAR, g_state.bShowStatus);
    CheckCommand(hMenu, IDM_VIEW_TOOLBAR, g_state.bShowToolbar);
    CheckCommand(hMenu, IDM_VIEW_WORDWRAP, g_state.bWordWrap);
}

void UpdateMenuState(HWND hwnd)
{
    HMENU hMenu = GetMenu(hwnd);
    DWORD nStart, nEnd;
    GetEditSelection(&nStart, &nEnd);
    // Equal ends mean a bare caret: 5 and 5 select nothing, 5 and 8 select three characters.
    BOOL bSelection = nStart != nEnd;
    // Without an edit window, the && stops before either query and the item is grayed.
    EnableCommand(hMenu, IDM_EDIT_UNDO, g_state.hwndEdit && SendMessageW(g_state.hwndEdit, EM_CANUNDO, 0, 0));
    EnableCommand(hMenu, IDM_EDIT_REDO, g_state.hwndEdit && CanRedo());
    EnableCommand(hMenu, IDM_EDIT_CUT, bSelection);
    EnableCommand(hMenu, IDM_EDIT_COPY, bSelection);
    EnableCommand(hMenu, IDM_EDIT_DELETE, bSelection);
    EnableCommand(hMenu, IDM_EDIT_PASTE, ClipboardHasText(hwnd));
    // Both directions repeat the stored search text, so an empty one grays them.
    EnableCommand(hMenu, IDM_SEARCH_FINDNEXT, g_state.szFindWhat[0] != L'\0');
    EnableCommand(hMenu, IDM_SEARCH_FINDPREV, g_state.szFindWhat[0] != L'\0');
    EnableCommand(hMenu, IDM_EDIT_SELECTALL, TRUE);
    EnableCommand(hMenu, IDM_VIEW_WORDWRAP, TRUE);
    EnableCommand(hMenu, IDM_SEARCH_FIND, TRUE);
    // The comparisons are strict, so each zoom command is grayed once its limit is reached.
    EnableCommand(hMenu, IDM_VIEW_ZOOMIN, GetZoomPercent() < kZoomMaxPercent);
    EnableCommand(hMenu, IDM_VIEW_ZOOMOUT, GetZoomPercent() > kZoomMinPercent);
}
