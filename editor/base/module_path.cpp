// Paths of the files that ship beside the program (its help file, its
// licence). They are named by their full path in the program's own folder,
// taken from the module's file name, never relative to the current folder:
// a file of the same name in a folder the user happened to open a text from
// is not ours to open.
#include "base/base.h"

#include <strsafe.h>

BOOL GetPathBesideModule(LPCWSTR lpszFileName, LPWSTR lpszOut, size_t cchOut)
{
    if (cchOut == 0)
        return FALSE;
    lpszOut[0] = L'\0';
    WCHAR szModule[MAX_PATH];
    // A path that does not fit comes back cut, and unterminated on some
    // systems: it names no file of ours.
    DWORD cch = GetModuleFileNameW(g_state.hInstance, szModule, dimof(szModule));
    if (cch == 0 || cch >= dimof(szModule))
        return FALSE;
    szModule[cch] = L'\0';
    LPWSTR lpszName = szModule;
    for (LPWSTR p = szModule; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            lpszName = p + 1;
    *lpszName = L'\0';
    if (FAILED(StringCchPrintfW(lpszOut, cchOut, L"%s%s", szModule, lpszFileName))) {
        lpszOut[0] = L'\0';
        return FALSE;
    }
    return TRUE;
}
