// The File commands that change which document the editor holds, and the
// start of the first, empty document when the main window is first shown.
#include "document/document.h"

#include <strsafe.h>

#include "editing/editing.h"
#include "resource.h"
#include "shell/shell.h"

void OnFirstShow(HWND hwnd)
{
    SendMessageW(g_state.hwndEdit, WM_SETFONT, (WPARAM)g_state.hFont, FALSE);
    UpdateTitle(g_state.szFileName);
    g_state.bHasFile = FALSE;
    SetFocus(g_state.hwndEdit);
    FileNew(hwnd);
    RefreshCaretPane();
}

// TODO: ask about unsaved changes (PromptSaveChanges) once saving exists;
// until then every pending action may go ahead.
BOOL QuerySaveChanges(HWND)
{
    return TRUE;
}

void FileNew(HWND)
{
    // TODO: a modified document asks first (PromptSaveChanges) once saving
    // exists; Cancel then keeps the document.
    OnEditSelectAll();
    SendMessageW(g_state.hwndEdit, WM_CLEAR, 0, 0);
    StringCchCopyW(g_state.szFileName, dimof(g_state.szFileName), L"Untitled");
    UpdateTitle(g_state.szFileName);
    SendMessageW(g_state.hwndEdit, EM_SETMODIFY, FALSE, 0);
    g_state.bHasFile = FALSE;
    SetStatusTextId(IDS_NEW_FILE);
    SetFocus(g_state.hwndEdit);
}
