// The editor's real main window inside a test process.
//
// OpenEditor and CloseEditorWindow start and end the editor as start-up and
// the user's close do; every test of the real main window goes through them,
// the document tests' helpers included. MainWindowTest creates the main window exactly as start-up does (class
// registration, CreateMainWindow with an empty command line, accelerator
// table 108) on the test's thread, with HKEY_CURRENT_USER of the process
// pointed at a fresh key of its own, so that every test starts from "no
// settings" and parallel test processes never share settings. Messages are
// dispatched by Pump(), which does what the editor's loop does for each
// message (find dialog, accelerators, TranslateMessage, DispatchMessageW).
#pragma once

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "dialog_driver.h"

namespace fixture {

// Points HKEY_CURRENT_USER of this process at a new, empty key for as long as
// it lives, then deletes that key and restores the real one.
class PrivateRegistry {
public:
    PrivateRegistry();
    ~PrivateRegistry();
    PrivateRegistry(const PrivateRegistry &) = delete;
    PrivateRegistry &operator=(const PrivateRegistry &) = delete;

    bool Ok() const { return m_hKey != nullptr; }
    // The path of the key under the real HKEY_CURRENT_USER.
    const std::wstring &Path() const { return m_path; }

private:
    HKEY m_hKey = nullptr;
    std::wstring m_path;
};

// Text of any window (WM_GETTEXT), the dialog driver's.
using driver::WindowText;
// Text of a pane of the editor's status bar; empty without a status bar.
std::wstring StatusPaneText(int nPane);

// Opens the clipboard, trying for a second while another program has it
// open (the clipboard is the display's).
bool OpenClipboardRetrying(HWND hwndOwner = nullptr);
// The text alone on the clipboard (CF_UNICODETEXT); false when the
// clipboard cannot be opened.
bool PutClipboardText(const std::wstring &text);

// Creates the main window as start-up does: the editor's state, its window
// class, CreateMainWindow with this command line. False when start-up fails.
// Unless VORKAM_RECOVERY_DIR is set, it is set first to a folder of this
// test process's own under %TEMP%.
bool OpenEditor(const wchar_t *lpszCmdLine);
// Closes the main window the way the user's close does (WM_CLOSE, after the
// document's modified flag has been cleared so nothing is asked), running
// the editor's message loop with hAccel until WM_QUIT has arrived or the
// window is gone (5 s at most); destroys a window that is still there and
// unregisters the class. True when WM_QUIT arrived, its code in *pnQuitCode
// when that is not null.
bool CloseEditorWindow(HACCEL hAccel, WPARAM *pnQuitCode);

// The editor's settings key under the (private) HKEY_CURRENT_USER.
void WriteSettingDword(const wchar_t *lpszName, DWORD dwValue);
void WriteSettingString(const wchar_t *lpszName, const wchar_t *lpszValue);
// False when the key or the value is missing or not a REG_DWORD.
bool ReadSettingDword(const wchar_t *lpszName, DWORD *pdwValue);
bool SettingExists(const wchar_t *lpszName);

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the main window as start-up does (SetUp calls it once).
    void StartEditor();
    // Closes the main window the way the user's close does (WM_CLOSE, after
    // the document's modified flag has been cleared so nothing is asked) and
    // pumps until its quit message arrives. The registry key is kept.
    void CloseEditor();
    // CloseEditor, then StartEditor: the second run reads what the first wrote.
    void RestartEditor();

    // Dispatches every pending message the way the editor's loop does.
    void Pump();
    // Keys posted to the edit control (where the keyboard focus stays in the
    // editor) and dispatched by Pump(), which also runs the accelerators; the
    // modifier state the controls read with GetKeyState is set meanwhile.
    // Tests that check the focus itself or the caret need the foreground
    // window: their programs are SERIAL.
    void PressKey(WORD vk, bool bCtrl = false, bool bShift = false);
    // The same key posted to another window (a dialog's field, say).
    void PressKeyIn(HWND hwndTarget, WORD vk, bool bCtrl = false, bool bShift = false);
    void TypeText(const wchar_t *lpszText);
    // WM_COMMAND with a menu command id, sent to the main window.
    void Command(WORD nId);
    // Runs WM_INITMENU and tells whether the command's menu item is grayed.
    bool IsGrayed(UINT nId);
    bool IsChecked(UINT nId);

    std::wstring Title() const;
    std::wstring EditText() const;
    // Sets the whole text (WM_SETTEXT: no change notification).
    void SetEditText(const std::wstring &text);
    void Select(DWORD nStart, DWORD nEnd);
    void GetSelection(DWORD *pnStart, DWORD *pnEnd) const;
    bool IsModified() const;
    std::wstring StatusText(int nPane) const;

    HWND Main() const { return m_hwndMain; }

    HACCEL m_hAccel = nullptr;
    bool m_bQuit = false; // WM_QUIT arrived
    WPARAM m_nQuitCode = ~(WPARAM)0;

private:
    PrivateRegistry *m_pRegistry = nullptr;
    HWND m_hwndMain = nullptr;
};

} // namespace fixture
