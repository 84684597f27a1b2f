// The report link and SendMail's failure boxes against the Mapi32.dll test
// double, in the user's UI language: this program runs once in English and
// once in Russian (LC_ALL). A report that the mail program did not take
// (log-on failed, any failure, no MAPISendMail) goes to the clipboard and
// to the mailto: handler, and one box owned by the dialog says so; one it
// took, or whose compose window the user cancelled, goes nowhere else.
#include "diag_report_fixture.h"

#include "VkDiag.h"

namespace {

using diagtest::MapiDouble;
using diagtest::ReportClick;
using diagtest::ReportTest;
using diagtest::Texts;

// Has to match the text StartCase puts on the clipboard: reading it back then shows that nothing
// replaced it.
const wchar_t kUntouched[] = L"untouched";

// Adds nothing to the fixture; it only gives the tests of the link a suite name apart from the
// SendMail tests below, which use ReportTest directly.
class ReportLinkTest : public ReportTest {};

TEST_F(ReportLinkTest, AReportNoMailProgramTookGoesToTheClipboardAndTheMailtoHandlerAndOneBoxSaysSo)
{
    // The result picks the second line of the box and the handler its last line. The fourth row
    // repeats the result of the first without a handler, so that between these two only the last
    // line differs.
    struct Case {
        const char *lpszWhat;
        const wchar_t *lpszResult; // the double's result; null: it has no MAPISendMail
        bool bHandler;             // a program opens mailto:
        const std::wstring *pReason;
    } cases[] = {
        {"log-on failed", L"3", true, &Texts().logon},
        {"the mail program failed", L"2", true, &Texts().failure},
        {"no MAPISendMail", nullptr, true, &Texts().noMail},
        {"log-on failed and no mailto: handler", L"3", false, &Texts().logon},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        StartCase(c.bHandler);
        MapiDouble mapi(L"fallback");
        // Set directly and not through SetResult, because a null value deletes the variable: the
        // third row has no result and the mode "noexport", the other rows have a result and no
        // mode.
        SetEnvironmentVariableW(L"VKDIAG_MAPI_RESULT", c.lpszResult);
        SetEnvironmentVariableW(L"VKDIAG_MAPI_MODE", c.lpszResult ? nullptr : L"noexport");
        // The condition never holds, so the click is not taken as handed over and the wait is for
        // the box.
        ReportClick click = ClickReportLink([] { return false; });
        // The environment belongs to the process; a "noexport" left in it would reach the next
        // double and later tests.
        SetEnvironmentVariableW(L"VKDIAG_MAPI_MODE", nullptr);

        EXPECT_EQ(mapi.Calls().size(), c.lpszResult ? 1u : 0u);
        EXPECT_EQ(ClipboardText(), ExpectedClipboard());
        EXPECT_EQ(RecordedMailto(c.bHandler), c.bHandler ? ExpectedMailto() : L"");
        // Fatal, because the fields of click.box mean something only when a box was seen. It ends
        // the whole test, the remaining rows included.
        ASSERT_TRUE(click.bBox);
        // The fourth row, for example, reads: first line, log-on reason, empty line, clipboard
        // line, request to paste. With a handler only the last line changes.
        EXPECT_EQ(click.box.text, Texts().first + L"\n" + *c.pReason + L"\n\n" + Texts().onClipboard + L"\n" +
                                      (c.bHandler ? Texts().handedOver : Texts().paste));
        EXPECT_EQ(click.box.hwndOwner, click.hDlg);
        EXPECT_EQ(click.box.buttonIds, std::vector<int>{IDOK});
        // A warning sign, where SendMail's own boxes carry IDI_HAND: the icon tells the link's box
        // from one SendMail showed.
        EXPECT_EQ(driver::IconKind(click.box.hIcon), IDI_EXCLAMATION);
        // A modal box disables its owner while it is open. Afterwards the dialog must take input
        // again, be the active window and hold the focus, or the keyboard would no longer reach
        // its buttons.
        EXPECT_TRUE(click.bEnabled);
        EXPECT_TRUE(click.bActive);
        EXPECT_TRUE(click.bFocusInside);
    }
}

TEST_F(ReportLinkTest, AReportTheMailProgramTookOrTheUserCancelledGoesNowhereElse)
{
    MapiDouble mapi(L"taken");
    for (ULONG nResult : {0ul, 1ul}) {
        SCOPED_TRACE(nResult);
        StartCase(true);
        // One double serves both results, so the calls of the first round are dropped; otherwise
        // the count of the second round would reach 2 and the condition below would not hold.
        mapi.Clear();
        mapi.SetResult(nResult);
        // Holds once the double has recorded the call. From then on the click waits only a little
        // longer, to see that no box follows.
        ReportClick click = ClickReportLink([&] { return mapi.Calls().size() == 1; });
        EXPECT_EQ(mapi.Calls().size(), 1u);
        EXPECT_FALSE(click.bBox) << driver::WindowText(click.box.hwnd);
        EXPECT_EQ(ClipboardText(), kUntouched);
        EXPECT_EQ(RecordedMailto(false), L"");
        EXPECT_TRUE(click.bEnabled);
        EXPECT_TRUE(click.bActive);
        EXPECT_TRUE(click.bFocusInside);
    }
}

// True when the mailto: address ends on a whole character: its last %XX
// pieces are whole UTF-8 sequences and a line break is not cut after its CR.
bool EndsOnAWholeCharacter(const std::wstring &url, const std::wstring &whole)
{
    // An address as long as the whole one was not cut and has to equal it. Past this test
    // url.size() is a valid index into whole.
    if (url.size() >= whole.size())
        return url == whole;
    // A line break is written %0D%0A, so an address ending on %0D lost the second half of it.
    if (url.size() >= 3 && url.compare(url.size() - 3, 3, L"%0D") == 0)
        return false;
    if (whole[url.size()] != L'%')
        return true;
    unsigned int nNext = wcstoul(whole.substr(url.size() + 1, 2).c_str(), nullptr, 16);
    // UTF-8 continuation bytes have the form 10xxxxxx. If the whole address goes on with %D0%AF, a
    // cut before it sees D0, and D0 & C0 is C0: a new character starts. A cut after %D0 sees AF,
    // and AF & C0 is 80: the character was split.
    return (nNext & 0xC0) != 0x80;
}

// The test platform's shell crashes on mailto: addresses from about 1,000
// characters on; VkDiag hands over at most 900.
const size_t kMailtoLimit = 900;

TEST_F(ReportLinkTest, AReportTooLongForAMailtoAddressHandsOverItsStartAndPutsTheWholeOnTheClipboard)
{
    std::wstring mixed, cyrillic;
    // Seven UTF-16 units a round become 25 characters of the address: 1 for x, 3 for each of the
    // four reserved signs and 12 for the emoji, which is four UTF-8 bytes.
    while (mixed.size() < 10000)
        mixed += L"x&%#+\U0001F600";
    // A Cyrillic letter is two UTF-8 bytes, so six characters of the address; the limit is reached
    // after far fewer letters than in ASCII text.
    while (cyrillic.size() < 2000)
        cyrillic += L"указатель_на_документ != ПУСТО && ";
    for (const std::wstring *pExpression : {&mixed, &cyrillic}) {
        SCOPED_TRACE(pExpression == &mixed ? "x&%#+ and an emoji" : "Cyrillic");
        StartCase(true);
        MapiDouble mapi(L"long");
        mapi.SetResult(3);
        ReportClick click = ClickReportLink([] { return false; }, *pExpression);

        EXPECT_EQ(ClipboardText(), ExpectedClipboard(*pExpression));
        std::wstring url = RecordedMailto(true), whole = ExpectedMailto(*pExpression);
        // Checks the test's own input: with a shorter report there would be nothing to cut and the
        // checks below would prove little.
        ASSERT_GT(whole.size(), 1000u);
        EXPECT_LE(url.size(), kMailtoLimit);
        EXPECT_GT(url.size(), 700u) << "the address is cut far below what fits";
        // What was handed over must be the literal beginning of the whole address, not a text that
        // was shortened first and encoded afterwards with another ending.
        EXPECT_EQ(whole.compare(0, url.size(), url), 0) << url;
        EXPECT_TRUE(EndsOnAWholeCharacter(url, whole)) << url.substr(url.size() > 20 ? url.size() - 20 : 0);
        ASSERT_TRUE(click.bBox);
        // Here startOnly takes the place of handedOver: the handler was given an address, but the
        // user still has to be told that it holds only part of the report.
        EXPECT_EQ(click.box.text, Texts().first + L"\n" + Texts().logon + L"\n\n" + Texts().onClipboard + L"\n" +
                                      Texts().startOnly);
    }
}

TEST_F(ReportLinkTest, ALineBreakInTheExpressionIsOneCrLfOnTheClipboardAndInTheAddress)
{
    // Holds the three kinds of line break: CR LF, a lone LF and a lone CR. Taking CR LF as two
    // breaks would put an empty line between a and b.
    const std::wstring expression = L"a\r\nb\nc\rd";
    StartCase(true);
    MapiDouble mapi(L"breaks");
    mapi.SetResult(3);
    ClickReportLink([] { return false; }, expression);
    std::wstring clipboard = ClipboardText();
    // The expected text is spelled out here as well, so the rule does not rest on
    // ExpectedClipboard alone, which would hide a mistake it shared with the DLL.
    EXPECT_NE(clipboard.find(L"\r\nExpression a\r\nb\r\nc\r\nd\r\n"), std::wstring::npos) << clipboard;
    EXPECT_EQ(clipboard, ExpectedClipboard(expression));
    std::wstring url = RecordedMailto(true);
    EXPECT_NE(url.find(L"%0D%0AExpression%20a%0D%0Ab%0D%0Ac%0D%0Ad%0D%0A"), std::wstring::npos) << url;
    EXPECT_EQ(url, ExpectedMailto(expression));
}

// ------------------------------------------------- SendMail's own boxes --

struct ResultCase {
    ULONG nMapi;
    // 1 for the results 0, 1 and 3, and 0 for the rest. Result 3 brings no box from SendMail,
    // although the report link answers the same result with a box of its own.
    int nReturn;
    const wchar_t *lpszRussian; // the second line; null: no box
    const wchar_t *lpszEnglish;
};

// Shared by the results without a text of their own: 7, 24, 26 and the one far outside the range.
const wchar_t kRussianOther[] = L"Почтовая программа сообщила о неизвестной ошибке";
const wchar_t kEnglishOther[] = L"The mail program reported an unknown error";

// Runs through 0 to 26 without a gap, then one value far above. The texts are compared letter for
// letter, so changing a single character in the DLL's wording fails its row.
const ResultCase kResults[] = {
    {0, 1, nullptr, nullptr},
    {1, 1, nullptr, nullptr},
    {2, 0, L"Ошибка вызова функции", L"The function call failed"},
    {3, 1, nullptr, nullptr},
    {4, 0, L"Нехватает места на диске", L"There is not enough space on the disk"},
    {5, 0, L"Не достаточно памати для выполнения данной операции", L"There is not enough memory for this operation"},
    {6, 0, L"Доступ запрещен", L"Access denied"},
    {7, 0, kRussianOther, kEnglishOther},
    {8, 0, L"Слишком много открытых сессий", L"Too many sessions are open"},
    {9, 0, L"Слишком много открытых файлов", L"Too many files are open"},
    {10, 0, L"Слишком много получателей сообщения", L"The message has too many recipients"},
    {11, 0, L"Присоедененный файл не найден", L"The attached file was not found"},
    {12, 0, L"Невозможно открыть присоедененный файл", L"The attached file cannot be opened"},
    {13, 0, L"Невозможно записать присоедененный файл", L"The attached file cannot be written"},
    {14, 0, L"Неизвестный получатель сообщения", L"The recipient of the message is unknown"},
    {15, 0, L"Указан неправильный тип получателя", L"The recipient type is not valid"},
    {16, 0, L"Сообщение отсутсвует", L"There is no message"},
    {17, 0, L"Не правильное сообщение", L"The message is not valid"},
    {18, 0, L"Слушком большой текст", L"The text is too large"},
    {19, 0, L"Неправильная сессия", L"The session is not valid"},
    {20, 0, L"Данный тип сообщения не поддерживается", L"This type of message is not supported"},
    {21, 0, L"Указано несколько одинаковых получателей сообщения", L"The same recipient is given more than once"},
    {22, 0, L"Данное сообшение уже используется", L"The message is already in use"},
    {23, 0, L"Ошибка сети", L"Network error"},
    {24, 0, kRussianOther, kEnglishOther},
    {25, 0, L"Неправильно указан получатель сообщения", L"The recipient of the message is not valid"},
    {26, 0, kRussianOther, kEnglishOther},
    {0x80004005, 0, kRussianOther, kEnglishOther},
};

TEST_F(ReportTest, SendMailTellsEveryMapiFailureInATwoLineBoxInTheUsersLanguageAndCountsTheRestAsSuccess)
{
    // Not cleared between the rows, because the last check counts the calls of the whole table.
    MapiDouble mapi(L"results");
    for (const ResultCase &c : kResults) {
        SCOPED_TRACE(c.nMapi);
        mapi.SetResult(c.nMapi);
        const wchar_t *lpszSecond = diagtest::RunsInRussian() ? c.lpszRussian : c.lpszEnglish;
        driver::DialogAnswerer answerer;
        // SendMail does not return while its box is open, so the answerer has to be running before
        // the call. Rows without a box start none.
        if (lpszSecond)
            answerer.Press(Texts().mailCaption.c_str(), IDOK).Start();
        EXPECT_EQ(SendMail(m_hwndHost, L"a@b", L"A", L"S", L"B", nullptr), c.nReturn);
        if (!lpszSecond) {
            EXPECT_EQ(driver::FindThreadDialog(GetCurrentThreadId(), nullptr), nullptr);
            continue;
        }
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, Texts().mailCaption);
        EXPECT_EQ(seen[0].text, Texts().first + L"\n" + lpszSecond);
        EXPECT_EQ(seen[0].hwndOwner, m_hwndHost);
        EXPECT_EQ(seen[0].buttonIds, std::vector<int>{IDOK});
        // An icon is looked up only when the box has one; a box without an icon then fails the
        // comparison as null.
        EXPECT_EQ(seen[0].hIcon ? driver::IconKind(seen[0].hIcon) : nullptr, IDI_HAND);
    }
    // SendMail itself never falls back: its callers decide.
    EXPECT_EQ(ClipboardText(), kUntouched);
    // The table includes 2 and 3, the results for which the report link does use the clipboard and
    // mailto:, so that step belongs to the link and not to SendMail.
    EXPECT_EQ(RecordedMailto(false), L"");
    EXPECT_EQ(mapi.Calls().size(), ARRAYSIZE(kResults));
}

// The header says the user is told of every failure: so are the arguments
// SendMail refuses before the mail program sees them.
TEST_F(ReportTest, SendMailTellsTheUserOfEveryArgumentItRefuses)
{
    MapiDouble mapi(L"refused");
    HWND hwndGone = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Leaves a handle value that no longer names a window, for the last row of the table.
    DestroyWindow(hwndGone);
    struct Case {
        const char *lpszWhat;
        HWND hwndParent;
        const wchar_t *lpszAddress, *lpszName, *lpszSubject;
        const std::wstring *pSecond;
        HWND hwndOwner; // of the box
    } cases[] = {
        {"no recipient address", m_hwndHost, nullptr, L"A", L"S", &Texts().badRecipient, m_hwndHost},
        {"no recipient name", m_hwndHost, L"a@b", nullptr, L"S", &Texts().badRecipient, m_hwndHost},
        {"no subject", m_hwndHost, L"a@b", L"A", nullptr, &Texts().badMessage, m_hwndHost},
        {"every argument null", nullptr, nullptr, nullptr, nullptr, &Texts().badRecipient, nullptr},
        {"an owner that is no window", hwndGone, L"a@b", L"A", L"S", &Texts().failure, nullptr},
    };
    // With every argument null the recipient is complained about, so it is checked before the
    // subject. For the destroyed parent the box has no owner, since a dead handle cannot own one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        driver::DialogAnswerer answerer;
        answerer.Press(Texts().mailCaption.c_str(), IDOK).Start(5000);
        EXPECT_EQ(SendMail(c.hwndParent, c.lpszAddress, c.lpszName, c.lpszSubject, L"B", nullptr), 0);
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, Texts().first + L"\n" + *c.pSecond);
        EXPECT_EQ(seen[0].hwndOwner, c.hwndOwner);
        EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_HAND);
    }
    // The double is in place only for this check: no row, not even the one with valid texts and a
    // dead parent, may reach the mail program.
    EXPECT_TRUE(mapi.Calls().empty());
}

} // namespace
