// VkDiag.dll's entry point, its process-wide module state, the texts of its
// string table in the user's language, GetModuleName and SimpleAssert, the
// OK/Cancel box for a failed assertion.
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

LANGID DiagLanguage()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)
                                                                     : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

int LoadDiagString(UINT nId, LPWSTR lpszOut, int cchOut)
{
    if (!lpszOut || cchOut <= 0)
        return 0;
    lpszOut[0] = 0;
    // A string block holds 16 texts, each a length and that many characters.
    HRSRC hRes = FindResourceExW(hDllInstance, (LPCWSTR)RT_STRING, MAKEINTRESOURCEW(nId / 16 + 1), DiagLanguage());
    HGLOBAL hData = hRes ? LoadResource(hDllInstance, hRes) : nullptr;
    const WCHAR *p = hData ? (const WCHAR *)LockResource(hData) : nullptr;
    if (!p)
        return 0;
    const WCHAR *pEnd = p + SizeofResource(hDllInstance, hRes) / sizeof(WCHAR);
    for (UINT i = 0; i < nId % 16 && p < pEnd; ++i)
        p += 1 + *p;
    if (p >= pEnd || *p > pEnd - p - 1)
        return 0;
    int cch = *p++;
    if (cch > cchOut - 1)
        cch = cchOut - 1;
    CopyMemory(lpszOut, p, cch * sizeof(WCHAR));
    lpszOut[cch] = 0;
    return cch;
}

namespace {

struct OwnerSearch {
    DWORD dwProcessId;
    DWORD dwThreadId; // 0: any thread of the process
    HWND hwndFound;
};

// Takes the first visible window, in Z order, of the searched process (and
// thread). Reading a window's owner process and visibility sends it no
// message, so a window that does not answer cannot hold the search up.
BOOL CALLBACK FindOwnerProc(HWND hwnd, LPARAM lParam)
{
    OwnerSearch *pSearch = (OwnerSearch *)lParam;
    DWORD dwProcessId = 0;
    DWORD dwThreadId = GetWindowThreadProcessId(hwnd, &dwProcessId);
    if (dwProcessId != pSearch->dwProcessId || (pSearch->dwThreadId && dwThreadId != pSearch->dwThreadId) ||
        !IsWindowVisible(hwnd))
        return TRUE;
    pSearch->hwndFound = hwnd;
    return FALSE;
}

HWND FindVisibleTopLevelWindow(DWORD dwThreadId)
{
    OwnerSearch search = {GetCurrentProcessId(), dwThreadId, nullptr};
    EnumWindows(FindOwnerProc, (LPARAM)&search);
    return search.hwndFound;
}

} // namespace

HWND ChooseOwnerWindow()
{
    // Never another program's window: it would be disabled while the box
    // is up, and one that does not answer would hold the box up with it.
    // The calling thread's own windows come first, as a window of another
    // thread may be busy.
    HWND hwnd = GetActiveWindow();
    if (!hwnd)
        hwnd = FindVisibleTopLevelWindow(GetCurrentThreadId());
    if (!hwnd)
        hwnd = FindVisibleTopLevelWindow(0);
    return hwnd;
}

HeldQuit::HeldQuit() : bHeld(false), nExitCode(0)
{
    // A pending quit message ends every modal loop at once: it is taken out
    // while the box or dialog runs and posted again after it.
    MSG msg;
    if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        bHeld = true;
        nExitCode = (int)msg.wParam;
    }
}

HeldQuit::~HeldQuit()
{
    if (bHeld)
        PostQuitMessage(nExitCode);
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
    // 780 bytes: at most 389 characters. When the texts do not fit, the
    // expression and then the file name are shortened, never the lines.
    static const WCHAR kText[] = L"Expression: %s\n\nFile: %s\nLine: %d\n\n"
                                 L"Press OK for continue or CANCEL for break into debugger.";
    WCHAR szText[390];
    FormatString(szText, sizeof(szText), kText, L"", L"", nLine);
    size_t cchFixed = lstrlenW(szText);
    const LPCWSTR fields[] = {lpszExpression, lpszFile};
    WCHAR szFields[ARRAYSIZE(fields)][kFieldChars];
    FitFields(fields, ARRAYSIZE(fields), ARRAYSIZE(szText) - 1 - cchFixed, szFields);
    FormatString(szText, sizeof(szText), kText, szFields[0], szFields[1], nLine);

    HeldQuit quit;
    return MessageBoxW(ChooseOwnerWindow(), szText, szCaption, MB_OKCANCEL | MB_ICONHAND);
}
