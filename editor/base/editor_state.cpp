// The editor's one EditorState and its values before the main window exists.
#include "shell/shell.h"

#include <strsafe.h>

EditorState g_state;

void InitEditorState()
{
    ZeroMemory(&g_state, sizeof(g_state));
    // View options before any setting is read.
    g_state.bShowStatus = TRUE;
    g_state.bShowToolbar = TRUE;
    g_state.bWordWrap = FALSE;
    StringCchCopyW(g_state.szFileName, dimof(g_state.szFileName), L"Untitled");
    g_state.nEncoding = ENCODING_ANSI;
    g_state.nLineBreak = BREAK_NONE;
    g_state.nCaretLine = 1;
    g_state.nCaretColumn = 1;
    g_state.nCommCtlVersion = -1;
}
