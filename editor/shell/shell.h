// The application shell, the editor's top: start-up, the main window, the
// command table with the menu's enabled and checked state, the view options
// and help. Only the entry point and the tests include this header.
#pragma once

#include <windows.h>

#include "base/base.h"

// ------------------------------------------------------------ start-up --

BOOL CheckWindowsVersion();
BOOL RegisterMainWindowClass(HINSTANCE hInstance);
BOOL CreateMainWindow(LPWSTR lpCmdLine, int nCmdShow);
BOOL IsTahomaInstalled();
// Accelerator table 108, or null after the "Cannot loads accelerators" box.
HACCEL LoadEditorAccelerators();
// What the message loop does with one message before TranslateMessage and
// DispatchMessageW: TRUE when the find dialog or an accelerator took it.
BOOL PreTranslateEditorMessage(HACCEL hAccel, MSG *pMsg);
// Runs the loop until WM_QUIT; returns its exit code.
int RunMessageLoop(HACCEL hAccel);

// --------------------------------------------------------- main window --

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void OnCreate(HWND hwnd);
void LayoutChildren(HWND hwnd);

// ------------------------------------------------------------ commands --

// Runs the menu command nId through the command table; an identifier without
// a handler does nothing.
void RunCommand(HWND hwnd, UINT nId);
// WM_INITMENU: every menu item's enabled and checked state.
void UpdateMenuState(HWND hwnd);
// The check marks of the View menu after bShowStatus, bShowToolbar and
// bWordWrap.
void UpdateViewChecks(HWND hwnd);

// ---------------------------------------------------------- view, help --

// Shows or hides the bars after bShowStatus and bShowToolbar and sets the
// check marks of the View menu, Word wrap included.
void ApplyViewSettings(HWND hwnd);
// Help > Help Topics: the topic main.htm of Vorkam.chm beside the program.
void ShowHelpTopics(HWND hwnd);
