// View > Zoom: the text shown larger or smaller, from 10% to 500% in steps of
// 10%, by the menu, by Ctrl with Plus, Minus and 0 (also those of the number
// pad) and by Ctrl with the mouse wheel. Only the font on the screen changes:
// the stored font, the Font dialog and printing keep their sizes. The zoom is
// not stored; each main window starts at 100%.
#include "editing/editing.h"

#include "base/base.h"

namespace {

const int kZoomStep = 10;

int g_nZoomPercent = kZoomDefaultPercent;
// Wheel rotation not yet a whole notch (WHEEL_DELTA), as fine-grained wheels
// send it.
int g_nWheelRest = 0;

void SetZoom(int nPercent)
{
    if (nPercent < kZoomMinPercent)
        nPercent = kZoomMinPercent;
    if (nPercent > kZoomMaxPercent)
        nPercent = kZoomMaxPercent;
    if (nPercent == g_nZoomPercent)
        return;
    g_nZoomPercent = nPercent;
    RefreshEditorFont();
    ShowZoomPane(nPercent);
}

} // namespace

void InitZoom()
{
    g_nZoomPercent = kZoomDefaultPercent;
    g_nWheelRest = 0;
    ShowZoomPane(g_nZoomPercent);
}

int GetZoomPercent()
{
    return g_nZoomPercent;
}

void ZoomIn()
{
    SetZoom(g_nZoomPercent + kZoomStep);
}

void ZoomOut()
{
    SetZoom(g_nZoomPercent - kZoomStep);
}

void RestoreDefaultZoom()
{
    SetZoom(kZoomDefaultPercent);
}

BOOL OnZoomWheel(WPARAM wParam)
{
    if (!(GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL))
        return FALSE;
    g_nWheelRest += GET_WHEEL_DELTA_WPARAM(wParam);
    for (; g_nWheelRest >= WHEEL_DELTA; g_nWheelRest -= WHEEL_DELTA)
        ZoomIn();
    for (; g_nWheelRest <= -WHEEL_DELTA; g_nWheelRest += WHEEL_DELTA)
        ZoomOut();
    return TRUE;
}
