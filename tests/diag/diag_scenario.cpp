// A host that makes one call into VkDiag.dll and exits with its result, for
// the tests that watch its debugger output from outside (debug_runner) or
// start it from a path the test chose. The test answers any box the call
// shows from outside, through the child's main thread.
//
//   diag_scenario modulename <expected base name>
//       0 when GetModuleName returned null, 1 when it returned the expected
//       name at the same address twice, 2 otherwise
//   diag_scenario simple                 SimpleAssert's result
//   diag_scenario advanced               AdvancedAssert's result
//   diag_scenario advanced-refused       AdvancedAssert while dialog creation is refused
//   diag_scenario sendmail <case>        SendMail's result; case is one of
//       full, nullname, nulladdress, nullsubject, nullparent, goneparent
//   diag_scenario bystander [hung]       another program: shows a window
//       "Bystander" at the screen's top left and answers its messages; hung,
//       it stops answering them for 30 s once the window shows
// The results of simple and sendmail have 100 added for every dialog or box
// that was created on the way.
#include "VkDiag.h"

#include <string>

namespace {

const DWORD kRefusedError = 1234;

// Dialogs (message boxes included) created on this thread.
int g_nDialogs = 0;

bool IsDialogClass(LPCWSTR lpszClass)
{
    return lpszClass == MAKEINTATOM(32770) || (!IS_INTRESOURCE(lpszClass) && wcscmp(lpszClass, L"#32770") == 0);
}

LRESULT CALLBACK CountDialogsProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND && IsDialogClass(((const CBT_CREATEWNDW *)lParam)->lpcs->lpszClass))
        ++g_nDialogs;
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK RefuseDialogsProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND) {
        if (IsDialogClass(((const CBT_CREATEWNDW *)lParam)->lpcs->lpszClass)) {
            SetLastError(kRefusedError);
            return 1;
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

int ModuleName(const wchar_t *lpszExpected)
{
    const wchar_t *p1 = GetModuleName();
    if (!p1)
        return 0;
    std::wstring first = p1;
    const wchar_t *p2 = GetModuleName();
    return p1 == p2 && first == lpszExpected ? 1 : 2;
}

int Simple()
{
    int nResult = SimpleAssert(L"scenario.cpp", 7, L"bFailed");
    return nResult + 100 * g_nDialogs;
}

int AdvancedRefused()
{
    HHOOK hHook = SetWindowsHookExW(WH_CBT, RefuseDialogsProc, nullptr, GetCurrentThreadId());
    int nResult = AdvancedAssert(L"scenario.exe", L"scenario.cpp", 9, L"main", L"bFailed", 0);
    UnhookWindowsHookEx(hHook);
    return nResult;
}

int Mail(const std::wstring &kind)
{
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"scenario parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
    int nResult = -1;
    if (kind == L"full")
        nResult = SendMail(hwnd, L"a@b.example", L"A", L"Subject", L"Body", L"C:\\x\\y.txt");
    else if (kind == L"nullname")
        nResult = SendMail(hwnd, L"a@b.example", nullptr, L"Subject", L"Body", L"C:\\x\\y.txt");
    else if (kind == L"nulladdress")
        nResult = SendMail(hwnd, nullptr, L"A", L"Subject", L"Body", nullptr);
    else if (kind == L"nullsubject")
        nResult = SendMail(hwnd, L"a@b.example", L"A", nullptr, L"Body", nullptr);
    else if (kind == L"nullparent")
        nResult = SendMail(nullptr, L"a@b.example", L"A", L"Subject", nullptr, nullptr);
    else if (kind == L"goneparent") {
        DestroyWindow(hwnd);
        nResult = SendMail(hwnd, L"a@b.example", L"A", L"Subject", nullptr, nullptr);
    }
    DestroyWindow(hwnd);
    return nResult + 100 * g_nDialogs;
}

int Bystander(bool bHung)
{
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"Bystander", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    if (!hwnd)
        return 1;
    DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < 60000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (bHung && GetTickCount() - dwStart > 200) {
            Sleep(30000);
            break;
        }
        Sleep(10);
    }
    DestroyWindow(hwnd);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    SetWindowsHookExW(WH_CBT, CountDialogsProc, nullptr, GetCurrentThreadId());
    std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"modulename" && argc > 2)
        return ModuleName(argv[2]);
    if (mode == L"simple")
        return Simple();
    if (mode == L"advanced")
        return AdvancedAssert(L"Scenario", L"scenario.cpp", 9, L"main", L"bFailed", 0);
    if (mode == L"advanced-refused")
        return AdvancedRefused();
    if (mode == L"sendmail" && argc > 2)
        return Mail(argv[2]);
    if (mode == L"bystander")
        return Bystander(argc > 2 && std::wstring(argv[2]) == L"hung");
    return 99;
}
