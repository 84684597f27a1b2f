// The files opened or saved last, newest first: the numbered entries of the
// File menu (between Print and Exit), kept in the settings under one
// REG_MULTI_SZ value and handed to the shell's recent documents as well.
// What the settings hold is checked entry by entry: a value of another type
// or longer than the list can be is ignored whole, an entry that is no full
// path of a file is left out.
#include "document/document.h"

#include <shlobj.h>
#include <strsafe.h>

#include "base/base.h"
#include "resource.h"

namespace {

const size_t kMenuPathChars = 48; // a path on the menu is shortened to this
const DWORD kMostValueBytes = (DWORD)(kRecentFilesShown * MAX_PATH + 1) * sizeof(WCHAR);

WCHAR g_rgszRecent[kRecentFilesShown][MAX_PATH];
size_t g_nRecent = 0;

// A full path (drive or UNC) of at most MAX_PATH - 1 units, without the
// characters no file name holds.
BOOL IsUsablePath(LPCWSTR lpszPath, size_t cch)
{
    if (cch < 3 || cch >= MAX_PATH)
        return FALSE;
    BOOL fDrive = ((lpszPath[0] | 0x20) >= L'a' && (lpszPath[0] | 0x20) <= L'z') && lpszPath[1] == L':' &&
                  lpszPath[2] == L'\\';
    BOOL fUnc = lpszPath[0] == L'\\' && lpszPath[1] == L'\\' && lpszPath[2] != L'\\';
    if (!fDrive && !fUnc)
        return FALSE;
    for (size_t i = fDrive ? 3 : 2; i < cch; ++i) {
        WCHAR ch = lpszPath[i];
        if (ch < 32 || ch == L'<' || ch == L'>' || ch == L'"' || ch == L'|' || ch == L'?' || ch == L'*' ||
            ch == L':' || ch == L'/')
            return FALSE;
    }
    return lpszPath[cch - 1] != L'\\';
}

size_t FindRecent(LPCWSTR lpszPath)
{
    for (size_t i = 0; i < g_nRecent; ++i)
        if (lstrcmpiW(g_rgszRecent[i], lpszPath) == 0)
            return i;
    return (size_t)-1;
}

void RemoveAt(size_t nIndex)
{
    for (size_t i = nIndex + 1; i < g_nRecent; ++i)
        StringCchCopyW(g_rgszRecent[i - 1], MAX_PATH, g_rgszRecent[i]);
    --g_nRecent;
}

void StoreRecentFiles()
{
    WCHAR szValue[kRecentFilesShown * MAX_PATH + 1];
    size_t nUsed = 0;
    for (size_t i = 0; i < g_nRecent; ++i) {
        size_t cch = 0;
        StringCchLengthW(g_rgszRecent[i], MAX_PATH, &cch);
        CopyMemory(szValue + nUsed, g_rgszRecent[i], (cch + 1) * sizeof(WCHAR));
        nUsed += cch + 1;
    }
    szValue[nUsed++] = 0;
    HKEY hKey;
    if (!CreateSettingsKey(&hKey))
        return;
    RegSetValueExW(hKey, settings::kRecentFiles.lpszName, 0, REG_MULTI_SZ, (const BYTE *)szValue,
                   (DWORD)(nUsed * sizeof(WCHAR)));
    RegCloseKey(hKey);
}

// The path in at most kMenuPathChars characters: whole when it fits, else
// its drive (or share) and "...\" before as many of its last parts as fit,
// the file name always whole; a file name too long for that keeps its end.
void ShortenPath(LPCWSTR lpszPath, LPWSTR lpszOut, size_t cchOut)
{
    size_t cch = 0;
    StringCchLengthW(lpszPath, MAX_PATH, &cch);
    if (cch <= kMenuPathChars) {
        StringCchCopyW(lpszOut, cchOut, lpszPath);
        return;
    }
    // The root: "C:\", or "\\server\share\".
    size_t cchRoot = 3;
    if (lpszPath[0] == L'\\') {
        int nSlashes = 0;
        for (cchRoot = 0; cchRoot < cch && nSlashes < 4; ++cchRoot)
            nSlashes += lpszPath[cchRoot] == L'\\';
    }
    const WCHAR kGap[] = L"...\\";
    const size_t cchGap = dimof(kGap) - 1;
    // The tail starts after a backslash: the one before the file name, and
    // earlier ones as long as the whole still fits.
    size_t nTail = cch;
    for (size_t b = cch; b-- > cchRoot;) {
        if (lpszPath[b] != L'\\')
            continue;
        if (cchRoot + cchGap + (cch - b - 1) > kMenuPathChars)
            break;
        nTail = b + 1;
    }
    if (nTail == cch) {
        // Not even the file name fits beside the root: its end.
        StringCchCopyW(lpszOut, cchOut, L"...");
        StringCchCatW(lpszOut, cchOut, lpszPath + cch - (kMenuPathChars - 3));
        return;
    }
    StringCchCopyNW(lpszOut, cchOut, lpszPath, cchRoot);
    StringCchCatW(lpszOut, cchOut, kGap);
    StringCchCatW(lpszOut, cchOut, lpszPath + nTail);
}

// The menu text "&<n> <path shortened>", its ampersands doubled.
void MakeMenuText(size_t nIndex, LPWSTR lpszOut, size_t cchOut)
{
    WCHAR szShort[kMenuPathChars + 1];
    ShortenPath(g_rgszRecent[nIndex], szShort, dimof(szShort));
    size_t nOut = 0;
    StringCchPrintfW(lpszOut, cchOut, L"&%u ", (unsigned)(nIndex + 1));
    StringCchLengthW(lpszOut, cchOut, &nOut);
    for (const WCHAR *p = szShort; *p && nOut + 2 < cchOut; ++p) {
        if (*p == L'&')
            lpszOut[nOut++] = L'&';
        lpszOut[nOut++] = *p;
    }
    lpszOut[nOut] = 0;
}

HMENU FileMenu()
{
    HWND hwndMain = GetMainWindow();
    HMENU hMenu = hwndMain ? GetMenu(hwndMain) : nullptr;
    return hMenu ? GetSubMenu(hMenu, 0) : nullptr;
}

void ShowOnMenu()
{
    HMENU hFile = FileMenu();
    if (!hFile)
        return;
    for (UINT i = 0; i < kRecentFilesShown; ++i)
        DeleteMenu(hFile, IDM_FILE_RECENT_FIRST + i, MF_BYCOMMAND);
    DeleteMenu(hFile, IDM_FILE_RECENT_SEPARATOR, MF_BYCOMMAND);
    if (g_nRecent == 0)
        return;
    // Before Exit, after the separator that follows Print; a separator of
    // their own parts them from Exit.
    int nExit = -1;
    for (int i = 0, n = GetMenuItemCount(hFile); i < n; ++i)
        if (GetMenuItemID(hFile, i) == IDM_FILE_EXIT)
            nExit = i;
    if (nExit < 0)
        return;
    for (size_t i = 0; i < g_nRecent; ++i) {
        WCHAR szText[kMenuPathChars * 2 + 8];
        MakeMenuText(i, szText, dimof(szText));
        InsertMenuW(hFile, (UINT)(nExit + i), MF_BYPOSITION | MF_STRING, IDM_FILE_RECENT_FIRST + i, szText);
    }
    InsertMenuW(hFile, (UINT)(nExit + g_nRecent), MF_BYPOSITION | MF_SEPARATOR, IDM_FILE_RECENT_SEPARATOR, nullptr);
}

} // namespace

void LoadRecentFiles()
{
    g_nRecent = 0;
    HKEY hKey;
    if (OpenSettingsKey(&hKey)) {
        DWORD dwType = 0;
        DWORD cb = 0;
        WCHAR *pValue = nullptr;
        if (RegQueryValueExW(hKey, settings::kRecentFiles.lpszName, nullptr, &dwType, nullptr, &cb) == ERROR_SUCCESS &&
            dwType == REG_MULTI_SZ && cb <= kMostValueBytes)
            pValue = (WCHAR *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, kMostValueBytes + sizeof(WCHAR));
        // The size is asked again with the buffer: the value may have grown.
        DWORD cbRead = kMostValueBytes;
        if (pValue &&
            RegQueryValueExW(hKey, settings::kRecentFiles.lpszName, nullptr, &dwType, (BYTE *)pValue, &cbRead) ==
                ERROR_SUCCESS &&
            dwType == REG_MULTI_SZ) {
            // The buffer ends in zeros whether or not the value does.
            size_t nUnits = cbRead / sizeof(WCHAR);
            for (size_t i = 0; i < nUnits && g_nRecent < kRecentFilesShown;) {
                size_t cch = 0;
                while (i + cch < nUnits && pValue[i + cch])
                    ++cch;
                if (IsUsablePath(pValue + i, cch)) {
                    WCHAR szPath[MAX_PATH];
                    StringCchCopyNW(szPath, dimof(szPath), pValue + i, cch);
                    if (FindRecent(szPath) == (size_t)-1)
                        StringCchCopyW(g_rgszRecent[g_nRecent++], MAX_PATH, szPath);
                }
                i += cch + 1;
            }
        }
        if (pValue)
            HeapFree(GetProcessHeap(), 0, pValue);
        RegCloseKey(hKey);
    }
    ShowOnMenu();
}

void AddRecentFile(LPCWSTR lpszPath)
{
    WCHAR szFull[MAX_PATH];
    DWORD cchFull = GetFullPathNameW(lpszPath, dimof(szFull), szFull, nullptr);
    if (cchFull == 0 || cchFull >= dimof(szFull) || !IsUsablePath(szFull, cchFull))
        return;
    OnDemandSHAddToRecentDocs(SHARD_PATHW, szFull);
    size_t nAt = FindRecent(szFull);
    if (nAt != (size_t)-1)
        RemoveAt(nAt);
    else if (g_nRecent == kRecentFilesShown)
        --g_nRecent;
    for (size_t i = g_nRecent; i > 0; --i)
        StringCchCopyW(g_rgszRecent[i], MAX_PATH, g_rgszRecent[i - 1]);
    StringCchCopyW(g_rgszRecent[0], MAX_PATH, szFull);
    ++g_nRecent;
    StoreRecentFiles();
    ShowOnMenu();
}

void OpenRecentFile(HWND hwnd, size_t nIndex)
{
    if (nIndex >= g_nRecent)
        return;
    WCHAR szPath[MAX_PATH];
    StringCchCopyW(szPath, dimof(szPath), g_rgszRecent[nIndex]);
    DWORD dwAttributes = GetFileAttributesW(szPath);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ShowErrorWithName(IDS_RECENT_MISSING, szPath);
        size_t nAt = FindRecent(szPath);
        if (nAt != (size_t)-1)
            RemoveAt(nAt);
        StoreRecentFiles();
        ShowOnMenu();
        return;
    }
    OpenDocumentFile(hwnd, szPath);
}

BOOL GetRecentFile(size_t nIndex, LPWSTR lpszOut, size_t cchOut)
{
    if (nIndex >= g_nRecent)
        return FALSE;
    return SUCCEEDED(StringCchCopyW(lpszOut, cchOut, g_rgszRecent[nIndex]));
}
