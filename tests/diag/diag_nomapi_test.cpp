// SendMail on a machine without a mail program: this test program runs with
// Mapi32.dll disabled (WINEDLLOVERRIDES=mapi32=d), so that loading it fails
// as it does where no Mapi32.dll exists, for this host and for its children.
#include "diag_host_util.h"

#include "VkDiag.h"

#include <gtest/gtest.h>

namespace {

TEST(SendMailWithoutMapi32, ReturnsZeroWithoutABoxAndLeavesTheParentAlone)
{
    ASSERT_EQ(LoadLibraryA("Mapi32.dll"), nullptr);
    HWND hwnd = diagtest::CreateHostWindow(L"no mail program");
    HWND hwndEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, hwnd, nullptr, nullptr,
                                    nullptr);
    SetFocus(hwndEdit);
    HWND hwndFocus = GetFocus();
    EXPECT_EQ(SendMail(hwnd, L"a@b", L"A", L"S", L"B", nullptr), 0);
    EXPECT_EQ(driver::FindThreadDialog(GetCurrentThreadId(), nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    EXPECT_EQ(GetFocus(), hwndFocus);
    DestroyWindow(hwnd);
}

TEST(SendMailWithoutMapi32, WritesOnlyItsLoadFailureToTheDebugger)
{
    diagtest::ScenarioRun r = diagtest::RunScenario(L"sendmail full");
    ASSERT_TRUE(r.run.bStarted);
    EXPECT_EQ(r.run.dwExitCode, 0u); // no box either
    EXPECT_EQ(r.run.outputs, std::vector<std::wstring>{L"SendMail: Cannot load Mapi32.dll."})
        << debugrun::Joined(r.run.outputs);
}

} // namespace
