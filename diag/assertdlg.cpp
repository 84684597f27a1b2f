// AdvancedAssert and its dialog: the white banner, the failed assertion's
// text, Debug / Retry / Ignore / Help, and the "click here." link label that
// mails a report about the assertion to the author.
#include "diagcore.h"

#define VKDIAG_API
#include "VkDiag.h"

#include "resource.h"

#include <htmlhelp.h>
#include <strsafe.h>

AssertRecord AssertInfo = {};
int nAssertButton = 0;

namespace {

const WCHAR kAssertionFailed[] = L"Assertion failed";
const int kBannerHeight = 40;

HICON hBannerIcon = nullptr;

// The AdvancedAssert calls in progress, on every thread, newest first. Each
// node lives on its call's stack. Every dialog shows and mails its own
// call's record, which it is handed when it is created; AssertInfo only
// mirrors the newest open call for someone looking at the process in a
// debugger. When a call ends while others are still open (an assertion
// inside a dialog's loop, or one on another thread, ending in any order),
// the newest remaining call's record comes back, so AssertInfo never points
// at strings whose call is gone. The lock guards the list and AssertInfo.
OpenAssertion *pOpenAssertions = nullptr;
SRWLOCK lockAssertions = SRWLOCK_INIT;

struct AssertionLock {
    AssertionLock() { AcquireSRWLockExclusive(&lockAssertions); }
    ~AssertionLock() { ReleaseSRWLockExclusive(&lockAssertions); }
};

void OpenCall(OpenAssertion *pCall)
{
    AssertionLock lock;
    pCall->pNext = pOpenAssertions;
    pOpenAssertions = pCall;
    AssertInfo = pCall->info;
}

// Takes the call out of the list; the newest call still open, if any, is
// mirrored again. With none left the record keeps the last values.
void CloseCall(OpenAssertion *pCall)
{
    AssertionLock lock;
    for (OpenAssertion **pp = &pOpenAssertions; *pp; pp = &(*pp)->pNext) {
        if (*pp == pCall) {
            *pp = pCall->pNext;
            break;
        }
    }
    if (pOpenAssertions)
        AssertInfo = pOpenAssertions->info;
}

// The message: 1024 bytes, at most 511 characters.
const SIZE_T cbMessage = 1024;
const size_t kMessageChars = cbMessage / sizeof(WCHAR) - 1;

// The assertion's message in at most cchMessage characters (lpszOut holds
// kMessageChars and a terminator): the expression, then the file and the
// function names are shortened to fit, never the lines.
void FormatAssertMessage(const AssertRecord &info, size_t cchMessage, LPWSTR lpszOut)
{
    static const WCHAR kMessage[] = L"File: %s\nLine: %d\nFunction: %s\nExpression: %s\n";
    FormatString(lpszOut, (kMessageChars + 1) * sizeof(WCHAR), kMessage, L"", info.nLine, L"", L"");
    size_t cchFixed = lstrlenW(lpszOut);
    const LPCWSTR fields[] = {info.lpszExpression, info.lpszFile, info.lpszFunction};
    WCHAR szFields[ARRAYSIZE(fields)][kFieldChars];
    FitFields(fields, ARRAYSIZE(fields), cchMessage > cchFixed ? cchMessage - cchFixed : 0, szFields);
    FormatString(lpszOut, (cchMessage + 1) * sizeof(WCHAR), kMessage, szFields[1], info.nLine, szFields[2],
                 szFields[0]);
}

// The message as the static control shows it whole: shortened further
// until its lines, wrapped at the control's width, fit its height.
void SetMessageText(HWND hwndMessage, const AssertRecord &info)
{
    RECT rcControl;
    GetClientRect(hwndMessage, &rcControl);
    HDC hdc = GetDC(hwndMessage);
    HGDIOBJ hOldFont = SelectObject(hdc, (HGDIOBJ)SendMessageW(hwndMessage, WM_GETFONT, 0, 0));
    WCHAR szMessage[kMessageChars + 1];
    for (size_t cchMessage = kMessageChars;; cchMessage = cchMessage * 7 / 8) {
        FormatAssertMessage(info, cchMessage, szMessage);
        RECT rcText = {0, 0, rcControl.right, 0};
        DrawTextW(hdc, szMessage, -1, &rcText, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        if (rcText.bottom <= rcControl.bottom || cchMessage < 16)
            break;
    }
    SelectObject(hdc, hOldFont);
    ReleaseDC(hwndMessage, hdc);
    SetWindowTextW(hwndMessage, szMessage);
}

const WCHAR kHelpTopic[] = L"::/intro.htm";
const WCHAR kHelpFile[] = L"vkdiag.chm";

// "<folder of VkDiag.dll>\vkdiag.chm::/intro.htm": the help file is opened
// where the library lies, never looked up in the current folder.
bool GetHelpTopicPath(LPWSTR lpszOut, size_t cchOut)
{
    WCHAR szPath[1024];
    DWORD n = GetModuleFileNameW(hDllInstance, szPath, ARRAYSIZE(szPath));
    if (n == 0 || n >= ARRAYSIZE(szPath))
        return false;
    LPWSTR lpszName = szPath;
    for (LPWSTR p = szPath; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            lpszName = p + 1;
    *lpszName = 0;
    return SUCCEEDED(StringCchPrintfW(lpszOut, cchOut, L"%s%s%s", szPath, kHelpFile, kHelpTopic));
}

typedef HWND(WINAPI *LPHTMLHELPW)(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData);

// The HTML Help control, loaded from the system folder on first use and
// kept for the rest of the process: its windows may outlive the dialog.
LPHTMLHELPW GetHtmlHelp()
{
    static LPHTMLHELPW pfnHtmlHelp = nullptr;
    if (!pfnHtmlHelp) {
        HMODULE hHelp = LoadSystemLibrary(L"hhctrl.ocx");
        if (hHelp)
            pfnHtmlHelp = (LPHTMLHELPW)(void *)GetProcAddress(hHelp, "HtmlHelpW");
    }
    return pfnHtmlHelp;
}

void OnHelp(HWND hDlg)
{
    WCHAR szTopic[1100];
    HWND hwndHelp = nullptr;
    LPHTMLHELPW pfnHtmlHelp = GetHtmlHelp();
    if (pfnHtmlHelp && GetHelpTopicPath(szTopic, ARRAYSIZE(szTopic)))
        hwndHelp = pfnHtmlHelp(hDlg, szTopic, HH_DISPLAY_TOPIC, 0);
    if (!hwndHelp) {
        WCHAR szText[128];
        LoadDiagString(IDS_HELP_NOT_FOUND, szText, ARRAYSIZE(szText));
        MessageBoxW(hDlg, szText, kAssertionFailed, MB_OK | MB_ICONHAND | MB_TASKMODAL | MB_TOPMOST);
    }
}

BOOL OnInitDialog(HWND hDlg, LPARAM lParam)
{
    RECT rcClient;
    GetClientRect(hDlg, &rcClient);
    SetWindowPos(GetDlgItem(hDlg, IDC_ASSERT_BANNER), nullptr, 0, 0, rcClient.right - rcClient.left, kBannerHeight,
                 SWP_NOZORDER | SWP_SHOWWINDOW);

    // The label keeps nothing of the push button: no click notification,
    // no button frame, no focus rectangle.
    SetWindowLongPtrW(GetDlgItem(hDlg, IDC_ASSERT_LINK), GWLP_WNDPROC, (LONG_PTR)LinkLabelProc);

    // The dialog's own call, kept with it for the banner, the placement
    // and the report.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const OpenAssertion *pCall = (const OpenAssertion *)lParam;
    WCHAR szCaption[130];
    FormatString(szCaption, sizeof(szCaption), L"%s - %s", pCall->info.lpszModule, kAssertionFailed);
    SetWindowTextW(hDlg, szCaption);
    hBannerIcon = LoadIconW(nullptr, IDI_HAND);
    // The message shows the expression as written: "a && b" must not turn
    // into "a & b", nor "&x" into an underlined x.
    HWND hwndMessage = GetDlgItem(hDlg, IDC_ASSERT_MESSAGE);
    SetWindowLongW(hwndMessage, GWL_STYLE, GetWindowLongW(hwndMessage, GWL_STYLE) | SS_NOPREFIX);
    SetMessageText(hwndMessage, pCall->info);

    CenterDialog(hDlg);
    if (pCall->info.nHelp == -1)
        ShowWindow(GetDlgItem(hDlg, IDC_ASSERT_HELP), SW_HIDE);
    return TRUE; // the focus goes to the first tab stop, Debug
}

void EndWithButton(HWND hDlg, int nButton, INT_PTR nResult)
{
    nAssertButton = nButton;
    EndDialog(hDlg, nResult);
}

void OnCommand(HWND hDlg, DWORD dwCommand)
{
    // The whole word: only a button's plain click (or Esc) counts.
    switch (dwCommand) {
    case IDC_ASSERT_DEBUG:
        EndWithButton(hDlg, IDABORT, 1);
        break;
    case IDC_ASSERT_RETRY:
        EndWithButton(hDlg, IDRETRY, 0);
        break;
    case IDC_ASSERT_IGNORE:
        EndWithButton(hDlg, IDIGNORE, 0);
        break;
    case IDCANCEL:
        EndDialog(hDlg, 0);
        break;
    case IDC_ASSERT_HELP:
        OnHelp(hDlg);
        break;
    default:
        break;
    }
}

} // namespace

INT_PTR CALLBACK AssertDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        return OnInitDialog(hDlg, lParam);
    case WM_COMMAND:
        OnCommand(hDlg, (DWORD)wParam);
        return TRUE;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *pItem = (const DRAWITEMSTRUCT *)lParam;
        const OpenAssertion *pCall = DialogCall(hDlg);
        if (pItem && pCall && pItem->CtlID == IDC_ASSERT_BANNER && pItem->itemAction == ODA_DRAWENTIRE)
            DrawBanner(pItem->hDC, &pItem->rcItem, pCall->szBanner);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CenterDialog(HWND hDlg)
{
    RECT rcDialog;
    GetWindowRect(hDlg, &rcDialog);

    HDC hdc = GetDC(hDlg);
    int cxScreen = GetDeviceCaps(hdc, HORZRES);
    int cyScreen = GetDeviceCaps(hdc, VERTRES);
    ReleaseDC(hDlg, hdc);

    // Without an owner rectangle the dialog is centred on the screen.
    const OpenAssertion *pCall = DialogCall(hDlg);
    HWND hwndOwner = pCall ? pCall->info.hwndOwner : nullptr;
    RECT rcOwner;
    if (!hwndOwner || !GetWindowRect(hwndOwner, &rcOwner))
        SetRect(&rcOwner, 0, 0, cxScreen, cyScreen);

    POINT pt = CenteredPosition(rcOwner, rcDialog.right - rcDialog.left, rcDialog.bottom - rcDialog.top, cxScreen,
                                cyScreen);
    SetWindowPos(hDlg, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_FRAMECHANGED);
}

void DrawBanner(HDC hdc, const RECT *prc, LPCWSTR lpszBanner)
{
    HBRUSH hbrWhite = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(hdc, prc, hbrWhite);
    SetMapMode(hdc, MM_TEXT);
    SetBkMode(hdc, TRANSPARENT);
    DrawIcon(hdc, 16, 4, hBannerIcon);

    HGDIOBJ hOldFont = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    HFONT hFont = CreateFontW(-MulDiv(12, GetDeviceCaps(hdc, LOGPIXELSY), 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                              RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              VARIABLE_PITCH | FF_SWISS, L"Tahoma");
    SetBkColor(hdc, RGB(255, 255, 255));
    SetTextColor(hdc, RGB(200, 0, 64));
    SelectObject(hdc, hFont);
    TextOutW(hdc, 112, 4, lpszBanner, lstrlenW(lpszBanner));

    SelectObject(hdc, hOldFont);
    DeleteObject(hFont);
    DeleteObject(hbrWhite);
}

LRESULT CALLBACK LinkLabelProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        DrawLinkLabel(hdc);
        EndPaint(hwnd, &ps);
        return 1;
    }
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(hDllInstance, MAKEINTRESOURCEW(IDCUR_HAND)));
        return 1;
    case WM_LBUTTONUP:
        SendErrorReport(hwnd);
        return 1;
    default:
        return DefWindowProcW(hwnd, uMsg, wParam, lParam);
    }
}

void DrawLinkLabel(HDC hdc)
{
    static const WCHAR szLink[] = L"click here.";
    HFONT hFont = CreateFontW(14, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Arial Cyr");
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(hdc, RGB(0, 0, 255));
    // The font is selected out again before it is deleted: a font still
    // selected into the paint DC would not be freed.
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    TextOutW(hdc, 0, 0, szLink, ARRAYSIZE(szLink) - 1);
    SelectObject(hdc, hOldFont);
    DeleteObject(hFont);
}

const OpenAssertion *DialogCall(HWND hDlg)
{
    return (const OpenAssertion *)GetWindowLongPtrW(hDlg, DWLP_USER);
}

INT_PTR ShowAssertDialog(OpenAssertion *pCall, LPCWSTR lpszMessage, HWND hwndOwner)
{
    pCall->info.lpszMessage = lpszMessage;
    pCall->info.hwndOwner = hwndOwner;
    OpenCall(pCall);
    INT_PTR nResult =
        DialogBoxParamW(hDllInstance, MAKEINTRESOURCEW(IDD_ASSERT), hwndOwner, AssertDlgProc, (LPARAM)pCall);
    if (nResult == -1) {
        WCHAR szText[130];
        FormatString(szText, sizeof(szText), L"DialogBox failed. GetLastError returns %d\n", (int)GetLastError());
        OutputDebugStringW(szText);
    }
    CloseCall(pCall);
    return nResult;
}

extern "C" int __cdecl AdvancedAssert(const wchar_t *lpszModule, const wchar_t *lpszFile, int nLine,
                                      const wchar_t *lpszFunction, const wchar_t *lpszExpression, int nHelp)
{
    LPWSTR lpszMessage = (LPWSTR)HeapAlloc(GetProcessHeap(), 0, cbMessage);
    if (!lpszMessage) {
        OutputDebugStringW(L"Out of memory in AdvancedAssert() call\n");
        return 0;
    }
    HWND hwndOwner = ChooseOwnerWindow();

    OpenAssertion call = {};
    call.info.lpszModule = lpszModule;
    call.info.lpszFile = lpszFile;
    call.info.nLine = nLine;
    call.info.lpszFunction = lpszFunction;
    call.info.lpszExpression = lpszExpression;
    call.info.nHelp = nHelp;
    FormatAssertMessage(call.info, kMessageChars, lpszMessage);
    // 260 bytes, as the caption: at most 129 characters.
    FormatString(call.szBanner, 260, L"Assertion failed in module %s", lpszModule);
    call.dwThreadId = GetCurrentThreadId();

    MessageBeep(MB_ICONHAND);
    INT_PTR nResult;
    {
        HeldQuit quit;
        nResult = ShowAssertDialog(&call, lpszMessage, hwndOwner);
    }
    HeapFree(GetProcessHeap(), 0, lpszMessage);
    return (int)nResult;
}
