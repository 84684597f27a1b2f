// View > Word wrap: the edit control is re-created with or without its
// horizontal scroll bar, and the document goes over unchanged.
#include <windows.h>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "editing/editing.h"
#include "document/document.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

namespace {

using driver::ChildRect;
using fixture::MainWindowTest;

class WordWrapTest : public MainWindowTest {};

// Refuses the creation of every edit control while it is installed. Under
// the manifest's common controls the class may come by its versioned name,
// "<version>!Edit".
LRESULT CALLBACK RefuseEditProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // The hook runs before the window exists, and a nonzero return makes its CreateWindowEx return
    // NULL. Other windows, such as the error box, go on through CallNextHookEx.
    if (nCode == HCBT_CREATEWND) {
        const CBT_CREATEWNDW *pcw = (const CBT_CREATEWNDW *)lParam;
        LPCWSTR lpszClass = pcw->lpcs->lpszClass;
        // A class may be given as an atom in place of a string pointer. wcsrchr would then read a
        // bad address, so atoms are left alone.
        if (!IS_INTRESOURCE(lpszClass)) {
            LPCWSTR lpszBang = wcsrchr(lpszClass, L'!');
            if (_wcsicmp(lpszBang ? lpszBang + 1 : lpszClass, L"Edit") == 0)
                return 1;
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(WordWrapTest, SwitchingKeepsTextFontAndModifiedFlag)
{
    // Cyrillic letters, an empty line and a trailing line break are what a lossy copy would drop
    // first.
    const std::wstring text = L"first line\r\n\x0416\x0443\x043A and a much longer second line\r\n\r\nlast\r\n";
    for (bool bModified : {true, false}) {
        SCOPED_TRACE(bModified ? "modified" : "not modified");
        SetEditText(text);
        SetModified(bModified);
        // A selection away from 0, so that the 0, 0 expected after the first switch shows a real
        // reset.
        Select(5, 9);
        SetStatusText(L"status before");
        RECT rcBefore = ChildRect(g_state.hwndEdit);
        // Two switches cover both directions and put the setting back, so the second round starts
        // from the same state as the first.
        for (int nSwitch = 1; nSwitch <= 2; ++nSwitch) {
            HWND hwndOld = g_state.hwndEdit;
            bool bWrapBefore = g_state.bWordWrap != FALSE;
            Command(IDM_VIEW_WORDWRAP);
            HWND hwndNew = g_state.hwndEdit;
            EXPECT_NE(hwndNew, hwndOld);
            EXPECT_FALSE(IsWindow(hwndOld));
            EXPECT_EQ(g_state.bWordWrap != FALSE, !bWrapBefore);
            EXPECT_EQ(IsChecked(IDM_VIEW_WORDWRAP), g_state.bWordWrap != FALSE);
            DWORD dwStyle = GetWindowLongW(hwndNew, GWL_STYLE);
            // Compared as a whole, so an unexpected extra style fails as a missing one does; only
            // WS_TABSTOP and WS_GROUP are masked out.
            const DWORD dwExpected = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | ES_MULTILINE |
                                     ES_NOHIDESEL | (g_state.bWordWrap ? 0 : WS_HSCROLL);
            EXPECT_EQ(dwStyle & ~(DWORD)(WS_TABSTOP | WS_GROUP), dwExpected);
            EXPECT_EQ(GetDlgCtrlID(hwndNew), IDC_EDIT);
            // A new window starts with its class's own procedure, so the subclass has to be
            // installed again after each switch.
            EXPECT_EQ(GetWindowLongPtrW(hwndNew, GWLP_WNDPROC), (LONG_PTR)EditSubclassProc);
            EXPECT_EQ(EditText(), text);
            EXPECT_EQ(IsModified(), bModified);
            EXPECT_EQ((HFONT)SendMessageW(hwndNew, WM_GETFONT, 0, 0), g_state.hFont);
            // Caret and view at the start, nothing to undo, status untouched.
            DWORD nStart, nEnd;
            GetSelection(&nStart, &nEnd);
            EXPECT_EQ(nStart, 0u);
            EXPECT_EQ(nEnd, 0u);
            EXPECT_EQ(SendMessageW(hwndNew, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
            EXPECT_TRUE(IsGrayed(IDM_EDIT_UNDO));
            EXPECT_EQ(StatusText(0), L"status before");
            RECT rcAfter = ChildRect(hwndNew);
            EXPECT_TRUE(EqualRect(&rcAfter, &rcBefore));
        }
    }
}

TEST_F(WordWrapTest, LongLinesWrapOnlyWithWordWrapOn)
{
    // 60 times 5 characters make 300 without a line break. EM_GETLINECOUNT counts wrapped lines
    // too, so a count above 1 can come only from wrapping.
    std::wstring line;
    for (int i = 0; i < 60; ++i)
        line += L"word ";
    SetEditText(line);
    EXPECT_EQ(SendMessageW(g_state.hwndEdit, EM_GETLINECOUNT, 0, 0), 1);
    Command(IDM_VIEW_WORDWRAP);
    EXPECT_GT(SendMessageW(g_state.hwndEdit, EM_GETLINECOUNT, 0, 0), 1);
    Command(IDM_VIEW_WORDWRAP);
    EXPECT_EQ(SendMessageW(g_state.hwndEdit, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(WordWrapTest, TheNewControlWorksLikeTheOld)
{
    SetEditText(L"abc");
    Command(IDM_VIEW_WORDWRAP);
    // Typing reaches the document and its notifications the main window.
    SetModified(FALSE);
    // The switch leaves the caret at 0; without this the typed letter would give "dabc".
    Select(3, 3);
    TypeText(L"d");
    EXPECT_EQ(EditText(), L"abcd");
    EXPECT_TRUE(IsModified());
    EXPECT_EQ(StatusText(0), L"Modified");
    // Ctrl+Delete removes the whole selection as one step, apart from the typing before it, so one
    // Ctrl+Z brings back "abcd" and not "abc".
    PressKey('A', true);
    PressKey(VK_DELETE, true);
    EXPECT_EQ(EditText(), L"");
    PressKey('Z', true);
    EXPECT_EQ(EditText(), L"abcd");
}

TEST_F(WordWrapTest, ALongDocumentStaysTypeableInTheNewControl)
{
    // Longer than the platform's default limit for typed text (30,000).
    const size_t nLimit = 40000;
    // The limit belongs to each control and stops typing, not text set by the program. With 40,010
    // characters present, a new control left at its default would refuse the next one.
    SetEditText(std::wstring((size_t)nLimit + 10, L'x'));
    Command(IDM_VIEW_WORDWRAP);
    Select(0, 0);
    driver::DialogAnswerer answerer; // a regression shows the EN_MAXTEXT box
    // Started before the typing, since a modal box would hold TypeText until something answers it.
    answerer.Press(L"Vorkam 1.0.3 BUG!!", IDOK).Start(1500);
    TypeText(L"y");
    EXPECT_TRUE(answerer.Finish().empty());
    EXPECT_EQ(EditText().size(), (size_t)nLimit + 11);
    EXPECT_EQ(EditText()[0], L'y');
}

TEST_F(WordWrapTest, WordWrapIsStoredAndComesBackAtTheNextStart)
{
    Command(IDM_VIEW_WORDWRAP);
    RestartEditor();
    DWORD dw = 0;
    // The first run wrote it when its window was destroyed.
    EXPECT_TRUE(fixture::ReadSettingDword(L"WordWrap", &dw));
    EXPECT_TRUE(g_state.bWordWrap);
    EXPECT_TRUE(IsChecked(IDM_VIEW_WORDWRAP));
    EXPECT_FALSE(GetWindowLongW(g_state.hwndEdit, GWL_STYLE) & WS_HSCROLL);
    // The exact style expected after a switch has no WS_CLIPCHILDREN, so this bit shows that the
    // control was made wrapped at the start, not switched afterwards.
    EXPECT_TRUE(GetWindowLongW(g_state.hwndEdit, GWL_STYLE) & WS_CLIPCHILDREN) << "the style of creation";
}

TEST_F(WordWrapTest, WhenTheNewControlCannotBeCreatedTheDocumentStays)
{
    const std::wstring text = L"precious text\r\n";
    SetEditText(text);
    SetModified(TRUE);
    HWND hwndOld = g_state.hwndEdit;
    HHOOK hHook = SetWindowsHookExW(WH_CBT, RefuseEditProc, nullptr, GetCurrentThreadId());
    ASSERT_NE(hHook, nullptr);
    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam - Error", IDOK);
    answerer.Start();
    Command(IDM_VIEW_WORDWRAP);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    // Removed before the first assertion that can leave the test, and before the last command,
    // which needs a new edit control.
    UnhookWindowsHookEx(hHook);
    // Fatal, because seen[0] is read next.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Cannot create or display application window");
    EXPECT_EQ(g_state.hwndEdit, hwndOld);
    EXPECT_TRUE(IsWindowVisible(hwndOld));
    EXPECT_EQ(EditText(), text);
    EXPECT_TRUE(IsModified());
    EXPECT_FALSE(g_state.bWordWrap) << "word wrap stays as it was";
    EXPECT_FALSE(IsChecked(IDM_VIEW_WORDWRAP));
    // With the control back, the command works.
    Command(IDM_VIEW_WORDWRAP);
    EXPECT_TRUE(g_state.bWordWrap);
    EXPECT_EQ(EditText(), text);
}

TEST_F(WordWrapTest, EmptyDocumentSwitchesToo)
{
    // No text to carry over: the switch must still happen and must not mark the document modified.
    Command(IDM_VIEW_WORDWRAP);
    EXPECT_EQ(EditText(), L"");
    EXPECT_FALSE(IsModified());
    EXPECT_TRUE(g_state.bWordWrap);
}

} // namespace
