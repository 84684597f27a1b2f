// The editor's base: the process-wide state and what every feature may call,
// message boxes and bounded strings, the settings store, the status bar's
// panes, the main-window lookup and the bars' heights. Every other folder of
// the editor builds on this header; it includes no folder of the editor.
#pragma once

#include <windows.h>

#include <stddef.h>

// The text codec's own library header (its types name the document's
// encoding and line breaks); the codec has no window code and sits below base.
#include "textcodec.h"

// Number of elements of a fixed-size array, for every count passed to Win32.
template <typename T, size_t N>
constexpr size_t dimof(T (&)[N])
{
    return N;
}

// The editor's process-wide state: one instance (g_state, defined in
// editor_state.cpp), written only on the editor's one thread.
struct EditorState {
    // Start-up
    HINSTANCE hInstance;
    HWND hwndMain;       // null while CreateWindowExW runs
    WCHAR szAppName[32]; // "Vorkam"
    HANDLE hHeap;

    // Main window
    UINT uFindReplaceMsg;

    // Status bar
    HWND hwndStatus;
    int nCaretLine;   // from 1
    int nCaretColumn; // from 1

    // Toolbar
    HWND hwndToolbar;

    // View settings and window placement
    BOOL bShowStatus;
    BOOL bShowToolbar;
    BOOL bWordWrap;
    int nWindowPosX;
    int nWindowPosY;
    int nWindowPosDX;
    int nWindowPosDY;

    // Current document
    WCHAR szFileName[MAX_PATH]; // full path, or "Untitled"
    BOOL bHasFile;              // File > Save may write szFileName directly
    TextEncoding nEncoding;     // encoding of the next save
    LineBreakStyle nLineBreak;  // style found in the last file read

    // Edit control
    HWND hwndEdit;
    WNDPROC pfnEditProc; // the control's procedure before subclassing
    int nCommCtlVersion; // (major << 16) | minor, -1 until asked

    // Editor font
    LOGFONTW lfEditor;
    HFONT hFont;
    int fDefaultFont;

    // Find and Replace: the open dialog, null when none, and its search text
    HWND hwndFindReplace;
    WCHAR szFindWhat[128];

    // Page margins, hundredths of a millimetre
    RECT rtMargin;

    // The main window has had its first WM_SHOWWINDOW (the empty document
    // is started only then, never again)
    BOOL bFirstShowDone;
};

extern EditorState g_state;

// Sets every field to its value before the main window exists.
void InitEditorState();

// hwndMain, or while CreateWindowExW still runs (hwndMain is null then) the
// window that the edit control belongs to.
HWND GetMainWindow();
// Height of a bar's window when the bar is shown, else 0.
int GetBarHeight(HWND hwndBar, BOOL bShown);

// ------------------------------------------- message boxes and strings --

extern const WCHAR kErrorCaption[]; // "Vorkam - Error"

void ShowErrorId(UINT nId);
void ShowErrorText(LPCWSTR lpszText);
// The "Not enougth memory" error box.
void ShowOutOfMemory();
// Loads string nId and expands it into lpszOut (cchOut characters) with
// lpszInsert at "%1"; lpszOut is not written when the string is missing.
void LoadMessageWithName(UINT nId, LPCWSTR lpszInsert, LPWSTR lpszOut, size_t cchOut);
// Expands "%1" to rgpszArgs[0] (nothing when it or rgpszArgs is null) and
// every other "%<1-9 or A-Z>" to "?". The output is cut to cchOut - 1
// characters (never in the middle of a surrogate pair) and terminated.
void InsertArguments(LPCWSTR lpszTemplate, LPWSTR lpszOut, size_t cchOut, LPCWSTR const *rgpszArgs);
// String nId into lpszOut (cchOut characters); an empty text when missing.
void LoadStringOrEmpty(UINT nId, LPWSTR lpszOut, size_t cchOut);

// ---------------------------------------------------------- status bar --

HWND CreateStatusBar(HWND hwndParent);
void UpdateCaretPosition();
void ShowCaretPosition();
void RefreshCaretPane();
void ShowDocumentInfo(DWORD nCharacters, int nLineBreak, int nEncoding);
void SetStatusText(LPCWSTR lpszText); // pane 0
void SetStatusTextId(UINT nId);       // pane 0, from the string table

// ------------------------------------------------------ settings store --

// The settings key under HKEY_CURRENT_USER.
extern const WCHAR kSettingsKey[]; // "SOFTWARE\\Tavo\\Vorkam\\1.0"

BOOL SettingsKeyExists();
// Opens the key with KEY_ALL_ACCESS; FALSE when it does not exist.
BOOL OpenSettingsKey(HKEY *phKey);
// Creates (or opens) the key, non-volatile, KEY_ALL_ACCESS.
BOOL CreateSettingsKey(HKEY *phKey);
BOOL ReadFlagValue(LPCWSTR lpszName);
BOOL WriteFlagValue(LPCWSTR lpszName, BOOL fValue);
BOOL ReadDwordValue(LPCWSTR lpszName, DWORD *pdwValue);
BOOL LoadWindowPos();
BOOL SaveWindowPos();

// ----------------------------------------------- files beside the program --

// The full path of the file lpszFileName in the folder of the program's own
// module, into lpszOut (cchOut characters). FALSE, with lpszOut empty, when
// the module's path cannot be read whole or the result does not fit.
BOOL GetPathBesideModule(LPCWSTR lpszFileName, LPWSTR lpszOut, size_t cchOut);
