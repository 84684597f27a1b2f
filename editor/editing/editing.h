// Editing: the edit control with its subclass, word wrap, the modified flag,
// the Edit commands, direct access to the control's text buffer, the editor
// font, Find and Replace, and Go to line. Builds on base only.
#pragma once

#include <windows.h>
#include <commdlg.h>

// ---------------------------------------------------------- edit control --

HWND CreateEditControl(HWND hwndMain);
// The control's subclass: a navigation key released, a click, or a move of
// the caret that the program makes (a selection set, text replaced, set or
// undone) refreshes the caret pane.
LRESULT CALLBACK EditSubclassProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Re-creates the control with the other word wrap, keeping its text and
// modified flag; bWordWrap changes only when that succeeded.
void ToggleWordWrap(HWND hwndMain);
// Where the view of the text stands before its font or size changes: the
// first character shown, and whether the caret was in sight.
struct EditViewMark {
    DWORD nTopChar;
    BOOL bCaretShown;
};
EditViewMark MarkEditView();
// Scrolls so that the character at the top stays there and a caret that
// was in sight is in sight again.
void RestoreEditView(const EditViewMark *pMark);
// Sets the edit control's modify flag and shows "Modified" or "Saved".
void SetModified(BOOL fModified);
// The control's selection; both 0 without a control.
void GetEditSelection(DWORD *pnStart, DWORD *pnEnd);
void OnEditUndo();
void OnEditRedo();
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
// The first character of the line at the top of the control's view.
DWORD GetEditTopCharacter();
// Hands the control a whole new text: hText, a moveable block (unlocked)
// holding it with its null, or the control's own block with its text
// rewritten in place. The control takes it straight, past the undo history
// (the document goes on: it is not a new one); its old block, when another,
// goes. The line that began at nTopChar (read before the change, which left
// the text before it alone) is at the top of the view again, the document
// is modified and the change reported to the main window as the control
// reports its own edits; the caller puts the caret. FALSE, a new block
// freed and the control's text as it was, when the control does not take
// it.
BOOL PutEditTextBlock(HLOCAL hText, DWORD nTopChar);
void CopySelectionLine(LPWSTR lpszDest); // a cleared buffer of 128 characters

// ----------------------------------------------------------- editor font --

// The stored font when the settings key holds a usable one, else the
// built-in default (fDefaultFont 1); put on the edit control.
void InitEditorFont();
// Reads the stored font into lfEditor and applies it; FALSE when there is no
// usable FontName (missing, not REG_SZ, or empty).
BOOL LoadEditorFont();
// Makes the shown font again from lfEditor, for the window's DPI and the
// zoom.
void RefreshEditorFont();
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
// Replaces the stored numbers no font of the Font dialog has by the default
// font's: a height other than 0 whose magnitude is beyond that of 1638
// points at nLogPixelsY (the largest size the dialog takes) by -14, a weight
// outside 0 to 1000 by 400, an undefined character set by DEFAULT_CHARSET.
void MakeFontReadable(LOGFONTW *plf, int nLogPixelsY);

// ------------------------------------------------------------------ zoom --

// Back to 100% for a new main window (the zoom is not stored).
void InitZoom();
// The zoom of the shown text, kZoomMinPercent to kZoomMaxPercent.
int GetZoomPercent();
// View > Zoom: one step up or down, or back to 100%; the shown font, its
// pane and the view follow.
void ZoomIn();
void ZoomOut();
void RestoreDefaultZoom();
// WM_MOUSEWHEEL: with Ctrl held, each notch up zooms in and each notch down
// zooms out, and TRUE says the wheel was taken; without Ctrl, FALSE.
BOOL OnZoomWheel(WPARAM wParam);

// ------------------------------------------------------ find and replace --

// Find... (1) and Replace... (0): opens the modeless dialog of that kind, or
// brings it to the front when it is the one open.
void ShowFindDialog(int nKind);
// The dialog's report (the registered "commdlg_FindReplace" message).
LRESULT OnFindReplaceMessage(LPFINDREPLACEW lpfr);
// Find Next (F3): the last search again, or the Find dialog when no search
// has been made yet.
void FindNext();
// Find Previous (Shift+F3): the last search again upwards, or the Find
// dialog when no search has been made yet.
void FindPrevious();
// Searches from the selection, selects the hit and scrolls it into view;
// FALSE when not found. The keyboard focus stays where it is: Find Next
// gives it to the text, a search from the dialog leaves it in the dialog.
BOOL SearchText(LPCWSTR lpszFind, BOOL bDown, BOOL bMatchCase);
// Whether the selection is exactly lpszFind.
BOOL SelectionMatches(LPCWSTR lpszFind, BOOL bMatchCase);
// The "Cannot find" notice.
void ShowNotFound(LPCWSTR lpszFind);
// Replace All from the selection down, one undo step. bStepwise replaces
// hit by hit (one EM_REPLACESEL and one search each); otherwise the control
// is handed the whole new text at once, with the same final text,
// selection, modified state and view.
void ReplaceAllText(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase, BOOL bStepwise);

// ------------------------------------------------------------ modal work --

// Open while the editor waits on the user in a loop of its own (a prompt, a
// File command, a save, Go to, Page Setup, a print job): the Find or Replace
// dialog is disabled and its reports are ignored until the last scope ends.
struct ModalScope {
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};
BOOL IsModalScopeOpen();
// Counts the edit control's changes (EN_CHANGE): a caller that asked the
// user about the text sees whether it changed while the question was up.
void NoteTextChanged();
DWORD GetTextChangeCount();

// ------------------------------------------------------------ go to line --

// Go to (Ctrl+G): asks for a line number and puts the caret at that line.
void GoToLine(HWND hwndMain);
INT_PTR CALLBACK GoToLineDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The number in the dialog's field as the C run-time's _wtoi reads it:
// leading blanks, an optional sign, the digits up to the first other
// character; 0 without digits, INT_MAX or INT_MIN past the int range.
int ParseLineNumber(LPCWSTR lpszText);
