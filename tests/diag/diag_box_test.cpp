// SimpleAssert's box and GetModuleName, called by this host through the
// import library, and from copies of a small host started from paths of
// chosen lengths.
#include "diag_host_util.h"

#include "VkDiag.h"

#include <gtest/gtest.h>

namespace {

using diagtest::RunScenario;

const wchar_t kClosing[] = L"Press OK for continue or CANCEL for break into debugger.";

std::wstring SimpleText(const std::wstring &expression, const std::wstring &file, int nLine)
{
    return L"Expression: " + expression + L"\n\nFile: " + file + L"\nLine: " + std::to_wstring(nLine) + L"\n\n" +
           kClosing;
}

TEST(SimpleAssert, ShowsAnOkCancelStopBoxOwnedByTheActiveWindowAndReturnsTheButton)
{
    HWND hwndHost = diagtest::CreateHostWindow(L"SimpleAssert host");
    ASSERT_EQ(GetActiveWindow(), hwndHost);
    struct Case {
        int nButton;
        int nResult;
    } cases[] = {{IDOK, 1}, {IDCANCEL, 2}};
    for (const Case &c : cases) {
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

TEST(SimpleAssert, CutsTheTextAt389CharactersAndShowsNullTextsAsNull)
{
    std::wstring expression(500, L'e');
    driver::DialogAnswerer answerer;
    answerer.Press(nullptr, IDOK).Press(nullptr, IDOK).Start();
    EXPECT_EQ(SimpleAssert(L"file.cpp", -7, expression.c_str()), 1);
    EXPECT_EQ(SimpleAssert(nullptr, 0, nullptr), 1);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, SimpleText(expression, L"file.cpp", -7).substr(0, 389));
    EXPECT_EQ(seen[1].text, SimpleText(L"(null)", L"(null)", 0));
}

// The owner of last resort is the top window of the desktop; other test
// programs' windows must not take that place meanwhile.
TEST(SimpleAssert, WithoutAnActiveWindowIsOwnedByTheTopWindow)
{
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

TEST(GetModuleName, ReturnsTheHostExecutablesNameAtTheSameAddressEachTime)
{
    const wchar_t *p1 = GetModuleName();
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(std::wstring(p1), diagtest::ThisExeName()); // the host's, not VkDiag.dll's
    const wchar_t *p2 = GetModuleName();
    EXPECT_EQ(p1, p2);
}

// Copies of the scenario host at exact path lengths: 259 characters is the
// longest path the system hands back whole.
std::wstring ScenarioAtPathLength(size_t nChars, const wchar_t *lpszTag)
{
    const std::wstring exe = L"host.exe";
    std::wstring dir = diagtest::NewTempDir(lpszTag);
    while (dir.size() + exe.size() + 51 + 40 < nChars)
        dir += std::wstring(50, L'd') + L"\\";
    if (dir.size() + exe.size() > nChars || !diagtest::CreateFolders(dir.substr(0, dir.size() - 1)))
        return L"";
    std::wstring name = std::wstring(nChars - dir.size() - exe.size(), L'h') + exe;
    return diagtest::CopyScenario(dir, name);
}

TEST(GetModuleName, SucceedsForAPathOf259CharactersAndFailsFrom260)
{
    struct Case {
        size_t nChars;
        DWORD dwExit; // 1 the right name, 0 null
        std::vector<std::wstring> outputs;
    } cases[] = {
        {259, 1, {}},
        {260, 0, {L"GetModuleName failed\n"}},
        {300, 0, {L"GetModuleName failed\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nChars);
        std::wstring exe = ScenarioAtPathLength(c.nChars, (L"len" + std::to_wstring(c.nChars)).c_str());
        ASSERT_EQ(exe.size(), c.nChars);
        std::wstring name = exe.substr(exe.find_last_of(L'\\') + 1);
        diagtest::ScenarioRun r = RunScenario(L"modulename " + name, nullptr, nullptr, exe);
        ASSERT_TRUE(r.run.bStarted);
        EXPECT_EQ(r.run.dwExitCode, c.dwExit);
        EXPECT_EQ(r.run.outputs, c.outputs) << debugrun::Joined(r.run.outputs);
    }
}

TEST(SimpleAssert, FromAPathOf260CharactersShowsNoBoxAndSaysSoOnTheDebugger)
{
    std::wstring exe = ScenarioAtPathLength(260, L"simple260");
    ASSERT_EQ(exe.size(), 260u);
    diagtest::ScenarioRun r = RunScenario(L"simple", nullptr, nullptr, exe);
    ASSERT_TRUE(r.run.bStarted);
    EXPECT_EQ(r.run.dwExitCode, 0u); // result 0, no box created
    EXPECT_EQ(r.run.outputs, std::vector<std::wstring>{L"GetModuleFileName in SimpleAssert failed\n"});
}

TEST(SimpleAssert, CutsTheCaptionAt127Characters)
{
    // An executable name of 120 characters makes a caption of 139.
    std::wstring dir = diagtest::NewTempDir(L"caption");
    std::wstring name = std::wstring(116, L'c') + L".exe";
    std::wstring exe = diagtest::CopyScenario(dir, name);
    diagtest::ScenarioRun r = RunScenario(
        L"simple", nullptr, [](driver::DialogAnswerer &a) { a.Press(nullptr, IDOK); }, exe);
    ASSERT_TRUE(r.run.bStarted);
    EXPECT_EQ(r.run.dwExitCode, 101u); // OK, through one box
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0].caption, (name + L" - Assertion failed").substr(0, 127));
    EXPECT_EQ(r.seen[0].text, SimpleText(L"bFailed", L"scenario.cpp", 7));
    EXPECT_TRUE(r.run.outputs.empty()) << debugrun::Joined(r.run.outputs);
}

// The header's macros, in a C++ host: they call only when the expression
// fails, evaluate it once, and break only on Cancel and on Debug.
int g_nBreaks = 0;
#undef VKDIAG_BREAK
#define VKDIAG_BREAK() (++g_nBreaks)

TEST(VkDiagHeader, MacrosBreakOnlyOnTheResultThatAsksForIt)
{
    int nEvaluated = 0;
    driver::DialogAnswerer answerer;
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
    EXPECT_NE(seen[3].text.find(L"Function: TestBody\n"), std::wstring::npos) << seen[3].text;
}

} // namespace
