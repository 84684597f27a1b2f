// The current document's file and title: the path it is bound to and the
// file's display name in the title bar.
#include "document/document.h"

#include <commdlg.h>
#include <strsafe.h>

#include "base/base.h"

namespace {

// The part of the path after its last backslash, slash or colon.
LPCWSTR LastPathPart(LPCWSTR lpszPath)
{
    LPCWSTR lpszPart = lpszPath;
    for (LPCWSTR p = lpszPath; *p; ++p)
        if (*p == L'\\' || *p == L'/' || *p == L':')
            lpszPart = p + 1;
    return lpszPart;
}

} // namespace

void UpdateTitle(LPCWSTR lpszPath)
{
    WCHAR szDisplayName[MAX_PATH] = L"";
    // The platform's file title refuses names with "[", "]" or "*" anywhere
    // in the path; such a document is still titled by its own name.
    if (GetFileTitleW(lpszPath, szDisplayName, (WORD)dimof(szDisplayName)) != 0)
        StringCchCopyW(szDisplayName, dimof(szDisplayName), LastPathPart(lpszPath));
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
