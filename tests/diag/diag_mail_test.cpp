// SendMail against the Mapi32.dll test double in the prefix's system folder:
// the message it hands over, field by field; the parent window around the
// call; and the texts it rejects.
#include "diag_host_util.h"

#include "VkDiag.h"

#include <gtest/gtest.h>

namespace {

using diagtest::MapiCall;
using diagtest::MapiDouble;

// Each test gets a parent window of its own, brought to the foreground with the focus, which the
// checks of focus and activation build on.
class SendMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected ANSI bytes below are those of code page 1252.
        ASSERT_EQ(GetACP(), 1252u);
        m_hwnd = diagtest::CreateHostWindow(L"SendMail parent");
    }
    // Runs even when the code page check in SetUp fails; m_hwnd is then still null and
    // DestroyWindow merely returns an error.
    void TearDown() override { DestroyWindow(m_hwnd); }
    HWND m_hwnd = nullptr;
};

// What every message holds whatever the arguments.
MapiCall FixedFields(HWND hwndParent)
{
    // The ".msg" suffix keeps the message's own ulReserved and flFlags apart from the call's
    // parameters of the same names, as a map holds each key once. The parent handle is compared as
    // a decimal number.
    return {
        {"lhSession", "0"},
        {"ulUIParam", std::to_string((ULONG_PTR)hwndParent)},
        {"flFlags", "9"},
        {"ulReserved", "0"},
        {"ulReserved.msg", "0"},
        {"lpszMessageType", "<null>"},
        {"lpszDateReceived", "<null>"},
        {"lpszConversationID", "<null>"},
        {"flFlags.msg", "0"},
        {"lpOriginator", "<null>"},
        {"nRecipCount", "1"},
        {"lpRecips", "set"},
        {"recip0.ulReserved", "0"},
        {"recip0.ulRecipClass", "1"},
        {"recip0.ulEIDSize", "0"},
        {"recip0.lpEntryID", "<null>"},
    };
}

// Takes the raw ANSI bytes and quotes them itself, unlike the text fields in the cases below,
// which are spelled in their recorded form.
MapiCall WithAttachment(const std::string &path, const std::string &name)
{
    return {
        {"nFileCount", "1"},
        {"lpFiles", "set"},
        {"file0.ulReserved", "0"},
        {"file0.flFlags", "0"},
        {"file0.nPosition", "4294967295"},
        {"file0.lpszPathName", diagtest::Quoted(path)},
        {"file0.lpszFileName", diagtest::Quoted(name)},
        {"file0.lpFileType", "<null>"},
    };
}

// No file0 fields appear here, so a call that recorded one without an attachment would fail the
// comparison of the whole maps.
const MapiCall kNoAttachment = {{"nFileCount", "0"}, {"lpFiles", "<null>"}};

TEST_F(SendMailTest, HandsTheMailProgramExactlyTheMessageItWasGiven)
{
    std::wstring longName(600, L'n'), longSubject(600, L's'), longAddress(600, L'a');
    std::wstring longPath = L"C:\\" + std::wstring(600, L'f');
    std::wstring longBody(3000, L'b');
    // The pointers of the last case refer to the long strings above, which must outlive the table.
    struct Case {
        const char *lpszWhat;
        const wchar_t *lpszAddress, *lpszName, *lpszSubject, *lpszBody, *lpszAttachment;
        // Written as the double records it: "\\xE9" in the source is the four characters \xE9 in
        // the record. An empty name, subject or body is expected as <null>, an empty address as an
        // empty quoted text. The Cyrillic letters become one '?' each, while the euro sign has a
        // place in code page 1252, 0x80.
        MapiCall expected;
        MapiCall attachment;
    } cases[] = {
        {"every text given", L"ann@example.org", L"Ann", L"Report", L"Line 1\r\nLine 2", L"C:\\logs\\run.log",
         {{"recip0.lpszAddress", "\"ann@example.org\""}, {"recip0.lpszName", "\"Ann\""},
          {"lpszSubject", "\"Report\""}, {"lpszNoteText", "\"Line 1\\x0D\\x0ALine 2\""}},
         WithAttachment("C:\\logs\\run.log", "run.log")},
        {"empty texts", L"", L"", L"", L"", L"",
         {{"recip0.lpszAddress", "\"\""}, {"recip0.lpszName", "<null>"}, {"lpszSubject", "<null>"},
          {"lpszNoteText", "<null>"}},
         kNoAttachment},
        {"null body and attachment", L"a@b", L"B", L"S", nullptr, nullptr,
         {{"recip0.lpszAddress", "\"a@b\""}, {"recip0.lpszName", "\"B\""}, {"lpszSubject", "\"S\""},
          {"lpszNoteText", "<null>"}},
         kNoAttachment},
        {"attachment without backslash, only backslashes separate", L"a@b", L"B", L"S", nullptr, L"C:dir/run.log",
         {{"recip0.lpszAddress", "\"a@b\""}, {"recip0.lpszName", "\"B\""}, {"lpszSubject", "\"S\""},
          {"lpszNoteText", "<null>"}},
         WithAttachment("C:dir/run.log", "C:dir/run.log")},
        {"ANSI forms: what code page 1252 lacks becomes '?'", L"caf\u00e9@b", L"Jos\u00e9 \u0418\u0432\u0430\u043d",
         L"\u00c4rger \u20ac", L"\u041f\u0440\u0438\u0432\u0435\u0442 caf\u00e9", L"C:\\\u00e9\\\u0444.txt",
         {{"recip0.lpszAddress", "\"caf\\xE9@b\""}, {"recip0.lpszName", "\"Jos\\xE9 ????\""},
          {"lpszSubject", "\"\\xC4rger \\x80\""}, {"lpszNoteText", "\"?????? caf\\xE9\""}},
         WithAttachment("C:\\\xE9\\?.txt", "?.txt")},
        {"long texts are cut, the body is not", longAddress.c_str(), longName.c_str(), longSubject.c_str(),
         longBody.c_str(), longPath.c_str(),
         {{"recip0.lpszAddress", diagtest::Quoted(std::string(517, 'a'))},
          {"recip0.lpszName", diagtest::Quoted(std::string(517, 'n'))},
          {"lpszSubject", diagtest::Quoted(std::string(517, 's'))},
          {"lpszNoteText", diagtest::Quoted(std::string(3000, 'b'))}},
         WithAttachment("C:\\" + std::string(514, 'f'), std::string(517, 'f'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        // A new object for each case deletes the record, so the count below covers this case's
        // call alone.
        MapiDouble mapi(L"fields");
        EXPECT_EQ(SendMail(m_hwnd, c.lpszAddress, c.lpszName, c.lpszSubject, c.lpszBody, c.lpszAttachment), 1);
        std::vector<MapiCall> calls = mapi.Calls();
        // ASSERT rather than EXPECT, because calls[0] is read next.
        ASSERT_EQ(calls.size(), 1u);
        MapiCall expected = FixedFields(m_hwnd);
        // Lays the case's texts and its attachment over the fixed fields. The comparison is of
        // whole maps, so a field that is missing, extra or different fails the case.
        for (const MapiCall *pPart : {&c.expected, &c.attachment})
            for (const auto &field : *pPart)
                expected[field.first] = field.second;
        MapiCall actual = calls[0];
        // These depend on the DLL's location and the window state during the call, not on the
        // message; the next test looks at module, parent.enabled and focus.
        for (const char *lpszKey : {"module", "parent.enabled", "parent.capture", "focus"})
            actual.erase(lpszKey);
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(SendMailTest, LoadsMapi32FromTheSystemFolderOnlyAndDisablesTheParentMeanwhile)
{
    // bin/ holds a Mapi32.dll too, as a planted copy would lie beside a host.
    ASSERT_NE(GetFileAttributesW((diagtest::BinDir() + L"Mapi32.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    WCHAR szSystem[MAX_PATH];
    GetSystemDirectoryW(szSystem, MAX_PATH);
    char szSystemA[MAX_PATH];
    // The double records its module path in ANSI, so the expected folder is converted the same
    // way.
    WideCharToMultiByte(CP_ACP, 0, szSystem, -1, szSystemA, MAX_PATH, nullptr, nullptr);

    MapiDouble mapi(L"where");
    EXPECT_EQ(SendMail(m_hwnd, L"a@b", L"", L"", nullptr, nullptr), 1);
    std::vector<MapiCall> calls = mapi.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // Compared without regard to case, as Windows paths may differ in it (system32, System32).
    // Quoted doubles the backslashes to match the record.
    EXPECT_EQ(_stricmp(calls[0]["module"].c_str(), diagtest::Quoted(std::string(szSystemA) + "\\Mapi32.dll").c_str()), 0)
        << calls[0]["module"];
    // The double noted this during the call; by the time SendMail returns, the window is enabled
    // again, as the next test checks.
    EXPECT_EQ(calls[0]["parent.enabled"], "0");
    // The capture it takes first does not outlive disabling the window
    // (WM_CANCELMODE releases it); disabled and without focus is what counts.
    EXPECT_EQ(calls[0]["focus"], "<null>");
    EXPECT_EQ(GetModuleHandleW(L"Mapi32.dll"), nullptr); // freed again
}

// The failure box of every MAPI result, in both languages, is checked in
// diag_report_test.cpp, which runs in English and in Russian.

TEST_F(SendMailTest, GivesTheParentBackEnabledActiveAndFocusedWithoutCapture)
{
    MapiDouble mapi(L"parent");
    for (ULONG nResult : {0ul, 14ul}) {
        SCOPED_TRACE(nResult);
        mapi.SetResult(nResult);
        driver::DialogAnswerer answerer;
        answerer.Press(L"E-mail error", IDOK).Start();
        SendMail(m_hwnd, L"a@b", L"A", L"S", nullptr, nullptr);
        EXPECT_TRUE(IsWindowEnabled(m_hwnd));
        EXPECT_EQ(GetActiveWindow(), m_hwnd);
        EXPECT_EQ(GetFocus(), m_hwnd);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(SendMailTest, LeavesTheCallersWindowsAloneWhenItStopsEarlyOrHasNoParent)
{
    HWND hwndEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, m_hwnd, nullptr, nullptr,
                                    nullptr);
    MapiDouble mapi(L"untouched");
    struct Case {
        const char *lpszWhat;
        HWND hwndParent;
        const wchar_t *lpszName;
        int nReturn;
    } cases[] = {
        {"null name, stops before MAPI", m_hwnd, nullptr, 0},
        {"no parent", nullptr, L"A", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        SetFocus(hwndEdit);
        ASSERT_EQ(GetFocus(), hwndEdit);
        driver::DialogAnswerer answerer; // the box that tells of the refused name
        if (c.nReturn == 0)
            answerer.Press(L"E-mail error", IDOK).Start();
        EXPECT_EQ(SendMail(c.hwndParent, L"a@b", c.lpszName, L"S", nullptr, nullptr), c.nReturn);
        HWND hwndFocus = GetFocus();
        if (c.nReturn == 0) {
            // The box took the focus and, closing, gave it back to its owner.
            EXPECT_EQ(answerer.Finish().size(), 1u);
            EXPECT_TRUE(hwndFocus == m_hwnd || hwndFocus == hwndEdit) << hwndFocus;
        } else {
            EXPECT_EQ(hwndFocus, hwndEdit);
        }
        EXPECT_EQ(GetActiveWindow(), m_hwnd);
        EXPECT_TRUE(IsWindowEnabled(m_hwnd));
    }
    std::vector<MapiCall> calls = mapi.Calls();
    ASSERT_EQ(calls.size(), 1u); // only the call with all its texts reached MAPI
    EXPECT_EQ(calls[0]["ulUIParam"], "0");
}

// The refused arguments and their boxes, in both languages, are checked in
// diag_report_test.cpp.

} // namespace
