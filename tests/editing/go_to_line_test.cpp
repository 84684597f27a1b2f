// Go to line through the real dialog 113 on the editor's main window: the
// current line in the field, the control's total beneath it, the caret's
// move, the warning above the total, what does nothing, and word wrap's
// larger total. The number's reading is a table of its own.
#include <windows.h>

#include <limits.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base.h"
#include "dialog_driver.h"
#include "editing/editing.h"
#include "main_window_fixture.h"
#include "resource.h"

namespace {

using fixture::MainWindowTest;

TEST(ParseLineNumberTest, ReadsLikeWtoi)
{
    const struct {
        const wchar_t *lpszText;
        int nExpected;
    } cases[] = {
        {L"12", 12},          {L"12abc", 12},        {L"  \t7", 7},   {L"+5", 5},
        {L"-3", -3},          {L"abc", 0},           {L"", 0},        {L"0", 0},
        {L"- 3", 0},          {L"1 2", 1},           {L"007", 7},     {L"2147483647", INT_MAX},
        {L"99999999999999999999", INT_MAX},          {L"-99999999999", INT_MIN},
        {L"\x0661\x0662", 0}, // other scripts' digits are not read
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseLineNumber(c.lpszText), c.nExpected) << ::testing::PrintToString(std::wstring(c.lpszText));
}

class GoToLineTest : public MainWindowTest {
protected:
    struct Outcome {
        std::wstring field;       // the field as the dialog opened
        std::wstring total;       // static text 1026
        std::vector<driver::DialogInfo> seen;
        DWORD nStart = 0, nEnd = 0;
    };

    // Go to, typing lpszInput and pressing OK (Cancel when null); a warning
    // box that comes is answered.
    Outcome GoTo(const wchar_t *lpszInput)
    {
        Outcome o;
        driver::DialogAnswerer answerer;
        answerer
            .Then(L"Go to...",
                  [&o, lpszInput](HWND hDlg) {
                      o.field = fixture::WindowText(GetDlgItem(hDlg, IDC_GOTO_LINE));
                      o.total = fixture::WindowText(GetDlgItem(hDlg, IDC_GOTO_TOTAL));
                      if (lpszInput)
                          driver::SetField(hDlg, IDC_GOTO_LINE, lpszInput);
                      driver::PressButton(hDlg, lpszInput ? IDOK : IDCANCEL);
                  })
            .Press(kErrorCaption, IDOK);
        answerer.Start();
        Command(IDM_SEARCH_GOTO);
        o.seen = answerer.Stop();
        GetSelection(&o.nStart, &o.nEnd);
        return o;
    }
};

TEST_F(GoToLineTest, ThreeLinesTheLastEmpty)
{
    SetEditText(L"a\r\nb\r\n");
    const struct {
        const wchar_t *lpszInput;
        DWORD nCaret;
    } cases[] = {{L"3", 6}, {L"2", 3}, {L"1", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.lpszInput)));
        Select(1, 1);
        Outcome o = GoTo(c.lpszInput);
        ASSERT_EQ(o.seen.size(), 1u) << "the dialog alone, no warning";
        EXPECT_EQ(o.field, L"1");
        EXPECT_EQ(o.total, L"Total lines: 3");
        EXPECT_EQ(o.nStart, c.nCaret);
        EXPECT_EQ(o.nEnd, c.nCaret);
    }
}

TEST_F(GoToLineTest, TheDialogOnAnEmptyDocument)
{
    Outcome o = GoTo(L"1");
    ASSERT_EQ(o.seen.size(), 1u);
    const driver::DialogInfo &d = o.seen[0];
    EXPECT_EQ(d.caption, L"Go to...");
    EXPECT_EQ(d.hwndOwner, Main());
    EXPECT_FALSE(d.ownerEnabled) << "modal";
    EXPECT_NE(d.text.find(L"Go to line:"), std::wstring::npos);
    EXPECT_EQ(d.defaultId, IDOK);
    EXPECT_EQ(o.field, L"1");
    EXPECT_EQ(o.total, L"Total lines: 1");
    EXPECT_EQ(o.nStart, 0u);
}

TEST_F(GoToLineTest, TheCurrentLineInTheFieldAndWhatIsTypedAfterIt)
{
    std::wstring text;
    for (int i = 1; i <= 20; ++i)
        text += L"line " + std::to_wstring(i) + L"\r\n";
    SetEditText(text);
    const DWORD nLine5 = (DWORD)text.find(L"line 5\r");
    const DWORD nLine12 = (DWORD)text.find(L"line 12\r");
    const DWORD nLine7 = (DWORD)text.find(L"line 7\r");
    const struct {
        const wchar_t *lpszInput; // null: Cancel
        DWORD nCaret;             // where the caret is afterwards
    } cases[] = {
        {L"12abc", nLine12}, {L" +7", nLine7}, {L"abc", nLine5 + 2},
        {L"0", nLine5 + 2},  {L"-3", nLine5 + 2}, {nullptr, nLine5 + 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.lpszInput ? c.lpszInput : L"(Cancel)")));
        Select(nLine5 + 2, nLine5 + 2);
        Outcome o = GoTo(c.lpszInput);
        EXPECT_EQ(o.seen.size(), 1u) << "no warning";
        EXPECT_EQ(o.field, L"5");
        EXPECT_EQ(o.total, L"Total lines: 21");
        EXPECT_EQ(o.nStart, c.nCaret);
        EXPECT_EQ(o.nEnd, c.nCaret);
    }
}

TEST_F(GoToLineTest, ANumberAboveTheTotalWarnsAndGoesToTheEnd)
{
    SetEditText(L"a\r\nb\r\nc");
    Select(0, 0);
    Outcome o = GoTo(L"9");
    ASSERT_EQ(o.seen.size(), 2u);
    const driver::DialogInfo &box = o.seen[1];
    EXPECT_EQ(box.caption, L"Vorkam - Error");
    EXPECT_EQ(box.text, L"Invalid line number");
    EXPECT_EQ(driver::IconKind(box.hIcon), IDI_EXCLAMATION);
    EXPECT_TRUE(box.exStyle & WS_EX_TOPMOST) << "system modal";
    EXPECT_EQ(box.hwndOwner, Main());
    EXPECT_EQ(o.nStart, 7u);
    EXPECT_EQ(o.nEnd, 7u);
}

// The text changes while the dialog is up (another window of the editor's
// thread edited it): the line is looked for in the text as it is when OK is
// pressed, and the total it is checked against is the one of that text.
TEST_F(GoToLineTest, TheLineIsLookedForInTheTextAsItIsWhenOkIsPressed)
{
    SetEditText(L"a\r\nb\r\nc");
    Select(0, 0);
    driver::DialogAnswerer answerer;
    answerer.Then(L"Go to...", [](HWND hDlg) {
        SendMessageW(g_state.hwndEdit, EM_SETSEL, 0, 0);
        SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)L"new\r\nlines\r\n");
        driver::SetField(hDlg, IDC_GOTO_LINE, L"5");
        driver::PressButton(hDlg, IDOK);
    });
    answerer.Press(kErrorCaption, IDOK);
    answerer.Start();
    Command(IDM_SEARCH_GOTO);
    std::vector<driver::DialogInfo> seen = answerer.Stop();
    ASSERT_EQ(EditText(), L"new\r\nlines\r\na\r\nb\r\nc");
    EXPECT_EQ(seen.size(), 1u) << "line 5 of 5: no warning";
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    EXPECT_EQ(nStart, 18u) << "the start of line 5, 'c'";
    EXPECT_EQ(nEnd, 18u);
}

TEST_F(GoToLineTest, WordWrapCountsDisplayLinesInTheTotal)
{
    std::wstring text;
    for (int i = 0; i < 300; ++i)
        text += L"word ";
    text += L"\r\nlast";
    SetEditText(text);
    Command(IDM_VIEW_WORDWRAP);
    ASSERT_TRUE(g_state.bWordWrap);
    int nTotal = (int)SendMessageW(g_state.hwndEdit, EM_GETLINECOUNT, 0, 0);
    ASSERT_GT(nTotal, 3) << "the long line wraps";
    Outcome o = GoTo(std::to_wstring(nTotal).c_str());
    EXPECT_EQ(o.total, L"Total lines: " + std::to_wstring(nTotal));
    EXPECT_EQ(o.seen.size(), 1u) << "within the total: no warning";
    EXPECT_EQ(o.nStart, (DWORD)text.size()) << "only two stored lines: the end of the text";
}

} // namespace
