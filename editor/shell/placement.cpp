// Where the main window comes up: the stored placement, unless too little of
// it would lie on any monitor for the user to reach it (a monitor that is
// gone, or numbers no screen has); then it is moved onto the nearest
// monitor's work area. A window larger than that work area is shrunk to it
// in any case, so that its far edges, scroll bars and status bar are on the
// screen.
#include "shell/shell.h"

#include "base/base.h"

namespace {

const int kDefaultWidth = (int)settings::kWindowPosDX.dwDefault;
const int kDefaultHeight = (int)settings::kWindowPosDY.dwDefault;
// Of the caption bar, this much of its width must lie on the work area.
const long long kReachableWidth = 100;

long long Clamp(long long n, long long nLow, long long nHigh)
{
    return n < nLow ? nLow : n > nHigh ? nHigh : n;
}

LONG ToLong(long long n)
{
    return (LONG)Clamp(n, -0x7FFFFFFFLL - 1, 0x7FFFFFFFLL);
}

} // namespace

BOOL FitPlacementToWorkArea(int *px, int *py, int *pcx, int *pcy, const RECT *prcWork, SIZE sizeMin, int cyCaption)
{
    long long x = *px, y = *py, cx = *pcx, cy = *pcy;
    const long long cxWork = (long long)prcWork->right - prcWork->left;
    const long long cyWork = (long long)prcWork->bottom - prcWork->top;
    long long nVisible = (x + cx < prcWork->right ? x + cx : prcWork->right) - (x > prcWork->left ? x : prcWork->left);
    BOOL fReachable = cx >= sizeMin.cx && cy >= sizeMin.cy && nVisible >= kReachableWidth && y >= prcWork->top &&
                      y + cyCaption <= prcWork->bottom;
    if (fReachable) {
        if (cx <= cxWork && cy <= cyWork)
            return FALSE;
        // In reach but too large: only a side longer than the work area
        // shrinks to it, and the window moves along that side only.
        if (cx > cxWork) {
            *px = prcWork->left;
            *pcx = (int)cxWork;
        }
        if (cy > cyWork) {
            *py = prcWork->top;
            *pcy = (int)cyWork;
        }
        return TRUE;
    }
    // A size no window can have is the default size; a window larger than
    // the work area is made to fit it.
    if (cx < sizeMin.cx)
        cx = ScaleToWindowDpi(kDefaultWidth);
    if (cy < sizeMin.cy)
        cy = ScaleToWindowDpi(kDefaultHeight);
    cx = Clamp(cx, 1, cxWork);
    cy = Clamp(cy, 1, cyWork);
    *px = (int)Clamp(x, prcWork->left, prcWork->right - cx);
    *py = (int)Clamp(y, prcWork->top, prcWork->bottom - cy);
    *pcx = (int)cx;
    *pcy = (int)cy;
    return TRUE;
}

void KeepPlacementReachable()
{
    long long x = g_state.nWindowPosX, y = g_state.nWindowPosY;
    long long cx = g_state.nWindowPosDX > 0 ? g_state.nWindowPosDX : 1;
    long long cy = g_state.nWindowPosDY > 0 ? g_state.nWindowPosDY : 1;
    RECT rc = {ToLong(x), ToLong(y), ToLong(x + cx), ToLong(y + cy)};
    MONITORINFO mi;
    ZeroMemory(&mi, sizeof(mi));
    mi.cbSize = sizeof(mi);
    if (!GetMonitorInfoW(MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &mi))
        return;
    const UINT nDpi = g_state.nDpi;
    SIZE sizeMin = {GetMetricForDpi(SM_CXMINTRACK, nDpi), GetMetricForDpi(SM_CYMINTRACK, nDpi)};
    int cyCaption = GetMetricForDpi(SM_CYCAPTION, nDpi) + GetMetricForDpi(SM_CYSIZEFRAME, nDpi);
    FitPlacementToWorkArea(&g_state.nWindowPosX, &g_state.nWindowPosY, &g_state.nWindowPosDX, &g_state.nWindowPosDY,
                           &mi.rcWork, sizeMin, cyCaption);
}
