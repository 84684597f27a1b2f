// The current document as the user sees it: the title bar with the file's
// display name, and the modified flag (the edit control's own) with its text
// in the status bar.
#include "document/document.h"

#include <commdlg.h>
#include <strsafe.h>

#include "resource.h"
#include "shell/shell.h"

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

void SetModified(BOOL fModified)
{
    if (g_state.hwndEdit)
        SendMessageW(g_state.hwndEdit, EM_SETMODIFY, fModified, 0);
    SetStatusTextId(fModified ? IDS_MODIFIED : IDS_SAVED);
}
