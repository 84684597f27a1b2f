// SimpleAssert's box and GetModuleName, called by this host through the
// import library, and from copies of a small host started from paths of
// chosen lengths.
#include "diag_host_util.h"

#include "VkDiag.h"

#include <gtest/gtest.h>

namespace {

using diagtest::LongText;
using diagtest::RunScenario;

// Calls the exports and macros of VkDiag inside the test's own process and checks what they show
// and return. A call that shows a box blocks until the box is closed, so a test scripts and starts
// a DialogAnswerer first, makes the call, and then learns from Finish what was on the screen.
// Tests that check the owner also set up the window state that decides it, and destroy their
// window at the end.
const wchar_t kClosing[] = L"Press OK for continue or CANCEL for break into debugger.";

std::wstring SimpleText(const std::wstring &expression, const std::wstring &file, int nLine)
{
    return L"Expression: " + expression + L"\n\nFile: " + file + L"\nLine: " + std::to_wstring(nLine) + L"\n\n" +
           kClosing;
}

TEST(SimpleAssert, ShowsAnOkCancelStopBoxOwnedByTheActiveWindowAndReturnsTheButton)
{
    HWND hwndHost = diagtest::CreateHostWindow(L"SimpleAssert host");
    // The owner expected below is the active window, so the host window has to be active before
    // the first call; otherwise a wrong owner would say nothing about SimpleAssert.
    ASSERT_EQ(GetActiveWindow(), hwndHost);
    struct Case {
        int nButton;
        int nResult;
    } cases[] = {{IDOK, 1}, {IDCANCEL, 2}};
    for (const Case &c : cases) {
        // A new answerer for each case limits the list of seen boxes to that one call, so its size
        // shows that exactly one box came up.
        driver::DialogAnswerer answerer;
        answerer.Press(nullptr, c.nButton).Start();
        int nResult = SimpleAssert(L"C:\\src\\main.cpp", 42, L"nCount > 0");
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        EXPECT_EQ(nResult, c.nResult);
        ASSERT_EQ(seen.size(), 1u);
        const driver::DialogInfo &box = seen[0];
        EXPECT_EQ(box.caption, diagtest::ThisExeName() + L" - Assertion failed");
        EXPECT_EQ(box.text, SimpleText(L"nCount > 0", L"C:\\src\\main.cpp", 42));
        EXPECT_EQ(box.hIcon ? driver::IconKind(box.hIcon) : nullptr, IDI_HAND);
        EXPECT_EQ(box.buttonIds, (std::vector<int>{IDOK, IDCANCEL}));
        EXPECT_EQ(box.hwndOwner, hwndHost);
        EXPECT_FALSE(box.ownerEnabled); // modal to its owner
        EXPECT_TRUE(IsWindowEnabled(hwndHost));
    }
    DestroyWindow(hwndHost);
}

TEST(SimpleAssert, ShowsNullTextsAsNull)
{
    HWND hwndHost = diagtest::CreateHostWindow(L"SimpleAssert host");
    driver::DialogAnswerer answerer;
    answerer.Press(nullptr, IDOK).Start();
    EXPECT_EQ(SimpleAssert(nullptr, 0, nullptr), 1);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, SimpleText(L"(null)", L"(null)", 0));
    DestroyWindow(hwndHost);
}

// The box has room for 389 characters: the expression is shortened first,
// then the file name, each ending in "...", never the fixed lines.
TEST(SimpleAssert, ShortensLongTextsAndKeepsEveryLine)
{
    HWND hwndHost = diagtest::CreateHostWindow(L"SimpleAssert host");
    const std::wstring longExpression = LongText(L"n", 1000), longFile = LongText(L"C:\\src\\", 1000);
    const std::wstring mediumExpression = LongText(L"m", 250), mediumFile = LongText(L"C:\\f", 100);
    struct Case {
        const char *lpszWhat;
        std::wstring expression, file;
        bool bExpressionShortened, bFileShortened;
    } cases[] = {
        {"a long expression", longExpression, L"main.cpp", true, false},
        {"a long file name", L"nCount > 0", longFile, false, true},
        {"both long", longExpression, longFile, true, true},
        {"two that fit once the expression alone is shortened", mediumExpression, mediumFile, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        driver::DialogAnswerer answerer;
        answerer.Press(nullptr, IDOK).Start();
        EXPECT_EQ(SimpleAssert(c.file.c_str(), 42, c.expression.c_str()), 1);
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        ASSERT_EQ(seen.size(), 1u);
        const std::wstring &text = seen[0].text;
        const std::wstring head = L"Expression: ", middle = L"\n\nFile: ";
        const std::wstring tail = std::wstring(L"\nLine: 42\n\n") + kClosing;
        EXPECT_LE(text.size(), 389u);
        ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
        // Keeps the unsigned subtraction in the next check from wrapping round when the text is
        // shorter than the tail.
        ASSERT_GT(text.size(), tail.size());
        ASSERT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0) << text;
        // The first separator ends the expression; the file field runs from behind it to the start
        // of the tail.
        size_t nMiddle = text.find(middle);
        ASSERT_NE(nMiddle, std::wstring::npos);
        EXPECT_TRUE(diagtest::ShowsField(text.substr(head.size(), nMiddle - head.size()), c.expression,
                                         c.bExpressionShortened));
        size_t nFile = nMiddle + middle.size();
        EXPECT_TRUE(diagtest::ShowsField(text.substr(nFile, text.size() - tail.size() - nFile), c.file,
                                         c.bFileShortened));
        // A cut between the two halves of a UTF-16 surrogate pair would leave one half alone in
        // front of the dots.
        EXPECT_FALSE(diagtest::HasLoneSurrogate(text));
    }
    DestroyWindow(hwndHost);
}

// Without an active window the owner is the thread's topmost visible
// window. (A console host owns no window: see diag_child_test.cpp.)
TEST(SimpleAssert, WithoutAnActiveWindowIsOwnedByTheThreadsTopmostVisibleWindow)
{
    // WS_EX_NOACTIVATE and SWP_NOACTIVATE put the window on top without making it active. Both
    // states are asserted before the call, since with an active window the owner would be chosen
    // the other way.
    HWND hwndTop = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"top window", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100,
                                   nullptr, nullptr, nullptr, nullptr);
    SetWindowPos(hwndTop, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetActiveWindow(nullptr);
    ASSERT_EQ(GetActiveWindow(), nullptr);
    ASSERT_EQ(GetTopWindow(nullptr), hwndTop);
    driver::DialogAnswerer answerer;
    answerer.Press(nullptr, IDCANCEL).Start();
    EXPECT_EQ(SimpleAssert(L"a.cpp", 1, L"x"), 2);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].hwndOwner, hwndTop);
    DestroyWindow(hwndTop);
}

// An assertion in shutdown code, after the host posted its quit message:
// the box or dialog still shows and is answered, and the host's loop then
// gets its quit message with the code it posted.
TEST(AssertionDuringShutdown, ShowsTheBoxOrDialogAndPostsTheQuitAgainWithItsCode)
{
    const int IDC_DEBUG = 1000;
    struct Case {
        const char *lpszWhat;
        int nButton;
        std::function<int()> call;
        int nResult;
    } cases[] = {
        {"SimpleAssert", IDCANCEL, [] { return SimpleAssert(L"a.cpp", 1, L"x"); }, 2},
        {"AdvancedAssert", IDC_DEBUG, [] { return AdvancedAssert(L"M", L"a.cpp", 1, L"f", L"x", 0); }, 1},
        {"SendMail's failure box", IDOK, [] { return SendMail(nullptr, L"a@b", nullptr, L"S", nullptr, nullptr); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        // A modal message loop that meets a pending quit would end early, so the quit is posted
        // before the call, as in a host that is closing.
        PostQuitMessage(3);
        driver::DialogAnswerer answerer;
        answerer.Press(nullptr, c.nButton).Start(5000);
        int nResult = c.call();
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        MSG msg = {};
        // Taking WM_QUIT off the queue proves that it was posted again and leaves nothing behind
        // for the next case. msg starts zeroed, so a missing quit cannot pass as code 3.
        bool bQuit = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_EQ(nResult, c.nResult);
        EXPECT_TRUE(bQuit);
        EXPECT_EQ(msg.wParam, 3u);
    }
}

TEST(GetModuleName, ReturnsTheHostExecutablesNameAtTheSameAddressEachTime)
{
    const wchar_t *p1 = GetModuleName();
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(std::wstring(p1), diagtest::ThisExeName()); // the host's, not VkDiag.dll's
    const wchar_t *p2 = GetModuleName();
    EXPECT_EQ(p1, p2);
}

// The header's macros, in a C++ host: they call only when the expression
// fails, evaluate it once, and break only on Cancel and on Debug.
int g_nBreaks = 0;
#undef VKDIAG_BREAK
// A macro body is expanded where it is used, so replacing VKDIAG_BREAK after the header is
// included still reaches the assert macros; breaks are counted instead of stopping the test.
#define VKDIAG_BREAK() (++g_nBreaks)

TEST(VkDiagHeader, MacrosBreakOnlyOnTheResultThatAsksForIt)
{
    int nEvaluated = 0;
    driver::DialogAnswerer answerer;
    // Four answers for five macros: the first expression holds and shows nothing, so OK goes to
    // the second, Cancel to the third, 1002 to the fourth and 1000 to the fifth.
    answerer.Press(nullptr, IDOK).Press(nullptr, IDCANCEL).Press(nullptr, 1002).Press(nullptr, 1000).Start();
    VK_SIMPLE_ASSERT(++nEvaluated > 0);   // holds: no box
    VK_SIMPLE_ASSERT(++nEvaluated < 0);   // OK
    VK_SIMPLE_ASSERT(++nEvaluated < 0);   // Cancel: break
    VK_ADVANCED_ASSERT(++nEvaluated < 0, -1); // Ignore
    VK_ADVANCED_ASSERT(++nEvaluated < 0, -1); // Debug: break
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    EXPECT_EQ(nEvaluated, 5);
    EXPECT_EQ(g_nBreaks, 2);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NE(seen[1].text.find(L"Expression: ++nEvaluated < 0\n"), std::wstring::npos);
    EXPECT_NE(seen[1].text.find(L"diag_box_test.cpp"), std::wstring::npos);
    EXPECT_EQ(seen[3].caption, diagtest::ThisExeName() + L" - Assertion failed");
    // TestBody is the method GoogleTest generates from TEST, and this block is its body.
    EXPECT_NE(seen[3].text.find(L"Function: TestBody\n"), std::wstring::npos) << seen[3].text;
}

} // namespace
