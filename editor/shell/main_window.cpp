// The main window: its procedure dispatches each message to one handler
// below; WM_CREATE builds the children and applies the settings, WM_SIZE lays
// them out, WM_COMMAND passes the edit control's notifications to their
// handler and menu commands to the command table (commands.cpp), WM_CLOSE and
// WM_DESTROY run the close and shut-down sequences.
#include "shell/shell.h"

#include <commctrl.h>
#include <shellapi.h>
#include <strsafe.h>

#include "base/base.h"
#include "editing/editing.h"
#include "document/document.h"
#include "recovery/recovery.h"
#include "printing/printing.h"
#include "resource.h"

namespace {

void OnSize(HWND hwnd)
{
    LayoutChildren(hwnd);
    SetFocus(g_state.hwndEdit);
}

void OnShowWindow(HWND hwnd)
{
    // The empty document starts with the first show only: a later hide and
    // show of the window must not replace the user's text.
    if (g_state.bFirstShowDone)
        return;
    g_state.bFirstShowDone = TRUE;
    OnFirstShow(hwnd);
}

void OnClose(HWND hwnd)
{
    // A close while the document prints (End task, say) cancels the job
    // first; the close comes back once the printer has been let go.
    if (IsPrintJobRunning()) {
        CloseAfterPrintJob();
        return;
    }
    if (!QuerySaveChanges(hwnd))
        return;
    SaveEditorFont();
    DestroyWindow(hwnd);
}

void OnDestroy()
{
    WriteFlagValue(settings::kShowStatus, g_state.bShowStatus);
    WriteFlagValue(settings::kShowToolbar, g_state.bShowToolbar);
    WriteFlagValue(settings::kWordWrap, g_state.bWordWrap);
    SaveWindowPos();
    SaveHeaderFooter();
    EndRecovery();
    if (g_state.hFont) {
        DeleteObject(g_state.hFont);
        g_state.hFont = nullptr;
    }
    PostQuitMessage(0);
}

// Notifications of the edit control (child id 1). A control that is not
// the document's any more (the one being replaced by Word wrap) is ignored.
void OnEditNotify(WORD nCode, HWND hwndControl)
{
    if (hwndControl != g_state.hwndEdit)
        return;
    switch (nCode) {
    case EN_CHANGE:
        RefreshCaretPane();
        SetModified(TRUE);
        NoteTextChanged();
        OnRecoveryTextChanged();
        break;
    case EN_HSCROLL:
    case EN_VSCROLL:
        RefreshCaretPane();
        break;
    case EN_ERRSPACE:
        ShowOutOfMemory();
        break;
    case EN_MAXTEXT:
        // Text and caption kept as users know them.
        MessageBoxW(g_state.hwndMain, L"Here EN_MAXTEXT send message", L"Vorkam 1.0.3 BUG!!", MB_OK);
        break;
    }
}

// Of the notifications that reach the main window only the toolbar's
// tooltip requests are answered; the toolbar's others get 0.
void OnNotify(const NMHDR *pnmh)
{
    if (pnmh && pnmh->code == TTN_GETDISPINFOW)
        OnToolTipText((NMTTDISPINFOW *)pnmh);
}

void OnCommand(HWND hwnd, WORD nId, WORD nCode, HWND hwndControl)
{
    if (nId == IDC_EDIT)
        OnEditNotify(nCode, hwndControl);
    else
        RunCommand(hwnd, nId);
}

} // namespace

void OnCreate(HWND hwnd)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&icc);
    // The children are made for the DPI of the monitor the window is on.
    g_state.nDpi = GetWindowDpi(hwnd);
    g_state.hwndStatus = CreateStatusBar(hwnd);
    g_state.hwndToolbar = CreateToolbar(hwnd);
    if (SettingsKeyExists()) {
        g_state.bShowStatus = ReadFlagValue(settings::kShowStatus);
        g_state.bShowToolbar = ReadFlagValue(settings::kShowToolbar);
        g_state.bWordWrap = ReadFlagValue(settings::kWordWrap);
    }
    ApplyViewSettings(hwnd);
    CreateEditControl(hwnd);
    if (!LoadWindowPos())
        SetDefaultWindowPos();
    KeepPlacementReachable();
    MoveWindow(hwnd, g_state.nWindowPosX, g_state.nWindowPosY, g_state.nWindowPosDX, g_state.nWindowPosDY, TRUE);
    g_state.uFindReplaceMsg = RegisterWindowMessageW(L"commdlg_FindReplace");
    // Dropped files are accepted by the window's style, which is all that
    // DragAcceptFiles sets: the shell is loaded only when files arrive.
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_ACCEPTFILES);
    StringCchCopyW(g_state.szFileName, dimof(g_state.szFileName), L"Untitled");
    SetDocumentFormat(ENCODING_ANSI, BREAK_NONE);
    InitZoom();
    InitEditorFont();
    InitPageMargins();
    LoadHeaderFooter();
    StartRecovery();
    LoadRecentFiles();
}

void LayoutChildren(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    int nStatusHeight = GetBarHeight(g_state.hwndStatus, g_state.bShowStatus);
    int nToolbarHeight = GetBarHeight(g_state.hwndToolbar, g_state.bShowToolbar);
    int nWidth = rc.right - rc.left;
    // Only windows that exist take part: one missing child must not stop the
    // others from moving.
    HWND rghwnd[3] = {g_state.bShowToolbar ? g_state.hwndToolbar : nullptr, g_state.hwndEdit, g_state.hwndStatus};
    int nWindows = 0;
    for (HWND h : rghwnd)
        nWindows += h ? 1 : 0;
    if (nWindows == 0)
        return;
    const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    HDWP hdwp = BeginDeferWindowPos(nWindows);
    if (hdwp && rghwnd[0])
        hdwp = DeferWindowPos(hdwp, rghwnd[0], nullptr, 0, 0, nWidth, nToolbarHeight, uFlags);
    if (hdwp && rghwnd[1])
        hdwp = DeferWindowPos(hdwp, rghwnd[1], nullptr, rc.left, rc.top + nToolbarHeight, nWidth,
                              rc.bottom - nToolbarHeight - nStatusHeight, uFlags);
    if (hdwp && rghwnd[2])
        hdwp = DeferWindowPos(hdwp, rghwnd[2], nullptr, rc.left, rc.bottom - nStatusHeight, nWidth, nStatusHeight,
                              uFlags);
    if (hdwp)
        EndDeferWindowPos(hdwp);
    LayoutStatusPanes();
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The Find and Replace dialogs report here, before anything else.
    if (g_state.uFindReplaceMsg && uMsg == g_state.uFindReplaceMsg)
        return OnFindReplaceMessage((LPFINDREPLACEW)lParam);
    switch (uMsg) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SIZE: OnSize(hwnd); return 0;
    case WM_SETFOCUS: SetFocus(g_state.hwndEdit); return 0;
    case WM_CLOSE: OnClose(hwnd); return 0;
    case WM_QUERYENDSESSION: return QuerySaveChanges(hwnd);
    case WM_SHOWWINDOW: OnShowWindow(hwnd); return 0;
    case WM_NOTIFY: OnNotify((const NMHDR *)lParam); return 0;
    case WM_COMMAND: OnCommand(hwnd, LOWORD(wParam), HIWORD(wParam), (HWND)lParam); return 0;
    case WM_INITMENU: UpdateMenuState(hwnd); return 0;
    case WM_DROPFILES: OnDropFiles((HDROP)wParam); return 0;
    case WM_RECOVERY_WRITTEN: OnRecoveryWritten(wParam); return 0;
    case WM_ACTIVATEAPP:
        if (wParam)
            OnEditorActivated();
        return 0;
    case WM_CHECK_DOCUMENT_FILE: RunDueFileCheck(); return 0;
    case WM_DPICHANGED: OnDpiChanged(hwnd, HIWORD(wParam), (const RECT *)lParam); return 0;
    case WM_MOUSEWHEEL:
        // Ctrl with the wheel over the bars, or passed on by the edit control.
        if (OnZoomWheel(wParam))
            return 0;
        break;
    }
    return DefWindowProcW(hwnd, uMsg, wParam, lParam);
}
