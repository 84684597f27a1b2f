// The main window moved to a monitor of another DPI (WM_DPICHANGED): it takes
// the rectangle the system suggests and makes every size in pixels again for
// the new DPI: the toolbar's pictures and buttons, the status bar's font and
// panes, the editor font's height, then the layout. The text, the caret,
// the selection and the part of the text in view stay as they were.
#include "shell/shell.h"

#include "base/base.h"
#include "editing/editing.h"

void OnDpiChanged(HWND hwnd, UINT nDpi, const RECT *prcSuggested)
{
    if (nDpi == 0)
        return;
    EditViewMark mark = MarkEditView();
    g_state.nDpi = nDpi;
    ApplyToolbarDpi();
    ApplyStatusBarDpi();
    RefreshEditorFont();
    if (prcSuggested)
        SetWindowPos(hwnd, nullptr, prcSuggested->left, prcSuggested->top, prcSuggested->right - prcSuggested->left,
                     prcSuggested->bottom - prcSuggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Also when the rectangle is the same: the bars' heights have changed.
    LayoutChildren(hwnd);
    RestoreEditView(&mark);
}
