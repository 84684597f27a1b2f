// Find and Replace: the platform's modeless Find and Replace dialogs (on
// templates of our own that add Wrap around), their reports, Find Next and
// Find Previous, and the search in the edit control's own text buffer
// (text_search.cpp). The dialog's record and its buffers outlive the dialog
// and live here; szFindWhat is in the process-wide state, where the menu
// reads it.
#include "editing/editing.h"

#include <dlgs.h>
#include <strsafe.h>

#include "base/base.h"
#include "editing/replace_all.h"
#include "editing/text_search.h"
#include "history/history.h"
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
int g_nWrapAround = -1;  // the Wrap around choice; -1 until the setting is read

// The Wrap around choice: the open dialog's box while there is one (it may
// have been ticked without a search since), else the stored one. A change
// is stored at once.
BOOL WrapAround()
{
    if (g_nWrapAround < 0)
        g_nWrapAround = ReadFlagValue(settings::kWrapAround) ? 1 : 0;
    HWND hwndDialog = g_state.hwndFindReplace;
    if (hwndDialog && IsWindow(hwndDialog) && GetDlgItem(hwndDialog, IDC_FIND_WRAP)) {
        int nChecked = IsDlgButtonChecked(hwndDialog, IDC_FIND_WRAP) == BST_CHECKED ? 1 : 0;
        if (nChecked != g_nWrapAround) {
            g_nWrapAround = nChecked;
            WriteFlagValue(settings::kWrapAround, nChecked);
        }
    }
    return g_nWrapAround;
}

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

// The fields take no more than the buffers hold: a longer text would be
// searched for (and inserted) cut to the buffer.
void FitFieldsToBuffers(HWND hwndDialog)
{
    SendDlgItemMessageW(hwndDialog, edt1, EM_LIMITTEXT, dimof(g_state.szFindWhat) - 1, 0);
    if (GetDlgItem(hwndDialog, edt2))
        SendDlgItemMessageW(hwndDialog, edt2, EM_LIMITTEXT, dimof(g_szReplaceWith) - 1, 0);
}

// The search text selected in its focused field, as the dialog shows it
// when it first comes up, so that typing replaces it.
void SelectSearchText(HWND hwndDialog)
{
    HWND hwndField = GetDlgItem(hwndDialog, edt1);
    if (!hwndField)
        return;
    SendMessageW(hwndDialog, WM_NEXTDLGCTL, (WPARAM)hwndField, TRUE);
    SendMessageW(hwndField, EM_SETSEL, 0, -1);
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

// Selects the first hit of lpszFind from nFrom in the direction and scrolls
// it into view; FALSE, the selection unchanged, without one.
BOOL FindAndSelect(LPCWSTR lpszFind, DWORD nFrom, BOOL bDown, BOOL bMatchCase)
{
    const DWORD nLength = GetEditTextLength();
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
    return TRUE;
}

enum SearchResult { NOT_FOUND, FOUND, FOUND_PAST_THE_END };

// SearchText; with Wrap around, a search that finds nothing before the end
// (the start, going up) goes on from the other end, and says so in the
// status bar.
SearchResult SearchWrapping(LPCWSTR lpszFind, BOOL bDown, BOOL bMatchCase)
{
    if (SearchText(lpszFind, bDown, bMatchCase))
        return FOUND;
    if (!lpszFind[0] || !WrapAround() || !FindAndSelect(lpszFind, bDown ? 0 : GetEditTextLength(), bDown, bMatchCase))
        return NOT_FOUND;
    SetStatusTextId(IDS_SEARCH_WRAPPED);
    return FOUND_PAST_THE_END;
}

// A search the user asked for: the not-found box when the text is nowhere
// it looked.
BOOL SearchAndTell(LPCWSTR lpszFind, BOOL bDown, BOOL bMatchCase)
{
    if (SearchWrapping(lpszFind, bDown, bMatchCase) != NOT_FOUND)
        return TRUE;
    ShowNotFound(lpszFind);
    return FALSE;
}

// The selection is ready to be replaced, or the next occurrence is selected
// (or the not-found box shown) instead.
BOOL PrepareReplacement()
{
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    if (nStart != nEnd && SelectionMatches(g_pszLastFind, g_fMatchCase))
        return TRUE;
    SearchAndTell(g_pszLastFind, g_fSearchDown, g_fMatchCase);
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
        SearchWrapping(lpszFind, bDown, bMatchCase);
    }
}

// Hit by hit. A replacement the control cannot take (it has said so with
// EN_ERRSPACE) ends the loop: the hits after it would meet the same.
void ReplaceAllStepwise(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase)
{
    const int nGrowth = lstrlenW(lpszReplace) - lstrlenW(lpszFind);
    do {
        const int nBefore = GetWindowTextLengthW(g_state.hwndEdit);
        ReplaceSelection(lpszReplace);
        if (nGrowth && GetWindowTextLengthW(g_state.hwndEdit) == nBefore)
            return;
    } while (SearchText(lpszFind, TRUE, bMatchCase));
}

// A search made from the dialog leaves the keyboard focus in the dialog, so
// that Enter pressed again is its Find Next once more and never types over
// the hit; the not-found box, owned by the main window, hands the activation
// to the main window when it closes, so the dialog takes it back.
void KeepFocusInDialog()
{
    HWND hwndDialog = g_state.hwndFindReplace;
    if (hwndDialog && IsWindow(hwndDialog) && GetActiveWindow() != hwndDialog)
        SetActiveWindow(hwndDialog);
}

// The dialog closes (Esc, Cancel, its close box): the text takes the
// keyboard focus back when the dialog had it.
void FocusTextOnClose(HWND hwndDialog)
{
    if (hwndDialog && GetActiveWindow() == hwndDialog)
        SetActiveWindow(g_state.hwndMain);
    if (g_state.hwndEdit && GetActiveWindow() == g_state.hwndMain)
        SetFocus(g_state.hwndEdit);
}

// Replace All from the selection down, or with bWholeText from the start of
// the text. The first occurrence is selected (the not-found box when there
// is none), then the rest are replaced at once, or one by one when
// bStepwise asks for it.
void ReplaceAllIn(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase, BOOL bStepwise, BOOL bWholeText)
{
    // An empty search text is found at the caret again after every
    // replacement: the loop would never end. The dialogs never send one.
    if (!lpszFind[0])
        return;
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    BOOL bSearched = FALSE;
    if (bWholeText || !(nStart != nEnd && SelectionMatches(lpszFind, bMatchCase))) {
        bSearched = TRUE;
        BOOL bFound = bWholeText ? FindAndSelect(lpszFind, 0, TRUE, bMatchCase) : SearchText(lpszFind, TRUE, bMatchCase);
        if (!bFound) {
            ShowNotFound(lpszFind);
            return;
        }
        // The occurrence is selected; Replace All goes on only if the
        // selection now reads as the search text.
        if (!SelectionMatches(lpszFind, bMatchCase))
            return;
        GetSelection(&nStart, &nEnd);
    }
    ReplaceAllRecord record(nStart, lpszFind, lpszReplace, bMatchCase); // one undo step
    if (bStepwise) {
        ReplaceAllStepwise(lpszFind, lpszReplace, bMatchCase);
    } else if (!ReplaceAllAtOnce(lpszFind, lpszReplace, bMatchCase, nStart, nEnd, bSearched)) {
        // Not at once (no memory for the new text). Hit by hit, a
        // replacement that is not longer needs no more room in the control;
        // a longer one would need the control to grow by a block as large
        // as the one just refused, and could stop halfway: the text stays
        // as it was.
        if (lstrlenW(lpszReplace) <= lstrlenW(lpszFind))
            ReplaceAllStepwise(lpszFind, lpszReplace, bMatchCase);
        else
            ShowOutOfMemory();
    }
}

// F3 and Shift+F3: the last search again from the editor, which keeps the
// focus. Nothing searched yet (the dialog may have been opened with a text
// and closed without a search): ask for the text, as Find... does.
void RepeatSearch(BOOL bDown)
{
    if (!g_pszLastFind[0]) {
        ShowFindDialog(1);
        return;
    }
    if (SearchAndTell(g_pszLastFind, bDown, g_fMatchCase))
        SetFocus(g_state.hwndEdit);
}

// With Wrap around, every occurrence in the whole text.
void ReplaceAll(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase)
{
    g_pszLastFind = lpszFind;
    g_pszLastReplace = lpszReplace;
    g_fMatchCase = bMatchCase;
    g_fSearchDown = TRUE;
    ReplaceAllIn(lpszFind, lpszReplace, bMatchCase, FALSE, WrapAround());
}

} // namespace

void ShowFindDialog(int nKind)
{
    HWND hwndOpen = g_state.hwndFindReplace;
    if (hwndOpen) {
        if (g_nFindDlgKind == nKind) {
            SetActiveWindow(hwndOpen);
            ShowWindow(hwndOpen, SW_SHOW);
            SelectSearchText(hwndOpen);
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
    // A selection cut at the buffer's end loses a surrogate pair whole,
    // never its second half alone.
    const size_t nFind = (size_t)lstrlenW(szFind);
    if (nFind == dimof(szFind) - 1 && IS_HIGH_SURROGATE(szFind[nFind - 1]))
        szFind[nFind - 1] = L'\0';
    if (!szFind[0])
        StringCchCopyW(szFind, dimof(szFind), g_pszLastFind);
    WCHAR szReplace[128];
    StringCchCopyW(szReplace, dimof(szReplace), g_pszLastReplace);

    // Read before the new dialog is the open one, whose box is still clear.
    const BOOL bWrapAround = WrapAround();
    ZeroMemory(&g_fr, sizeof(g_fr));
    g_fr.lStructSize = sizeof(g_fr);
    g_fr.hwndOwner = GetMainWindow();
    g_fr.hInstance = g_state.hInstance;
    g_fr.Flags = FR_DOWN | FR_MATCHCASE | FR_HIDEWHOLEWORD | FR_ENABLETEMPLATE;
    g_fr.lpTemplateName = MAKEINTRESOURCEW(nKind ? IDD_FIND : IDD_REPLACE);
    g_fr.lpstrFindWhat = g_state.szFindWhat;
    g_fr.wFindWhatLen = (WORD)dimof(g_state.szFindWhat);
    g_fr.lpstrReplaceWith = g_szReplaceWith;
    g_fr.wReplaceWithLen = (WORD)dimof(g_szReplaceWith);
    StringCchCopyW(g_state.szFindWhat, dimof(g_state.szFindWhat), szFind);
    StringCchCopyW(g_szReplaceWith, dimof(g_szReplaceWith), szReplace);

    HWND hwndDialog = nKind ? OnDemandFindTextW(&g_fr) : OnDemandReplaceTextW(&g_fr);
    g_state.hwndFindReplace = hwndDialog;
    if (!hwndDialog)
        return;
    FitFieldsToBuffers(hwndDialog);
    PutTextsIntoFields(hwndDialog);
    CheckDlgButton(hwndDialog, IDC_FIND_WRAP, bWrapAround ? BST_CHECKED : BST_UNCHECKED);
    SetActiveWindow(hwndDialog);
    ShowWindow(hwndDialog, SW_SHOW);
    // Putting the text in has left the field's caret at its start.
    SelectSearchText(hwndDialog);
    g_nFindDlgKind = nKind;
}

LRESULT OnFindReplaceMessage(LPFINDREPLACEW lpfr)
{
    if (!lpfr)
        return 0;
    if (lpfr == &g_fr)
        TakeTextsFromFields(g_state.hwndFindReplace);
    if (lpfr->Flags & FR_DIALOGTERM) {
        WrapAround(); // the box's last state is kept
        HWND hwndDialog = g_state.hwndFindReplace;
        g_state.hwndFindReplace = nullptr;
        FocusTextOnClose(hwndDialog);
    }
    // The dialog is disabled while the editor waits on the user; a report
    // that comes all the same must not change the text under the wait.
    if (IsModalScopeOpen())
        return 0;
    BOOL bMatchCase = (lpfr->Flags & FR_MATCHCASE) != 0;
    BOOL bDown = (lpfr->Flags & FR_DOWN) != 0;
    if (lpfr->Flags & FR_FINDNEXT) {
        g_pszLastFind = lpfr->lpstrFindWhat;
        g_fMatchCase = bMatchCase;
        g_fSearchDown = bDown;
        SearchAndTell(g_pszLastFind, g_fSearchDown, g_fMatchCase);
    } else if (lpfr->Flags & FR_REPLACE) {
        ReplaceOne(lpfr->lpstrFindWhat, lpfr->lpstrReplaceWith, bMatchCase, bDown);
    } else if (lpfr->Flags & FR_REPLACEALL) {
        ReplaceAll(lpfr->lpstrFindWhat, lpfr->lpstrReplaceWith, bMatchCase);
    } else {
        return 0;
    }
    KeepFocusInDialog();
    return 0;
}

void FindNext()
{
    RepeatSearch(g_fSearchDown);
}

void FindPrevious()
{
    RepeatSearch(FALSE);
}

BOOL SearchText(LPCWSTR lpszFind, BOOL bDown, BOOL bMatchCase)
{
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
    return FindAndSelect(lpszFind, nFrom, bDown, bMatchCase);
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
    ReplaceAllIn(lpszFind, lpszReplace, bMatchCase, bStepwise, FALSE);
}
