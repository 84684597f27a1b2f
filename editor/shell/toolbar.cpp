// The toolbar under the menu: picture buttons for ten menu commands, and
// the tooltip texts the main window hands out for them.
#include "shell/shell.h"

#include <commctrl.h>
#include <strsafe.h>

#include "base/base.h"
#include "resource.h"

namespace {

const int kSeparator = -1; // a gap between groups of buttons
const int kNoButton = -2;  // a tooltip text for a command without a button

// One row a button or gap, in the order they stand; the image is the
// picture's index in bitmap 4028.
struct ToolbarEntry {
    int nImage;
    WORD nCommand;
    UINT nTipId; // string with the tooltip text
};

constexpr ToolbarEntry kToolbar[] = {
    {kSeparator, 0, 0},
    {1, IDM_FILE_NEW, IDS_TIP_NEW},
    {2, IDM_FILE_OPEN, IDS_TIP_OPEN},
    {3, IDM_FILE_SAVE, IDS_TIP_SAVE},
    {4, IDM_FILE_PRINT, IDS_TIP_PRINT},
    {kSeparator, 0, 0},
    {12, IDM_SEARCH_FIND, IDS_TIP_FIND},
    {kSeparator, 0, 0},
    {8, IDM_EDIT_CUT, IDS_TIP_CUT},
    {9, IDM_EDIT_COPY, IDS_TIP_COPY},
    {10, IDM_EDIT_PASTE, IDS_TIP_PASTE},
    {13, IDM_EDIT_TIMEDATE, IDS_TIP_TIMEDATE},
    {14, IDM_EDIT_REDO, IDS_TIP_REDO},
    {kNoButton, IDM_EDIT_UNDO, IDS_TIP_UNDO},
};

const int kImageCount = 15;    // pictures in bitmap 4028
const int kButtonCount = 13;   // rows of kToolbar that go onto the toolbar
const int kToolbarHeight = 28; // kept: the toolbar never sizes itself
const int kButtonSize = 18;
const size_t kTipLength = 31;  // characters of a tooltip text at most

constexpr int CountButtons()
{
    int n = 0;
    for (const ToolbarEntry &entry : kToolbar)
        n += entry.nImage != kNoButton ? 1 : 0;
    return n;
}
static_assert(CountButtons() == kButtonCount, "the toolbar has thirteen entries");

} // namespace

HWND CreateToolbar(HWND hwndParent)
{
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT |
                          TBSTYLE_ALTDRAG | CCS_ADJUSTABLE | CCS_NOPARENTALIGN | CCS_NORESIZE;
    HWND hwndToolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, dwStyle, 0, 0, 0, kToolbarHeight, hwndParent,
                                       (HMENU)(UINT_PTR)IDC_TOOLBAR, g_state.hInstance, nullptr);
    if (!hwndToolbar) {
        ShowErrorId(IDS_NO_WINDOW);
        return nullptr;
    }
    SendMessageW(hwndToolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(kButtonSize, kButtonSize));
    SendMessageW(hwndToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBADDBITMAP tbab = {g_state.hInstance, IDB_TOOLBAR};
    SendMessageW(hwndToolbar, TB_ADDBITMAP, kImageCount, (LPARAM)&tbab);

    TBBUTTON rgButtons[kButtonCount];
    ZeroMemory(rgButtons, sizeof(rgButtons));
    int nButtons = 0;
    for (const ToolbarEntry &entry : kToolbar) {
        if (entry.nImage == kNoButton)
            continue;
        TBBUTTON &button = rgButtons[nButtons++];
        button.fsState = TBSTATE_ENABLED;
        if (entry.nImage == kSeparator) {
            button.fsStyle = TBSTYLE_SEP;
        } else {
            button.iBitmap = entry.nImage;
            button.idCommand = entry.nCommand;
            button.fsStyle = TBSTYLE_BUTTON;
        }
        button.iString = -1; // no text under the picture
    }
    SendMessageW(hwndToolbar, TB_ADDBUTTONSW, nButtons, (LPARAM)rgButtons);
    SendMessageW(hwndToolbar, TB_AUTOSIZE, 0, 0);
    return hwndToolbar;
}

void OnToolTipText(NMTTDISPINFOW *lpttdi)
{
    for (const ToolbarEntry &entry : kToolbar) {
        if (entry.nImage == kSeparator || entry.nCommand != lpttdi->hdr.idFrom)
            continue;
        WCHAR szTip[64];
        LoadStringOrEmpty(entry.nTipId, szTip, dimof(szTip));
        // The record's own buffer, whatever lpszText pointed to before.
        StringCchCopyNW(lpttdi->szText, dimof(lpttdi->szText), szTip, kTipLength);
        lpttdi->lpszText = lpttdi->szText;
        lpttdi->hinst = nullptr;
        return;
    }
}
