// Helpers shared by the document tests that run the real main window: files
// in a folder of the test process's own, what the window shows, and the
// scripted answers for the file dialogs.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "dialog_driver.h"
#include "test_files.h"

#include <functional>
#include <string>
#include <vector>

namespace docs {

// Creates the real main window as start-up does, with this command line,
// and destroys it again.
bool StartEditor(const wchar_t *lpszCmdLine = L"");
void StopEditor();
// Closes the editor and starts it again with the same settings, as a
// restart of the program does.
bool RestartEditor(const wchar_t *lpszCmdLine = L"");

// What the editor shows.
std::wstring EditText();
std::wstring StatusText(); // message pane
// The line-break and encoding panes, as "Unix (LF), UTF-8".
std::wstring FormatPanes();
std::wstring Title();
bool Modified();
void Type(const wchar_t *lpszText); // WM_CHAR for each character, as typed
// Adds about cch characters at the end, in lines of 60, and marks the
// document modified (more than the control lets the user type).
void AppendLines(size_t cch, wchar_t ch);

// Sends a File command through the main window's command dispatch.
void Command(int nId);
// File > Open answered with the path (one dialog).
void OpenThroughDialog(const std::wstring &path);
// File > Save of a file that another program has changed since: Yes to the
// question that comes first.
void SaveOverAnotherProgramsChange();

// Answers for the Open and Save As dialogs (file name typed, OK pressed);
// Save As picks the encoding entry nEncoding when it is 0 to 3 and records
// the entry selected when it opened in *pnListed.
void AnswerOpen(driver::DialogAnswerer &answerer, const std::wstring &path);
void AnswerSaveAs(driver::DialogAnswerer &answerer, const std::wstring &path, int nEncoding = -1,
                  int *pnListed = nullptr);
void Cancel(driver::DialogAnswerer &answerer, const wchar_t *lpszCaption);
// Presses the button of the box with the caption, after noting the id of
// the box's default push button in *pnDefault.
void PressNotingDefault(driver::DialogAnswerer &answerer, const wchar_t *lpszCaption, int nId, int *pnDefault);

// The child of a dialog (at any depth) with the control id.
HWND FindDescendant(HWND hwndParent, int nId);

// Runs the action with nothing scripted and tells whether any dialog came up
// (it is cancelled so the action can return).
bool ShowsNoDialog(const std::function<void()> &action);

// The same bytes as a real drop of these files on the main window.
HDROP MakeDrop(const std::vector<std::wstring> &paths);

} // namespace docs
