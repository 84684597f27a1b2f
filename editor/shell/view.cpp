// The view options as the user sees them: the bars shown or hidden and the
// check marks of the View menu, as stored and as the View commands change
// them. The new state is stored when the main window is destroyed.
#include "shell/shell.h"

#include "resource.h"

namespace {

void CheckCommand(HMENU hMenu, UINT nId, BOOL bChecked)
{
    CheckMenuItem(hMenu, nId, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
}

// Flips one bar's flag, mark and visibility; the edit control gets or gives
// the bar's room.
void ToggleBar(HWND hwnd, UINT nCommand, BOOL *pbShown, HWND hwndBar)
{
    *pbShown = !*pbShown;
    CheckCommand(GetMenu(hwnd), nCommand, *pbShown);
    if (hwndBar)
        ShowWindow(hwndBar, *pbShown ? SW_SHOW : SW_HIDE);
    LayoutChildren(hwnd);
}

} // namespace

void ApplyViewSettings(HWND hwnd)
{
    HMENU hMenu = GetMenu(hwnd);
    if (g_state.hwndStatus)
        ShowWindow(g_state.hwndStatus, g_state.bShowStatus ? SW_SHOW : SW_HIDE);
    CheckCommand(hMenu, IDM_VIEW_STATUSBAR, g_state.bShowStatus);
    if (g_state.hwndToolbar)
        ShowWindow(g_state.hwndToolbar, g_state.bShowToolbar ? SW_SHOW : SW_HIDE);
    CheckCommand(hMenu, IDM_VIEW_TOOLBAR, g_state.bShowToolbar);
    CheckCommand(hMenu, IDM_VIEW_WORDWRAP, g_state.bWordWrap);
}

void ToggleToolbar(HWND hwnd)
{
    ToggleBar(hwnd, IDM_VIEW_TOOLBAR, &g_state.bShowToolbar, g_state.hwndToolbar);
}

void ToggleStatusBar(HWND hwnd)
{
    ToggleBar(hwnd, IDM_VIEW_STATUSBAR, &g_state.bShowStatus, g_state.hwndStatus);
}
