// SendMail and the report link on a machine without a mail program: this
// test program runs with Mapi32.dll disabled (WINEDLLOVERRIDES=mapi32=d), so
// that loading it fails as it does where no Mapi32.dll exists, for this host
// and for its children; once in English and once in Russian (LC_ALL).
#include "diag_report_fixture.h"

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

class ReportWithoutMapi32 : public diagtest::ReportTest {};

TEST_F(ReportWithoutMapi32, GoesToTheClipboardAndTheMailtoHandlerAndOneBoxSaysSo)
{
    for (bool bHandler : {true, false}) {
        SCOPED_TRACE(bHandler ? "a mailto: handler" : "no mailto: handler");
        StartCase(bHandler);
        diagtest::ReportClick click = ClickReportLink([] { return false; });
        EXPECT_EQ(ClipboardText(), ExpectedClipboard());
        EXPECT_EQ(RecordedMailto(bHandler), bHandler ? ExpectedMailto() : L"");
        ASSERT_TRUE(click.bBox);
        const diagtest::BoxTexts &texts = diagtest::Texts();
        EXPECT_EQ(click.box.text, texts.first + L"\n" + texts.noMail + L"\n\n" + texts.onClipboard + L"\n" +
                                      (bHandler ? texts.handedOver : texts.paste));
        EXPECT_EQ(click.box.hwndOwner, click.hDlg);
        EXPECT_EQ(driver::IconKind(click.box.hIcon), IDI_EXCLAMATION);
        EXPECT_TRUE(click.bEnabled);
        EXPECT_TRUE(click.bActive);
        EXPECT_TRUE(click.bFocusInside);
    }
}

} // namespace
