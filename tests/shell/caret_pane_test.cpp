// The keyboard focus and the caret pane of the status bar. The caret exists
// only while the edit control has the focus, so these tests need the
// foreground window and run one at a time.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

namespace {

using fixture::MainWindowTest;

class CaretPaneTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_EQ(GetFocus(), g_state.hwndEdit) << "the editor did not get the keyboard focus";
    }

    // Puts the text in and the caret at a position, the pane left stale.
    void Prepare(const std::wstring &text, DWORD nPos)
    {
        SetEditText(text);
        Select(nPos, nPos);
        SetStatusText(L"");
        SendMessageW(g_state.hwndStatus, SB_SETTEXTW, 1, (LPARAM)L"stale");
    }

    // Client point of a character of the edit control.
    POINT PointOf(DWORD nChar)
    {
        LRESULT n = SendMessageW(g_state.hwndEdit, EM_POSFROMCHAR, nChar, 0);
        POINT pt = {(short)LOWORD(n), (short)HIWORD(n)};
        return pt;
    }
};

TEST_F(CaretPaneTest, FocusStaysInTheEditControl)
{
    SetFocus(g_state.hwndStatus);
    MoveWindow(Main(), 20, 40, 640, 480, TRUE);
    Pump();
    EXPECT_EQ(GetFocus(), g_state.hwndEdit) << "after WM_SIZE";
    SetFocus(Main());
    EXPECT_EQ(GetFocus(), g_state.hwndEdit) << "the main window hands its focus on";
}

TEST_F(CaretPaneTest, TypingShowsLineAndColumn)
{
    TypeText(L"abc\rde");
    EXPECT_EQ(EditText(), L"abc\r\nde");
    EXPECT_EQ(StatusText(1), L"Line 2, Column 3");
    EXPECT_EQ(StatusText(0), L"Modified");
}

TEST_F(CaretPaneTest, SelectionEndWhereTheCaretStands)
{
    const std::wstring text = L"first line\r\nsecond line here\r\nthird";
    const DWORD nSecond = 12;
    const DWORD nSecondEnd = nSecond + 16;
    // Shift+End from the start of a line: the caret at the selection's end.
    Prepare(text, nSecond);
    PressKey(VK_END, false, true);
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    ASSERT_EQ(nStart, nSecond);
    ASSERT_EQ(nEnd, nSecondEnd);
    EXPECT_EQ(StatusText(1), L"Line 2, Column 17");
    // Shift+Home from the end of the line: the caret at the selection's start.
    Prepare(text, nSecondEnd);
    PressKey(VK_HOME, false, true);
    GetSelection(&nStart, &nEnd);
    ASSERT_EQ(nStart, nSecond);
    ASSERT_EQ(nEnd, nSecondEnd);
    EXPECT_EQ(StatusText(1), L"Line 2, Column 1");
}

TEST_F(CaretPaneTest, SelectionFarIntoALongText)
{
    // 1000 lines of 99 characters: position 70,000 and beyond.
    std::wstring text;
    for (int i = 0; i < 1000; ++i)
        text += std::wstring(99, L'a' + i % 26) + L"\r\n";
    const DWORD nLineStart = 707 * 101; // 71,407, line 708
    Prepare(text, nLineStart + 10);
    PressKey(VK_RIGHT, false, true);
    PressKey(VK_RIGHT, false, true);
    EXPECT_EQ(StatusText(1), L"Line 708, Column 13");
    Prepare(text, nLineStart + 10);
    PressKey(VK_LEFT, false, true);
    PressKey(VK_LEFT, false, true);
    EXPECT_EQ(StatusText(1), L"Line 708, Column 9");
}

TEST_F(CaretPaneTest, NavigationKeysRefreshOnRelease)
{
    Prepare(L"one\r\ntwo\r\nthree", 0);
    // The key goes down: the caret moves, the pane waits for the release.
    BYTE rgState[256];
    GetKeyboardState(rgState);
    PostMessageW(g_state.hwndEdit, WM_KEYDOWN, VK_DOWN, 1);
    Pump();
    EXPECT_EQ(StatusText(1), L"stale");
    PostMessageW(g_state.hwndEdit, WM_KEYUP, VK_DOWN, 0xC0000001);
    Pump();
    EXPECT_EQ(StatusText(1), L"Line 2, Column 1");
    // Ctrl+End: refreshed on the release of End.
    PressKey(VK_END, true, false);
    EXPECT_EQ(StatusText(1), L"Line 3, Column 6");
    // Other keys (here Shift alone) do not refresh.
    SendMessageW(g_state.hwndStatus, SB_SETTEXTW, 1, (LPARAM)L"stale");
    PressKey(VK_SHIFT);
    EXPECT_EQ(StatusText(1), L"stale");
}

TEST_F(CaretPaneTest, MouseClickRefreshesOnButtonRelease)
{
    Prepare(L"one\r\ntwo\r\nthree", 0);
    POINT pt = PointOf(12); // "th|ree"
    PostMessageW(g_state.hwndEdit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x + 1, pt.y + 2));
    Pump();
    EXPECT_EQ(StatusText(1), L"stale");
    PostMessageW(g_state.hwndEdit, WM_LBUTTONUP, 0, MAKELPARAM(pt.x + 1, pt.y + 2));
    Pump();
    EXPECT_EQ(StatusText(1), L"Line 3, Column 3");
}

} // namespace
