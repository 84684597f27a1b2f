// The files the program finds by its own whereabouts: DLLs from the system
// folder, and the files that ship beside the program (its help file, its
// licence), named by their full path in the program's own folder, taken from
// the module's file name. Neither is looked up in the current folder: a file
// of the same name in a folder the user happened to open a text from is not
// ours to load or open.
#include "base/base.h"

#include <strsafe.h>

HMODULE LoadSystemLibrary(LPCWSTR lpszName)
{
    // LOAD_LIBRARY_SEARCH_SYSTEM32 is known wherever AddDllDirectory is;
    // elsewhere the DLL is named by the full path of the system folder.
    HMODULE hKernel = GetModuleHandleW(L"kernel32.dll");
    if (hKernel && GetProcAddress(hKernel, "AddDllDirectory"))
        return LoadLibraryExW(lpszName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    WCHAR szPath[MAX_PATH];
    UINT cch = GetSystemDirectoryW(szPath, dimof(szPath));
    if (cch == 0 || cch >= dimof(szPath) || FAILED(StringCchCatW(szPath, dimof(szPath), L"\\")) ||
        FAILED(StringCchCatW(szPath, dimof(szPath), lpszName)))
        return nullptr;
    return LoadLibraryW(szPath);
}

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
