// The floor of the start-up benchmark: the least a window like the editor's
// needs, a menu, a multiline edit control that fills the client area and a
// status bar, with nothing else done before its message loop runs.
#include <windows.h>

#include <commctrl.h>

namespace {

HWND g_hwndEdit = nullptr;
HWND g_hwndStatus = nullptr;

void OnSize(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    SendMessageW(g_hwndStatus, WM_SIZE, 0, 0);
    RECT rcStatus;
    GetWindowRect(g_hwndStatus, &rcStatus);
    MoveWindow(g_hwndEdit, 0, 0, rc.right, rc.bottom - (rcStatus.bottom - rcStatus.top), TRUE);
}

LRESULT CALLBACK MinimalWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        g_hwndStatus = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, L"", hwnd, 2);
        g_hwndEdit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", nullptr,
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE, 0, 0, 0, 0, hwnd,
                                     (HMENU)1, ((LPCREATESTRUCTW)lParam)->hInstance, nullptr);
        return g_hwndStatus && g_hwndEdit ? 0 : -1;
    case WM_SIZE:
        OnSize(hwnd);
        return 0;
    case WM_SETFOCUS:
        SetFocus(g_hwndEdit);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, uMsg, wParam, lParam);
}

HMENU MakeMenu()
{
    HMENU hMenu = CreateMenu();
    const wchar_t *rgpszMenus[] = {L"&File", L"&Edit", L"&Search", L"&View", L"&Help"};
    for (const wchar_t *pszMenu : rgpszMenus) {
        HMENU hPopup = CreatePopupMenu();
        AppendMenuW(hPopup, MF_STRING, 100, L"&Item");
        AppendMenuW(hMenu, MF_POPUP, (UINT_PTR)hPopup, pszMenu);
    }
    return hMenu;
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int nCmdShow)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MinimalWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"MinimalWindowClass";
    if (!RegisterClassW(&wc))
        return 1;
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Minimal window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, MakeMenu(),
                                hInstance, nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
