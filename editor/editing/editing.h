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
int GetCommonControlsVersion();
LPWSTR LockEditText();
void UnlockEditText();
DWORD GetEditTextLength();
void CopySelectionLine(LPWSTR lpszDest); // a cleared buffer of 128 characters

// ----------------------------------------------------------- editor font --

// The stored font when the settings key holds a usable one, else the
// built-in default (fDefaultFont 1); put on the edit control.
void InitEditorFont();
// Reads the stored font into lfEditor and applies it; FALSE when there is no
// usable FontName (missing, not REG_SZ, or empty).
BOOL LoadEditorFont();
// View > Font: the Font dialog; an accepted choice goes to the edit control.
void ChooseEditorFont(HWND hwndMain);
// Writes lfEditor to the settings key (at close).
void SaveEditorFont();
// FontName from the open settings key into lpszFace (LF_FACESIZE
// characters); FALSE when it is missing or names no face.
BOOL ReadFontName(HKEY hKey, LPWSTR lpszFace);
BOOL WriteFontName(LPCWSTR lpszFaceName);
// A FontName value's data as read (any type, any length, terminated or
// not) to a face of at most cchFace - 1 characters, always terminated:
// FALSE (and an empty face) unless it is REG_SZ with at least one character.
BOOL FaceNameFromValue(DWORD dwType, const BYTE *pData, DWORD cbData, LPWSTR lpszFace, size_t cchFace);
// Replaces the stored numbers no readable font has by the default font's:
// a height other than 0 outside 6 to 200 logical units either way by -14, a
// weight outside 0 to 1000 by 400, an undefined character set by
// DEFAULT_CHARSET.
void MakeFontReadable(LOGFONTW *plf);
