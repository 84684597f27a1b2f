// Go to line: dialog 113 asks for a line number, showing the current line
// and the control's line count; the caret then moves to the start of that
// line. Lines are counted by their line feeds from 1, in the control's own
// buffer as it is when they are counted: the text may have changed while the
// dialog was up. The total is the control's own line count, which with word
// wrap counts display lines.
#include "editing/editing.h"

#include <limits.h>
#include <strsafe.h>

#include "base/base.h"
#include "resource.h"

namespace {

// The control's line count as the dialog last read it.
int g_nTotalLines = 0;

BOOL IsBlank(WCHAR ch)
{
    return ch == L' ' || (ch >= L'\t' && ch <= L'\r');
}

void OnInitDialog(HWND hDlg, int nCurrentLine)
{
    WCHAR szNumber[32];
    StringCchPrintfW(szNumber, dimof(szNumber), L"%d", nCurrentLine);
    SetDlgItemTextW(hDlg, IDC_GOTO_LINE, szNumber);
    g_nTotalLines = (int)SendMessageW(g_state.hwndEdit, EM_GETLINECOUNT, 0, 0);
    WCHAR szLabel[64] = L"";
    LoadStringOrEmpty(IDS_TOTAL_LINES, szLabel, dimof(szLabel));
    WCHAR szTotal[32];
    StringCchPrintfW(szTotal, dimof(szTotal), L"%s: %d", szLabel, g_nTotalLines);
    SetDlgItemTextW(hDlg, IDC_GOTO_TOTAL, szTotal);
    // The number is selected, so that typing replaces it.
    HWND hwndField = GetDlgItem(hDlg, IDC_GOTO_LINE);
    SetFocus(hwndField);
    SendMessageW(hwndField, EM_SETSEL, 0, -1);
}

// The line feeds among the first nChars characters of the control's text,
// read in place; counting stops at the text's end.
DWORD CountLineFeeds(DWORD nChars)
{
    DWORD nFeeds = 0;
    LPCWSTR pText = LockEditText();
    if (pText) {
        for (DWORD i = 0; i < nChars && pText[i]; ++i)
            nFeeds += pText[i] == L'\n';
    }
    UnlockEditText();
    return nFeeds;
}

// The position after the nFeeds-th line feed of the control's text (the
// start of line nFeeds + 1), or the end of the text when it has fewer.
DWORD LineStart(DWORD nFeeds)
{
    DWORD nPos = 0;
    LPCWSTR pText = LockEditText();
    if (pText) {
        for (DWORD nSeen = 0; pText[nPos] && nSeen < nFeeds; ++nPos)
            nSeen += pText[nPos] == L'\n';
    }
    UnlockEditText();
    return nPos;
}

void ShowInvalidLine(HWND hwndMain)
{
    WCHAR szText[260] = L"";
    LoadStringOrEmpty(IDS_INVALID_LINE, szText, dimof(szText));
    MessageBeep(MB_OK);
    MessageBoxW(hwndMain, szText, kErrorCaption, MB_SYSTEMMODAL | MB_ICONWARNING);
}

} // namespace

int ParseLineNumber(LPCWSTR lpszText)
{
    LPCWSTR p = lpszText;
    while (IsBlank(*p))
        ++p;
    BOOL bNegative = FALSE;
    if (*p == L'+' || *p == L'-')
        bNegative = *p++ == L'-';
    LONGLONG nValue = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        nValue = nValue * 10 + (*p - L'0');
        if (nValue > (LONGLONG)INT_MAX + 1)
            nValue = (LONGLONG)INT_MAX + 1;
    }
    if (bNegative)
        return nValue > (LONGLONG)INT_MAX ? INT_MIN : -(int)nValue;
    return nValue > INT_MAX ? INT_MAX : (int)nValue;
}

INT_PTR CALLBACK GoToLineDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        OnInitDialog(hDlg, (int)lParam);
        return FALSE;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0)
            return FALSE;
        if (LOWORD(wParam) == IDOK) {
            // The number is checked against the text as it is now.
            g_nTotalLines = (int)SendMessageW(g_state.hwndEdit, EM_GETLINECOUNT, 0, 0);
            WCHAR szNumber[32] = L"";
            GetDlgItemTextW(hDlg, IDC_GOTO_LINE, szNumber, (int)dimof(szNumber));
            EndDialog(hDlg, ParseLineNumber(szNumber));
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void GoToLine(HWND hwndMain)
{
    HWND hwndEdit = g_state.hwndEdit;
    if (!hwndEdit)
        return;
    ModalScope modal;
    DWORD nStart, nEnd;
    GetEditSelection(&nStart, &nEnd);
    int nCurrentLine = 1 + (int)CountLineFeeds(nStart);

    INT_PTR nLine = DialogBoxParamW(g_state.hInstance, MAKEINTRESOURCEW(IDD_GOTO), hwndMain, GoToLineDlgProc,
                                    (LPARAM)nCurrentLine);
    if (nLine == -1) // the dialog could not be made
        return;
    if (nLine > g_nTotalLines)
        ShowInvalidLine(hwndMain);
    if (nLine >= 1) {
        // The text as it is now, after the dialog (and the warning) closed.
        DWORD nPos = LineStart((DWORD)(nLine - 1));
        SendMessageW(hwndEdit, EM_SETSEL, nPos, nPos);
        SendMessageW(hwndEdit, EM_SCROLLCARET, 0, 0);
    }
}
