// The current document's title: the file's display name in the title bar.
#include "document/document.h"

#include <commdlg.h>
#include <strsafe.h>

#include "base/base.h"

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
