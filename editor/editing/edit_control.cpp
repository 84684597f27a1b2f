// The edit control that holds the document, its subclass that keeps the
// caret pane current, its re-creation for word wrap, the modified flag (the
// control's own) with its status text, the Edit commands, and direct access
// to the control's own text buffer.
#include "editing/editing.h"

#include <shlwapi.h>

#include "base/base.h"
#include "history/history.h"
#include "resource.h"

namespace {

// Word wrap is the control's own line breaking: without a horizontal scroll
// bar a multiline edit control wraps at its right edge. The selection stays
// shown while the focus is elsewhere: a hit found from the Find dialog is
// seen while the dialog keeps the focus.
DWORD EditStyle(BOOL bWordWrap, BOOL bAtCreation)
{
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | ES_MULTILINE | ES_NOHIDESEL;
    if (bAtCreation)
        dwStyle |= WS_CLIPCHILDREN;
    if (!bWordWrap)
        dwStyle |= WS_HSCROLL;
    return dwStyle;
}

// Creates an edit control between the bars that are shown; null after the
// "Cannot create or display application window" box.
HWND CreateEditWindow(HWND hwndMain, DWORD dwStyle)
{
    RECT rc;
    GetClientRect(hwndMain, &rc);
    int nToolbarHeight = GetBarHeight(g_state.hwndToolbar, g_state.bShowToolbar);
    int nStatusHeight = GetBarHeight(g_state.hwndStatus, g_state.bShowStatus);
    HWND hwndEdit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", nullptr, dwStyle, rc.left, rc.top + nToolbarHeight,
                                    rc.right - rc.left, rc.bottom - rc.top - nToolbarHeight - nStatusHeight,
                                    hwndMain, (HMENU)(UINT_PTR)IDC_EDIT, g_state.hInstance, nullptr);
    if (!hwndEdit) {
        ShowErrorId(IDS_NO_WINDOW);
        return nullptr;
    }
    // The platform's default limit for typed text (about 30,000 characters)
    // would refuse a longer paste whole and cut a ".LOG" stamp; every control
    // of the editor takes the largest limit the control has.
    SendMessageW(hwndEdit, EM_SETLIMITTEXT, 0, 0);
    return hwndEdit;
}

void Subclass(HWND hwndEdit)
{
    g_state.pfnEditProc = (WNDPROC)SetWindowLongPtrW(hwndEdit, GWLP_WNDPROC, (LONG_PTR)EditSubclassProc);
}

} // namespace

namespace {

// The program moves the caret only through these messages, and the control
// tells nobody: the caret pane is refreshed after each. (The user's keys and
// clicks move it inside the control; they are watched on their release.)
void AfterMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd != g_state.hwndEdit)
        return; // a control being made for Word wrap, not yet the document's
    switch (uMsg) {
    case EM_SETSEL: {
        // The caret stands at the position given second (-1: the text's
        // end), the selection's start when that is the smaller one.
        DWORD nStart = 0;
        DWORD nEnd = 0;
        SendMessageW(hwnd, EM_GETSEL, (WPARAM)&nStart, (LPARAM)&nEnd);
        BOOL fAtStart = (DWORD)lParam < (DWORD)wParam;
        RefreshCaretPaneAt(fAtStart ? nStart : nEnd);
        break;
    }
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case WM_CUT:
    case WM_CLEAR:
    case WM_PASTE:
    case EM_UNDO:
    case WM_UNDO:
        RefreshCaretPane();
        break;
    }
}

} // namespace

LRESULT CALLBACK EditSubclassProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_MOUSEWHEEL:
        // Ctrl with the wheel zooms; the control would pass it on.
        if (OnZoomWheel(wParam))
            return 0;
        break;
    case WM_KEYUP:
        if (wParam >= VK_PRIOR && wParam <= VK_DOWN)
            RefreshCaretPane();
        break;
    case WM_LBUTTONUP:
        RefreshCaretPane();
        break;
    }
    // Every change of the text goes through the undo history.
    LRESULT lResult = 0;
    if (!HistoryFilterMessage(hwnd, uMsg, wParam, lParam, &lResult))
        lResult = CallWindowProcW(g_state.pfnEditProc, hwnd, uMsg, wParam, lParam);
    AfterMessage(hwnd, uMsg, wParam, lParam);
    return lResult;
}

void GetEditSelection(DWORD *pnStart, DWORD *pnEnd)
{
    *pnStart = 0;
    *pnEnd = 0;
    if (g_state.hwndEdit)
        SendMessageW(g_state.hwndEdit, EM_GETSEL, (WPARAM)pnStart, (LPARAM)pnEnd);
}

namespace {

// Lines the control shows whole, in the height of its font's lines.
LRESULT VisibleLineCount(HWND hwndEdit)
{
    RECT rc = {0, 0, 0, 0};
    SendMessageW(hwndEdit, EM_GETRECT, 0, (LPARAM)&rc);
    LONG nLineHeight = 0;
    HDC hdc = GetDC(hwndEdit);
    if (hdc) {
        HGDIOBJ hOld = SelectObject(hdc, (HFONT)SendMessageW(hwndEdit, WM_GETFONT, 0, 0));
        TEXTMETRICW tm;
        if (GetTextMetricsW(hdc, &tm))
            nLineHeight = tm.tmHeight;
        SelectObject(hdc, hOld);
        ReleaseDC(hwndEdit, hdc);
    }
    LRESULT nLines = nLineHeight > 0 ? (rc.bottom - rc.top) / nLineHeight : 0;
    return nLines > 0 ? nLines : 1;
}

} // namespace

EditViewMark MarkEditView()
{
    EditViewMark mark = {0, FALSE};
    HWND hwndEdit = g_state.hwndEdit;
    if (!hwndEdit)
        return mark;
    LRESULT nFirstLine = SendMessageW(hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
    mark.nTopChar = (DWORD)SendMessageW(hwndEdit, EM_LINEINDEX, (WPARAM)nFirstLine, 0);
    UpdateCaretPosition();
    LRESULT nCaretLine = g_state.nCaretLine - 1;
    mark.bCaretShown = nCaretLine >= nFirstLine && nCaretLine < nFirstLine + VisibleLineCount(hwndEdit);
    return mark;
}

void RestoreEditView(const EditViewMark *pMark)
{
    HWND hwndEdit = g_state.hwndEdit;
    if (!hwndEdit)
        return;
    // Lines may break elsewhere now (word wrap): the top is a character.
    LRESULT nTopLine = SendMessageW(hwndEdit, EM_LINEFROMCHAR, pMark->nTopChar, 0);
    LRESULT nFirstLine = SendMessageW(hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (nTopLine != nFirstLine)
        SendMessageW(hwndEdit, EM_LINESCROLL, 0, nTopLine - nFirstLine);
    if (pMark->bCaretShown)
        SendMessageW(hwndEdit, EM_SCROLLCARET, 0, 0);
    RefreshCaretPane();
}

void SetModified(BOOL fModified)
{
    if (g_state.hwndEdit)
        SendMessageW(g_state.hwndEdit, EM_SETMODIFY, fModified, 0);
    SetStatusTextId(fModified ? IDS_MODIFIED : IDS_SAVED);
}

HWND CreateEditControl(HWND hwndMain)
{
    HWND hwndEdit = CreateEditWindow(hwndMain, EditStyle(g_state.bWordWrap, TRUE));
    g_state.hwndEdit = hwndEdit;
    if (!hwndEdit)
        return nullptr;
    Subclass(hwndEdit);
    SetFocus(hwndEdit);
    InitHistory();
    return hwndEdit;
}

void ToggleWordWrap(HWND hwndMain)
{
    HWND hwndOld = g_state.hwndEdit;
    BOOL bWordWrap = !g_state.bWordWrap;
    BOOL fModified = hwndOld && SendMessageW(hwndOld, EM_GETMODIFY, 0, 0);

    // The document's text moves to the new control before the old one goes:
    // whatever fails on the way (memory for the copy, the new control, its
    // room for the text), the old control stays with the text and the view
    // keeps its word wrap.
    int nLength = hwndOld ? GetWindowTextLengthW(hwndOld) : 0;
    WCHAR *pText = (WCHAR *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, ((SIZE_T)nLength + 1) * sizeof(WCHAR));
    if (!pText) {
        ShowOutOfMemory();
        return;
    }
    if (hwndOld)
        GetWindowTextW(hwndOld, pText, nLength + 1);

    HWND hwndNew = CreateEditWindow(hwndMain, EditStyle(bWordWrap, FALSE) & ~WS_VISIBLE);
    if (!hwndNew) {
        HeapFree(GetProcessHeap(), 0, pText);
        return;
    }
    SendMessageW(hwndNew, WM_SETFONT, (WPARAM)g_state.hFont, FALSE);
    SetWindowTextW(hwndNew, pText);
    HeapFree(GetProcessHeap(), 0, pText);
    if (GetWindowTextLengthW(hwndNew) != nLength) {
        DestroyWindow(hwndNew);
        ShowOutOfMemory();
        return;
    }
    SendMessageW(hwndNew, EM_SETMODIFY, fModified, 0);

    g_state.bWordWrap = bWordWrap;
    g_state.hwndEdit = hwndNew;
    if (hwndOld)
        DestroyWindow(hwndOld);
    Subclass(hwndNew);
    ShowWindow(hwndNew, SW_SHOW);
    SetFocus(hwndNew);
    UpdateWindow(hwndMain);
    SendMessageW(hwndMain, WM_SIZE, SIZE_RESTORED, 0);
}

void OnEditUndo()
{
    SendMessageW(g_state.hwndEdit, EM_UNDO, 0, 0);
    SetModified(TRUE);
}

void OnEditRedo()
{
    RedoStep();
}

void OnEditCut()
{
    SendMessageW(g_state.hwndEdit, WM_CUT, 0, 0);
    SetModified(TRUE);
}

void OnEditPaste()
{
    SendMessageW(g_state.hwndEdit, WM_PASTE, 0, 0);
    SetModified(TRUE);
}

void OnEditDelete()
{
    SendMessageW(g_state.hwndEdit, WM_CLEAR, 0, 0);
    SetModified(TRUE);
}

void OnEditSelectAll()
{
    SendMessageW(g_state.hwndEdit, EM_SETSEL, 0, -1);
}

void OnEditTimeDate()
{
    InsertTimeDate();
}

void InsertTimeDate()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    WCHAR szTime[256] = L"";
    WCHAR szDate[256] = L"";
    if (!GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, szTime, (int)dimof(szTime)))
        szTime[0] = L'\0';
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, szDate, (int)dimof(szDate)))
        szDate[0] = L'\0';
    HistoryGroup group; // one step
    SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)szTime);
    SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)L" ");
    SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)szDate);
}

int GetCommonControlsVersion()
{
    if (g_state.nCommCtlVersion != -1)
        return g_state.nCommCtlVersion;
    int nVersion = 0x40000;
    HMODULE hComCtl = GetModuleHandleW(L"comctl32.dll");
    FARPROC pfn = hComCtl ? GetProcAddress(hComCtl, "DllGetVersion") : nullptr;
    if (pfn) {
        DLLGETVERSIONPROC pfnDllGetVersion = (DLLGETVERSIONPROC)(void (*)(void))pfn;
        DLLVERSIONINFO dvi;
        ZeroMemory(&dvi, sizeof(dvi));
        dvi.cbSize = sizeof(dvi); // 20
        if (SUCCEEDED(pfnDllGetVersion(&dvi)))
            nVersion = (int)(((dvi.dwMajorVersion & 0xFFFF) << 16) | (dvi.dwMinorVersion & 0xFFFF));
    }
    g_state.nCommCtlVersion = nVersion;
    return nVersion;
}

LPWSTR LockEditText()
{
    if (!g_state.hwndEdit)
        return nullptr;
    HLOCAL hText = (HLOCAL)SendMessageW(g_state.hwndEdit, EM_GETHANDLE, 0, 0);
    return hText ? (LPWSTR)LocalLock(hText) : nullptr;
}

void UnlockEditText()
{
    if (GetCommonControlsVersion() == 0x60000 || !g_state.hwndEdit)
        return;
    HLOCAL hText = (HLOCAL)SendMessageW(g_state.hwndEdit, EM_GETHANDLE, 0, 0);
    if (hText)
        LocalUnlock(hText);
}

DWORD GetEditTextLength()
{
    DWORD nLength = 0;
    LPCWSTR pText = LockEditText();
    if (pText) {
        const DWORD nMax = 2147483647u;
        while (nLength < nMax && pText[nLength])
            ++nLength;
        if (nLength == nMax)
            nLength = 0;
    }
    UnlockEditText();
    return nLength;
}

DWORD GetEditTopCharacter()
{
    HWND hwndEdit = g_state.hwndEdit;
    if (!hwndEdit)
        return 0;
    LRESULT nLine = SendMessageW(hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
    LRESULT nChar = SendMessageW(hwndEdit, EM_LINEINDEX, (WPARAM)nLine, 0);
    return nChar > 0 ? (DWORD)nChar : 0;
}

BOOL PutEditTextBlock(HLOCAL hText, DWORD nTopChar)
{
    HWND hwndEdit = g_state.hwndEdit;
    HLOCAL hOld = hwndEdit ? (HLOCAL)CallWindowProcW(g_state.pfnEditProc, hwndEdit, EM_GETHANDLE, 0, 0) : nullptr;
    if (hOld)
        CallWindowProcW(g_state.pfnEditProc, hwndEdit, EM_SETHANDLE, (WPARAM)hText, 0);
    if (!hOld || (HLOCAL)CallWindowProcW(g_state.pfnEditProc, hwndEdit, EM_GETHANDLE, 0, 0) != hText) {
        if (hText != hOld)
            LocalFree(hText);
        return FALSE;
    }
    // Taking a block, the control has let its old one go to us.
    if (hOld != hText)
        LocalFree(hOld);
    // It has also put its view at the top and cleared its modified flag.
    LRESULT nTopLine = SendMessageW(hwndEdit, EM_LINEFROMCHAR, nTopChar, 0);
    if (nTopLine > 0)
        SendMessageW(hwndEdit, EM_LINESCROLL, 0, nTopLine);
    SendMessageW(hwndEdit, EM_SETMODIFY, TRUE, 0);
    SendMessageW(GetParent(hwndEdit), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwndEdit), EN_CHANGE), (LPARAM)hwndEdit);
    return TRUE;
}

void CopySelectionLine(LPWSTR lpszDest)
{
    DWORD nStart, nEnd;
    GetEditSelection(&nStart, &nEnd);
    LPCWSTR pText = LockEditText();
    if (pText) {
        DWORD nStop = nStart;
        while (nStop < nEnd && pText[nStop] != L'\r')
            ++nStop;
        DWORD nCount = nStop - nStart;
        if (nCount > 127)
            nCount = 127;
        CopyMemory(lpszDest, pText + nStart, nCount * sizeof(WCHAR));
    }
    UnlockEditText();
}
