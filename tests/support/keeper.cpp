// A hidden window that does nothing but stay alive. The test script starts it
// once before ctest, so that the Wine session (wineserver, services, desktop)
// is up and owned by a process whose output goes nowhere, instead of by the
// first test program, whose inherited pipes would keep ctest waiting.
// Its command line names a file that it creates once its window exists, so
// the script knows when the session is up.
#include <windows.h>

static LRESULT CALLBACK KeeperWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, uMsg, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = KeeperWndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = L"VorkamTestKeeper";
    if (!RegisterClassW(&wc))
        return 1;
    if (!CreateWindowExW(0, wc.lpszClassName, L"Vorkam test keeper", WS_OVERLAPPED, 0, 0, 1, 1, nullptr,
                         nullptr, hInstance, nullptr))
        return 1;
    if (lpCmdLine && *lpCmdLine) {
        HANDLE hReady = CreateFileW(lpCmdLine, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (hReady != INVALID_HANDLE_VALUE)
            CloseHandle(hReady);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
