// The application shell: the editor's process-wide state, start-up, the main
// window and its command table, message boxes and bounded strings, the status
// bar. Every other folder of the editor reaches the shell through this header.
#pragma once

#include <windows.h>

#include "textcodec.h"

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

    // Find and Replace: the open dialog, null when none
    HWND hwndFindReplace;

    // Page margins, hundredths of a millimetre
    RECT rtMargin;
};

extern EditorState g_state;

// Sets every field to its value before the main window exists.
void InitEditorState();

// ------------------------------------------------------------ start-up --

BOOL CheckWindowsVersion();
BOOL RegisterMainWindowClass(HINSTANCE hInstance);
BOOL CreateMainWindow(LPWSTR lpCmdLine, int nCmdShow);
BOOL IsTahomaInstalled();

// --------------------------------------------------------- main window --

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void OnCreate(HWND hwnd);
void LayoutChildren(HWND hwnd);

// ------------------------------------------- message boxes and strings --

void ShowErrorId(UINT nId);
void ShowErrorText(LPCWSTR lpszText);
void LoadMessageWithName(UINT nId, LPCWSTR lpszInsert, LPWSTR lpszOut, size_t cchOut);
void InsertArguments(LPCWSTR lpszTemplate, LPWSTR lpszOut, size_t cchOut, LPCWSTR const *rgpszArgs);

// ---------------------------------------------------------- status bar --

HWND CreateStatusBar(HWND hwndParent);
void UpdateCaretPosition();
void ShowCaretPosition();
void RefreshCaretPane();
void ShowDocumentInfo(DWORD nCharacters, int nLineBreak, int nEncoding);
void SetStatusText(LPCWSTR lpszText); // pane 0
void SetStatusTextId(UINT nId);       // pane 0, from the string table
LRESULT CALLBACK EditSubclassProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
