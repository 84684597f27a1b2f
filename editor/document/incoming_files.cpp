// Files that reach the editor besides File > Open: the one named on the
// command line at start-up (with its offer to create a missing file and its
// print request) and the files dropped on the main window.
#include "document/document.h"

#include "base/base.h"
#include "editing/editing.h"
#include "resource.h"

#include <strsafe.h>

namespace {

// A name that does not fit a path is never cut down to another file's name.
void ShowNameTooLong(LPCWSTR lpszName)
{
    ShowErrorWithName(IDS_CANNOT_OPEN, lpszName);
}

// Loads a file the command line named; afterwards the window is repainted
// and a print request runs the Print command.
void OpenFromCommandLine(LPCWSTR lpszName, BOOL fPrint)
{
    if (LoadFile(lpszName)) {
        BindDocument(lpszName);
        // Also clears the modified state that a ".LOG" stamp has just set.
        SetModified(FALSE);
    }
    InvalidateRect(g_state.hwndMain, nullptr, TRUE);
    UpdateWindow(g_state.hwndMain);
    if (fPrint)
        SendMessageW(g_state.hwndMain, WM_COMMAND, MAKEWPARAM(IDM_FILE_PRINT, 0), 0);
}

void CreateAndOpen(LPCWSTR lpszName)
{
    // A failure here shows later, as the load's own error.
    HANDLE hFile = CreateFileW(lpszName, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile != INVALID_HANDLE_VALUE)
        CloseHandle(hFile);
    if (!LoadFile(lpszName))
        return;
    BindDocument(lpszName);
    SetModified(FALSE);
    ShowDocumentInfo(0, g_state.nLineBreak, g_state.nEncoding);
}

} // namespace

BOOL FileExists(LPCWSTR lpszName)
{
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW(lpszName, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(hFind);
    return TRUE;
}

int PromptCreateFile(LPCWSTR lpszName)
{
    HWND hwndOwner = g_state.hwndMain ? g_state.hwndMain : GetTopWindow(nullptr);
    return ShowMessageWithName(hwndOwner, IDS_CREATE_FILE, lpszName, MB_YESNOCANCEL | MB_ICONWARNING | MB_APPLMODAL);
}

void ProcessCommandLine(LPCWSTR lpszCmdLine)
{
    CommandLineParts parts;
    ParseCommandLine(lpszCmdLine, &parts);
    if (!parts.lpszName)
        return;

    WCHAR szName[MAX_PATH];
    StringCchCopyNW(szName, dimof(szName), parts.lpszName, parts.cchName);
    if (parts.cchName >= dimof(szName)) {
        ShowNameTooLong(szName);
        return;
    }
    // The recovery feature has restored the file already.
    if (parts.fRestore)
        return;
    if (FileExists(szName)) {
        OpenFromCommandLine(szName, parts.fPrint);
        return;
    }
    WCHAR szTxtName[MAX_PATH];
    LPCWSTR lpszTried = szName;
    if (MakeTxtName(szName, szTxtName, dimof(szTxtName))) {
        if (FileExists(szTxtName)) {
            OpenFromCommandLine(szTxtName, parts.fPrint);
            return;
        }
        lpszTried = szTxtName;
    }
    switch (PromptCreateFile(lpszTried)) {
    case IDYES:
        CreateAndOpen(lpszTried);
        break;
    case IDNO:
        break;
    default:
        SendMessageW(g_state.hwndMain, WM_CLOSE, 0, 0);
        break;
    }
}

void OnDropFiles(HDROP hDrop)
{
    UINT nFiles = OnDemandDragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nFiles; ++i) {
        WCHAR szPath[MAX_PATH] = L"";
        UINT cchPath = OnDemandDragQueryFileW(hDrop, i, nullptr, 0);
        OnDemandDragQueryFileW(hDrop, i, szPath, dimof(szPath));
        if (cchPath >= dimof(szPath)) {
            ShowNameTooLong(szPath);
            continue;
        }
        // Each file that would replace a modified document asks first, also
        // one after a ".LOG" file of the same drop that its stamp modified;
        // Cancel drops the rest of the drop.
        if (!QuerySaveChanges(g_state.hwndMain))
            break;
        if (LoadFile(szPath))
            BindDocument(szPath);
    }
    OnDemandDragFinish(hDrop);
}
