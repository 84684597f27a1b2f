// The fixture of the tests of the report link when no mail program takes
// the report: a host window; a HKEY_CLASSES_ROOT of the test's own, where
// mailto: opens mailto_recorder.exe or nothing at all (so that no real mail
// handler or browser is ever started); the clipboard; the texts VkDiag
// shows in the user's UI language; and a click on the link of an open
// assertion dialog with what came of it.
#pragma once

#include "diag_host_util.h"

#include <gtest/gtest.h>

namespace diagtest {

// The texts of the boxes in the language the test runs under.
struct BoxTexts {
    std::wstring first;        // the first line of every mail failure box
    std::wstring logon;        // MAPI result 3
    std::wstring failure;      // MAPI result 2
    std::wstring noMail;       // no Mapi32.dll, or no MAPISendMail in it
    std::wstring onClipboard;
    std::wstring handedOver;   // a mailto: handler took the report
    std::wstring paste;        // none did: paste it into a mail to the address
    std::wstring startOnly;    // a handler took the start of a report too long for its address
    std::wstring mailCaption;  // the caption of SendMail's failure box
    std::wstring badRecipient; // SendMail refused a null recipient
    std::wstring badMessage;   // SendMail refused a null subject
};
bool RunsInRussian();
const BoxTexts &Texts();

// What a click on the report link of an open dialog led to.
struct ReportClick {
    HWND hDlg = nullptr;
    bool bBox = false;
    driver::DialogInfo box;
    // The dialog once the box (or the mail program) was done.
    bool bEnabled = false, bActive = false, bFocusInside = false;
};

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A case of its own: the clipboard holds "untouched", no mailto: was
    // recorded, and mailto: opens mailto_recorder.exe (bHandler) or nothing.
    void StartCase(bool bHandler);

    // Fails an assertion on this thread and clicks the report link of its
    // dialog; waits for the box that may follow (or, once handedOver()
    // holds, a little longer to see that none comes), answers it, then
    // ends the dialog.
    ReportClick ClickReportLink(const std::function<bool()> &handedOver, const std::wstring &expression = kExpression);

    std::wstring ClipboardText();
    void SetClipboardText(const std::wstring &text);
    // The mailto: address the recorder was handed, waited for when one is
    // expected; empty when none.
    std::wstring RecordedMailto(bool bExpected);

    // The report as VkDiag puts it on the clipboard (every line break as
    // CR LF), and as a whole mailto: URL, for the assertion ClickReportLink
    // fails.
    std::wstring ExpectedClipboard(const std::wstring &expression = kExpression);
    std::wstring ExpectedMailto(const std::wstring &expression = kExpression);

    static const wchar_t kExpression[];

    HWND m_hwndHost = nullptr;
    HKEY m_hClasses = nullptr;
    std::wstring m_classesKey, m_record;
};

} // namespace diagtest
