// The document's undo history: every edit since the document was opened,
// created or restored, as steps that Undo takes back and Redo puts in again.
// It sits on the editing floor: the edit control's subclass hands it every
// message first, and each way the text can change (typing, IME results,
// Backspace, Delete and the word keys, Cut, Paste, Clear, EM_REPLACESEL,
// WM_UNDO and EM_UNDO, the control's context menu) is carried out here and
// recorded, so the history and the control never disagree. The control's
// own one-level undo buffer is never used to change the text.
#pragma once

#include <windows.h>

// Reads the history's memory budget from the settings (at start-up).
void InitHistory();

// The edit control's subclass calls this first for every message; TRUE when
// the message was handled here, its result in *plResult.
BOOL HistoryFilterMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT *plResult);

BOOL CanUndo();
BOOL CanRedo();
// One step back or forward. The text that came back is selected (an
// inserted text: the caret after it) and scrolled into view.
void UndoStep();
void RedoStep();
// The document was replaced (Open, a drop, the command line, a restore, New
// after the save prompt's No): nothing before it can be undone.
void EmptyHistory();
// The next edit starts a step of its own (the caret was moved, say).
void SealHistoryStep();

// The edits made while one lives form a single step (Time/Date, the stamp
// of a ".LOG" document).
struct HistoryGroup {
    HistoryGroup();
    ~HistoryGroup();
    HistoryGroup(const HistoryGroup &) = delete;
    HistoryGroup &operator=(const HistoryGroup &) = delete;
};

// Replace All from the occurrence selected at nStart down, as one compact
// step: the positions of its hits and the texts, not a copy of the text.
// Made right before the replacement, it finds the hits as Replace All does
// (each searched from the end of the one before); while it lives the
// control's messages pass straight to the control, however the caller
// replaces; when it ends, the result is checked against the hits and
// recorded (or, if the text changed otherwise, the history is emptied).
struct ReplaceAllRecord {
    ReplaceAllRecord(DWORD nStart, LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase);
    ~ReplaceAllRecord();
    ReplaceAllRecord(const ReplaceAllRecord &) = delete;
    ReplaceAllRecord &operator=(const ReplaceAllRecord &) = delete;
    void *pPending; // the step being made, null when it cannot be recorded
};

// For tests and benchmarks: the history off (every message goes to the
// control as it did before the history existed), the pause after which
// typing starts a new step, and what the history holds.
void SetHistoryEnabled(BOOL bEnabled);
void SetHistoryPause(DWORD nMilliseconds);
DWORD GetUndoStepCount();
DWORD GetRedoStepCount();
SIZE_T GetHistoryBytes();
// The budget in bytes (from the settings value UndoMemoryKB).
SIZE_T GetHistoryBudget();
