// The application shell, the editor's top: start-up, the main window, the
// command table with the menu's enabled and checked state, the view options
// and help. Only the entry point and the tests include this header.
#pragma once

#include <windows.h>

#include <commctrl.h>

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
// WM_DPICHANGED: the suggested rectangle, and everything in pixels made
// again for nDpi; the text and its view stay.
void OnDpiChanged(HWND hwnd, UINT nDpi, const RECT *prcSuggested);

// ----------------------------------------------------- window placement --

// Moves the placement in nWindowPosX..DY onto the work area of the nearest
// monitor when too little of the window would be reachable where it is.
void KeepPlacementReachable();
// The rule for one work area: a placement whose caption bar lies on it
// with its whole height and at least 100 pixels of its width, at no less
// than sizeMin, stays as it is (FALSE). Otherwise (TRUE) a size below
// sizeMin becomes the default size, a larger one than the work area shrinks
// to it, and the window is moved the least way that puts it all there.
BOOL FitPlacementToWorkArea(int *px, int *py, int *pcx, int *pcy, const RECT *prcWork, SIZE sizeMin, int cyCaption);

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

// The toolbar (child id 3), or null after the error 11 box.
HWND CreateToolbar(HWND hwndParent);
// The toolbar's pictures, buttons, height and tooltips for g_state.nDpi.
void ApplyToolbarDpi();
// TTN_GETDISPINFOW from the toolbar: the tooltip text of the command in
// hdr.idFrom; the record is left alone for any other command.
void OnToolTipText(NMTTDISPINFOW *lpttdi);
// View > Tools bar and View > Status bar: show or hide the bar, set the
// check mark and lay the children out again.
void ToggleToolbar(HWND hwnd);
void ToggleStatusBar(HWND hwnd);

// Shows or hides the bars after bShowStatus and bShowToolbar and sets the
// check marks of the View menu, Word wrap included.
void ApplyViewSettings(HWND hwnd);
// Help > Help Topics: the topic main.htm of Vorkam.chm beside the program.
void ShowHelpTopics(HWND hwnd);
// Help > About Vorkam: the modal About box, owned by hwndOwner; returns 1
// when it was closed (OK, Enter, Esc or the close box), 0 or -1 when it could
// not be shown.
INT_PTR ShowAboutBox(HWND hwndOwner);
