// Reads what the running editor shows, for the end-to-end scripts:
//   docs_probe.exe title|status|text
// prints, as UTF-8 on standard output, the main window's title, the message
// pane of its status bar, or the whole text of its edit control. Exits 1
// when there is no editor window (or no such child), 0 otherwise.
#include <windows.h>

#include <string.h>

namespace {

HWND FindChild(HWND hwndParent, LPCWSTR lpszClass)
{
    return FindWindowExW(hwndParent, nullptr, lpszClass, nullptr);
}

// WM_GETTEXT crosses process boundaries; a status bar answers it with the
// text of its first pane.
int PrintText(HWND hwnd)
{
    if (!hwnd)
        return 1;
    DWORD_PTR nLength = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &nLength))
        return 1;
    WCHAR *pText = (WCHAR *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (nLength + 1) * sizeof(WCHAR));
    DWORD_PTR nGot = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, nLength + 1, (LPARAM)pText, SMTO_ABORTIFHUNG, 5000, &nGot);
    int cb = WideCharToMultiByte(CP_UTF8, 0, pText, (int)nGot, nullptr, 0, nullptr, nullptr);
    char *pBytes = (char *)HeapAlloc(GetProcessHeap(), 0, cb + 1);
    WideCharToMultiByte(CP_UTF8, 0, pText, (int)nGot, pBytes, cb, nullptr, nullptr);
    DWORD nWritten = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), pBytes, (DWORD)cb, &nWritten, nullptr);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2)
        return 2;
    HWND hwndMain = FindWindowW(L"VorkamWndClass", nullptr);
    if (!hwndMain)
        return 1;
    if (wcscmp(argv[1], L"title") == 0)
        return PrintText(hwndMain);
    if (wcscmp(argv[1], L"status") == 0)
        return PrintText(FindChild(hwndMain, L"msctls_statusbar32"));
    if (wcscmp(argv[1], L"text") == 0)
        return PrintText(FindChild(hwndMain, L"Edit"));
    return 2;
}
