// Replace All as one compact step: where its hits were, the text each hit had
// (one text when they all read alike, as they do when case matters), and the
// replacement. Undo and Redo rebuild the span from the first hit to the end
// of the last from the text around the hits and hand the control the whole
// text at once, as Replace All does.
#include "history/history.h"

#include "base/base.h"
#include "editing/editing.h"
#include "editing/text_search.h"
#include "history/history_steps.h"

struct ReplaceAllStep {
    DWORD nStart;     // where the first hit began
    DWORD nHits;
    DWORD *pOffsets;  // of each hit from nStart, in the text before the replacement
    DWORD nFind;      // characters of every hit
    WCHAR *pHitTexts; // nFind characters per hit, or those of the first hit when bOneText
    BOOL bOneText;
    WCHAR *pReplace;  // terminated
    DWORD nReplace;
};

namespace {

// What the record made before the replacement and checks after it.
struct PendingReplaceAll {
    ReplaceAllStep *pStep;
    DWORD nLengthBefore;
};

HANDLE Heap()
{
    return GetProcessHeap();
}

void *Allocate(ULONGLONG nBytes)
{
    if (nBytes >= (ULONGLONG)MAXDWORD)
        return nullptr;
    return HeapAlloc(Heap(), HEAP_ZERO_MEMORY, (SIZE_T)nBytes + sizeof(WCHAR));
}

const WCHAR *HitText(const ReplaceAllStep *pStep, DWORD i)
{
    return pStep->pHitTexts + (pStep->bOneText ? 0 : (SIZE_T)i * pStep->nFind);
}

// Characters between hit i and the next (none after the last).
DWORD GapAfter(const ReplaceAllStep *pStep, DWORD i)
{
    return i + 1 < pStep->nHits ? pStep->pOffsets[i + 1] - pStep->pOffsets[i] - pStep->nFind : 0;
}

ULONGLONG SpanBefore(const ReplaceAllStep *pStep)
{
    return (ULONGLONG)pStep->pOffsets[pStep->nHits - 1] + pStep->nFind;
}

ULONGLONG SpanAfter(const ReplaceAllStep *pStep)
{
    return SpanBefore(pStep) - (ULONGLONG)pStep->nHits * pStep->nFind + (ULONGLONG)pStep->nHits * pStep->nReplace;
}

// Where hit i stands in the text after the replacement, from nStart.
ULONGLONG OffsetAfter(const ReplaceAllStep *pStep, DWORD i)
{
    return (ULONGLONG)pStep->pOffsets[i] - (ULONGLONG)i * pStep->nFind + (ULONGLONG)i * pStep->nReplace;
}

// The span as it was before the replacement (bToBefore), built from the span
// as it is after it, or the other way round; pOut has room for it. pOut may
// be pFrom itself when the span does not grow: each part then moves towards
// the start, and is read before anything is written over it.
void BuildSpan(const ReplaceAllStep *pStep, const WCHAR *pFrom, BOOL bToBefore, WCHAR *pOut)
{
    for (DWORD i = 0; i < pStep->nHits; ++i) {
        const DWORD nGap = GapAfter(pStep, i);
        if (bToBefore) {
            CopyMemory(pOut, HitText(pStep, i), (SIZE_T)pStep->nFind * sizeof(WCHAR));
            pOut += pStep->nFind;
            MoveMemory(pOut, pFrom + OffsetAfter(pStep, i) + pStep->nReplace, (SIZE_T)nGap * sizeof(WCHAR));
        } else {
            CopyMemory(pOut, pStep->pReplace, (SIZE_T)pStep->nReplace * sizeof(WCHAR));
            pOut += pStep->nReplace;
            MoveMemory(pOut, pFrom + pStep->pOffsets[i] + pStep->nFind, (SIZE_T)nGap * sizeof(WCHAR));
        }
        pOut += nGap;
    }
}

// Whether every hit of the text (from nStart) reads as the replacement
// (bAfter) or as its own text before the replacement.
BOOL HitsRead(const ReplaceAllStep *pStep, LPCWSTR pText, BOOL bAfter)
{
    const WCHAR *pSpan = pText + pStep->nStart;
    for (DWORD i = 0; i < pStep->nHits; ++i) {
        const WCHAR *pHit = pSpan + (bAfter ? OffsetAfter(pStep, i) : pStep->pOffsets[i]);
        const WCHAR *pWant = bAfter ? pStep->pReplace : HitText(pStep, i);
        const DWORD n = bAfter ? pStep->nReplace : pStep->nFind;
        if (n && memcmp(pHit, pWant, (SIZE_T)n * sizeof(WCHAR)) != 0)
            return FALSE;
    }
    return TRUE;
}

// The hits as Replace All finds them in the locked text: the occurrence at
// nStart, then each next one searched from the end of the one before.
BOOL CollectHits(ReplaceAllStep *pStep, LPWSTR pText, DWORD nLength, LPCWSTR lpszFind, BOOL bMatchCase)
{
    DWORD nCap = 1024;
    pStep->pOffsets = (DWORD *)Allocate((ULONGLONG)nCap * sizeof(DWORD));
    if (!pStep->pOffsets)
        return FALSE;
    pStep->pOffsets[0] = 0;
    pStep->nHits = 1;
    DWORD nFrom = pStep->nStart + pStep->nFind;
    DWORD nHit;
    while (FindInText(pText, nLength, lpszFind, nFrom, TRUE, bMatchCase, &nHit)) {
        if (pStep->nHits == nCap) {
            nCap *= 2;
            DWORD *p = (DWORD *)HeapReAlloc(Heap(), 0, pStep->pOffsets, (SIZE_T)nCap * sizeof(DWORD));
            if (!p)
                return FALSE;
            pStep->pOffsets = p;
        }
        pStep->pOffsets[pStep->nHits++] = nHit - pStep->nStart;
        nFrom = nHit + pStep->nFind;
    }
    // The hit texts: one when all read alike.
    const WCHAR *pFirst = pText + pStep->nStart;
    pStep->bOneText = TRUE;
    for (DWORD i = 1; i < pStep->nHits && pStep->bOneText; ++i)
        pStep->bOneText = memcmp(pFirst + pStep->pOffsets[i], pFirst, (SIZE_T)pStep->nFind * sizeof(WCHAR)) == 0;
    const DWORD nTexts = pStep->bOneText ? 1 : pStep->nHits;
    pStep->pHitTexts = (WCHAR *)Allocate((ULONGLONG)nTexts * pStep->nFind * sizeof(WCHAR));
    if (!pStep->pHitTexts)
        return FALSE;
    for (DWORD i = 0; i < nTexts; ++i)
        CopyMemory(pStep->pHitTexts + (SIZE_T)i * pStep->nFind, pFirst + pStep->pOffsets[i],
                   (SIZE_T)pStep->nFind * sizeof(WCHAR));
    return TRUE;
}

ReplaceAllStep *MakeStep(DWORD nStart, LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase, DWORD nLength)
{
    ReplaceAllStep *pStep = (ReplaceAllStep *)Allocate(sizeof(ReplaceAllStep));
    if (!pStep)
        return nullptr;
    pStep->nStart = nStart;
    pStep->nFind = (DWORD)lstrlenW(lpszFind);
    pStep->nReplace = (DWORD)lstrlenW(lpszReplace);
    pStep->pReplace = (WCHAR *)Allocate((ULONGLONG)pStep->nReplace * sizeof(WCHAR));
    BOOL bOk = pStep->pReplace && pStep->nFind && (ULONGLONG)nStart + pStep->nFind <= nLength;
    if (bOk) {
        CopyMemory(pStep->pReplace, lpszReplace, (SIZE_T)pStep->nReplace * sizeof(WCHAR));
        LPWSTR pText = LockEditText();
        bOk = pText && CollectHits(pStep, pText, nLength, lpszFind, bMatchCase);
        UnlockEditText();
    }
    if (!bOk) {
        FreeReplaceAllStep(pStep);
        return nullptr;
    }
    return pStep;
}

SIZE_T StepBytes(const ReplaceAllStep *pStep)
{
    const SIZE_T nTexts = pStep->bOneText ? 1 : pStep->nHits;
    return sizeof(*pStep) + (SIZE_T)pStep->nHits * sizeof(DWORD) + nTexts * pStep->nFind * sizeof(WCHAR) +
           (SIZE_T)pStep->nReplace * sizeof(WCHAR);
}

// The text the step leaves (bUndo: before the Replace All) in place of the
// control's, the span of nNow characters at nStart becoming one of nCome,
// in a text of nLength. A span that does not grow is rebuilt over itself in
// the control's own block; one that grows, with the whole text, in a new
// block. The control takes either: nothing else is held. FALSE, the text as
// it was, without memory for a new block.
BOOL PutStepText(const ReplaceAllStep *pStep, BOOL bUndo, DWORD nNow, DWORD nCome, DWORD nLength)
{
    const DWORD nStart = pStep->nStart;
    const SIZE_T nTail = (SIZE_T)(nLength - nStart - nNow) + 1; // with the null
    const DWORD nTopChar = GetEditTopCharacter();
    HLOCAL hText = nullptr;
    LPWSTR pOut = nullptr;
    if (nCome <= nNow) {
        hText = (HLOCAL)CallEditProc(EM_GETHANDLE, 0, 0);
    } else if ((ULONGLONG)nLength - nNow + nCome < 0x7FFFFFFEu) {
        hText = LocalAlloc(LMEM_MOVEABLE, ((SIZE_T)nLength - nNow + nCome + 1) * sizeof(WCHAR));
        pOut = hText ? (LPWSTR)LocalLock(hText) : nullptr;
    }
    LPWSTR pText = hText && (nCome <= nNow || pOut) ? LockEditText() : nullptr;
    if (pText && pOut) {
        CopyMemory(pOut, pText, (SIZE_T)nStart * sizeof(WCHAR));
        BuildSpan(pStep, pText + nStart, bUndo, pOut + nStart);
        CopyMemory(pOut + nStart + nCome, pText + nStart + nNow, nTail * sizeof(WCHAR));
    } else if (pText) {
        BuildSpan(pStep, pText + nStart, bUndo, pText + nStart);
        MoveMemory(pText + nStart + nCome, pText + nStart + nNow, nTail * sizeof(WCHAR));
    }
    if (pText)
        UnlockEditText();
    if (pOut)
        LocalUnlock(hText);
    if (!pText) {
        if (hText && nCome > nNow)
            LocalFree(hText);
        ShowOutOfMemory();
        return FALSE;
    }
    return PutEditTextBlock(hText, nTopChar);
}

} // namespace

void FreeReplaceAllStep(ReplaceAllStep *pStep)
{
    if (!pStep)
        return;
    if (pStep->pOffsets)
        HeapFree(Heap(), 0, pStep->pOffsets);
    if (pStep->pHitTexts)
        HeapFree(Heap(), 0, pStep->pHitTexts);
    if (pStep->pReplace)
        HeapFree(Heap(), 0, pStep->pReplace);
    HeapFree(Heap(), 0, pStep);
}

BOOL ApplyReplaceAllStep(const ReplaceAllStep *pStep, BOOL bUndo, DWORD *pnStart, DWORD *pnEnd)
{
    const DWORD nNow = (DWORD)(bUndo ? SpanAfter(pStep) : SpanBefore(pStep));
    const DWORD nCome = (DWORD)(bUndo ? SpanBefore(pStep) : SpanAfter(pStep));
    const DWORD nLength = GetControlTextLength();
    *pnStart = pStep->nStart;
    *pnEnd = pStep->nStart + nCome;
    if ((ULONGLONG)pStep->nStart + nNow > nLength)
        return FALSE;
    return PutStepText(pStep, bUndo, nNow, nCome, nLength);
}

ReplaceAllRecord::ReplaceAllRecord(DWORD nStart, LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase)
    : pPending(nullptr)
{
    BOOL bRecord = !IsHistoryBypassed();
    BypassHistory(TRUE);
    if (!bRecord)
        return;
    PendingReplaceAll *pPendingStep = (PendingReplaceAll *)Allocate(sizeof(PendingReplaceAll));
    if (!pPendingStep) {
        LoseHistory();
        return;
    }
    pPendingStep->nLengthBefore = GetControlTextLength();
    // Without a step (no memory for it) the replacement goes ahead
    // unrecorded, and the end of the record says so.
    pPendingStep->pStep = MakeStep(nStart, lpszFind, lpszReplace, bMatchCase, pPendingStep->nLengthBefore);
    pPending = pPendingStep;
}

ReplaceAllRecord::~ReplaceAllRecord()
{
    BypassHistory(FALSE);
    PendingReplaceAll *pPendingStep = (PendingReplaceAll *)pPending;
    if (!pPendingStep)
        return;
    ReplaceAllStep *pStep = pPendingStep->pStep;
    const DWORD nBefore = pPendingStep->nLengthBefore;
    HeapFree(Heap(), 0, pPendingStep);
    // The control's own undo buffer may hold the replaced span: let it go.
    CallEditProc(EM_EMPTYUNDOBUFFER, 0, 0);
    if (!pStep) {
        LoseHistory();
        return;
    }
    const ULONGLONG nNow = GetControlTextLength();
    const ULONGLONG nAfter = (ULONGLONG)nBefore - SpanBefore(pStep) + SpanAfter(pStep);
    LPCWSTR pText = LockEditText();
    const BOOL bReplaced = pText && nNow == nAfter && HitsRead(pStep, pText, TRUE);
    const BOOL bUnchanged = pText && !bReplaced && nNow == nBefore && HitsRead(pStep, pText, FALSE);
    UnlockEditText();
    if (bReplaced) {
        RecordReplaceAllStep(pStep, StepBytes(pStep));
        return;
    }
    FreeReplaceAllStep(pStep);
    if (!bUnchanged)
        LoseHistory();
}
