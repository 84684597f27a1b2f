// Files that another program changes while they are open here. The
// document's file is remembered as of its last load or save (size,
// last-write time and, where the system gives one, its file id). When the
// editor becomes the active program again, one metadata call compares the
// file on disk with it: a change is asked about, a file deleted or renamed
// is said in the status bar, and a plain Save of a file changed since asks
// before it writes. A question waits while a dialog or prompt of the
// editor's is up, and one question is up at a time.
#include "document/document.h"

#include "base/base.h"
#include "editing/editing.h"
#include "resource.h"

namespace {

WCHAR g_szLoadedPath[MAX_PATH] = L""; // the full path of that file
DocumentFileStamp g_loaded = {}; // the file as of the last load or save
DocumentFileStamp g_seen = {};   // the version on disk already asked about
BOOL g_fCheckDue = FALSE;        // activated: the file is to be looked at
BOOL g_fAsking = FALSE;          // the question about a change is up
BOOL g_fGoneTold = FALSE;        // the file was found gone and that was said

BOOL SameSizeAndTime(const DocumentFileStamp &a, const DocumentFileStamp &b)
{
    return a.nFileSize == b.nFileSize && CompareFileTime(&a.ftWrite, &b.ftWrite) == 0;
}

// The same file in the same version: a file id, where both stamps have one,
// also tells a file that another was renamed over. The path is the same, so
// is the volume (whose serial the test platform does not always give).
BOOL SameVersion(const DocumentFileStamp &a, const DocumentFileStamp &b)
{
    if (!SameSizeAndTime(a, b))
        return FALSE;
    return !a.bHasId || !b.bHasId || a.nFileIndex == b.nFileIndex;
}

// The file's stamp with its id, for the check before a save and for the
// stamp after one; without the id when the file cannot be opened even for
// its attributes (held without sharing).
BOOL ReadStampWithId(LPCWSTR lpszPath, DocumentFileStamp *pStamp)
{
    HANDLE hFile = CreateFileW(lpszPath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return GetPathStamp(lpszPath, pStamp);
    BOOL fOk = GetFileStamp(hFile, pStamp);
    CloseHandle(hFile);
    return fOk;
}

// The remembered stamp is of the file the document is bound to.
BOOL KnowsBoundFile()
{
    return g_state.bHasFile && g_loaded.bKnown && lstrcmpiW(g_szLoadedPath, g_state.szFileName) == 0;
}

// A dialog or prompt of the editor's is up (the main window is disabled
// under it, or a File command or a load runs its boxes).
BOOL IsEditorBusy()
{
    HWND hwndMain = GetMainWindow();
    return !hwndMain || !IsWindowEnabled(hwndMain) || IsModalScopeOpen();
}

void TellFileGone(LPCWSTR lpszPath)
{
    if (g_fGoneTold)
        return;
    g_fGoneTold = TRUE;
    // Not on disk any more: the text is the only copy, and a plain Save
    // writes it back to the same path.
    SetModified(TRUE);
    WCHAR szText[MAX_PATH + 128];
    LoadMessageWithName(IDS_FILE_GONE, lpszPath, szText, dimof(szText));
    SetStatusText(szText);
}

// The caret's line, kept as far as the new text has lines.
void ReloadKeepingLine(LPCWSTR lpszPath)
{
    HWND hwndEdit = g_state.hwndEdit;
    DWORD nStart = 0;
    SendMessageW(hwndEdit, EM_GETSEL, (WPARAM)&nStart, 0);
    LRESULT nLine = SendMessageW(hwndEdit, EM_LINEFROMCHAR, nStart, 0);
    LRESULT nTop = SendMessageW(hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (!ReloadFile(lpszPath))
        return;
    // The load sets the whole text, which empties the undo history: the old
    // text cannot come back by Undo.
    LRESULT nLines = SendMessageW(hwndEdit, EM_GETLINECOUNT, 0, 0);
    if (nLine >= nLines)
        nLine = nLines > 0 ? nLines - 1 : 0;
    LRESULT nIndex = SendMessageW(hwndEdit, EM_LINEINDEX, nLine, 0);
    if (nIndex < 0)
        nIndex = 0;
    SendMessageW(hwndEdit, EM_SETSEL, nIndex, nIndex);
    LRESULT nNowTop = SendMessageW(hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(hwndEdit, EM_LINESCROLL, 0, (nTop < nLines ? nTop : 0) - nNowTop);
    SendMessageW(hwndEdit, EM_SCROLLCARET, 0, 0);
    RefreshCaretPane();
}

void AskAboutChange(LPCWSTR lpszPath)
{
    BOOL fModified = SendMessageW(g_state.hwndEdit, EM_GETMODIFY, 0, 0) != 0;
    int nAnswer;
    {
        ModalScope modal; // the text stays as it is while the question is up
        g_fAsking = TRUE;
        // With changes of the user's own, the default keeps them.
        nAnswer = ShowMessageWithName(g_state.hwndMain, fModified ? IDS_FILE_CHANGED_MODIFIED : IDS_FILE_CHANGED,
                                      lpszPath,
                                      MB_YESNO | MB_ICONWARNING | MB_APPLMODAL | (fModified ? MB_DEFBUTTON2 : 0));
        g_fAsking = FALSE;
    }
    // Activations while it was up are answered with it.
    g_fCheckDue = FALSE;
    if (nAnswer == IDYES) {
        ReloadKeepingLine(lpszPath);
        return;
    }
    // Not asked again until the file changes again, also when it changed
    // once more while the question was up.
    DocumentFileStamp now;
    if (GetPathStamp(lpszPath, &now))
        g_seen = now;
}

void CheckFile()
{
    if (!KnowsBoundFile())
        return;
    LPCWSTR lpszPath = g_state.szFileName;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(lpszPath, GetFileExInfoStandard, &data)) {
        DWORD dwError = GetLastError();
        // Any other failure (a share that cannot be reached, a disk that
        // is not there) tells nothing about the file: no change.
        if (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND)
            TellFileGone(lpszPath);
        return;
    }
    g_fGoneTold = FALSE;
    DocumentFileStamp now = {};
    now.bKnown = TRUE;
    now.nFileSize = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    now.ftWrite = data.ftLastWriteTime;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || SameSizeAndTime(now, g_seen))
        return;
    AskAboutChange(lpszPath);
}

} // namespace

void RememberDocumentFile(LPCWSTR lpszPath, const DocumentFileStamp *pStamp)
{
    // The full path, as the binding has it.
    g_szLoadedPath[0] = 0;
    DWORD cchFull = lpszPath ? GetFullPathNameW(lpszPath, dimof(g_szLoadedPath), g_szLoadedPath, nullptr) : 0;
    if (cchFull >= dimof(g_szLoadedPath))
        g_szLoadedPath[0] = 0;
    if (pStamp && g_szLoadedPath[0])
        g_loaded = *pStamp;
    else
        ZeroMemory(&g_loaded, sizeof(g_loaded));
    g_seen = g_loaded;
    g_fGoneTold = FALSE;
}

void RememberDocumentPath(LPCWSTR lpszPath)
{
    DocumentFileStamp stamp;
    RememberDocumentFile(lpszPath, ReadStampWithId(lpszPath, &stamp) ? &stamp : nullptr);
}

void OnEditorActivated()
{
    g_fCheckDue = TRUE;
    HWND hwndMain = GetMainWindow();
    // Looked at once the activation is through, from the message queue.
    if (hwndMain)
        PostMessageW(hwndMain, WM_CHECK_DOCUMENT_FILE, 0, 0);
}

void RunDueFileCheck()
{
    if (!g_fCheckDue || g_fAsking || IsEditorBusy())
        return;
    g_fCheckDue = FALSE;
    CheckFile();
}

int ConfirmPlainSave()
{
    if (!KnowsBoundFile())
        return IDYES;
    DocumentFileStamp now;
    // Gone: written back. Unreadable: the save itself tells.
    if (!ReadStampWithId(g_state.szFileName, &now) || SameVersion(now, g_loaded))
        return IDYES;
    ModalScope modal;
    return ShowMessageWithName(g_state.hwndMain, IDS_SAVE_OVER_CHANGE, g_state.szFileName,
                               MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3 | MB_APPLMODAL);
}
