// The editor's message boxes as the user sees them: text, caption, icon,
// buttons, owner and modality, answered by the dialog driver.
#include <gtest/gtest.h>

#include <functional>

#include "dialog_driver.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

namespace {

using fixture::MainWindowTest;

class MessageBoxTest : public MainWindowTest {
protected:
    // Runs an action that shows one box, presses its OK button and returns
    // what the box showed.
    driver::DialogInfo ShowAndAnswer(const std::function<void()> &action)
    {
        driver::DialogAnswerer answerer;
        answerer.Press(nullptr, IDOK);
        answerer.Start();
        action();
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        EXPECT_EQ(seen.size(), 1u) << "the box did not appear";
        return seen.empty() ? driver::DialogInfo() : seen[0];
    }
};

struct BoxCase {
    const char *lpszName;
    std::function<void()> show;
    const wchar_t *lpszText;
    const wchar_t *lpszCaption;
    LPCWSTR lpszIcon;  // IDI_HAND, IDI_EXCLAMATION, or null for none
    bool bSystemModal; // topmost above every window
};

void SendEditNotification(WORD nCode)
{
    SendMessageW(g_state.hwndMain, WM_COMMAND, MAKEWPARAM(IDC_EDIT, nCode), (LPARAM)g_state.hwndEdit);
}

TEST_F(MessageBoxTest, BoxesHaveTheirCaptionIconButtonOwnerAndModality)
{
    const BoxCase cases[] = {
        {"ShowErrorId", [] { ShowErrorId(IDS_NO_WINDOW); }, L"Cannot create or display application window",
         L"Vorkam - Error", IDI_EXCLAMATION, true},
        {"ShowErrorText", [] { ShowErrorText(L"Cannot open file C:\\x.txt"); }, L"Cannot open file C:\\x.txt",
         L"Vorkam - Error", IDI_HAND, true},
        {"EN_ERRSPACE", [] { SendEditNotification(EN_ERRSPACE); }, L"Not enougth memory", L"Vorkam - Error",
         IDI_HAND, true},
        {"EN_MAXTEXT", [] { SendEditNotification(EN_MAXTEXT); }, L"Here EN_MAXTEXT send message",
         L"Vorkam 1.0.3 BUG!!", nullptr, false},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.lpszName);
        driver::DialogInfo box = ShowAndAnswer(c.show);
        EXPECT_EQ(box.text, c.lpszText);
        EXPECT_EQ(box.caption, c.lpszCaption);
        EXPECT_EQ(driver::IconKind(box.hIcon), c.lpszIcon);
        ASSERT_EQ(box.buttons.size(), 1u);
        EXPECT_EQ(box.buttons[0], L"OK");
        EXPECT_EQ(box.hwndOwner, Main());
        EXPECT_FALSE(box.ownerEnabled) << "the box is modal to the main window";
        EXPECT_EQ((box.exStyle & WS_EX_TOPMOST) != 0, c.bSystemModal);
        EXPECT_TRUE(IsWindowEnabled(Main())) << "the main window works again after the box";
    }
}

TEST_F(MessageBoxTest, ErrorBoxBeforeTheMainWindowExistsHasNoOwner)
{
    HWND hwndMain = g_state.hwndMain;
    g_state.hwndMain = nullptr; // as while CreateWindowExW runs
    driver::DialogInfo box = ShowAndAnswer([] { ShowErrorId(IDS_NO_WINDOW); });
    g_state.hwndMain = hwndMain;
    EXPECT_EQ(box.text, L"Cannot create or display application window");
    EXPECT_EQ(box.hwndOwner, nullptr);
}

TEST_F(MessageBoxTest, MissingStringShowsAnEmptyBox)
{
    driver::DialogInfo box = ShowAndAnswer([] { ShowErrorId(4711); });
    EXPECT_EQ(box.caption, L"Vorkam - Error");
    EXPECT_EQ(box.text, L"");
}

TEST_F(MessageBoxTest, LoadMessageWithNameInsertsAtPercentOne)
{
    wchar_t szOut[520];
    LoadMessageWithName(IDS_SAVE_CHANGES, L"C:\\notes.txt", szOut, 520);
    EXPECT_STREQ(szOut, L"The text in the C:\\notes.txt  file has changed.\n\nDo you want to save the changes?");
    LoadMessageWithName(IDS_CANNOT_OPEN, L"a.txt", szOut, 520);
    EXPECT_STREQ(szOut, L"Cannot open file a.txt");
    // A string that does not exist leaves the output as it was.
    wcscpy(szOut, L"untouched");
    LoadMessageWithName(4711, L"a.txt", szOut, 520);
    EXPECT_STREQ(szOut, L"untouched");
}

TEST_F(MessageBoxTest, TypingPastTheTextLimitShowsTheMaxTextBoxEachTime)
{
    // The editor gives its control the largest limit; where a control still
    // has a smaller one, each key past it brings the box.
    const LRESULT nLimit = 50;
    SendMessageW(g_state.hwndEdit, EM_SETLIMITTEXT, nLimit, 0);
    SetEditText(std::wstring((size_t)nLimit, L'x'));
    SendMessageW(g_state.hwndEdit, EM_SETSEL, nLimit, nLimit);
    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam 1.0.3 BUG!!", IDOK).Press(L"Vorkam 1.0.3 BUG!!", IDOK);
    answerer.Start();
    TypeText(L"ab");
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 2u);
    for (const driver::DialogInfo &box : seen) {
        EXPECT_EQ(box.text, L"Here EN_MAXTEXT send message");
        EXPECT_EQ(driver::IconKind(box.hIcon), nullptr);
    }
    EXPECT_EQ(GetWindowTextLengthW(g_state.hwndEdit), nLimit) << "the text stays as it was";
}

} // namespace
