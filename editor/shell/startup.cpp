// Start-up and the message loop: the platform check, the main window's class
// and creation, the Tahoma check, the accelerators and the one loop of the
// editor. wWinMain (main.cpp) runs them in order.
#include "shell/shell.h"

#include <strsafe.h>

#include "base/base.h"
#include "document/document.h"
#include "recovery/recovery.h"
#include "resource.h"

namespace {

const WCHAR kClassName[] = L"VorkamWndClass";

BOOL g_bTahomaFound = FALSE;

int CALLBACK TahomaEnumProc(const LOGFONTW *lpelfe, const TEXTMETRICW *, DWORD, LPARAM)
{
    if (lstrcmpW(L"Tahoma", lpelfe->lfFaceName) == 0) {
        g_bTahomaFound = TRUE;
        return 0;
    }
    return 1;
}

} // namespace

BOOL CheckWindowsVersion()
{
    OSVERSIONINFOW osvi;
    ZeroMemory(&osvi, sizeof(osvi));
    osvi.dwOSVersionInfoSize = sizeof(osvi); // 276
    if (GetVersionExW(&osvi) && osvi.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return TRUE;
    // Kept as users know it, misspelling included.
    MessageBoxW(GetTopWindow(nullptr), L"Cannot run UNICODE build ander Windows 9x", L"Vorkam", MB_ICONERROR | MB_OK);
    return FALSE;
}

BOOL RegisterMainWindowClass(HINSTANCE hInstance)
{
    g_state.hInstance = hInstance;
    WNDCLASSEXW wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = 0;
    wc.lpfnWndProc = MainWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconW(hInstance, MAKEINTRESOURCEW(IDI_VORKAM));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszMenuName = IDR_MAINMENU_NAME;
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc))
        return TRUE;
    ShowErrorId(IDS_NO_WINDOW);
    return FALSE;
}

BOOL CreateMainWindow(LPWSTR lpCmdLine, int nCmdShow)
{
    StringCchCopyW(g_state.szAppName, dimof(g_state.szAppName), L"Vorkam");
    // WM_CREATE and the first WM_SHOWWINDOW arrive inside this call, while
    // hwndMain is still null. "Start demo" is the window's first title, kept
    // as users and their scripts know it; the document's title replaces it.
    g_state.hwndMain = CreateWindowExW(0, kClassName, L"Start demo",
                                       WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                       g_state.hInstance, nullptr);
    if (!g_state.hwndMain) {
        ShowErrorId(IDS_NO_WINDOW);
        return FALSE;
    }
    SetCodecOwnerWindow(g_state.hwndMain);
    ShowWindow(g_state.hwndMain, nCmdShow);
    UpdateWindow(g_state.hwndMain);
    g_state.hHeap = GetProcessHeap();
    // Text left behind by an editor that is gone comes before the file named.
    OfferRecoveredDocuments(lpCmdLine);
    ProcessCommandLine(lpCmdLine);
    return TRUE;
}

BOOL IsTahomaInstalled()
{
    HDC hdc = GetDC(nullptr);
    if (!hdc)
        return FALSE;
    LOGFONTW lf;
    ZeroMemory(&lf, sizeof(lf));
    lf.lfCharSet = DEFAULT_CHARSET;
    // Only the faces of that name, not every installed one: start-up waits
    // for this. The callback still compares each name exactly.
    StringCchCopyW(lf.lfFaceName, dimof(lf.lfFaceName), L"Tahoma");
    g_bTahomaFound = FALSE;
    EnumFontFamiliesExW(hdc, &lf, TahomaEnumProc, 0, 0);
    ReleaseDC(nullptr, hdc);
    return g_bTahomaFound;
}

HACCEL LoadEditorAccelerators()
{
    HACCEL hAccel = LoadAcceleratorsW(g_state.hInstance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
    if (!hAccel)
        ShowErrorId(IDS_NO_ACCELERATORS);
    return hAccel;
}

BOOL PreTranslateEditorMessage(HACCEL hAccel, MSG *pMsg)
{
    if (g_state.hwndFindReplace && IsDialogMessageW(g_state.hwndFindReplace, pMsg))
        return TRUE;
    return hAccel && TranslateAcceleratorW(g_state.hwndMain, hAccel, pMsg);
}

int RunMessageLoop(HACCEL hAccel)
{
    MSG msg;
    ZeroMemory(&msg, sizeof(msg));
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!PreTranslateEditorMessage(hAccel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Back in this loop no dialog or prompt of the editor's is up: a
        // look at the file that waited for one is taken now.
        RunDueFileCheck();
    }
    return (int)msg.wParam;
}
