// VkDiag.dll's entry point, its process-wide module state, GetModuleName and
// SimpleAssert, the OK/Cancel box for a failed assertion.
#include "diagcore.h"

#define VKDIAG_API
#include "VkDiag.h"

#include <strsafe.h>

HINSTANCE hDllInstance = nullptr;

namespace {

// The text whose address GetModuleName returns; kept until its next success.
WCHAR szModuleName[kFileNameChars];

const int kPathChars = 260;

// The full path of the process's executable into kPathChars characters;
// false when it cannot be read or does not fit (the system then returns the
// whole buffer, possibly unterminated).
bool GetExecutablePath(LPWSTR lpszPath)
{
    DWORD n = GetModuleFileNameW(nullptr, lpszPath, kPathChars);
    return n != 0 && n < (DWORD)kPathChars;
}

} // namespace

HMODULE LoadSystemLibrary(LPCWSTR lpszName)
{
    // LOAD_LIBRARY_SEARCH_SYSTEM32 is known wherever AddDllDirectory is;
    // elsewhere the DLL is named by the full path of the system folder.
    HMODULE hKernel = GetModuleHandleW(L"kernel32.dll");
    if (hKernel && GetProcAddress(hKernel, "AddDllDirectory"))
        return LoadLibraryExW(lpszName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    WCHAR szPath[MAX_PATH];
    UINT n = GetSystemDirectoryW(szPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || FAILED(StringCchCatW(szPath, MAX_PATH, L"\\")) ||
        FAILED(StringCchCatW(szPath, MAX_PATH, lpszName)))
        return nullptr;
    return LoadLibraryW(szPath);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD, LPVOID)
{
    // Every notification, thread ones included, only records the handle.
    hDllInstance = hInstance;
    return TRUE;
}

HWND ChooseOwnerWindow()
{
    HWND hwnd = GetActiveWindow();
    if (!hwnd)
        hwnd = GetTopWindow(nullptr);
    return hwnd;
}

extern "C" const wchar_t *__cdecl GetModuleName(void)
{
    WCHAR szPath[kPathChars];
    if (!GetExecutablePath(szPath)) {
        OutputDebugStringW(L"GetModuleName failed\n");
        return nullptr;
    }
    WCHAR szName[kFileNameChars];
    GetFileName(szPath, szName);
    StringCchCopyW(szModuleName, kFileNameChars, szName);
    return szModuleName;
}

extern "C" int __cdecl SimpleAssert(const wchar_t *lpszFile, int nLine, const wchar_t *lpszExpression)
{
    WCHAR szPath[kPathChars];
    if (!GetExecutablePath(szPath)) {
        OutputDebugStringW(L"GetModuleFileName in SimpleAssert failed\n");
        return 0;
    }
    WCHAR szName[kFileNameChars];
    GetFileName(szPath, szName);

    WCHAR szCaption[128];
    FormatString(szCaption, sizeof(szCaption), L"%s - %s", szName, L"Assertion failed");
    WCHAR szText[390];
    FormatString(szText, sizeof(szText),
                 L"Expression: %s\n\nFile: %s\nLine: %d\n\n"
                 L"Press OK for continue or CANCEL for break into debugger.",
                 lpszExpression, lpszFile, nLine);

    return MessageBoxW(ChooseOwnerWindow(), szText, szCaption, MB_OKCANCEL | MB_ICONHAND);
}
