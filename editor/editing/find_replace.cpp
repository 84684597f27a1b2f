// Find and Replace: the platform's modeless Find and Replace dialogs, their
// reports, Find Next, and the search in the edit control's own text buffer
// (text_search.cpp). The dialog's record and its buffers outlive the dialog
// and live here; szFindWhat is in the process-wide state, where the menu
// reads it.
#include "editing/editing.h"

#include <dlgs.h>
#include <strsafe.h>

#include "base/base.h"
#include "editing/text_search.h"
#include "resource.h"

namespace {

FINDREPLACEW g_fr;
WCHAR g_szReplaceWith[128];
// The last search and replacement texts; from the first search (or Replace)
// made from the dialog on they are the dialog's own buffers.
LPCWSTR g_pszLastFind = L"";
LPCWSTR g_pszLastReplace = L"";
BOOL g_fMatchCase = TRUE;
BOOL g_fSearchDown = TRUE;
int g_nFindDlgKind = 1; // of the dialog opened last: 1 Find, 0 Replace

// Wine makes these dialogs as ANSI windows: the texts pass through the ANSI
// code page on their way between the buffers and the fields, and letters
// outside it come back as question marks. The fields themselves hold any
// text, so the buffers are written to and read from them directly.
void PutTextsIntoFields(HWND hwndDialog)
{
    SetDlgItemTextW(hwndDialog, edt1, g_state.szFindWhat);
    if (GetDlgItem(hwndDialog, edt2))
        SetDlgItemTextW(hwndDialog, edt2, g_szReplaceWith);
}

void TakeTextsFromFields(HWND hwndDialog)
{
    if (!hwndDialog || !IsWindow(hwndDialog))
        return;
    GetDlgItemTextW(hwndDialog, edt1, g_state.szFindWhat, (int)dimof(g_state.szFindWhat));
    if (GetDlgItem(hwndDialog, edt2))
        GetDlgItemTextW(hwndDialog, edt2, g_szReplaceWith, (int)dimof(g_szReplaceWith));
}

void GetSelection(DWORD *pnStart, DWORD *pnEnd)
{
    GetEditSelection(pnStart, pnEnd);
}

int CompareText(LPCWSTR lpsz1, LPCWSTR lpsz2, BOOL bMatchCase)
{
    return bMatchCase ? lstrcmpW(lpsz1, lpsz2) : lstrcmpiW(lpsz1, lpsz2);
}

// The selection is ready to be replaced, or the next occurrence is selected
// (or the not-found box shown) instead.
BOOL PrepareReplacement()
{
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    if (nStart != nEnd && SelectionMatches(g_pszLastFind, g_fMatchCase))
        return TRUE;
    if (!SearchText(g_pszLastFind, g_fSearchDown, g_fMatchCase))
        ShowNotFound(g_pszLastFind);
    return FALSE;
}

void ReplaceSelection(LPCWSTR lpszReplace)
{
    SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)lpszReplace);
}

void ReplaceOne(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase, BOOL bDown)
{
    g_pszLastFind = lpszFind;
    g_pszLastReplace = lpszReplace;
    g_fMatchCase = bMatchCase;
    g_fSearchDown = bDown;
    if (PrepareReplacement()) {
        ReplaceSelection(lpszReplace);
        SearchText(lpszFind, bDown, bMatchCase);
    }
}

// A text being put together on the heap; bFailed once memory ran out.
struct TextBuilder {
    LPWSTR pText = nullptr;
    SIZE_T nLength = 0;
    SIZE_T nCapacity = 0;
    BOOL bFailed = FALSE;

    void Append(LPCWSTR pFrom, SIZE_T n)
    {
        if (bFailed || n == 0)
            return;
        if (nLength + n + 1 > nCapacity) {
            SIZE_T nWanted = (nLength + n + 1) * 2;
            if (nWanted < 4096)
                nWanted = 4096;
            void *p = pText ? HeapReAlloc(GetProcessHeap(), 0, pText, nWanted * sizeof(WCHAR))
                            : HeapAlloc(GetProcessHeap(), 0, nWanted * sizeof(WCHAR));
            if (!p) {
                bFailed = TRUE;
                return;
            }
            pText = (LPWSTR)p;
            nCapacity = nWanted;
        }
        CopyMemory(pText + nLength, pFrom, n * sizeof(WCHAR));
        nLength += n;
        pText[nLength] = L'\0';
    }

    void Free()
    {
        if (pText)
            HeapFree(GetProcessHeap(), 0, pText);
        pText = nullptr;
    }
};

// Hit by hit, each replacement undoable on its own.
void ReplaceAllStepwise(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase)
{
    do
        ReplaceSelection(lpszReplace);
    while (SearchText(lpszFind, TRUE, bMatchCase));
}

// The selection [nStart, nEnd) is an occurrence. After each replacement the
// caret stands after the inserted text and the text from there on is the
// original text, so the stepwise loop's hits are the hits of the original
// text, each searched from the end of the one before. They are gathered in
// one pass over the locked buffer and the span from the first to the end of
// the last is replaced at once: the same text, the caret after the last
// replacement, the modified flag set, and one Undo step back to the text
// before Replace All. FALSE (nothing changed) when memory ran out.
BOOL ReplaceAllAtOnce(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase, DWORD nStart, DWORD nEnd,
                      BOOL bSearched)
{
    const DWORD n = (DWORD)lstrlenW(lpszFind);
    const SIZE_T nReplace = (SIZE_T)lstrlenW(lpszReplace);
    const DWORD nLength = GetEditTextLength();
    LPWSTR pText = LockEditText();
    if (!pText)
        return FALSE;
    TextBuilder span;
    span.Append(lpszReplace, nReplace);
    DWORD nPos = nEnd;
    DWORD nHits = 1;
    DWORD nHit;
    while (!span.bFailed && FindInText(pText, nLength, lpszFind, nPos, TRUE, bMatchCase, &nHit)) {
        span.Append(pText + nPos, nHit - nPos);
        span.Append(lpszReplace, nReplace);
        nPos = nHit + n;
        ++nHits;
    }
    UnlockEditText();
    if (span.bFailed) {
        span.Free();
        return FALSE;
    }
    // The span is deleted first and the new text inserted in its place: the
    // control does that in about the time of one SetWindowTextW, and twice
    // that for one replacement of the span. A deletion and an insertion at
    // its place make one undo step.
    SendMessageW(g_state.hwndEdit, EM_SETSEL, nStart, nPos);
    SendMessageW(g_state.hwndEdit, WM_CLEAR, 0, 0);
    ReplaceSelection(span.pText ? span.pText : L"");
    span.Free();
    // The stepwise loop scrolls to and focuses the control at every hit its
    // searches select.
    if (bSearched || nHits > 1) {
        SendMessageW(g_state.hwndEdit, EM_SCROLLCARET, 0, 0);
        SetFocus(g_state.hwndEdit);
    }
    return TRUE;
}

void ReplaceAll(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase)
{
    g_pszLastFind = lpszFind;
    g_pszLastReplace = lpszReplace;
    g_fMatchCase = bMatchCase;
    g_fSearchDown = TRUE;
    ReplaceAllText(lpszFind, lpszReplace, bMatchCase, FALSE);
}

} // namespace

void ShowFindDialog(int nKind)
{
    HWND hwndOpen = g_state.hwndFindReplace;
    if (hwndOpen) {
        if (g_nFindDlgKind == nKind) {
            SetActiveWindow(hwndOpen);
            ShowWindow(hwndOpen, SW_SHOW);
            return;
        }
        // Its FR_DIALOGTERM report clears hwndFindReplace; should the close
        // only be posted, the dialog goes now all the same, so that a late
        // report cannot clear the handle of the new one.
        SendMessageW(hwndOpen, WM_CLOSE, 0, 0);
        if (IsWindow(hwndOpen))
            DestroyWindow(hwndOpen);
        g_state.hwndFindReplace = nullptr;
    }

    WCHAR szFind[128];
    ZeroMemory(szFind, sizeof(szFind));
    CopySelectionLine(szFind);
    if (!szFind[0])
        StringCchCopyW(szFind, dimof(szFind), g_pszLastFind);
    WCHAR szReplace[128];
    StringCchCopyW(szReplace, dimof(szReplace), g_pszLastReplace);

    ZeroMemory(&g_fr, sizeof(g_fr));
    g_fr.lStructSize = sizeof(g_fr);
    g_fr.hwndOwner = GetMainWindow();
    g_fr.hInstance = g_state.hInstance;
    g_fr.Flags = FR_DOWN | FR_MATCHCASE | FR_HIDEWHOLEWORD;
    g_fr.lpstrFindWhat = g_state.szFindWhat;
    g_fr.wFindWhatLen = (WORD)dimof(g_state.szFindWhat);
    g_fr.lpstrReplaceWith = g_szReplaceWith;
    g_fr.wReplaceWithLen = (WORD)dimof(g_szReplaceWith);
    StringCchCopyW(g_state.szFindWhat, dimof(g_state.szFindWhat), szFind);
    StringCchCopyW(g_szReplaceWith, dimof(g_szReplaceWith), szReplace);

    HWND hwndDialog = nKind ? FindTextW(&g_fr) : ReplaceTextW(&g_fr);
    g_state.hwndFindReplace = hwndDialog;
    if (!hwndDialog)
        return;
    PutTextsIntoFields(hwndDialog);
    SetActiveWindow(hwndDialog);
    ShowWindow(hwndDialog, SW_SHOW);
    g_nFindDlgKind = nKind;
}

LRESULT OnFindReplaceMessage(LPFINDREPLACEW lpfr)
{
    if (!lpfr)
        return 0;
    if (lpfr == &g_fr)
        TakeTextsFromFields(g_state.hwndFindReplace);
    if (lpfr->Flags & FR_DIALOGTERM)
        g_state.hwndFindReplace = nullptr;
    BOOL bMatchCase = (lpfr->Flags & FR_MATCHCASE) != 0;
    BOOL bDown = (lpfr->Flags & FR_DOWN) != 0;
    if (lpfr->Flags & FR_FINDNEXT) {
        g_pszLastFind = lpfr->lpstrFindWhat;
        g_fMatchCase = bMatchCase;
        g_fSearchDown = bDown;
        if (!SearchText(g_pszLastFind, g_fSearchDown, g_fMatchCase))
            ShowNotFound(g_pszLastFind);
    } else if (lpfr->Flags & FR_REPLACE) {
        ReplaceOne(lpfr->lpstrFindWhat, lpfr->lpstrReplaceWith, bMatchCase, bDown);
    } else if (lpfr->Flags & FR_REPLACEALL) {
        ReplaceAll(lpfr->lpstrFindWhat, lpfr->lpstrReplaceWith, bMatchCase);
    }
    return 0;
}

void FindNext()
{
    // Nothing searched yet (the dialog may have been opened with a text and
    // closed without a search): ask for the text, as Find... does.
    if (!g_pszLastFind[0]) {
        ShowFindDialog(1);
        return;
    }
    if (!SearchText(g_pszLastFind, g_fSearchDown, g_fMatchCase))
        ShowNotFound(g_pszLastFind);
}

BOOL SearchText(LPCWSTR lpszFind, BOOL bDown, BOOL bMatchCase)
{
    const DWORD nLength = GetEditTextLength();
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    if (!bDown && nStart == 0)
        return FALSE;
    DWORD nFrom;
    if (!bDown)
        nFrom = nStart - 1;
    else if (nStart != nEnd && SelectionMatches(lpszFind, bMatchCase))
        nFrom = nStart + 1; // step over the current hit by one character
    else
        nFrom = nStart;
    LPWSTR pText = LockEditText();
    if (!pText)
        return FALSE;
    DWORD nHit;
    BOOL bFound = FindInText(pText, nLength, lpszFind, nFrom, bDown, bMatchCase, &nHit);
    UnlockEditText();
    if (!bFound)
        return FALSE;
    SendMessageW(g_state.hwndEdit, EM_SETSEL, nHit, nHit + (DWORD)lstrlenW(lpszFind));
    SendMessageW(g_state.hwndEdit, EM_SCROLLCARET, 0, 0);
    SetFocus(g_state.hwndEdit);
    return TRUE;
}

BOOL SelectionMatches(LPCWSTR lpszFind, BOOL bMatchCase)
{
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    if (nEnd - nStart != (DWORD)lstrlenW(lpszFind))
        return FALSE;
    WCHAR szLine[128];
    ZeroMemory(szLine, sizeof(szLine));
    CopySelectionLine(szLine);
    return CompareText(szLine, lpszFind, bMatchCase) == 0;
}

void ShowNotFound(LPCWSTR lpszFind)
{
    MessageBeep(MB_ICONERROR);
    WCHAR szText[260] = L"";
    LoadMessageWithName(IDS_NOT_FOUND, lpszFind, szText, dimof(szText));
    MessageBoxW(g_state.hwndMain, szText, g_state.szAppName, MB_ICONINFORMATION);
}

void ReplaceAllText(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase, BOOL bStepwise)
{
    // An empty search text is found at the caret again after every
    // replacement: the loop would never end. The dialogs never send one.
    if (!lpszFind[0])
        return;
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    BOOL bSearched = FALSE;
    if (!(nStart != nEnd && SelectionMatches(lpszFind, bMatchCase))) {
        bSearched = TRUE;
        if (!SearchText(lpszFind, TRUE, bMatchCase)) {
            ShowNotFound(lpszFind);
            return;
        }
        // The occurrence is selected; Replace All goes on only if the
        // selection now reads as the search text.
        if (!SelectionMatches(lpszFind, bMatchCase))
            return;
        GetSelection(&nStart, &nEnd);
    }
    if (bStepwise || !ReplaceAllAtOnce(lpszFind, lpszReplace, bMatchCase, nStart, nEnd, bSearched))
        ReplaceAllStepwise(lpszFind, lpszReplace, bMatchCase);
}
