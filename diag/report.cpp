// The error report behind the assertion dialog's "click here." link: its
// text, which names the assertion, the host program, VkDiag, Windows and the
// thread, and its way to the author. It is handed to the mail program as
// SendMail hands a message. When no mail program takes it (there is none,
// its log-on failed, or it failed), the report is put on the clipboard and
// handed to the shell as a mailto: address, and one box, owned by the
// dialog, tells the user what happened and where the report is. A user who
// cancels the mail program's compose window is not asked again.
#include "diagcore.h"

#include "resource.h"
#include "simplemapi.h"
#include "vkdiag_config.h"

#include <shellapi.h>
#include <shlwapi.h>

namespace {

// Where error reports go; set at build time (VKDIAG_REPORT_RECIPIENT).
const char szReportRecipient[] = VKDIAG_REPORT_RECIPIENT;
static_assert(sizeof(szReportRecipient) <= 128, "the report recipient holds at most 127 characters");

const WCHAR kReportSubject[] = L"Vorkam Error Report";
const WCHAR kPlaceholder[] = L"<Type your message here...>";
const WCHAR kAssertionFailed[] = L"Assertion failed";

// The body: 1024 bytes, at most 511 characters. The lines about the host
// and the system take at most kInfoChars of them, so that the assertion's
// own lines always keep some room.
const SIZE_T cbBody = 1024;
const size_t kInfoChars = 300;

// The report as the clipboard and the last box hold it: "To:" and
// "Subject:" lines, an empty line, the body with CR LF line breaks.
const size_t kReportChars = 1400;

const int kPathChars = 1024;

// "a.b.c.d" from the file's version resource; false when it has none.
bool GetFileVersionText(LPCWSTR lpszPath, LPWSTR lpszOut, size_t cbOut)
{
    DWORD dwHandle = 0;
    DWORD cb = GetFileVersionInfoSizeW(lpszPath, &dwHandle);
    if (cb == 0)
        return false;
    void *pData = HeapAlloc(GetProcessHeap(), 0, cb);
    if (!pData)
        return false;
    VS_FIXEDFILEINFO *pFixed = nullptr;
    UINT cbFixed = 0;
    bool bFound = GetFileVersionInfoW(lpszPath, 0, cb, pData) &&
                  VerQueryValueW(pData, L"\\", (void **)&pFixed, &cbFixed) && pFixed &&
                  cbFixed >= sizeof(VS_FIXEDFILEINFO);
    if (bFound)
        FormatString(lpszOut, cbOut, L"%d.%d.%d.%d", HIWORD(pFixed->dwFileVersionMS), LOWORD(pFixed->dwFileVersionMS),
                     HIWORD(pFixed->dwFileVersionLS), LOWORD(pFixed->dwFileVersionLS));
    HeapFree(GetProcessHeap(), 0, pData);
    return bFound;
}

// The version of the system as it is, whatever compatibility settings make
// GetVersionEx report to the host.
void GetWindowsVersion(RTL_OSVERSIONINFOW *pVersion)
{
    typedef LONG(WINAPI * LPRTLGETVERSION)(RTL_OSVERSIONINFOW *);
    ZeroMemory(pVersion, sizeof(*pVersion));
    pVersion->dwOSVersionInfoSize = sizeof(*pVersion);
    HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
    LPRTLGETVERSION pfnGetVersion = hNtdll ? (LPRTLGETVERSION)(void *)GetProcAddress(hNtdll, "RtlGetVersion") : nullptr;
    if (pfnGetVersion)
        pfnGetVersion(pVersion);
}

// The lines after the assertion's, each ending in a line break: the host
// program's file name and version, VkDiag's version, Windows's version and
// the id of the thread that failed the assertion; kInfoChars characters at
// most. A file name too long for them is shortened, never the lines.
void FormatInfoLines(DWORD dwThreadId, LPWSTR lpszOut)
{
    WCHAR szPath[kPathChars];
    WCHAR szHost[kFileNameChars] = L"(unknown)";
    WCHAR szHostVersion[32] = L"(none)";
    DWORD n = GetModuleFileNameW(nullptr, szPath, ARRAYSIZE(szPath));
    if (n > 0 && n < ARRAYSIZE(szPath)) {
        GetFileName(szPath, szHost);
        GetFileVersionText(szPath, szHostVersion, sizeof(szHostVersion));
    }
    WCHAR szDiagVersion[32] = L"(none)";
    n = GetModuleFileNameW(hDllInstance, szPath, ARRAYSIZE(szPath));
    if (n > 0 && n < ARRAYSIZE(szPath))
        GetFileVersionText(szPath, szDiagVersion, sizeof(szDiagVersion));
    RTL_OSVERSIONINFOW os;
    GetWindowsVersion(&os);
    bool bServicePack = os.szCSDVersion[0] != 0;
    // At most 47 + 178 + 18 characters: the program's line keeps room.
    WCHAR szRest[kInfoChars + 1];
    FormatString(szRest, sizeof(szRest), L"VkDiag version %s\nWindows version %d.%d.%d%s%s\nThread %d\n", szDiagVersion,
                 (int)os.dwMajorVersion, (int)os.dwMinorVersion, (int)os.dwBuildNumber, bServicePack ? L" " : L"",
                 os.szCSDVersion, (int)dwThreadId);
    static const WCHAR kProgramLine[] = L"Program %s, version %s\n%s";
    size_t cchFixed = (ARRAYSIZE(kProgramLine) - 1 - 6) + lstrlenW(szHostVersion) + lstrlenW(szRest);
    WCHAR szName[kFileNameChars];
    ShortenText(szHost, cchFixed < kInfoChars ? kInfoChars - cchFixed : 0, szName);
    FormatString(lpszOut, (kInfoChars + 1) * sizeof(WCHAR), kProgramLine, szName, szHostVersion, szRest);
}

// The body of the report on the call's assertion. The placeholder line for
// the user's words stays last: a body too long is cut in the assertion's
// lines, from the end of the expression on, on a whole character.
void ComposeReport(const OpenAssertion *pCall, LPWSTR lpszBody)
{
    WCHAR szInfo[kInfoChars + 1];
    FormatInfoLines(pCall->dwThreadId, szInfo);
    size_t cchBody = cbBody / sizeof(WCHAR) - 1;
    size_t cchTail = 1 + lstrlenW(szInfo) + (ARRAYSIZE(kPlaceholder) - 1);
    size_t cchHead = cchBody - cchTail;

    const AssertRecord &info = pCall->info;
    FormatString(lpszBody, (cchHead + 1) * sizeof(WCHAR),
                 L"Dear author!\nWe get an assertion in module %s\nFile %s\nLine %d\nAt function %s\nExpression %s",
                 info.lpszModule, info.lpszFile, info.nLine, info.lpszFunction, info.lpszExpression);
    size_t cchHeadUsed = lstrlenW(lpszBody);
    FormatString(lpszBody + cchHeadUsed, cbBody - cchHeadUsed * sizeof(WCHAR), L"\n%s%s", szInfo, kPlaceholder);
}

// Appends lpszText with each line break (CR LF, a lone CR, a lone LF) as
// CR LF, cut to the buffer.
void AppendWithCrLf(LPWSTR lpszOut, size_t cchOut, size_t *pnLength, LPCWSTR lpszText)
{
    for (LPCWSTR p = lpszText; *p; ++p) {
        bool bBreak = *p == L'\r' || *p == L'\n';
        if (*pnLength + (bBreak ? 2 : 1) >= cchOut)
            break;
        if (bBreak) {
            lpszOut[(*pnLength)++] = L'\r';
            lpszOut[(*pnLength)++] = L'\n';
            if (p[0] == L'\r' && p[1] == L'\n')
                ++p;
        } else {
            lpszOut[(*pnLength)++] = *p;
        }
    }
    lpszOut[*pnLength] = 0;
}

void FormatClipboardReport(LPCWSTR lpszAddress, LPCWSTR lpszBody, LPWSTR lpszOut, size_t cchOut)
{
    WCHAR szHeader[300];
    FormatString(szHeader, sizeof(szHeader), L"To: %s\nSubject: %s\n\n", lpszAddress, kReportSubject);
    size_t n = 0;
    lpszOut[0] = 0;
    AppendWithCrLf(lpszOut, cchOut, &n, szHeader);
    AppendWithCrLf(lpszOut, cchOut, &n, lpszBody);
}

bool CopyToClipboard(HWND hwndOwner, LPCWSTR lpszText)
{
    SIZE_T cb = (lstrlenW(lpszText) + 1) * sizeof(WCHAR);
    HGLOBAL hText = GlobalAlloc(GMEM_MOVEABLE, cb);
    if (!hText)
        return false;
    void *pText = GlobalLock(hText);
    if (!pText) {
        GlobalFree(hText);
        return false;
    }
    CopyMemory(pText, lpszText, cb);
    GlobalUnlock(hText);
    // Another program may hold the clipboard for a moment.
    bool bOpen = false;
    for (int nTry = 0; nTry < 10 && !bOpen; ++nTry) {
        bOpen = OpenClipboard(hwndOwner) != FALSE;
        if (!bOpen)
            Sleep(20);
    }
    if (!bOpen) {
        GlobalFree(hText);
        return false;
    }
    bool bSet = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, hText);
    CloseClipboard();
    if (!bSet)
        GlobalFree(hText); // the clipboard owns it only once it took it
    return bSet;
}

// Wine 8's shell hands a program a command line of at most about 1,020
// characters, the address in place of the command's %1: a longer one
// reaches the program empty.
const size_t kCommandChars = 1000;

// Characters, terminator included, that the mailto: address may have for
// the program registered to open such addresses.
size_t MailtoRoom()
{
    WCHAR szCommand[1024];
    DWORD cch = ARRAYSIZE(szCommand);
    if (AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND, L"mailto", L"open", szCommand, &cch) != S_OK)
        return kMailtoChars;
    size_t cchOthers = lstrlenW(szCommand);
    cchOthers = cchOthers > 2 ? cchOthers - 2 : 0;
    if (cchOthers + kMailtoChars <= kCommandChars)
        return kMailtoChars;
    return cchOthers < kCommandChars ? kCommandChars - cchOthers : 1;
}

enum MailtoResult { kMailtoNotOpened, kMailtoWhole, kMailtoStart };

// Hands the mailto: address to whatever program the shell opens such
// addresses with: not at all when there is none or it could not be
// started, else with the whole report or, when it does not fit into the
// address, its start. The shell shows no error box of its own: ours tells
// the user.
MailtoResult OpenMailto(HWND hwndOwner, LPCWSTR lpszAddress, LPCWSTR lpszBody)
{
    WCHAR szUrl[kMailtoChars];
    bool bWhole = false;
    if (!BuildMailtoUrl(lpszAddress, kReportSubject, lpszBody, szUrl, MailtoRoom(), &bWhole))
        return kMailtoNotOpened;
    SHELLEXECUTEINFOW sei = {};
    sei.cbSize = sizeof(sei);
    sei.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    sei.hwnd = hwndOwner;
    sei.lpVerb = L"open";
    sei.lpFile = szUrl;
    sei.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&sei))
        return kMailtoNotOpened;
    return bWhole ? kMailtoWhole : kMailtoStart;
}

// The box's line that says where the report is.
UINT WhereTextId(bool bClipboard, MailtoResult mailto)
{
    switch (mailto) {
    case kMailtoWhole:
        return IDS_REPORT_MAILTO;
    case kMailtoStart:
        return bClipboard ? IDS_REPORT_MAILTO_START : IDS_REPORT_MAILTO_START_SHOWN;
    default:
        return bClipboard ? IDS_REPORT_PASTE : IDS_REPORT_SHOWN;
    }
}

// The report went to no mail program: it goes to the clipboard and to the
// mailto: handler, and one box says why and where it is. When neither holds
// all of it, the box shows the whole report.
void DeliverWithoutMailProgram(HWND hDlg, UINT idReason, LPCWSTR lpszAddress, LPCWSTR lpszBody)
{
    WCHAR szReport[kReportChars];
    FormatClipboardReport(lpszAddress, lpszBody, szReport, ARRAYSIZE(szReport));
    bool bClipboard = CopyToClipboard(hDlg, szReport);
    MailtoResult mailto = OpenMailto(hDlg, lpszAddress, lpszBody);

    WCHAR szFirst[128], szReason[128], szClipboard[128], szFormat[256], szWhere[400];
    LoadDiagString(IDS_MAIL_ERROR, szFirst, ARRAYSIZE(szFirst));
    LoadDiagString(idReason, szReason, ARRAYSIZE(szReason));
    LoadDiagString(bClipboard ? IDS_REPORT_ON_CLIPBOARD : IDS_REPORT_NO_CLIPBOARD, szClipboard,
                   ARRAYSIZE(szClipboard));
    bool bShowReport = !bClipboard && mailto != kMailtoWhole;
    LoadDiagString(WhereTextId(bClipboard, mailto), szFormat, ARRAYSIZE(szFormat));
    FormatString(szWhere, sizeof(szWhere), szFormat, lpszAddress);

    WCHAR szText[kReportChars + 800];
    FormatString(szText, sizeof(szText), L"%s\n%s\n\n%s\n%s%s%s", szFirst, szReason, szClipboard, szWhere,
                 bShowReport ? L"\n\n" : L"", bShowReport ? szReport : L"");
    MessageBoxW(hDlg, szText, kAssertionFailed, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_TOPMOST);
}

// Why the mail program did not take the report, as the box's second line.
UINT ReasonTextId(const MailOutcome &outcome)
{
    if (!outcome.bCalled)
        return outcome.idStopped ? outcome.idStopped : IDS_MAPI_OTHER_ERROR;
    if (outcome.nResult == MAPI_E_LOGON_FAILURE)
        return IDS_MAPI_LOGON_FAILURE;
    return FailureTextId(outcome.nResult);
}

} // namespace

int SendErrorReport(HWND hwndLabel)
{
    LPWSTR lpszBody = (LPWSTR)HeapAlloc(GetProcessHeap(), 0, cbBody);
    if (!lpszBody)
        return 0;
    // The assertion of the dialog whose label was clicked, whatever other
    // dialogs are open on this or other threads.
    HWND hDlg = GetParent(hwndLabel);
    const OpenAssertion *pCall = DialogCall(hDlg);
    if (!pCall) {
        HeapFree(GetProcessHeap(), 0, lpszBody);
        return 0;
    }
    ComposeReport(pCall, lpszBody);

    WCHAR szAddress[260] = L"";
    WCHAR szName[260] = L"";
    MultiByteToWideChar(CP_ACP, 0, szReportRecipient, -1, szAddress, ARRAYSIZE(szAddress));
    MultiByteToWideChar(CP_ACP, 0, szReportRecipient, -1, szName, ARRAYSIZE(szName));

    MailOutcome outcome = HandToMailProgram(hwndLabel, szAddress, szName, kReportSubject, lpszBody, L"");
    bool bTaken = outcome.bCalled && (outcome.nResult == SUCCESS_SUCCESS || outcome.nResult == MAPI_USER_ABORT);
    if (!bTaken)
        DeliverWithoutMailProgram(hDlg, ReasonTextId(outcome), szAddress, lpszBody);
    HeapFree(GetProcessHeap(), 0, lpszBody);
    return bTaken ? 1 : 0;
}
