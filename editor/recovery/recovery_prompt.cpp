// Bringing unsaved text back at start-up: the recovery files that editors no
// longer running have left behind, one question about each (newest first),
// and the restore itself, into this window or into a new Vorkam started with
// the /r switch. A file that cannot be read whole is never restored and never
// deleted by us: it stays where it is.
#include "recovery/recovery.h"

#include <strsafe.h>

#include "base/base.h"
#include "editing/editing.h"
#include "resource.h"

namespace {

const size_t kMostOrphans = 64;
const WCHAR kUntitled[] = L"Untitled";

// A recovery file left behind, checked whole.
struct Orphan {
    WCHAR szPath[MAX_PATH];
    RecoveryHeader header;
};

// The path with its extension (the last "." after the last "\") replaced.
BOOL ReplaceExtension(LPCWSTR lpszPath, LPCWSTR lpszExtension, LPWSTR lpszOut, size_t cchOut)
{
    if (FAILED(StringCchCopyW(lpszOut, cchOut, lpszPath)))
        return FALSE;
    WCHAR *pDot = nullptr;
    for (WCHAR *p = lpszOut; *p; ++p) {
        if (*p == L'.')
            pDot = p;
        else if (*p == L'\\')
            pDot = nullptr;
    }
    if (!pDot)
        return FALSE;
    *pDot = 0;
    return SUCCEEDED(StringCchCatW(lpszOut, cchOut, lpszExtension));
}

// TRUE while the editor that wrote the copy still runs: it holds the lock
// file of the same name open without sharing.
BOOL IsCopyInUse(LPCWSTR lpszCopy)
{
    WCHAR szLock[MAX_PATH];
    if (!ReplaceExtension(lpszCopy, L".lock", szLock, dimof(szLock)))
        return FALSE;
    HANDLE hLock = CreateFileW(szLock, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hLock != INVALID_HANDLE_VALUE) {
        CloseHandle(hLock);
        return FALSE;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// The lock and temporary files a gone editor left beside its copy. A lock
// still held by a running editor cannot be deleted, so it stays.
void DeleteLeftovers(LPCWSTR lpszCopy)
{
    WCHAR szOther[MAX_PATH];
    if (ReplaceExtension(lpszCopy, L".lock", szOther, dimof(szOther)))
        DeleteFileW(szOther);
    if (ReplaceExtension(lpszCopy, L".tmp", szOther, dimof(szOther)))
        DeleteFileW(szOther);
}

BOOL IsThisEditorsCopy(LPCWSTR lpszPath)
{
    WCHAR szOwn[MAX_PATH];
    return GetRecoveryCopyPath(szOwn, dimof(szOwn)) && lstrcmpiW(szOwn, lpszPath) == 0;
}

// The copies left behind, whole and readable, newest first. *pnUnreadable
// counts those that are not (left in place).
size_t FindOrphans(Orphan *rgOrphans, size_t nMost, size_t *pnUnreadable)
{
    *pnUnreadable = 0;
    WCHAR szFolder[MAX_PATH];
    WCHAR szPattern[MAX_PATH];
    if (!GetRecoveryFolder(szFolder, dimof(szFolder)) ||
        FAILED(StringCchPrintfW(szPattern, dimof(szPattern), L"%s\\*.vkr", szFolder)))
        return 0;
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW(szPattern, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    size_t nFound = 0;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        Orphan &orphan = rgOrphans[nFound];
        if (FAILED(StringCchPrintfW(orphan.szPath, dimof(orphan.szPath), L"%s\\%s", szFolder, data.cFileName)))
            continue;
        if (IsThisEditorsCopy(orphan.szPath) || IsCopyInUse(orphan.szPath))
            continue;
        if (ReadRecoveryFile(orphan.szPath, &orphan.header, nullptr) != RECOVERY_FILE_OK) {
            ++*pnUnreadable;
            continue;
        }
        ++nFound;
    } while (nFound < nMost && FindNextFileW(hFind, &data));
    FindClose(hFind);
    // Newest first, by the time each was kept (a handful: insertion sort).
    for (size_t i = 1; i < nFound; ++i) {
        for (size_t j = i; j > 0 && CompareFileTime(&rgOrphans[j - 1].header.ftKept,
                                                    &rgOrphans[j].header.ftKept) < 0;
             --j) {
            Orphan swap = rgOrphans[j];
            rgOrphans[j] = rgOrphans[j - 1];
            rgOrphans[j - 1] = swap;
        }
    }
    return nFound;
}

// The document's name as the question shows it.
void DescribeDocument(const RecoveryHeader *pHeader, LPWSTR lpszOut, size_t cchOut)
{
    StringCchCopyW(lpszOut, cchOut, pHeader->bHasFile ? pHeader->szPath : kUntitled);
}

// The local date and time the copy was kept.
void DescribeTimeKept(const FILETIME *pftKept, LPWSTR lpszOut, size_t cchOut)
{
    lpszOut[0] = 0;
    FILETIME ftLocal;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(pftKept, &ftLocal) || !FileTimeToSystemTime(&ftLocal, &st))
        return;
    WCHAR szDate[128] = L"";
    WCHAR szTime[128] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, szDate, dimof(szDate));
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, szTime, dimof(szTime));
    StringCchPrintfW(lpszOut, cchOut, L"%s %s", szDate, szTime);
}

// What became of the bound file since the text was loaded: 0 unchanged (or
// not known), else the string that says so.
UINT DescribeFileChange(const RecoveryHeader *pHeader)
{
    if (!pHeader->bHasFile || !pHeader->bHasStamp)
        return 0;
    DocumentFileStamp now;
    if (!GetPathStamp(pHeader->szPath, &now))
        return IDS_RECOVERY_FILE_GONE;
    if (now.nFileSize != pHeader->nFileSize || CompareFileTime(&now.ftWrite, &pHeader->ftFileWrite) != 0)
        return IDS_RECOVERY_FILE_CHANGED;
    return 0;
}

INT_PTR OnRecoveryInitDialog(HWND hDlg, const RecoveryHeader *pHeader)
{
    WCHAR szText[MAX_PATH];
    DescribeDocument(pHeader, szText, dimof(szText));
    SetDlgItemTextW(hDlg, IDC_RECOVERY_NAME, szText);
    DescribeTimeKept(&pHeader->ftKept, szText, dimof(szText));
    SetDlgItemTextW(hDlg, IDC_RECOVERY_TIME, szText);
    UINT nChange = DescribeFileChange(pHeader);
    WCHAR szChange[256] = L"";
    if (nChange)
        LoadStringOrEmpty(nChange, szChange, dimof(szChange));
    SetDlgItemTextW(hDlg, IDC_RECOVERY_CHANGE, szChange);
    return TRUE;
}

INT_PTR CALLBACK RecoveryDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        return OnRecoveryInitDialog(hDlg, (const RecoveryHeader *)lParam);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_RECOVERY_RESTORE:
        case IDC_RECOVERY_DELETE:
        case IDCANCEL:
            EndDialog(hDlg, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Delete asks once more: the copy is the user's only copy of that text.
BOOL ConfirmDelete(HWND hwndOwner, const RecoveryHeader *pHeader)
{
    WCHAR szName[MAX_PATH];
    DescribeDocument(pHeader, szName, dimof(szName));
    return ShowMessageWithName(hwndOwner, IDS_RECOVERY_CONFIRM_DELETE, szName,
                               MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_APPLMODAL) == IDYES;
}

void DeleteOrphan(LPCWSTR lpszPath)
{
    DeleteFileW(lpszPath);
    DeleteLeftovers(lpszPath);
}

// A new Vorkam that restores the copy (the /r switch). FALSE when it could
// not be started; the copy then stays for the next start.
BOOL StartRestoringEditor(LPCWSTR lpszPath)
{
    WCHAR szProgram[MAX_PATH];
    DWORD cch = GetModuleFileNameW(nullptr, szProgram, dimof(szProgram));
    if (cch == 0 || cch >= dimof(szProgram))
        return FALSE;
    WCHAR szCommandLine[3 * MAX_PATH];
    if (FAILED(StringCchPrintfW(szCommandLine, dimof(szCommandLine), L"\"%s\" /r \"%s\"", szProgram, lpszPath)))
        return FALSE;
    STARTUPINFOW si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    if (!CreateProcessW(szProgram, szCommandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return FALSE;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return TRUE;
}

// Makes the text the control's whole text; FALSE (the control emptied
// again) when it does not take all of it.
BOOL PutRestoredText(LPCWSTR lpszText, DWORD nLength)
{
    SetWindowTextW(g_state.hwndEdit, lpszText);
    if ((DWORD)GetWindowTextLengthW(g_state.hwndEdit) == nLength)
        return TRUE;
    SetWindowTextW(g_state.hwndEdit, L"");
    return FALSE;
}

} // namespace

INT_PTR AskAboutRecoveredText(HWND hwndOwner, const RecoveryHeader *pHeader)
{
    return DialogBoxParamW(g_state.hInstance, MAKEINTRESOURCEW(IDD_RECOVERY), hwndOwner, RecoveryDlgProc,
                           (LPARAM)pHeader);
}

BOOL RestoreRecoveryFile(LPCWSTR lpszPath)
{
    RecoveryHeader header;
    WCHAR *pText = nullptr;
    if (ReadRecoveryFile(lpszPath, &header, &pText) != RECOVERY_FILE_OK) {
        ShowErrorWithName(IDS_RECOVERY_CANNOT_RESTORE, lpszPath);
        return FALSE;
    }
    BOOL fTaken = PutRestoredText(pText, header.nLength);
    HeapFree(GetProcessHeap(), 0, pText);
    if (!fTaken) {
        ShowErrorWithName(IDS_RECOVERY_CANNOT_RESTORE, lpszPath);
        return FALSE;
    }
    SetDocumentFormat((TextEncoding)header.nEncoding, (LineBreakStyle)header.nLineBreak);
    if (header.bHasFile) {
        BindDocument(header.szPath);
        // The user was told how the file differs: its present state is the
        // one a plain Save writes over without asking.
        RememberDocumentPath(header.szPath);
    } else {
        StringCchCopyW(g_state.szFileName, dimof(g_state.szFileName), kUntitled);
        UpdateTitle(g_state.szFileName);
        g_state.bHasFile = FALSE;
    }
    SendMessageW(g_state.hwndEdit, EM_EMPTYUNDOBUFFER, 0, 0);
    // Nothing is written to the file until the user saves.
    SetModified(TRUE);
    DWORD nStart = header.nSelStart <= header.nLength ? header.nSelStart : header.nLength;
    DWORD nEnd = header.nSelEnd <= header.nLength ? header.nSelEnd : header.nLength;
    SendMessageW(g_state.hwndEdit, EM_SETSEL, nStart, nEnd);
    SendMessageW(g_state.hwndEdit, EM_SCROLLCARET, 0, 0);
    SetFocus(g_state.hwndEdit);
    RefreshCaretPane();
    if (IsInRecoveryFolder(lpszPath))
        DeleteLeftovers(lpszPath);
    AdoptRecoveryFile(lpszPath, &header);
    return TRUE;
}

void OfferRecoveredDocuments(LPCWSTR lpszCmdLine)
{
    CommandLineParts parts;
    ParseCommandLine(lpszCmdLine, &parts);
    if (parts.fRestore && parts.lpszName && parts.cchName < MAX_PATH) {
        WCHAR szName[MAX_PATH];
        StringCchCopyNW(szName, dimof(szName), parts.lpszName, parts.cchName);
        RestoreRecoveryFile(szName);
        return;
    }
    if (parts.fPrint || parts.fRestore)
        return;
    Orphan *rgOrphans = (Orphan *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, kMostOrphans * sizeof(Orphan));
    if (!rgOrphans)
        return;
    size_t nUnreadable = 0;
    size_t nOrphans = FindOrphans(rgOrphans, kMostOrphans, &nUnreadable);
    // With a file on the command line, that file gets this window.
    BOOL fThisWindowFree = parts.lpszName == nullptr;
    HWND hwndOwner = GetMainWindow();
    for (size_t i = 0; i < nOrphans; ++i) {
        const Orphan &orphan = rgOrphans[i];
        switch (AskAboutRecoveredText(hwndOwner, &orphan.header)) {
        case IDC_RECOVERY_RESTORE:
            if (fThisWindowFree) {
                if (RestoreRecoveryFile(orphan.szPath))
                    fThisWindowFree = FALSE;
            } else if (!StartRestoringEditor(orphan.szPath)) {
                ShowErrorWithName(IDS_RECOVERY_CANNOT_START, orphan.szPath);
            }
            break;
        case IDC_RECOVERY_DELETE:
            if (ConfirmDelete(hwndOwner, &orphan.header))
                DeleteOrphan(orphan.szPath);
            break;
        default:
            break; // kept for later
        }
    }
    HeapFree(GetProcessHeap(), 0, rgOrphans);
    if (nUnreadable > 0 && fThisWindowFree) {
        WCHAR szFolder[MAX_PATH];
        GetRecoveryFolder(szFolder, dimof(szFolder));
        WCHAR szText[2 * MAX_PATH];
        LoadMessageWithName(IDS_RECOVERY_UNREADABLE, szFolder, szText, dimof(szText));
        SetStatusText(szText);
    }
}
