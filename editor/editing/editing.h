// Editing: the edit control and the Edit commands, direct access to the
// control's text buffer, and the editor font.
#pragma once

#include <windows.h>

// ---------------------------------------------------------- edit control --

HWND CreateEditControl(HWND hwndMain);
void ToggleWordWrap(HWND hwndMain);
void OnEditUndo();
void OnEditCut();
void OnEditPaste();
void OnEditDelete();
void OnEditSelectAll();
void OnEditTimeDate();
// Replaces the selection by the local time, a blank and the long date, each
// as an undoable replacement (Time/Date, and the stamp of ".LOG" documents).
void InsertTimeDate();
void UpdateEditMenu(HWND hwndMain);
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
