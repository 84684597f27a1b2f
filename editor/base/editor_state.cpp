// The editor's one EditorState, its values before the main window exists,
// and the lookups of the main window and the bars' heights.
#include "base/base.h"

#include <strsafe.h>

EditorState g_state;

void InitEditorState()
{
    ZeroMemory(&g_state, sizeof(g_state));
    // View options before any setting is read.
    g_state.bShowStatus = (BOOL)settings::kShowStatus.dwDefault;
    g_state.bShowToolbar = (BOOL)settings::kShowToolbar.dwDefault;
    g_state.bWordWrap = (BOOL)settings::kWordWrap.dwDefault;
    StringCchCopyW(g_state.szFileName, dimof(g_state.szFileName), L"Untitled");
    g_state.nEncoding = ENCODING_ANSI;
    g_state.nLineBreak = BREAK_NONE;
    g_state.nCaretLine = 1;
    g_state.nCaretColumn = 1;
    g_state.nCommCtlVersion = -1;
    g_state.nDpi = kDefaultDpi;
}

HWND GetMainWindow()
{
    if (g_state.hwndMain)
        return g_state.hwndMain;
    return g_state.hwndEdit ? GetParent(g_state.hwndEdit) : nullptr;
}

int GetBarHeight(HWND hwndBar, BOOL bShown)
{
    RECT rc;
    if (!bShown || !hwndBar || !GetWindowRect(hwndBar, &rc))
        return 0;
    return rc.bottom - rc.top;
}
