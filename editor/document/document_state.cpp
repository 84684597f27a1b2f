// The current document as the user sees it: the title bar with the file's
// display name, and the modified flag (the edit control's own) with its text
// in the status bar.
#include "document/document.h"

#include <commdlg.h>
#include <strsafe.h>

#include "resource.h"
#include "shell/shell.h"

void UpdateTitle(LPCWSTR lpszPath)
{
    WCHAR szDisplayName[MAX_PATH] = L"";
    if (GetFileTitleW(lpszPath, szDisplayName, (WORD)dimof(szDisplayName)) != 0)
        szDisplayName[0] = L'\0';
    WCHAR szTitle[MAX_PATH];
    StringCbPrintfW(szTitle, sizeof(szTitle), L"%s - %s", szDisplayName, g_state.szAppName);
    HWND hwndMain = GetMainWindow();
    if (hwndMain)
        SetWindowTextW(hwndMain, szTitle);
}

void SetModified(BOOL fModified)
{
    if (g_state.hwndEdit)
        SendMessageW(g_state.hwndEdit, EM_SETMODIFY, fModified, 0);
    SetStatusTextId(fModified ? IDS_MODIFIED : IDS_SAVED);
}
