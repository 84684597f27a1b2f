// Replace All at once. The control is handed the whole new text as a block
// (EM_SETHANDLE) in place of the one it has, so it neither keeps the
// replaced span for its own undo nor grows its buffer for it, and lays out
// its lines once. A replacement no longer than the search text is made in
// the control's own block, which the control then takes back: nothing is
// held besides the text. A longer one is built in a new moveable block,
// filled from the control's locked buffer; the old block goes once the
// control has the new one, so the text is held at most twice, as it was and
// as it becomes. What taking a block resets in the control is put back: the
// modified flag, the selection, the view; and the change is reported to the
// main window as the control reports its own edits.
#include "editing/replace_all.h"

#include "base/base.h"
#include "editing/editing.h"
#include "editing/text_search.h"

namespace {

// The hits of the locked text from nFrom down, each searched from the end of
// the one before: their count, and the end of the last one (nFrom when
// there is none) in *pnSpanEnd.
DWORD CountHits(LPWSTR pText, DWORD nLength, LPCWSTR lpszFind, DWORD nFind, BOOL bMatchCase, DWORD nFrom,
                DWORD *pnSpanEnd)
{
    DWORD nHits = 0;
    DWORD nHit;
    while (FindInText(pText, nLength, lpszFind, nFrom, TRUE, bMatchCase, &nHit)) {
        nFrom = nHit + nFind;
        ++nHits;
    }
    *pnSpanEnd = nFrom;
    return nHits;
}

// Writes the text from the selected occurrence at nStart on, with every
// hit replaced: lpszReplace for the occurrence, then for each further hit
// (each searched from the end of the one before) the text before it and
// lpszReplace, then the rest of the text with its null. pOut is where
// position nStart of the new text goes: in a new block, or pText + nStart
// itself for a replacement no longer than the search text. In place each
// stretch moves towards the start by what the hits before it gave up, and
// each search reads only the text after the last hit, which nothing has
// been written over yet. The end of the last replacement in the new text,
// and the hits in *pnHits.
DWORD WriteReplaced(LPWSTR pText, DWORD nLength, LPCWSTR lpszFind, DWORD nFind, LPCWSTR lpszReplace, DWORD nReplace,
                    BOOL bMatchCase, DWORD nStart, LPWSTR pOut, DWORD *pnHits)
{
    const LPWSTR pOutStart = pOut;
    MoveMemory(pOut, lpszReplace, (SIZE_T)nReplace * sizeof(WCHAR));
    pOut += nReplace;
    DWORD nFrom = nStart + nFind;
    DWORD nHits = 1;
    DWORD nHit;
    while (FindInText(pText, nLength, lpszFind, nFrom, TRUE, bMatchCase, &nHit)) {
        MoveMemory(pOut, pText + nFrom, (SIZE_T)(nHit - nFrom) * sizeof(WCHAR));
        pOut += nHit - nFrom;
        MoveMemory(pOut, lpszReplace, (SIZE_T)nReplace * sizeof(WCHAR));
        pOut += nReplace;
        nFrom = nHit + nFind;
        ++nHits;
    }
    const DWORD nCaret = nStart + (DWORD)(pOut - pOutStart);
    MoveMemory(pOut, pText + nFrom, ((SIZE_T)(nLength - nFrom) + 1) * sizeof(WCHAR));
    *pnHits = nHits;
    return nCaret;
}

// The control has taken the new text: the caret at nCaret, scrolled into
// view with bScroll.
void PutCaret(HWND hwndEdit, DWORD nCaret, BOOL bScroll)
{
    SendMessageW(hwndEdit, EM_SETSEL, nCaret, nCaret);
    if (bScroll)
        SendMessageW(hwndEdit, EM_SCROLLCARET, 0, 0);
}

// In the control's own block, which it takes back.
BOOL ReplaceAllInPlace(HWND hwndEdit, LPCWSTR lpszFind, DWORD nFind, LPCWSTR lpszReplace, DWORD nReplace,
                       BOOL bMatchCase, DWORD nStart, DWORD nLength, BOOL bSearched)
{
    HLOCAL hText = (HLOCAL)SendMessageW(hwndEdit, EM_GETHANDLE, 0, 0);
    if (!hText)
        return FALSE;
    const DWORD nTopChar = GetEditTopCharacter();
    LPWSTR pText = LockEditText();
    if (!pText)
        return FALSE;
    DWORD nHits;
    const DWORD nCaret = WriteReplaced(pText, nLength, lpszFind, nFind, lpszReplace, nReplace, bMatchCase, nStart,
                                       pText + nStart, &nHits);
    UnlockEditText();
    PutEditTextBlock(hText, nTopChar);
    PutCaret(hwndEdit, nCaret, bSearched || nHits > 1);
    return TRUE;
}

// In a new block, which the control takes in place of its own.
BOOL ReplaceAllInNewBlock(HWND hwndEdit, LPCWSTR lpszFind, DWORD nFind, LPCWSTR lpszReplace, DWORD nReplace,
                          BOOL bMatchCase, DWORD nStart, DWORD nLength, BOOL bSearched)
{
    LPWSTR pText = LockEditText();
    if (!pText)
        return FALSE;
    const DWORD nEnd = nStart + nFind;
    DWORD nSpanEnd;
    const DWORD nHits = 1 + CountHits(pText, nLength, lpszFind, nFind, bMatchCase, nEnd, &nSpanEnd);
    const ULONGLONG nNewSpan = (ULONGLONG)(nSpanEnd - nStart) - (ULONGLONG)nHits * nFind + (ULONGLONG)nHits * nReplace;
    const ULONGLONG nNew = (ULONGLONG)nLength - (nSpanEnd - nStart) + nNewSpan;
    // No more than the control's largest text.
    HLOCAL hNew = nullptr;
    if (nNew < 0x7FFFFFFEu)
        hNew = LocalAlloc(LMEM_MOVEABLE, ((SIZE_T)nNew + 1) * sizeof(WCHAR));
    LPWSTR pNew = hNew ? (LPWSTR)LocalLock(hNew) : nullptr;
    DWORD nCaret = 0;
    if (pNew) {
        CopyMemory(pNew, pText, (SIZE_T)nStart * sizeof(WCHAR));
        DWORD nWritten;
        nCaret = WriteReplaced(pText, nLength, lpszFind, nFind, lpszReplace, nReplace, bMatchCase, nStart,
                               pNew + nStart, &nWritten);
        LocalUnlock(hNew);
    }
    UnlockEditText();
    if (!pNew) {
        if (hNew)
            LocalFree(hNew);
        return FALSE;
    }

    if (!PutEditTextBlock(hNew, GetEditTopCharacter()))
        return FALSE; // the control keeps its own text
    PutCaret(hwndEdit, nCaret, bSearched || nHits > 1);
    return TRUE;
}

} // namespace

BOOL ReplaceAllAtOnce(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase, DWORD nStart, DWORD nEnd,
                      BOOL bSearched)
{
    HWND hwndEdit = g_state.hwndEdit;
    const DWORD nFind = (DWORD)lstrlenW(lpszFind);
    const DWORD nReplace = (DWORD)lstrlenW(lpszReplace);
    const DWORD nLength = GetEditTextLength();
    if (!hwndEdit || nEnd - nStart != nFind || nEnd > nLength)
        return FALSE;
    return (nReplace <= nFind ? ReplaceAllInPlace : ReplaceAllInNewBlock)(
        hwndEdit, lpszFind, nFind, lpszReplace, nReplace, bMatchCase, nStart, nLength, bSearched);
}
