// Reads the state of a host program's VkDiag windows for the end-to-end
// scripts and prints it as UTF-8: vkdiagprobe <what>, where what is one of
//   item C N      text of control N of the top-level window titled C, CR and
//                 LF written as \r and \n
//   itemrect C N  the screen rectangle of that control: x y width height
//   enabled C     1 when the window titled C takes input, else 0
//   foreground    the title of the foreground window
//   clipboard     the clipboard's Unicode text, CR and LF written as \r and \n
// Exit code 2 when no such window or control exists.
#include <windows.h>

#include <string>

#include "probe_support.h"

namespace {

using probe::Escaped;
using probe::Print;
using probe::WindowText;

std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"<cannot open the clipboard>";
    HANDLE hData = GetClipboardData(CF_UNICODETEXT);
    const wchar_t *p = hData ? (const wchar_t *)GlobalLock(hData) : nullptr;
    if (p) {
        text = p;
        GlobalUnlock(hData);
    }
    CloseClipboard();
    return text;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 1;
    std::wstring what = argv[1];
    if (what == L"foreground") {
        Print(WindowText(GetForegroundWindow()));
        return 0;
    }
    if (what == L"clipboard") {
        Print(Escaped(ClipboardText()));
        return 0;
    }
    if (argc < 3)
        return 1;
    HWND hwnd = FindWindowW(nullptr, argv[2]);
    if (!hwnd)
        return 2;
    if (what == L"enabled") {
        Print(IsWindowEnabled(hwnd) ? L"1" : L"0");
        return 0;
    }
    if (argc < 4)
        return 1;
    HWND hwndItem = GetDlgItem(hwnd, _wtoi(argv[3]));
    if (!hwndItem)
        return 2;
    if (what == L"item") {
        Print(Escaped(WindowText(hwndItem)));
    } else if (what == L"itemrect") {
        RECT rc = {};
        GetWindowRect(hwndItem, &rc);
        Print(std::to_wstring(rc.left) + L" " + std::to_wstring(rc.top) + L" " + std::to_wstring(rc.right - rc.left) +
              L" " + std::to_wstring(rc.bottom - rc.top));
    } else {
        return 1;
    }
    return 0;
}
