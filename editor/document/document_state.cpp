// The current document's file and title: the path it is bound to, the
// file's display name in the title bar, the file's stamp, and who hears of
// the document being replaced, written or let go.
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

BOOL IsFullPath(LPCWSTR lpszPath)
{
    return (lpszPath[0] && lpszPath[1] == L':' && lpszPath[2] == L'\\') ||
           (lpszPath[0] == L'\\' && lpszPath[1] == L'\\');
}

const DocumentListener *g_pListener = nullptr;

// TRUE for a name without a folder, a drive or an extension.
BOOL IsPlainName(LPCWSTR lpszName)
{
    for (LPCWSTR p = lpszName; *p; ++p)
        if (*p == L'\\' || *p == L'/' || *p == L':' || *p == L'.')
            return FALSE;
    return TRUE;
}

} // namespace

void UpdateTitle(LPCWSTR lpszPath)
{
    WCHAR szDisplayName[MAX_PATH] = L"";
    // The platform's file title refuses names with "[", "]" or "*" anywhere
    // in the path; such a document is still titled by its own name. A name
    // with no folder and no extension ("Untitled") is its own title: asking
    // for it would load the common dialogs at start.
    if (IsPlainName(lpszPath) ||
        OnDemandGetFileTitleW(lpszPath, szDisplayName, (WORD)dimof(szDisplayName)) != 0)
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
    AddRecentFile(g_state.szFileName);
}

LPCWSTR GetDocumentPath()
{
    // The name is the bound file's full path, or "Untitled"; a failed save
    // clears the binding and keeps the path.
    if (g_state.bHasFile || IsFullPath(g_state.szFileName))
        return g_state.szFileName;
    return nullptr;
}

BOOL GetFileStamp(HANDLE hFile, DocumentFileStamp *pStamp)
{
    ZeroMemory(pStamp, sizeof(*pStamp));
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(hFile, &info))
        return FALSE;
    pStamp->bKnown = TRUE;
    pStamp->nFileSize = ((ULONGLONG)info.nFileSizeHigh << 32) | info.nFileSizeLow;
    pStamp->ftWrite = info.ftLastWriteTime;
    pStamp->bHasId = TRUE;
    pStamp->nFileIndex = ((ULONGLONG)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    return TRUE;
}

BOOL GetPathStamp(LPCWSTR lpszPath, DocumentFileStamp *pStamp)
{
    ZeroMemory(pStamp, sizeof(*pStamp));
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(lpszPath, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    pStamp->bKnown = TRUE;
    pStamp->nFileSize = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    pStamp->ftWrite = data.ftLastWriteTime;
    return TRUE;
}

void SetDocumentListener(const DocumentListener *pListener)
{
    g_pListener = pListener;
}

void TellDocumentReplaced(LPCWSTR lpszPath, const DocumentFileStamp *pStamp)
{
    RememberDocumentFile(lpszPath, pStamp);
    if (g_pListener && g_pListener->pfnReplaced)
        g_pListener->pfnReplaced(pStamp);
}

void TellDocumentSaved(LPCWSTR lpszPath)
{
    RememberDocumentPath(lpszPath);
    AddRecentFile(lpszPath);
    if (g_pListener && g_pListener->pfnSaved)
        g_pListener->pfnSaved(lpszPath);
}

void TellTextLetGo()
{
    if (g_pListener && g_pListener->pfnLetGo)
        g_pListener->pfnLetGo();
}
