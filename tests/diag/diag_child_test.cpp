// VkDiag.dll in child hosts started by the test: the debugger output of
// each failure path, captured exactly by debug_runner, and what depends on
// the host's own executable (paths of chosen lengths, a long file name, a
// folder without the help file). The children's boxes are answered from
// here, through their main threads.
#include "diag_host_util.h"

#include <gtest/gtest.h>

namespace {

using diagtest::RunScenario;

// Runs VkDiag.dll in separate processes and judges it from outside: by the exit code, the debugger
// strings and the windows the child shows. RunScenario starts the scenario host with a mode on its
// command line, lets a script answer the boxes, and returns the outputs, the exit code and the
// boxes seen. Callbacks given to Then run while the child's window is open, so they store what
// they find in locals, and the checks on these follow once the run is over.
const int IDC_HELPBUTTON = 1009, IDC_IGNORE = 1002, IDC_LINK = 1003;

std::wstring SimpleText(const std::wstring &expression, const std::wstring &file, int nLine)
{
    return L"Expression: " + expression + L"\n\nFile: " + file + L"\nLine: " + std::to_wstring(nLine) + L"\n\n" +
           L"Press OK for continue or CANCEL for break into debugger.";
}

// Copies of the scenario host at exact path lengths: 259 characters is the
// longest path the system hands back whole.
std::wstring ScenarioAtPathLength(size_t nChars, const wchar_t *lpszTag)
{
    const std::wstring exe = L"host.exe";
    std::wstring dir = diagtest::NewTempDir(lpszTag);
    // Each round adds 51 characters, and the 40 in the condition leaves at least 41 for padding
    // the file name after a round. With a folder of 60 characters and nChars 260, the loop goes to
    // 111 and 162 and stops, since 162 + 99 is over 260; 90 letters plus host.exe then make
    // exactly 260.
    while (dir.size() + exe.size() + 51 + 40 < nChars)
        dir += std::wstring(50, L'd') + L"\\";
    // A folder that is already too long would make the unsigned subtraction below wrap. The empty
    // string returned instead fails the length check in the callers. CreateFolders gets the path
    // without its closing backslash.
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
    // The text differs from the line GetModuleName writes, so the output tells the two failures
    // apart; the whole list is compared, so an additional line fails too.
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
    // No dots mark this cut: 120 characters of name leave 7 for the rest, so the caption ends in "
    // - Asse".
    EXPECT_EQ(r.seen[0].caption, (name + L" - Assertion failed").substr(0, 127));
    EXPECT_EQ(r.seen[0].text, SimpleText(L"bFailed", L"scenario.cpp", 7));
    EXPECT_TRUE(r.run.outputs.empty()) << debugrun::Joined(r.run.outputs);
}

TEST(AdvancedAssert, HelpWithoutVkdiagChmSaysSoInTheUsersLanguageAndStaysOpen)
{
    // A host folder with VkDiag.dll but no help file; the current folder
    // (bin) has one, which must not be taken.
    std::wstring exe = diagtest::CopyScenario(diagtest::NewTempDir(L"nohelp"), L"nohelp.exe");
    // The child runs in this program's locale (LC_ALL), which sets its UI
    // language; this program runs in English and in Russian.
    bool bRussian = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
    const wchar_t *lpszText = bRussian ? L"Невозможно найти файл справки" : L"Cannot find the help file";
    // Filled in by the callback while the child runs. If the help box does not come up, the text
    // stays empty and the check after the run fails.
    driver::DialogInfo box;
    HWND hDlg = nullptr;
    bool bStillOpen = false;
    diagtest::ScenarioRun r = diagtest::RunScenario(
        L"advanced", nullptr,
        [&](driver::DialogAnswerer &a) {
            a.Then(L"Scenario - Assertion failed", [&](HWND h) {
                hDlg = h;
                DWORD dwThread = GetWindowThreadProcessId(h, nullptr);
                driver::PressButton(h, IDC_HELPBUTTON);
                HWND hBox = nullptr;
                diagtest::WaitFor(
                    [&]() { return (hBox = driver::FindThreadDialog(dwThread, L"Assertion failed")); });
                if (hBox) {
                    Sleep(30);
                    box = driver::Describe(hBox);
                    driver::PressButton(hBox, IDOK);
                    // The box has to be gone before the dialog is looked at; finding the dialog
                    // still visible then shows that the failed help did not close it.
                    diagtest::WaitFor([&]() { return !IsWindow(hBox); });
                }
                bStillOpen = IsWindow(h) && IsWindowVisible(h);
                // Pressed whether or not the help box came, so that the child can end; Ignore
                // gives exit code 0.
                driver::PressButton(h, IDC_IGNORE);
            });
        },
        exe);
    ASSERT_TRUE(r.run.bStarted);
    EXPECT_EQ(r.run.dwExitCode, 0u);
    EXPECT_EQ(box.text, lpszText);
    EXPECT_EQ(box.hwndOwner, hDlg);
    EXPECT_NE(box.hIcon, nullptr); // the stop icon: handles of another process's icons do not compare
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
    EXPECT_TRUE(bStillOpen);
}

TEST(AdvancedAssert, ReturnsMinusOneAndSaysWhyWhenTheDialogCannotBeCreated)
{
    diagtest::ScenarioRun r = diagtest::RunScenario(L"advanced-refused");
    ASSERT_TRUE(r.run.bStarted);
    // Exit codes are unsigned, so -1 arrives as 0xFFFFFFFF and is cast back for the comparison.
    EXPECT_EQ((int)r.run.dwExitCode, -1);
    EXPECT_EQ(r.run.outputs, std::vector<std::wstring>{L"DialogBox failed. GetLastError returns 1234\n"});
}

TEST(ErrorReport, AHostWithALongFileNameHasItCutAndKeepsEveryLineOfTheReport)
{
    // The lines about the host and the system take at most 300 characters;
    // the host's file name is as long as its path allows.
    std::wstring dir = diagtest::NewTempDir(L"ln");
    // Folder, letters and extension add up to 259 characters, the longest path that still works. A
    // temporary folder of up to 54 characters leaves the 205 or more for the name that the next
    // check demands.
    std::wstring name = std::wstring(259 - dir.size() - 4, L'h') + L".exe";
    ASSERT_GE(name.size(), 205u);
    std::wstring exe = diagtest::CopyScenario(dir, name);
    diagtest::MapiDouble mapi(L"longname");
    DWORD dwThread = 0;
    diagtest::ScenarioRun r = diagtest::RunScenario(
        L"advanced", nullptr,
        [&](driver::DialogAnswerer &a) {
            a.Then(L"Scenario - Assertion failed", [&](HWND h) {
                dwThread = GetWindowThreadProcessId(h, nullptr);
                // Posted, not sent, so the callback goes on at once and can wait for the mail
                // call; Ignore follows after that wait.
                PostMessageW(GetDlgItem(h, IDC_LINK), WM_LBUTTONUP, 0, 0);
                diagtest::WaitFor([&]() { return mapi.Calls().size() == 1; });
                driver::PressButton(h, IDC_IGNORE);
            });
        },
        exe);
    ASSERT_TRUE(r.run.bStarted);
    std::vector<diagtest::MapiCall> calls = mapi.Calls();
    ASSERT_EQ(calls.size(), 1u);
    const char kNoVersion[] = "(none)";
    std::string info = diagtest::ReportInfoLines(kNoVersion, dwThread, name);
    ASSERT_GT(info.size(), 300u);
    // The name gives up the excess over 300 and 3 more characters for the dots. With lines of 340
    // characters and a name of 210, it keeps 210 - 40 - 3 = 167, and with the dots the lines come
    // to 300. The check above makes sure there is an excess, as the unsigned difference would wrap
    // without one.
    size_t nKept = name.size() - (info.size() - 300) - 3;
    info = diagtest::ReportInfoLines(kNoVersion, dwThread, name.substr(0, nKept) + L"...");
    EXPECT_EQ(info.size(), 300u);
    EXPECT_EQ(calls[0]["lpszNoteText"],
              diagtest::Quoted("Dear author!\nWe get an assertion in module Scenario\nFile scenario.cpp\nLine 9\n"
                               "At function main\nExpression bFailed\n" +
                               info + "<Type your message here...>"));
}

// Another program with a visible window, "Bystander", at the top of the Z
// order while the test runs; ended when the object goes.
struct Bystander {
    PROCESS_INFORMATION pi = {};
    HWND hwnd = nullptr;

    explicit Bystander(bool bHung)
    {
        std::wstring command = L"\"" + diagtest::BinDir() + L"diag_scenario.exe\" bystander" + (bHung ? L" hung" : L"");
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return;
        // A window of another process could bear the same title, so the wait ends early just for a
        // visible window whose process id is the child's.
        diagtest::WaitFor([&]() {
            hwnd = FindWindowW(nullptr, L"Bystander");
            DWORD dwProcess = 0;
            GetWindowThreadProcessId(hwnd, &dwProcess);
            return hwnd && dwProcess == pi.dwProcessId && IsWindowVisible(hwnd);
        });
        // A condition that stays false makes WaitFor use up its whole limit, which serves as a
        // pause here.
        diagtest::WaitFor([]() { return false; }, 400); // hung by now
    }
    ~Bystander()
    {
        if (!pi.hProcess)
            return;
        // A hung program would not react to a request to close. Termination is asynchronous, so
        // the wait lets the process end before the next case looks for a window with the same
        // title.
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

TEST(Owner, AConsoleHostNeverTakesAnotherProgramsWindowAndCentresOnTheScreen)
{
    const int IDC_DEBUG = 1000;
    struct Case {
        const char *lpszWhat;
        bool bHung;
        const wchar_t *lpszMode, *lpszCaption;
        int nButton;
        DWORD dwExit; // the export's result (plus 100 for each box SimpleAssert showed)
    } cases[] = {
        {"SimpleAssert, the bystander answers", false, L"simple", L"diag_scenario.exe - Assertion failed", IDOK, 101},
        {"SimpleAssert, the bystander hangs", true, L"simple", L"diag_scenario.exe - Assertion failed", IDCANCEL, 102},
        {"AdvancedAssert, the bystander answers", false, L"advanced", L"Scenario - Assertion failed", IDC_DEBUG, 1},
        {"AdvancedAssert, the bystander hangs", true, L"advanced", L"Scenario - Assertion failed", IDC_DEBUG, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        Bystander bystander(c.bHung);
        ASSERT_NE(bystander.hwnd, nullptr);
        DWORD dwStart = GetTickCount(), dwShown = 0;
        // Starts as a value that is not null, so the check for no owner cannot pass by default
        // when the callback did not run.
        HWND hwndOwner = (HWND)-1;
        bool bBystanderEnabled = false;
        RECT rc = {};
        diagtest::ScenarioRun r = RunScenario(c.lpszMode, nullptr, [&](driver::DialogAnswerer &a) {
            a.Then(c.lpszCaption, [&](HWND h) {
                dwShown = GetTickCount();
                hwndOwner = GetWindow(h, GW_OWNER);
                // A modal box disables its owner, so a disabled bystander would show that its
                // window had been taken.
                bBystanderEnabled = IsWindowEnabled(bystander.hwnd) != FALSE;
                GetWindowRect(h, &rc);
                driver::PressButton(h, c.nButton);
            });
        });
        ASSERT_TRUE(r.run.bStarted);
        ASSERT_NE(dwShown, 0u) << "nothing showed";
        // A bystander that hangs held the old owner rule up for its 30 s.
        EXPECT_LT(dwShown - dwStart, 5000u);
        EXPECT_EQ(hwndOwner, nullptr);
        EXPECT_TRUE(bBystanderEnabled);
        // Halving whole pixels rounds, hence the tolerance of 2.
        EXPECT_NEAR((rc.left + rc.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
        EXPECT_NEAR((rc.top + rc.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 2);
        EXPECT_EQ(r.run.dwExitCode, c.dwExit);
    }
}

// The debugger output of each path, exactly, from a child host.
TEST(SendMailDebugOutput, WritesOneExactLinePerPath)
{
    struct Case {
        const char *lpszWhat;
        const wchar_t *lpszCase;
        const wchar_t *lpszVariable; // environment of the child
        const wchar_t *lpszValue;
        // So 100 means result 0 with one box, 0 the same result without a box, and 1 a result of 1
        // without a box. MAPISendMail's values 1 and 3 belong to the last group although no mail
        // was sent.
        DWORD dwExit; // SendMail's result, plus 100 for each box
        std::wstring output;
    } cases[] = {
        {"no MAPISendMail in it", L"full", L"VKDIAG_MAPI_MODE", L"noexport", 0,
         L"SendMail: Cannot get procedure address.\n"},
        {"null name", L"nullname", nullptr, nullptr, 100, L"SendMail: lpszToName is invalid string.\n"},
        {"null address", L"nulladdress", nullptr, nullptr, 100, L"SendMail: lpszToAddress is invalid string.\n"},
        {"null subject", L"nullsubject", nullptr, nullptr, 100, L"SendMail: lpszSubject is invalid string.\n"},
        {"a parent that is no window", L"goneparent", nullptr, nullptr, 100, L"SendMail: hwndParent is not a window.\n"},
        {"sent", L"full", L"VKDIAG_MAPI_RESULT", L"0", 1, L"SendMail: Successed.\n"},
        {"sent without parent", L"nullparent", L"VKDIAG_MAPI_RESULT", L"0", 1, L"SendMail: Successed.\n"},
        {"cancelled", L"full", L"VKDIAG_MAPI_RESULT", L"1", 1, L"SendMail: User canceled sending message.\n"},
        {"log-on failed", L"full", L"VKDIAG_MAPI_RESULT", L"3", 1, L"SendMail: MAPISendMail failed and return:  0x3.\n"},
        {"unknown recipient", L"full", L"VKDIAG_MAPI_RESULT", L"14", 100,
         L"SendMail: MAPISendMail failed and return:  0xE.\n"},
        {"not supported", L"full", L"VKDIAG_MAPI_RESULT", L"26", 100,
         L"SendMail: MAPISendMail failed and return:  0x1A.\n"},
        {"a large value", L"full", L"VKDIAG_MAPI_RESULT", L"0x80004005", 100,
         L"SendMail: MAPISendMail failed and return:  0x80004005.\n"},
    };
    const wchar_t *lpszCaption = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN
                                     ? L"Ошибка электронной почты"
                                     : L"E-mail error";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        std::wstring env;
        // Cases without a variable pass a null pointer further down, not the address of an empty
        // block.
        if (c.lpszVariable)
            env = debugrun::EnvironmentWith(c.lpszVariable, c.lpszValue);
        // The answer is prepared in every case, also where no box is expected: an error box that
        // should not appear is then closed and shows up as 100 more in the exit code.
        diagtest::ScenarioRun r = diagtest::RunScenario(std::wstring(L"sendmail ") + c.lpszCase,
                                                        c.lpszVariable ? &env : nullptr,
                                                        [&](driver::DialogAnswerer &a) { a.Press(lpszCaption, IDOK); });
        ASSERT_TRUE(r.run.bStarted);
        EXPECT_EQ(r.run.dwExitCode, c.dwExit);
        // The MAPI value is expected in upper-case hexadecimal without padding: 14 becomes 0xE and
        // 26 becomes 0x1A.
        EXPECT_EQ(r.run.outputs, std::vector<std::wstring>{c.output}) << debugrun::Joined(r.run.outputs);
    }
}

} // namespace
