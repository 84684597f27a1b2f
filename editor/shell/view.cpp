// The view options as the user sees them: the bars shown or hidden and the
// check marks of the View menu.
#include "shell/shell.h"

#include "resource.h"

namespace {

void CheckCommand(HMENU hMenu, UINT nId, BOOL bChecked)
{
    CheckMenuItem(hMenu, nId, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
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
