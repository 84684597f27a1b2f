// The keyboard focus and the caret pane of the status bar. The caret exists
// only while the edit control has the focus, so these tests need the
// foreground window and run one at a time.
#include <windows.h>

#include <commctrl.h>

#include <dlgs.h>

#include <functional>

#include <gtest/gtest.h>

#include "editing/editing.h"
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

// The selection made with the keys, then the view scrolled away from the
// caret, then a key released: the pane shows the end where the caret is,
// although the caret is out of the control's sight.
TEST_F(CaretPaneTest, CaretEndOfASelectionScrolledOutOfView)
{
    std::wstring lines;
    for (int i = 1; i <= 100; ++i)
        lines += L"line " + std::to_wstring(i) + L"\r\n";
    const std::wstring longLine = std::wstring(500, L'w') + L"\r\nnext";
    auto lineStart = [&](int nLine) { return (DWORD)SendMessageW(g_state.hwndEdit, EM_LINEINDEX, nLine - 1, 0); };
    struct {
        const char *lpszName;
        const std::wstring *pText;
        int nFromLine;    // the caret's line before the selection
        bool fFromEnd;    // ... at that line's end rather than its start
        WORD vkSelect;    // pressed three times with Shift
        int dx, dy;       // EM_LINESCROLL afterwards
        const wchar_t *lpszPane;
    } cases[] = {
        {"DownThenViewBelow", &lines, 1, false, VK_DOWN, 0, 60, L"Line 4, Column 1"},
        {"UpThenViewAbove", &lines, 80, false, VK_UP, 0, -100, L"Line 77, Column 1"},
        {"DownFromLineEndThenViewBelow", &lines, 10, true, VK_DOWN, 0, 60, L"Line 13, Column 8"},
        {"EndThenViewLeft", &longLine, 1, false, VK_END, -1000, 0, L"Line 1, Column 501"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        SetEditText(*c.pText);
        SendMessageW(g_state.hwndEdit, EM_LINESCROLL, 0, -1000);
        DWORD nFrom = lineStart(c.nFromLine);
        if (c.fFromEnd)
            nFrom += (DWORD)SendMessageW(g_state.hwndEdit, EM_LINELENGTH, nFrom, 0);
        Select(nFrom, nFrom);
        SendMessageW(g_state.hwndEdit, EM_SCROLLCARET, 0, 0);
        for (int i = 0; i < (c.vkSelect == VK_END ? 1 : 3); ++i)
            PressKey(c.vkSelect, false, true);
        EXPECT_EQ(StatusText(1), c.lpszPane) << "with the caret in view";
        SendMessageW(g_state.hwndEdit, EM_LINESCROLL, c.dx, c.dy);
        Pump();
        POINT pt;
        RECT rc;
        GetCaretPos(&pt);
        GetClientRect(g_state.hwndEdit, &rc);
        ASSERT_FALSE(PtInRect(&rc, pt)) << "the caret is still in view at " << pt.x << "," << pt.y;
        SendMessageW(g_state.hwndStatus, SB_SETTEXTW, 1, (LPARAM)L"stale");
        PostMessageW(g_state.hwndEdit, WM_KEYUP, c.vkSelect, 0xC0000001);
        Pump();
        EXPECT_EQ(StatusText(1), c.lpszPane);
    }
}

// Selections whose caret end is the end of the text, in a document taller
// than the window: the pane shows that end, with the column counted in its
// own line, and never a column below 1.
TEST_F(CaretPaneTest, CaretAtTheEndOfTheTextOfATallDocument)
{
    std::wstring text;
    for (int i = 1; i <= 600; ++i)
        text += L"row " + std::to_wstring(i) + L"\r\n";
    text += L"the last line";
    const wchar_t kLastLine[] = L"Line 601, Column 14";
    struct {
        const char *lpszName;
        int nFromLine;  // the caret's line before the selection, counted from 1
        bool fSelectAll; // Ctrl+A, else Ctrl+Shift+End
        int nScrollTo;  // the view's first line afterwards, counted from 1
    } cases[] = {
        {"SelectAllFromTheTop", 1, true, 1},
        {"SelectAllFromTheMiddle", 300, true, 280},
        {"SelectAllThenViewAtTheTop", 600, true, 1},
        {"ToTheEndFromLine70ThenViewAtTheTop", 70, false, 1},
        {"ToTheEndFromLine70ThenViewAtLine70", 70, false, 65},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        SetEditText(text);
        SendMessageW(g_state.hwndEdit, EM_LINESCROLL, 0, -1000);
        DWORD nFrom = (DWORD)SendMessageW(g_state.hwndEdit, EM_LINEINDEX, c.nFromLine - 1, 0) + 2;
        Select(nFrom, nFrom);
        SendMessageW(g_state.hwndEdit, EM_SCROLLCARET, 0, 0);
        if (c.fSelectAll)
            PressKey('A', true, false);
        else
            PressKey(VK_END, true, true);
        DWORD nStart, nEnd;
        GetSelection(&nStart, &nEnd);
        ASSERT_EQ(nEnd, (DWORD)text.size());
        ASSERT_EQ(nStart, c.fSelectAll ? 0 : nFrom);
        // The view moves (EN_VSCROLL refreshes the pane), then a key is
        // released.
        int nFirst = (int)SendMessageW(g_state.hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
        SendMessageW(g_state.hwndStatus, SB_SETTEXTW, 1, (LPARAM)L"stale");
        SendMessageW(g_state.hwndEdit, EM_LINESCROLL, 0, c.nScrollTo - 1 - nFirst);
        Pump();
        if (nFirst != c.nScrollTo - 1) {
            EXPECT_EQ(StatusText(1), kLastLine) << "after scrolling";
        }
        SendMessageW(g_state.hwndStatus, SB_SETTEXTW, 1, (LPARAM)L"stale");
        PostMessageW(g_state.hwndEdit, WM_KEYUP, VK_END, 0xC0000001);
        Pump();
        EXPECT_EQ(StatusText(1), kLastLine) << "after a key's release";
    }
}

// Moves the program makes: the caret goes where the command puts it, and the
// pane follows at once, with no key or click of the user's.
TEST_F(CaretPaneTest, CommandsThatMoveTheCaretRefreshThePane)
{
    const std::wstring threeLines = L"l1\r\nl2\r\nl3";
    auto goTo = [this](const wchar_t *lpszLine) {
        driver::DialogAnswerer answerer;
        answerer.Then(L"Go to...", [lpszLine](HWND hDlg) {
            driver::SetField(hDlg, 1025, lpszLine);
            driver::PressButton(hDlg, IDOK);
        });
        answerer.Start();
        Command(IDM_SEARCH_GOTO);
        answerer.Stop();
    };
    // A search through the real dialog: its kind, the texts, then a button.
    auto search = [this](int nKind, const wchar_t *lpszFind, const wchar_t *lpszReplace, int nButton, bool fUp) {
        Command(nKind ? IDM_SEARCH_FIND : IDM_SEARCH_REPLACE);
        HWND hDlg = g_state.hwndFindReplace;
        ASSERT_NE(hDlg, nullptr);
        SetDlgItemTextW(hDlg, edt1, lpszFind);
        if (lpszReplace)
            SetDlgItemTextW(hDlg, edt2, lpszReplace);
        if (nKind) {
            CheckDlgButton(hDlg, rad1, fUp ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(hDlg, rad2, fUp ? BST_UNCHECKED : BST_CHECKED);
        }
        Pump();
        SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), (LPARAM)GetDlgItem(hDlg, nButton));
        Pump();
        if (g_state.hwndFindReplace)
            SendMessageW(g_state.hwndFindReplace, WM_COMMAND, IDCANCEL, 0);
        Pump();
    };
    struct {
        const char *lpszName;
        std::wstring text;
        DWORD nCaret; // before the command
        std::function<void()> command;
        const wchar_t *lpszPane;
    } cases[] = {
        {"GoToLine1", threeLines, 10, [&] { goTo(L"1"); }, L"Line 1, Column 1"},
        {"GoToLine2", threeLines, 0, [&] { goTo(L"2"); }, L"Line 2, Column 1"},
        {"FindNextDown", threeLines, 0, [&] { search(1, L"l3", nullptr, IDOK, false); }, L"Line 3, Column 3"},
        {"FindNextUp", threeLines, 10, [&] { search(1, L"l1", nullptr, IDOK, true); }, L"Line 1, Column 3"},
        {"FindNextByF3",
         threeLines,
         0,
         [&] {
             search(1, L"l", nullptr, IDOK, false);
             PressKey(VK_F3);
         },
         L"Line 2, Column 2"},
        {"ReplaceSelectsTheFirstHit", L"ab ab\r\nab", 0, [&] { search(0, L"ab", L"xyz", psh1, false); },
         L"Line 1, Column 3"},
        {"ReplaceTwice",
         L"ab ab\r\nab",
         0,
         [&] {
             search(0, L"ab", L"xyz", psh1, false);
             search(0, L"ab", L"xyz", psh1, false);
         },
         L"Line 1, Column 7"},
        {"ReplaceAll", L"ab ab\r\nab", 0, [&] { search(0, L"ab", L"xyz", psh2, false); }, L"Line 2, Column 4"},
        {"SelectAll", threeLines, 0, [&] { Command(IDM_EDIT_SELECTALL); }, L"Line 3, Column 3"},
        {"Undo",
         threeLines,
         10,
         [&] {
             TypeText(L"zz");
             Select(0, 0);
             Command(IDM_EDIT_UNDO);
         },
         L"Line 3, Column 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        Prepare(c.text, c.nCaret);
        c.command();
        EXPECT_EQ(StatusText(1), c.lpszPane) << "the text: " << testing::PrintToString(EditText());
    }
}

// The program's selection while another window holds the keyboard focus
// (the Find dialog's field, with a caret of its own): the pane shows the end
// the control was told to put the caret at.
TEST_F(CaretPaneTest, SelectionSetWhileAnotherWindowHasTheFocus)
{
    SetEditText(L"first line\r\nsecond line");
    Command(IDM_SEARCH_FIND);
    HWND hDlg = g_state.hwndFindReplace;
    ASSERT_NE(hDlg, nullptr);
    SetDlgItemTextW(hDlg, edt1, L"a search text of some length");
    SetFocus(GetDlgItem(hDlg, edt1));
    SendDlgItemMessageW(hDlg, edt1, EM_SETSEL, 20, 20);
    Pump();
    ASSERT_NE(GetFocus(), g_state.hwndEdit);
    struct {
        DWORD nFrom, nTo; // EM_SETSEL's two positions
        const wchar_t *lpszPane;
    } cases[] = {
        {2, 2, L"Line 1, Column 3"},
        {1, 16, L"Line 2, Column 5"},
        {16, 1, L"Line 1, Column 2"},
        {3, (DWORD)-1, L"Line 2, Column 12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.nFrom << " to " << (int)c.nTo);
        SendMessageW(g_state.hwndStatus, SB_SETTEXTW, 1, (LPARAM)L"stale");
        Select(c.nFrom, c.nTo);
        EXPECT_EQ(StatusText(1), c.lpszPane);
    }
}

} // namespace
