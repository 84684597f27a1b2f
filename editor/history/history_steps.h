// Inside the history folder only: what the message filter (history_input.cpp)
// needs of the step store (history.cpp). The folders above see history.h.
#pragma once

#include <windows.h>

// The kind of a step that later edits of the same kind may extend: a run of
// typed characters, of Backspace presses or of Delete presses. Every other
// edit is a step of its own (RUN_NONE).
enum RunKind { RUN_NONE, RUN_TYPING, RUN_BACKSPACE, RUN_DELETE };

// TRUE while edits reach the control unrecorded: the history is off, or a
// Replace All record lets its caller's messages pass.
BOOL IsHistoryBypassed();

// Records that [nPos, nPos + nRemoved) of the text, pRemoved, was replaced by
// pInserted (nInserted characters); pRemoved is null when its copy could not
// be made, and then the history is emptied and the user told. A run kind
// lets the edit extend the step before it when the run rules allow.
void RecordEdit(RunKind kind, DWORD nPos, const WCHAR *pRemoved, DWORD nRemoved, const WCHAR *pInserted,
                DWORD nInserted);
// The history cannot follow the change just made: emptied, and the status
// bar says once that this change cannot be undone.
void LoseHistory();

// A message to the control's own procedure, past the history.
LRESULT CallEditProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
// The text's length, read past the history.
DWORD GetControlTextLength();
// Replaces [nStart, nEnd) by the terminated text lpszText (nText
// characters) through the control's own procedure, unrecorded and with the
// control's own undo buffer left empty; TRUE when the control took it.
BOOL ReplaceInControl(DWORD nStart, DWORD nEnd, LPCWSTR lpszText, DWORD nText);
// A heap copy of [nStart, nStart + nCount) of the control's text, null when
// there is no memory for it (or no text buffer). nCount 0 gives an empty
// string. Free with FreeText.
WCHAR *CopyControlText(DWORD nStart, DWORD nCount);
void FreeText(WCHAR *p);

// Whether a break between two characters (p before x) ends a run: a line
// break, or the first blank or punctuation after a letter or digit; never
// between the two halves of a surrogate pair.
BOOL IsWordBreak(WCHAR p, WCHAR x);
BOOL IsWordCharacter(WCHAR ch);

// ------------------------------------------------------------ Replace All --

// A Replace All step (history_replace_all.cpp).
struct ReplaceAllStep;
void FreeReplaceAllStep(ReplaceAllStep *pStep);
// Puts the text before (bUndo) or after the Replace All in place of the
// other; the span of the text that came back into *pnStart, *pnEnd. FALSE,
// the text as it was, when there was no memory for it (the user is told).
BOOL ApplyReplaceAllStep(const ReplaceAllStep *pStep, BOOL bUndo, DWORD *pnStart, DWORD *pnEnd);
// Takes a finished Replace All step as the newest step (nBytes it holds).
void RecordReplaceAllStep(ReplaceAllStep *pStep, SIZE_T nBytes);
// While a Replace All record lives, messages pass to the control unrecorded.
void BypassHistory(BOOL bBypass);
