// Pixels at the main window's DPI. Every size the editor gives in pixels is
// written for 96 DPI (100%) and scaled to g_state.nDpi here; the window's
// DPI comes from the system (per monitor since Windows 10, the system's DPI
// before) and changes with WM_DPICHANGED.
//
// The calls that take a DPI exist from Windows 10 on; they are looked up at
// run time, and on older systems the system DPI stands in for the window's,
// the metrics and fonts of the system being made for it.
#include "base/base.h"

namespace {

typedef UINT(WINAPI *GetDpiForWindowFn)(HWND);
typedef int(WINAPI *GetSystemMetricsForDpiFn)(int, UINT);
typedef BOOL(WINAPI *SystemParametersInfoForDpiFn)(UINT, UINT, PVOID, UINT, UINT);

void *User32Proc(const char *pszName)
{
    HMODULE hUser32 = GetModuleHandleW(L"user32.dll");
    return hUser32 ? (void *)GetProcAddress(hUser32, pszName) : nullptr;
}

} // namespace

UINT GetScreenDpi()
{
    HDC hdc = GetDC(nullptr);
    int nDpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSY) : 0;
    if (hdc)
        ReleaseDC(nullptr, hdc);
    return nDpi > 0 ? (UINT)nDpi : kDefaultDpi;
}

UINT GetWindowDpi(HWND hwnd)
{
    static GetDpiForWindowFn s_pfn = (GetDpiForWindowFn)User32Proc("GetDpiForWindow");
    UINT nDpi = s_pfn && hwnd ? s_pfn(hwnd) : 0;
    return nDpi ? nDpi : GetScreenDpi();
}

int ScaleToDpi(int n, UINT nDpi)
{
    return MulDiv(n, (int)nDpi, (int)kDefaultDpi);
}

int ScaleToWindowDpi(int n)
{
    return ScaleToDpi(n, g_state.nDpi ? g_state.nDpi : kDefaultDpi);
}

int GetMetricForDpi(int nIndex, UINT nDpi)
{
    static GetSystemMetricsForDpiFn s_pfn = (GetSystemMetricsForDpiFn)User32Proc("GetSystemMetricsForDpi");
    if (s_pfn)
        return s_pfn(nIndex, nDpi);
    return GetSystemMetrics(nIndex);
}

HFONT CreateStatusFontForDpi(UINT nDpi)
{
    static SystemParametersInfoForDpiFn s_pfn =
        (SystemParametersInfoForDpiFn)User32Proc("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW ncm;
    ZeroMemory(&ncm, sizeof(ncm));
    ncm.cbSize = sizeof(ncm);
    BOOL fGot = s_pfn && s_pfn(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0, nDpi);
    if (!fGot) {
        // The system's font, made for the system's DPI.
        ZeroMemory(&ncm, sizeof(ncm));
        ncm.cbSize = sizeof(ncm);
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
            return nullptr;
        ncm.lfStatusFont.lfHeight = MulDiv(ncm.lfStatusFont.lfHeight, (int)nDpi, (int)GetScreenDpi());
    }
    return CreateFontIndirectW(&ncm.lfStatusFont);
}
