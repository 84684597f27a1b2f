// The view options as the user sees them: the bars shown or hidden and the
// check marks of the View menu.
#include "shell/shell.h"

#include "base/base.h"

void ApplyViewSettings(HWND hwnd)
{
    if (g_state.hwndStatus)
        ShowWindow(g_state.hwndStatus, g_state.bShowStatus ? SW_SHOW : SW_HIDE);
    if (g_state.hwndToolbar)
        ShowWindow(g_state.hwndToolbar, g_state.bShowToolbar ? SW_SHOW : SW_HIDE);
    UpdateViewChecks(hwnd);
}
