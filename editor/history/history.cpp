// The step store of the undo history: the steps in the order they were made,
// how many of them are done (the rest can be redone), the rules that let an
// edit extend the step before it, Undo and Redo, and the memory budget that
// drops the oldest steps first.
//
// A step is a list of edits, each "at nPos the text removed was replaced by
// the text inserted"; undoing one puts the removed text back in place of
// the inserted one. A Replace All step instead keeps the positions of its
// hits, the text each hit had and the replacement (history_replace_all.cpp).
#include "history/history.h"

#include "base/base.h"
#include "editing/editing.h"
#include "history/history_steps.h"
#include "resource.h"

namespace {

// A text held by a step. Runs of Backspace grow it at the front, runs of
// typing and of Delete at the back, so it keeps room on both sides; the
// character after the text is always a null.
struct Chars {
    WCHAR *p;
    DWORD nStart;
    DWORD nLength;
    DWORD nCap;
};

struct Edit {
    DWORD nPos;
    Chars removed;
    Chars inserted;
};

struct Step {
    RunKind run;
    DWORD nEdits;
    DWORD nEditCap;
    Edit *pEdits;
    ReplaceAllStep *pReplaceAll;
    SIZE_T nBytes; // what the step holds, counted against the budget
};

const SIZE_T kStepOverhead = sizeof(Step) + sizeof(Edit);

Step *g_pSteps = nullptr;
DWORD g_nSteps = 0; // steps kept, done and undone
DWORD g_nDone = 0;  // the first g_nDone steps are done; the rest can be redone
DWORD g_nStepCap = 0;
SIZE_T g_nBytes = 0;
SIZE_T g_nBudget = (SIZE_T)settings::kUndoMemoryKB.dwDefault * 1024;

BOOL g_bEnabled = TRUE;
int g_nBypass = 0; // Replace All records letting their caller's messages pass
RunKind g_run = RUN_NONE; // the run the newest step may still take, RUN_NONE when sealed
DWORD g_nLastTick = 0;
DWORD g_nPause = 1000;
int g_nGroupDepth = 0;
BOOL g_bGroupHasStep = FALSE;
BOOL g_bApplying = FALSE; // Undo or Redo is changing the text

HANDLE Heap()
{
    return GetProcessHeap();
}

void *Allocate(SIZE_T nBytes)
{
    return HeapAlloc(Heap(), 0, nBytes ? nBytes : 1);
}

void FreeChars(Chars *pChars)
{
    if (pChars->p)
        HeapFree(Heap(), 0, pChars->p);
    ZeroMemory(pChars, sizeof(*pChars));
}

// Makes room for nMore characters in front of (bFront) or after the text.
BOOL GrowChars(Chars *pChars, DWORD nMore, BOOL bFront)
{
    DWORD nFree = bFront ? pChars->nStart : pChars->nCap - pChars->nStart - pChars->nLength - 1;
    if (pChars->p && nFree >= nMore)
        return TRUE;
    ULONGLONG nWanted = (ULONGLONG)pChars->nLength + nMore + 1;
    ULONGLONG nCap = nWanted + nWanted / 2 + 8;
    if (nCap > (ULONGLONG)MAXDWORD / sizeof(WCHAR))
        return FALSE;
    WCHAR *p = (WCHAR *)Allocate((SIZE_T)nCap * sizeof(WCHAR));
    if (!p)
        return FALSE;
    // Room on the side that grows; the other keeps what it had.
    DWORD nStart = bFront ? (DWORD)(nCap - pChars->nLength - 1) : 0;
    if (pChars->nLength)
        CopyMemory(p + nStart, pChars->p + pChars->nStart, pChars->nLength * sizeof(WCHAR));
    p[nStart + pChars->nLength] = L'\0';
    if (pChars->p)
        HeapFree(Heap(), 0, pChars->p);
    pChars->p = p;
    pChars->nStart = nStart;
    pChars->nCap = (DWORD)nCap;
    return TRUE;
}

BOOL AddChars(Chars *pChars, const WCHAR *pText, DWORD nText, BOOL bFront)
{
    if (!nText && pChars->p)
        return TRUE;
    if (!GrowChars(pChars, nText, bFront))
        return FALSE;
    if (bFront) {
        pChars->nStart -= nText;
        CopyMemory(pChars->p + pChars->nStart, pText, nText * sizeof(WCHAR));
    } else {
        CopyMemory(pChars->p + pChars->nStart + pChars->nLength, pText, nText * sizeof(WCHAR));
        pChars->p[pChars->nStart + pChars->nLength + nText] = L'\0';
    }
    pChars->nLength += nText;
    return TRUE;
}

const WCHAR *CharsText(const Chars &chars)
{
    return chars.p ? chars.p + chars.nStart : L"";
}

WCHAR LastChar(const Chars &chars)
{
    return chars.nLength ? chars.p[chars.nStart + chars.nLength - 1] : L'\0';
}

WCHAR FirstChar(const Chars &chars)
{
    return chars.nLength ? chars.p[chars.nStart] : L'\0';
}

void FreeStep(Step *pStep)
{
    for (DWORD i = 0; i < pStep->nEdits; ++i) {
        FreeChars(&pStep->pEdits[i].removed);
        FreeChars(&pStep->pEdits[i].inserted);
    }
    if (pStep->pEdits)
        HeapFree(Heap(), 0, pStep->pEdits);
    if (pStep->pReplaceAll)
        FreeReplaceAllStep(pStep->pReplaceAll);
    g_nBytes -= pStep->nBytes;
    ZeroMemory(pStep, sizeof(*pStep));
}

void DropRedoSteps()
{
    while (g_nSteps > g_nDone)
        FreeStep(&g_pSteps[--g_nSteps]);
}

void DropOldestStep()
{
    FreeStep(&g_pSteps[0]);
    MoveMemory(g_pSteps, g_pSteps + 1, (g_nSteps - 1) * sizeof(Step));
    --g_nSteps;
    --g_nDone;
}

// The oldest steps go while the history is over its budget; the newest step
// stays, alone if need be.
void KeepWithinBudget()
{
    while (g_nBytes > g_nBudget && g_nDone > 1)
        DropOldestStep();
}

// A new empty step after the done ones (the redo steps are dropped); null
// without memory.
Step *NewStep(RunKind run)
{
    DropRedoSteps();
    if (g_nSteps == g_nStepCap) {
        DWORD nCap = g_nStepCap ? g_nStepCap * 2 : 64;
        Step *p = (Step *)(g_pSteps ? HeapReAlloc(Heap(), 0, g_pSteps, nCap * sizeof(Step))
                                    : Allocate(nCap * sizeof(Step)));
        if (!p)
            return nullptr;
        g_pSteps = p;
        g_nStepCap = nCap;
    }
    Step *pStep = &g_pSteps[g_nSteps++];
    ZeroMemory(pStep, sizeof(*pStep));
    pStep->run = run;
    pStep->nBytes = kStepOverhead;
    g_nBytes += kStepOverhead;
    g_nDone = g_nSteps;
    return pStep;
}

Edit *AddEdit(Step *pStep)
{
    if (pStep->nEdits == pStep->nEditCap) {
        DWORD nCap = pStep->nEditCap ? pStep->nEditCap * 2 : 1;
        Edit *p = (Edit *)(pStep->pEdits ? HeapReAlloc(Heap(), 0, pStep->pEdits, nCap * sizeof(Edit))
                                         : Allocate(nCap * sizeof(Edit)));
        if (!p)
            return nullptr;
        pStep->pEdits = p;
        pStep->nEditCap = nCap;
    }
    Edit *pEdit = &pStep->pEdits[pStep->nEdits++];
    ZeroMemory(pEdit, sizeof(*pEdit));
    return pEdit;
}

void CountBytes(Step *pStep, SIZE_T nBytes)
{
    pStep->nBytes += nBytes;
    g_nBytes += nBytes;
}

// The newest step's one edit, when the edit may extend it as a run.
Edit *RunToExtend(RunKind kind, DWORD nPos, const WCHAR *pRemoved, DWORD nRemoved, const WCHAR *pInserted,
                  DWORD nInserted)
{
    if (kind == RUN_NONE || g_run != kind || g_nDone == 0 || g_nDone != g_nSteps)
        return nullptr;
    Step *pStep = &g_pSteps[g_nDone - 1];
    if (pStep->run != kind || pStep->nEdits != 1)
        return nullptr;
    Edit *pEdit = &pStep->pEdits[0];
    WCHAR p, x;
    switch (kind) {
    case RUN_TYPING:
        if (nRemoved || !nInserted || nPos != pEdit->nPos + pEdit->inserted.nLength)
            return nullptr;
        p = LastChar(pEdit->inserted);
        x = pInserted[0];
        break;
    case RUN_BACKSPACE:
        if (nInserted || !nRemoved || pEdit->inserted.nLength || nPos + nRemoved != pEdit->nPos)
            return nullptr;
        p = pRemoved[nRemoved - 1];
        x = FirstChar(pEdit->removed);
        break;
    case RUN_DELETE:
        if (nInserted || !nRemoved || pEdit->inserted.nLength || nPos != pEdit->nPos)
            return nullptr;
        p = LastChar(pEdit->removed);
        x = pRemoved[0];
        break;
    default:
        return nullptr;
    }
    if (IS_HIGH_SURROGATE(p) && IS_LOW_SURROGATE(x))
        return pEdit;
    if (GetTickCount() - g_nLastTick > g_nPause || IsWordBreak(p, x))
        return nullptr;
    return pEdit;
}

// Within a group, an edit that carries on where the group's last one ended
// joins it; any other becomes an edit of its own in the group's step.
Edit *GroupEditToExtend(DWORD nPos, DWORD nRemoved)
{
    if (!g_bGroupHasStep || g_nDone == 0 || g_nDone != g_nSteps)
        return nullptr;
    Step *pStep = &g_pSteps[g_nDone - 1];
    if (!pStep->nEdits || nRemoved)
        return nullptr;
    Edit *pEdit = &pStep->pEdits[pStep->nEdits - 1];
    return nPos == pEdit->nPos + pEdit->inserted.nLength ? pEdit : nullptr;
}

// Where an applied step leaves the selection: the span of the text that came
// back, or the caret where the text went when nothing came back.
struct Span {
    BOOL bSet;
    DWORD nStart;
    DWORD nEnd;
};

DWORD Shift(DWORD x, DWORD nPos, DWORD nGone, DWORD nCame)
{
    if (x >= nPos + nGone)
        return x - nGone + nCame;
    if (x > nPos)
        return nPos + nCame;
    return x;
}

void WidenSpan(Span *pSpan, DWORD nPos, DWORD nGone, DWORD nCame)
{
    if (!pSpan->bSet) {
        *pSpan = {TRUE, nPos, nPos + nCame};
        return;
    }
    DWORD nStart = Shift(pSpan->nStart, nPos, nGone, nCame);
    DWORD nEnd = Shift(pSpan->nEnd, nPos, nGone, nCame);
    pSpan->nStart = nPos < nStart ? nPos : nStart;
    pSpan->nEnd = nPos + nCame > nEnd ? nPos + nCame : nEnd;
}

// The caret at the span's end either way.
void ShowSpan(const Span &span, BOOL bCaretAfter)
{
    CallEditProc(EM_SETSEL, bCaretAfter ? span.nEnd : span.nStart, span.nEnd);
    CallEditProc(EM_SCROLLCARET, 0, 0);
    RefreshCaretPaneAt(span.nEnd);
}

// Undoes (or redoes) the step's edits, the last first (or the first first).
// FALSE when the control refused the first one (the text is as it was);
// a refusal after some took leaves the text between two states, and the
// history is emptied.
BOOL ApplyEdits(const Step &step, BOOL bUndo, Span *pSpan)
{
    for (DWORD k = 0; k < step.nEdits; ++k) {
        const Edit &edit = step.pEdits[bUndo ? step.nEdits - 1 - k : k];
        const Chars &gone = bUndo ? edit.inserted : edit.removed;
        const Chars &came = bUndo ? edit.removed : edit.inserted;
        if (!ReplaceInControl(edit.nPos, edit.nPos + gone.nLength, CharsText(came), came.nLength)) {
            if (k > 0)
                LoseHistory();
            return FALSE;
        }
        WidenSpan(pSpan, edit.nPos, gone.nLength, came.nLength);
    }
    return TRUE;
}

void ApplyStep(BOOL bUndo)
{
    SealHistoryStep();
    const Step &step = g_pSteps[bUndo ? g_nDone - 1 : g_nDone];
    Span span = {};
    g_bApplying = TRUE;
    BOOL bDone = step.pReplaceAll ? ApplyReplaceAllStep(step.pReplaceAll, bUndo, &span.nStart, &span.nEnd)
                                  : ApplyEdits(step, bUndo, &span);
    g_bApplying = FALSE;
    if (!bDone || !g_nSteps)
        return;
    g_nDone += bUndo ? -1 : 1;
    // Undo selects what came back (the caret where text went, when none
    // did); Redo leaves the caret after what it put in, as the edit did.
    ShowSpan(span, !bUndo);
}

} // namespace

// ------------------------------------------------------- control access --

LRESULT CallEditProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!g_state.hwndEdit || !g_state.pfnEditProc)
        return 0;
    return CallWindowProcW(g_state.pfnEditProc, g_state.hwndEdit, uMsg, wParam, lParam);
}

DWORD GetControlTextLength()
{
    return (DWORD)CallEditProc(WM_GETTEXTLENGTH, 0, 0);
}

BOOL ReplaceInControl(DWORD nStart, DWORD nEnd, LPCWSTR lpszText, DWORD nText)
{
    const DWORD nBefore = GetControlTextLength();
    const DWORD nGone = nEnd - nStart;
    CallEditProc(EM_SETSEL, nStart, nEnd);
    // A large text in place of a large one: deleting first and inserting
    // then takes the control about the time of one SetWindowTextW, one
    // replacement about twice that.
    const DWORD kLarge = 65536;
    if (nGone >= kLarge && nText) {
        CallEditProc(EM_REPLACESEL, FALSE, (LPARAM)L"");
        if (GetControlTextLength() != nBefore - nGone)
            return FALSE;
    }
    CallEditProc(EM_REPLACESEL, FALSE, (LPARAM)lpszText);
    const DWORD nAfter = GetControlTextLength();
    if ((ULONGLONG)nAfter == (ULONGLONG)nBefore - nGone + nText)
        return TRUE;
    // Refused after the deletion: nothing is lost as long as the history
    // can say what was there, which the caller's step does.
    return FALSE;
}

WCHAR *CopyControlText(DWORD nStart, DWORD nCount)
{
    if ((ULONGLONG)nCount + 1 > (ULONGLONG)MAXDWORD / sizeof(WCHAR))
        return nullptr;
    WCHAR *p = (WCHAR *)Allocate(((SIZE_T)nCount + 1) * sizeof(WCHAR));
    if (!p)
        return nullptr;
    if (nCount) {
        LPCWSTR pText = LockEditText();
        if (!pText) {
            UnlockEditText();
            HeapFree(Heap(), 0, p);
            return nullptr;
        }
        CopyMemory(p, pText + nStart, (SIZE_T)nCount * sizeof(WCHAR));
        UnlockEditText();
    }
    p[nCount] = L'\0';
    return p;
}

void FreeText(WCHAR *p)
{
    if (p)
        HeapFree(Heap(), 0, p);
}

BOOL IsWordCharacter(WCHAR ch)
{
    // The halves of a surrogate pair count as letters: a pair is never
    // split, and the letters outside the basic plane are letters.
    return IS_HIGH_SURROGATE(ch) || IS_LOW_SURROGATE(ch) || ch == L'_' || IsCharAlphaNumericW(ch);
}

BOOL IsWordBreak(WCHAR p, WCHAR x)
{
    if (IS_HIGH_SURROGATE(p) && IS_LOW_SURROGATE(x))
        return FALSE;
    if (x == L'\r' || x == L'\n')
        return TRUE;
    return IsWordCharacter(p) && !IsWordCharacter(x);
}

// ---------------------------------------------------------- the store --

BOOL IsHistoryBypassed()
{
    return !g_bEnabled || g_nBypass > 0;
}

void RecordEdit(RunKind kind, DWORD nPos, const WCHAR *pRemoved, DWORD nRemoved, const WCHAR *pInserted,
                DWORD nInserted)
{
    if (!g_bEnabled || g_bApplying)
        return;
    if (!pRemoved || !pInserted) {
        LoseHistory();
        return;
    }
    if (!nRemoved && !nInserted)
        return;
    BOOL bOk = TRUE;
    Step *pStep = nullptr;
    Edit *pEdit = nullptr;
    if (g_nGroupDepth > 0) {
        pEdit = GroupEditToExtend(nPos, nRemoved);
        if (pEdit) {
            pStep = &g_pSteps[g_nDone - 1];
        } else if (g_bGroupHasStep && g_nDone == g_nSteps && g_nDone) {
            pStep = &g_pSteps[g_nDone - 1];
        } else {
            pStep = NewStep(RUN_NONE);
            g_bGroupHasStep = pStep != nullptr;
        }
        if (pStep && !pEdit) {
            pEdit = AddEdit(pStep);
            if (pEdit)
                pEdit->nPos = nPos;
        }
        kind = RUN_NONE;
    } else {
        pEdit = RunToExtend(kind, nPos, pRemoved, nRemoved, pInserted, nInserted);
        if (pEdit) {
            pStep = &g_pSteps[g_nDone - 1];
        } else {
            pStep = NewStep(kind);
            pEdit = pStep ? AddEdit(pStep) : nullptr;
            if (pEdit)
                pEdit->nPos = nPos;
        }
    }
    bOk = pStep && pEdit;
    if (bOk && nRemoved) {
        // A Backspace run removes what lies before the removed text.
        BOOL bFront = kind == RUN_BACKSPACE && pEdit->removed.nLength > 0;
        bOk = AddChars(&pEdit->removed, pRemoved, nRemoved, bFront);
        if (bFront)
            pEdit->nPos = nPos;
    }
    if (bOk && nInserted)
        bOk = AddChars(&pEdit->inserted, pInserted, nInserted, FALSE);
    if (!bOk) {
        LoseHistory();
        return;
    }
    CountBytes(pStep, ((SIZE_T)nRemoved + nInserted) * sizeof(WCHAR));
    g_run = kind;
    g_nLastTick = GetTickCount();
    KeepWithinBudget();
}

void RecordReplaceAllStep(ReplaceAllStep *pReplaceAll, SIZE_T nBytes)
{
    SealHistoryStep();
    Step *pStep = NewStep(RUN_NONE);
    if (!pStep) {
        FreeReplaceAllStep(pReplaceAll);
        LoseHistory();
        return;
    }
    pStep->pReplaceAll = pReplaceAll;
    CountBytes(pStep, nBytes);
    KeepWithinBudget();
}

void LoseHistory()
{
    EmptyHistory();
    SetStatusTextId(IDS_CANNOT_UNDO);
}

void BypassHistory(BOOL bBypass)
{
    g_nBypass += bBypass ? 1 : -1;
}

// ------------------------------------------------------ entry points --

void InitHistory()
{
    DWORD dwKB = settings::kUndoMemoryKB.dwDefault;
    ReadDwordValue(settings::kUndoMemoryKB, &dwKB);
    const SIZE_T nMaxKB = ((SIZE_T)-1) / 1024;
    g_nBudget = (dwKB > nMaxKB ? nMaxKB : (SIZE_T)dwKB) * 1024;
    EmptyHistory();
}

BOOL CanUndo()
{
    return g_bEnabled && g_nDone > 0;
}

BOOL CanRedo()
{
    return g_bEnabled && g_nDone < g_nSteps;
}

void UndoStep()
{
    if (CanUndo())
        ApplyStep(TRUE);
}

void RedoStep()
{
    if (CanRedo())
        ApplyStep(FALSE);
}

void EmptyHistory()
{
    g_nDone = g_nSteps;
    DropRedoSteps();
    while (g_nSteps)
        FreeStep(&g_pSteps[--g_nSteps]);
    g_nDone = 0;
    g_nBytes = 0;
    g_run = RUN_NONE;
    g_bGroupHasStep = FALSE;
}

void SealHistoryStep()
{
    g_run = RUN_NONE;
}

HistoryGroup::HistoryGroup()
{
    if (g_nGroupDepth++ == 0) {
        SealHistoryStep();
        g_bGroupHasStep = FALSE;
    }
}

HistoryGroup::~HistoryGroup()
{
    if (--g_nGroupDepth == 0) {
        g_bGroupHasStep = FALSE;
        SealHistoryStep();
    }
}

void SetHistoryEnabled(BOOL bEnabled)
{
    EmptyHistory();
    g_bEnabled = bEnabled;
}

void SetHistoryPause(DWORD nMilliseconds)
{
    g_nPause = nMilliseconds;
}

DWORD GetUndoStepCount()
{
    return g_nDone;
}

DWORD GetRedoStepCount()
{
    return g_nSteps - g_nDone;
}

SIZE_T GetHistoryBytes()
{
    return g_nBytes;
}

SIZE_T GetHistoryBudget()
{
    return g_nBudget;
}
