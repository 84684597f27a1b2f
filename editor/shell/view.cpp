// The view options as the user sees them: the bars shown or hidden and the
// check marks of the View menu, as stored and as the View commands change
// them. The new state is stored when the main window is destroyed.
#include "shell/shell.h"

#include "base/base.h"

namespace {

// Flips one bar's flag and visibility and the View menu's marks; the edit
// control gets or gives the bar's room.
void ToggleBar(HWND hwnd, BOOL *pbShown, HWND hwndBar)
{
    *pbShown = !*pbShown;
    if (hwndBar)
        ShowWindow(hwndBar, *pbShown ? SW_SHOW : SW_HIDE);
    UpdateViewChecks(hwnd);
    LayoutChildren(hwnd);
}

} // namespace

void ApplyViewSettings(HWND hwnd)
{
    if (g_state.hwndStatus)
        ShowWindow(g_state.hwndStatus, g_state.bShowStatus ? SW_SHOW : SW_HIDE);
    if (g_state.hwndToolbar)
        ShowWindow(g_state.hwndToolbar, g_state.bShowToolbar ? SW_SHOW : SW_HIDE);
    UpdateViewChecks(hwnd);
}

void ToggleToolbar(HWND hwnd)
{
    ToggleBar(hwnd, &g_state.bShowToolbar, g_state.hwndToolbar);
}

void ToggleStatusBar(HWND hwnd)
{
    ToggleBar(hwnd, &g_state.bShowStatus, g_state.hwndStatus);
}
