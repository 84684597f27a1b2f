// The fixture of the report tests (diag_report_fixture.h).
#include "diag_report_fixture.h"

#include "VkDiag.h"

#include <stdio.h>

namespace diagtest {

namespace {

// Control ids in VkDiag's assertion dialog, which have to match its template: ClickReportLink
// clicks the one and ends the dialog with the other.
const int IDC_IGNORE = 1002, IDC_LINK = 1003;

// This test program has no version resource.
const char kNoVersion[] = "(none)";

// Widens byte by byte, which is right for ASCII only.
std::wstring Wide(const std::string &text)
{
    return std::wstring(text.begin(), text.end());
}

std::wstring Body(const std::wstring &expression)
{
    return ReportBodyW(L"Editor.exe", expression, kNoVersion);
}

// Every line break (CR LF, a lone CR, a lone LF) as one CR LF.
std::wstring WithCrLf(const std::wstring &text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            out += L"\r\n";
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void SetValue(HKEY hRoot, const wchar_t *lpszKey, const wchar_t *lpszName, const std::wstring &value)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(hRoot, lpszKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr), ERROR_SUCCESS);
    // The size is in bytes and includes the terminating null, as REG_SZ data should.
    RegSetValueExW(hKey, lpszName, 0, REG_SZ, (const BYTE *)value.c_str(), (DWORD)((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(hKey);
}

const BoxTexts kEnglish = {
    L"An error occurred while sending the e-mail message",
    L"Could not log on to the mail system",
    L"The function call failed",
    L"No mail program on this computer takes e-mail from other programs (Simple MAPI)",
    L"The report is on the clipboard.",
    L"It has been handed to the program that opens mailto: links; check the message there and send it.",
    L"No program opens mailto: links: paste the report into an e-mail to " + Wide(VKDIAG_TEST_RECIPIENT) +
        L" and send it.",
    L"Only the start of the report fits into a mailto: link: the program that opens such links has that; "
    L"replace it there with the whole report from the clipboard and send it.",
    L"E-mail error",
    L"The recipient of the message is not valid",
    L"The message is not valid",
};

const BoxTexts kRussian = {
    L"Воэникла ошибка при отправке сообщения электронной почты",
    L"Не выполнен вход в систему почтовых сообщений",
    L"Ошибка вызова функции",
    L"На этом компьютере нет почтовой программы, принимающей письма от других программ (Simple MAPI)",
    L"Отчёт скопирован в буфер обмена.",
    L"Он передан программе, открывающей ссылки mailto:; проверьте письмо в ней и отправьте его.",
    L"Ссылки mailto: открыть нечем: вставьте отчёт в письмо на адрес " + Wide(VKDIAG_TEST_RECIPIENT) +
        L" и отправьте его.",
    L"В ссылку mailto: поместилось только начало отчёта, и программа, открывающая такие ссылки, получила его; "
    L"замените его там полным отчётом из буфера обмена и отправьте.",
    L"Ошибка электронной почты",
    L"Неправильно указан получатель сообщения",
    L"Не правильное сообщение",
};

} // namespace

const wchar_t ReportTest::kExpression[] = L"pDoc != NULL";

bool RunsInRussian()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
}

const BoxTexts &Texts()
{
    // Any language but Russian expects the English texts, so a German run does too.
    return RunsInRussian() ? kRussian : kEnglish;
}

void ReportTest::SetUp()
{
    // The program runs once per locale (LC_ALL), which sets the UI language.
    char szLocale[64] = "";
    GetEnvironmentVariableA("LC_ALL", szLocale, sizeof(szLocale));
    // Only the first two letters count: ru_RU.UTF-8 gives 0x0419, de_DE.UTF-8 gives 0x0407, and
    // anything else, an unset variable included, 0x0409.
    LANGID wExpected = strncmp(szLocale, "ru", 2) == 0 ? 0x0419 : strncmp(szLocale, "de", 2) == 0 ? 0x0407 : 0x0409;
    ASSERT_EQ(GetUserDefaultUILanguage(), wExpected) << szLocale;

    m_hwndHost = CreateHostWindow(L"report host");
    m_classesKey = L"VkDiagTestClasses" + std::to_wstring(GetCurrentProcessId());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, m_classesKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &m_hClasses, nullptr),
              ERROR_SUCCESS);
    // From here on HKEY_CLASSES_ROOT means the test's own key, in this process only, so a lookup
    // of mailto: finds just what StartCase has written.
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, m_hClasses), ERROR_SUCCESS);
    m_record = NewTempDir(L"mailto") + L"mailto.txt";
    SetEnvironmentVariableW(L"VKDIAG_MAILTO_RECORD", m_record.c_str());
    StartCase(false);
}

void ReportTest::TearDown()
{
    // Ends the redirection first, so that HKEY_CLASSES_ROOT no longer points to the key that is
    // closed and deleted next.
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    if (m_hClasses) {
        RegCloseKey(m_hClasses);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_classesKey.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, m_classesKey.c_str());
    }
    SetEnvironmentVariableW(L"VKDIAG_MAILTO_RECORD", nullptr);
    DeleteFileW(m_record.c_str());
    DestroyWindow(m_hwndHost);
}

void ReportTest::StartCase(bool bHandler)
{
    DeleteFileW(m_record.c_str());
    SetClipboardText(L"untouched");
    // Removes the handler an earlier case may have registered, so bHandler alone decides what
    // mailto: finds.
    RegDeleteTreeW(m_hClasses, L"mailto");
    if (!bHandler)
        return;
    SetValue(m_hClasses, L"mailto", nullptr, L"URL:MailTo Protocol");
    SetValue(m_hClasses, L"mailto", L"URL Protocol", L"");
    // The shell puts the URL in place of %1; the quotes around it keep it a single argument.
    SetValue(m_hClasses, L"mailto\\shell\\open\\command", nullptr,
             L"\"" + BinDir() + L"mailto_recorder.exe\" \"%1\"");
}

ReportClick ReportTest::ClickReportLink(const std::function<bool()> &handedOver, const std::wstring &expression)
{
    ReportClick click;
    DWORD dwThread = GetCurrentThreadId();
    driver::DialogAnswerer answerer;
    answerer
        .Then(L"Editor.exe - Assertion failed",
              [&](HWND hDlg) {
                  click.hDlg = hDlg;
                  PostMessageW(GetDlgItem(hDlg, IDC_LINK), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
                  HWND hBox = nullptr;
                  auto findBox = [&]() {
                      return (hBox = driver::FindThreadDialog(dwThread, L"Assertion failed", {hDlg})) != nullptr;
                  };
                  if (!WaitFor([&]() { return findBox() || handedOver(); }, 10000) || !hBox)
                      WaitFor(findBox, 500);
                  if (hBox) {
                      click.bBox = true;
                      Sleep(30);
                      click.box = driver::Describe(hBox);
                      driver::PressButton(hBox, IDOK);
                      WaitFor([&]() { return !IsWindow(hBox); });
                  }
                  GUITHREADINFO info = {};
                  info.cbSize = sizeof(info);
                  WaitFor([&]() { return GetGUIThreadInfo(dwThread, &info) && info.hwndActive == hDlg; }, 2000);
                  click.bEnabled = IsWindowEnabled(hDlg) != FALSE;
                  click.bActive = info.hwndActive == hDlg;
                  click.bFocusInside = info.hwndFocus == hDlg || IsChild(hDlg, info.hwndFocus);
                  driver::PressButton(hDlg, IDC_IGNORE);
              })
        .Start(20000);
    AdvancedAssert(L"Editor.exe", L"C:\\src\\doc.cpp", 12, L"LoadDocument", expression.c_str(), 0);
    answerer.Finish();
    return click;
}

std::wstring ReportTest::ClipboardText()
{
    std::wstring text;
    // The failure is returned as text, so the caller's comparison fails and shows the reason.
    if (!OpenClipboard(m_hwndHost))
        return L"(cannot open the clipboard)";
    HANDLE hData = GetClipboardData(CF_UNICODETEXT);
    // Without Unicode text on the clipboard p stays null and the result is empty. The handle
    // belongs to the clipboard, so it is unlocked but not freed.
    const wchar_t *p = hData ? (const wchar_t *)GlobalLock(hData) : nullptr;
    if (p) {
        text = p;
        GlobalUnlock(hData);
    }
    CloseClipboard();
    return text;
}

void ReportTest::SetClipboardText(const std::wstring &text)
{
    ASSERT_TRUE(OpenClipboard(m_hwndHost));
    EmptyClipboard();
    HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(hData), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(hData);
    // The system owns the memory after this, so it is not freed here; SetClipboardData requires it
    // to be allocated as GMEM_MOVEABLE.
    SetClipboardData(CF_UNICODETEXT, hData);
    CloseClipboard();
}

std::wstring ReportTest::RecordedMailto(bool bExpected)
{
    // The recorder is a separate process and may write later than the click returns. When nothing
    // is expected, the full 300 ms pass before the record is taken as absent.
    WaitFor([&]() { return GetFileAttributesW(m_record.c_str()) != INVALID_FILE_ATTRIBUTES; }, bExpected ? 5000 : 300);
    FILE *f = _wfopen(m_record.c_str(), L"rb");
    if (!f)
        return L"";
    std::wstring text;
    wchar_t buffer[1024];
    size_t n;
    // The record is read as raw wchar_t units, with no conversion.
    while ((n = fread(buffer, sizeof(wchar_t), ARRAYSIZE(buffer), f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

std::wstring ReportTest::ExpectedClipboard(const std::wstring &expression)
{
    return WithCrLf(L"To: " + Wide(VKDIAG_TEST_RECIPIENT) + L"\nSubject: Vorkam Error Report\n\n" + Body(expression));
}

std::wstring ReportTest::ExpectedMailto(const std::wstring &expression)
{
    // Percent-encoded UTF-8, the unreserved ASCII characters as they are.
    std::wstring body = WithCrLf(Body(expression));
    std::string utf8(body.size() * 4 + 1, 0);
    utf8.resize(WideCharToMultiByte(CP_UTF8, 0, body.c_str(), (int)body.size(), &utf8[0], (int)utf8.size(), nullptr,
                                    nullptr));
    std::wstring encoded;
    for (char ch : utf8) {
        if (isalnum((unsigned char)ch) && (unsigned char)ch < 0x80) {
            encoded += (wchar_t)ch;
        } else if (ch && strchr("-._~", ch)) {
            encoded += (wchar_t)ch;
        } else {
            wchar_t sz[8];
            swprintf(sz, ARRAYSIZE(sz), L"%%%02X", (unsigned char)ch);
            encoded += sz;
        }
    }
    return L"mailto:" + Wide(VKDIAG_TEST_RECIPIENT) + L"?subject=Vorkam%20Error%20Report&body=" + encoded;
}

} // namespace diagtest
