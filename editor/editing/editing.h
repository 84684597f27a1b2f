// Editing: the edit control with its subclass, word wrap, the modified flag,
// the Edit commands, direct access to the control's text buffer, and the
// editor font. Builds on base only.
#pragma once

#include <windows.h>

// ---------------------------------------------------------- edit control --

HWND CreateEditControl(HWND hwndMain);
// The control's subclass: a navigation key released or a click refreshes
// the caret pane.
LRESULT CALLBACK EditSubclassProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Re-creates the control with the other word wrap, keeping its text and
// modified flag; bWordWrap changes only when that succeeded.
void ToggleWordWrap(HWND hwndMain);
// Sets the edit control's modify flag and shows "Modified" or "Saved".
void SetModified(BOOL fModified);
// The control's selection; both 0 without a control.
void GetEditSelection(DWORD *pnStart, DWORD *pnEnd);
void OnEditUndo();
void OnEditCut();
void OnEditPaste();
void OnEditDelete();
void OnEditSelectAll();
void OnEditTimeDate();
// Replaces the selection by the local time, a blank and the long date, each
// as an undoable replacement (Time/Date, and the stamp of ".LOG" documents).
void InsertTimeDate();
// Raises the control's limit for typed text when the text it was given as a
// whole already fills it, so a long document can still be typed into.
void FitEditLimitToText(HWND hwndEdit);
int GetCommonControlsVersion();
LPWSTR LockEditText();
void UnlockEditText();
DWORD GetEditTextLength();
void CopySelectionLine(LPWSTR lpszDest); // a cleared buffer of 128 characters

// ----------------------------------------------------------- editor font --

void InitEditorFont();
void SaveEditorFont();
