/* A sample host program for VkDiag.dll: a window whose buttons fail an
 * assertion through VK_SIMPLE_ASSERT and through VK_ADVANCED_ASSERT, so that
 * a person can see the box and the dialog and click through them.
 *
 * Without a debugger attached, the "break" of the macros only says what a
 * debugging host would do, instead of ending the program.
 *
 * Built beside VkDiag.h and libVkDiag.dll.a (run it beside VkDiag.dll):
 *   gcc samplehost.c -I. -L. -lVkDiag -mwindows -o vkdiag_sample.exe */
#include <windows.h>

static void SampleBreak(void);
#define VKDIAG_BREAK() SampleBreak()
#include "VkDiag.h"

#define IDC_SIMPLE 101
#define IDC_ADVANCED 102

static HWND g_hwndMain;

static void SampleBreak(void)
{
    if (IsDebuggerPresent())
        DebugBreak();
    else
        MessageBoxW(g_hwndMain, L"Here a host would break into its debugger.", L"VkDiag sample host",
                    MB_OK | MB_ICONINFORMATION);
}

static int CountItems(int nItems)
{
    /* Fails for any count above 3: a simple box, OK continues, Cancel breaks. */
    VK_SIMPLE_ASSERT(nItems <= 3);
    return nItems;
}

static void OpenDocument(const wchar_t *lpszName)
{
    /* Fails for an empty name: the dialog with Debug, Retry, Ignore and Help. */
    VK_ADVANCED_ASSERT(lpszName != NULL && lpszName[0] != 0, 0);
}

static LRESULT CALLBACK SampleWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        CreateWindowExW(0, L"BUTTON", L"Simple assertion", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 20,
                        20, 200, 28, hwnd, (HMENU)IDC_SIMPLE, NULL, NULL);
        CreateWindowExW(0, L"BUTTON", L"Advanced assertion", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 60, 200, 28,
                        hwnd, (HMENU)IDC_ADVANCED, NULL, NULL);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SIMPLE)
            CountItems(7);
        else if (LOWORD(wParam) == IDC_ADVANCED)
            OpenDocument(L"");
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, uMsg, wParam, lParam);
    }
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    WNDCLASSW wc;
    MSG msg;
    (void)hPrevInstance;
    (void)lpCmdLine;

    ZeroMemory(&wc, sizeof(wc));
    wc.lpfnWndProc = SampleWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"VkDiagSampleHost";
    if (!RegisterClassW(&wc))
        return 1;
    g_hwndMain = CreateWindowExW(0, wc.lpszClassName, L"VkDiag sample host", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 260, 150, NULL, NULL, hInstance, NULL);
    if (!g_hwndMain)
        return 1;
    ShowWindow(g_hwndMain, nCmdShow);
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        if (!IsDialogMessageW(g_hwndMain, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return (int)msg.wParam;
}
