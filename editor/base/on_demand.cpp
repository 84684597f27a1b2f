// The modules that only some commands need, loaded the first time one of
// them runs rather than at start: the common dialogs (comdlg32, which brings
// the print spooler and its property sheets with it) and the shell (shell32,
// with shlwapi and shcore). The first window needs none of them. Each
// function stands for the platform's function of the same name without
// "OnDemand"; when its module or the function cannot be had, it fails as the
// platform function fails.
#include "base/base.h"

#include <cderr.h>
#include <shlobj.h>
#include <strsafe.h>

namespace {

struct OnDemandModule {
    LPCWSTR lpszName;
    HMODULE hModule;
    BOOL fTried;
};

OnDemandModule g_comdlg32 = {L"comdlg32.dll", nullptr, FALSE};
OnDemandModule g_shell32 = {L"shell32.dll", nullptr, FALSE};

// A function of the module, loaded from the system folder on the first
// call; null when either cannot be had. Function pointers are converted
// through the one type that matches every function.
template <typename Function>
Function ProcOf(OnDemandModule *pModule, LPCSTR lpszProc)
{
    if (!pModule->fTried) {
        pModule->fTried = TRUE;
        pModule->hModule = LoadLibraryExW(pModule->lpszName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!pModule->hModule && GetLastError() == ERROR_INVALID_PARAMETER)
            pModule->hModule = LoadLibraryW(pModule->lpszName); // no search flags on this system
    }
    FARPROC pfn = pModule->hModule ? GetProcAddress(pModule->hModule, lpszProc) : nullptr;
    return (Function)(void (*)(void))pfn;
}

} // namespace

// ------------------------------------------------------------- comdlg32 --

BOOL OnDemandChooseFontW(LPCHOOSEFONTW lpcf)
{
    static auto pfn = ProcOf<decltype(&ChooseFontW)>(&g_comdlg32, "ChooseFontW");
    return pfn ? pfn(lpcf) : FALSE;
}

DWORD OnDemandCommDlgExtendedError()
{
    static auto pfn = ProcOf<decltype(&CommDlgExtendedError)>(&g_comdlg32, "CommDlgExtendedError");
    return pfn ? pfn() : CDERR_INITIALIZATION;
}

HWND OnDemandFindTextW(LPFINDREPLACEW lpfr)
{
    static auto pfn = ProcOf<decltype(&FindTextW)>(&g_comdlg32, "FindTextW");
    return pfn ? pfn(lpfr) : nullptr;
}

HWND OnDemandReplaceTextW(LPFINDREPLACEW lpfr)
{
    static auto pfn = ProcOf<decltype(&ReplaceTextW)>(&g_comdlg32, "ReplaceTextW");
    return pfn ? pfn(lpfr) : nullptr;
}

short OnDemandGetFileTitleW(LPCWSTR lpszFile, LPWSTR lpszTitle, WORD cchTitle)
{
    static auto pfn = ProcOf<decltype(&GetFileTitleW)>(&g_comdlg32, "GetFileTitleW");
    return pfn ? pfn(lpszFile, lpszTitle, cchTitle) : -1;
}

BOOL OnDemandGetOpenFileNameW(LPOPENFILENAMEW lpofn)
{
    static auto pfn = ProcOf<decltype(&GetOpenFileNameW)>(&g_comdlg32, "GetOpenFileNameW");
    return pfn ? pfn(lpofn) : FALSE;
}

BOOL OnDemandGetSaveFileNameW(LPOPENFILENAMEW lpofn)
{
    static auto pfn = ProcOf<decltype(&GetSaveFileNameW)>(&g_comdlg32, "GetSaveFileNameW");
    return pfn ? pfn(lpofn) : FALSE;
}

BOOL OnDemandPageSetupDlgW(LPPAGESETUPDLGW lppsd)
{
    static auto pfn = ProcOf<decltype(&PageSetupDlgW)>(&g_comdlg32, "PageSetupDlgW");
    return pfn ? pfn(lppsd) : FALSE;
}

BOOL OnDemandPrintDlgW(LPPRINTDLGW lppd)
{
    static auto pfn = ProcOf<decltype(&PrintDlgW)>(&g_comdlg32, "PrintDlgW");
    return pfn ? pfn(lppd) : FALSE;
}

// -------------------------------------------------------------- shell32 --

UINT OnDemandDragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch)
{
    static auto pfn = ProcOf<decltype(&DragQueryFileW)>(&g_shell32, "DragQueryFileW");
    return pfn ? pfn(hDrop, iFile, lpszFile, cch) : 0;
}

void OnDemandDragFinish(HDROP hDrop)
{
    static auto pfn = ProcOf<decltype(&DragFinish)>(&g_shell32, "DragFinish");
    if (pfn)
        pfn(hDrop);
}

int OnDemandSHCreateDirectoryExW(HWND hwnd, LPCWSTR lpszPath, const SECURITY_ATTRIBUTES *psa)
{
    static auto pfn = ProcOf<decltype(&SHCreateDirectoryExW)>(&g_shell32, "SHCreateDirectoryExW");
    return pfn ? pfn(hwnd, lpszPath, psa) : ERROR_DLL_NOT_FOUND;
}

void OnDemandSHAddToRecentDocs(UINT uFlags, LPCVOID pv)
{
    static auto pfn = ProcOf<decltype(&SHAddToRecentDocs)>(&g_shell32, "SHAddToRecentDocs");
    if (pfn)
        pfn(uFlags, pv);
}

HINSTANCE OnDemandShellExecuteW(HWND hwnd, LPCWSTR lpszOperation, LPCWSTR lpszFile, LPCWSTR lpszParameters,
                                LPCWSTR lpszDirectory, INT nShowCmd)
{
    static auto pfn = ProcOf<decltype(&ShellExecuteW)>(&g_shell32, "ShellExecuteW");
    return pfn ? pfn(hwnd, lpszOperation, lpszFile, lpszParameters, lpszDirectory, nShowCmd)
               : (HINSTANCE)(INT_PTR)SE_ERR_DLLNOTFOUND;
}

BOOL GetLocalAppDataFolder(LPWSTR lpszOut, size_t cchOut)
{
    lpszOut[0] = 0;
    // The logon sets it from the same known folder; asking the shell would
    // load it at start.
    DWORD cch = GetEnvironmentVariableW(L"LOCALAPPDATA", lpszOut, (DWORD)cchOut);
    if (cch > 0 && cch < cchOut)
        return TRUE;
    lpszOut[0] = 0;
    static auto pfn = ProcOf<decltype(&SHGetKnownFolderPath)>(&g_shell32, "SHGetKnownFolderPath");
    PWSTR pszLocal = nullptr;
    if (!pfn || FAILED(pfn(FOLDERID_LocalAppData, 0, nullptr, &pszLocal)))
        return FALSE;
    HRESULT hr = StringCchCopyW(lpszOut, cchOut, pszLocal);
    CoTaskMemFree(pszLocal);
    if (FAILED(hr))
        lpszOut[0] = 0;
    return SUCCEEDED(hr);
}
