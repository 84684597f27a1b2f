// The current document's file and title: the path it is bound to and the
// file's display name in the title bar.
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

void BindDocument(LPCWSTR lpszPath)
{
    // The full path, so a later Save writes where the file was found even
    // after a dialog has changed the current folder.
    WCHAR szFull[MAX_PATH];
    DWORD cchFull = GetFullPathNameW(lpszPath, dimof(szFull), szFull, nullptr);
    if (cchFull == 0 || cchFull >= dimof(szFull))
        StringCchCopyW(szFull, dimof(szFull), lpszPath);
    StringCchCopyW(g_state.szFileName, dimof(g_state.szFileName), szFull);
    UpdateTitle(g_state.szFileName);
    g_state.bHasFile = TRUE;
}
