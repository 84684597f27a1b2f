// Reads the state of a running Vorkam.exe for the end-to-end scripts and
// prints it as UTF-8: vkprobe <what>, where what is one of
//   title     the main window's title
//   edit      the document's text, CR and LF written as \r and \n
//   status0   the message pane of the status bar
//   status1   the caret pane, status2 to status4 the zoom, line-break and
//             encoding panes
//   modified  1 when the edit control's modified flag is set, else 0
//   wrap      1 when the edit control wraps (no horizontal scroll bar)
//   selection start and end of the selection
//   point N   screen coordinates of the top left corner of character N
//   rect      the main window's rectangle on the screen: x y width height
//   child N   the rectangle of child window N on the screen, x y width
//             height, and 1 when it is visible, else 0
//   visible N 1 when child window N is visible, else 0
//   enabled   1 when the main window takes input (no modal box over it)
//   item C N  text of control N of the top-level window titled C
//   close     posts WM_CLOSE to the main window, as End task does
//   text T    the document's text in the editor window titled T, escaped
//             as for edit
//   windows   how many editor windows there are
//   kill T    ends the process of the editor window titled T at once
//             (TerminateProcess: it gets no chance to clean up)
//   move T X Y  moves the editor window titled T to X, Y on the screen (two
//             editors started with the same settings lie on each other)
//   close T   posts WM_CLOSE to the editor window titled T
// Exit code 2 when no editor window exists.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "probe_support.h"

namespace {

using probe::Escaped;
using probe::Print;
using probe::WindowText;

// SB_GETTEXTW writes into the status bar's own process: the buffer is
// allocated there and read back.
std::wstring StatusPane(HWND hwndStatus, int nPane)
{
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hwndStatus, &dwProcessId);
    HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwProcessId);
    if (!hProcess)
        return L"<cannot open the process>";
    const SIZE_T cb = 1024 * sizeof(wchar_t);
    void *pRemote = VirtualAllocEx(hProcess, nullptr, cb, MEM_COMMIT, PAGE_READWRITE);
    std::wstring text;
    if (pRemote) {
        SendMessageW(hwndStatus, SB_GETTEXTW, nPane, (LPARAM)pRemote);
        wchar_t szText[1024] = L"";
        SIZE_T cbRead = 0;
        ReadProcessMemory(hProcess, pRemote, szText, cb - sizeof(wchar_t), &cbRead);
        szText[1023] = L'\0';
        text = szText;
        VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    }
    CloseHandle(hProcess);
    return text;
}

} // namespace

struct WindowCount {
    int n;
};

BOOL CALLBACK CountEditorsProc(HWND hwnd, LPARAM lParam)
{
    wchar_t szClass[64] = L"";
    GetClassNameW(hwnd, szClass, 64);
    if (lstrcmpW(szClass, L"VorkamWndClass") == 0)
        ++((WindowCount *)lParam)->n;
    return TRUE;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 1;
    if (lstrcmpW(argv[1], L"windows") == 0) {
        WindowCount count = {0};
        EnumWindows(CountEditorsProc, (LPARAM)&count);
        Print(std::to_wstring(count.n));
        return 0;
    }
    if ((lstrcmpW(argv[1], L"move") == 0 && argc > 4) || (lstrcmpW(argv[1], L"close") == 0 && argc > 2)) {
        HWND hwnd = FindWindowW(L"VorkamWndClass", argv[2]);
        if (!hwnd)
            return 2;
        if (argv[1][0] == L'c')
            return PostMessageW(hwnd, WM_CLOSE, 0, 0) ? 0 : 3;
        return SetWindowPos(hwnd, nullptr, _wtoi(argv[3]), _wtoi(argv[4]), 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
                   ? 0
                   : 3;
    }
    if ((lstrcmpW(argv[1], L"text") == 0 || lstrcmpW(argv[1], L"kill") == 0) && argc > 2) {
        HWND hwnd = FindWindowW(L"VorkamWndClass", argv[2]);
        if (!hwnd)
            return 2;
        if (argv[1][0] == L't') {
            Print(Escaped(WindowText(GetDlgItem(hwnd, 1))));
            return 0;
        }
        DWORD dwProcessId = 0;
        GetWindowThreadProcessId(hwnd, &dwProcessId);
        HANDLE hProcess = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwProcessId);
        if (!hProcess || !TerminateProcess(hProcess, 1))
            return 3;
        WaitForSingleObject(hProcess, 10000);
        CloseHandle(hProcess);
        return 0;
    }
    HWND hwndMain = FindWindowW(L"VorkamWndClass", nullptr);
    if (!hwndMain)
        return 2;
    HWND hwndEdit = GetDlgItem(hwndMain, 1);
    HWND hwndStatus = GetDlgItem(hwndMain, 2);
    std::wstring what = argv[1];
    if (what == L"title")
        Print(WindowText(hwndMain));
    else if (what == L"edit")
        Print(Escaped(WindowText(hwndEdit)));
    else if (what.size() == 7 && what.compare(0, 6, L"status") == 0 && what[6] >= L'0' && what[6] <= L'4')
        Print(StatusPane(hwndStatus, what[6] - L'0'));
    else if (what == L"modified")
        Print(SendMessageW(hwndEdit, EM_GETMODIFY, 0, 0) ? L"1" : L"0");
    else if (what == L"wrap")
        Print(GetWindowLongW(hwndEdit, GWL_STYLE) & WS_HSCROLL ? L"0" : L"1");
    else if (what == L"selection") {
        // The packed result: enough for the short texts of the scripts.
        LRESULT n = SendMessageW(hwndEdit, EM_GETSEL, 0, 0);
        Print(std::to_wstring(LOWORD(n)) + L" " + std::to_wstring(HIWORD(n)));
    } else if (what == L"point" && argc > 2) {
        LRESULT n = SendMessageW(hwndEdit, EM_POSFROMCHAR, (WPARAM)_wtoi(argv[2]), 0);
        POINT pt = {(short)LOWORD(n), (short)HIWORD(n)};
        ClientToScreen(hwndEdit, &pt);
        Print(std::to_wstring(pt.x) + L" " + std::to_wstring(pt.y));
    } else if (what == L"rect") {
        RECT rc = {};
        GetWindowRect(hwndMain, &rc);
        Print(std::to_wstring(rc.left) + L" " + std::to_wstring(rc.top) + L" " + std::to_wstring(rc.right - rc.left) +
              L" " + std::to_wstring(rc.bottom - rc.top));
    } else if (what == L"child" && argc > 2) {
        HWND hwndChild = GetDlgItem(hwndMain, _wtoi(argv[2]));
        if (!hwndChild)
            return 3;
        RECT rc = {};
        GetWindowRect(hwndChild, &rc);
        Print(std::to_wstring(rc.left) + L" " + std::to_wstring(rc.top) + L" " + std::to_wstring(rc.right - rc.left) +
              L" " + std::to_wstring(rc.bottom - rc.top) + L" " + (IsWindowVisible(hwndChild) ? L"1" : L"0"));
    } else if (what == L"visible" && argc > 2) {
        Print(IsWindowVisible(GetDlgItem(hwndMain, _wtoi(argv[2]))) ? L"1" : L"0");
    } else if (what == L"enabled")
        Print(IsWindowEnabled(hwndMain) ? L"1" : L"0");
    else if (what == L"close")
        PostMessageW(hwndMain, WM_CLOSE, 0, 0);
    else if (what == L"item" && argc > 3) {
        HWND hwnd = FindWindowW(nullptr, argv[2]);
        if (!hwnd)
            return 2;
        Print(Escaped(WindowText(GetDlgItem(hwnd, _wtoi(argv[3])))));
    } else
        return 1;
    return 0;
}
