// Files found by the program's own whereabouts: DLLs from the system folder
// and files that ship beside Vorkam.exe (the help file, the licence). Neither
// is ever looked up in the current folder, which may be a downloaded folder
// the user opened a text from.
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

BOOL GetPathBesideProgram(LPCWSTR lpszFileName, LPWSTR lpszOut, size_t cchOut)
{
    // A path of MAX_PATH characters or more comes back cut and perhaps
    // unterminated: it names no file.
    WCHAR szPath[MAX_PATH];
    DWORD cch = GetModuleFileNameW(nullptr, szPath, dimof(szPath));
    if (cch == 0 || cch >= dimof(szPath))
        return FALSE;
    LPWSTR lpszName = szPath;
    for (LPWSTR p = szPath; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            lpszName = p + 1;
    *lpszName = 0;
    return SUCCEEDED(StringCchPrintfW(lpszOut, cchOut, L"%s%s", szPath, lpszFileName));
}
