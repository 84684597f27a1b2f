// Recovery copies of the unsaved text while the editor runs: the timer that
// makes a copy due about 2 s after the last change (and at least every 30 s
// while changes go on), the snapshot taken from the edit control's own
// buffer, the writer thread that stores it, and the removal of the copy
// whenever the text it holds stops being the user's only unsaved text.
//
// Each running editor has its own files in the recovery folder, named after
// its process id and start time: <id>.lock, held open without sharing for as
// long as the editor runs (and deleted when it closes, by the system also
// when the process is killed), <id>.vkr, the copy, and <id>.tmp, the next
// copy while it is written. A copy is written to the temporary file,
// flushed, then moved over the previous one: the previous good copy stays
// until the new one is whole.
//
// The snapshot costs the typing thread one copy of the text into memory that
// the writer has allocated and touched beforehand (fresh pages would fault
// on the typing thread: most of the cost of a large copy). That buffer is
// the only transient copy: no second snapshot is taken while one is being
// prepared or written. When the writer cannot allocate it, the file is
// written at once from the control's locked buffer instead.
#include "recovery/recovery.h"

#include <shlobj.h>
#include <strsafe.h>

#include "base/base.h"
#include "editing/editing.h"
#include "resource.h"

namespace {

const UINT_PTR kRecoveryTimerId = 0x5652;
const DWORD kQuietMs = 2000;     // a copy is due this long after the last change
const DWORD kMostWaitMs = 30000; // and no later than this after the first one
const DWORD kBusyRetryMs = 250;  // the writer is still busy: try again then
const DWORD kMoveRetryMs = 50;   // the copy is held open by a reader: move again then
const DWORD kMoveWaitMs = 3000;  // for so long
const DWORD kExitWaitMs = 10000; // an exit waits so long for the writer to stop
const DWORD kCancelRetryMs = 100; // cancelling its file operation again each time
const WCHAR kFolderVariable[] = L"VORKAM_RECOVERY_DIR";

// Room beyond the text's length when the buffer is made: what typing may add
// before the copy is taken.
const DWORD kSpareUnits = 32768;
const SIZE_T kPageBytes = 4096;

// The one snapshot, shared with the writer thread under g_cs.
enum JobState {
    JOB_NONE,      // no buffer
    JOB_PREPARING, // the writer makes the buffer (nCapacity units)
    JOB_READY,     // the buffer waits for the editor's copy of the text
    JOB_WRITING,   // the writer stores the copy, then frees the buffer
};
struct RecoveryJob {
    JobState nState;
    RecoveryHeader header;
    WCHAR *pCopy;     // the buffer, from the process heap
    DWORD nCapacity;  // its size in units
    LONG nGeneration; // of the copy being written
};

CRITICAL_SECTION g_cs;
BOOL g_fCsReady = FALSE;

// This editor's files; empty until the first copy needs them.
WCHAR g_szLockPath[MAX_PATH] = L"";
WCHAR g_szCopyPath[MAX_PATH] = L"";
WCHAR g_szTempPath[MAX_PATH] = L"";
HANDLE g_hLock = INVALID_HANDLE_VALUE;

HANDLE g_hWriter = nullptr; // the writer thread
HANDLE g_hLeftWriter = nullptr; // a writer that an exit could not wait for
HANDLE g_hWake = nullptr;   // set when a job is ready or the writer must end
HWND g_hwndReport = nullptr;
RecoveryJob g_job = {};
LONG g_nGeneration = 0;          // bumped whenever the copy is let go (g_cs)
volatile LONG g_fCancelWrite = 0; // the copy being written is not wanted
volatile LONG g_fWriterQuit = 0;

BOOL g_fChangePending = FALSE; // a change is not kept yet
DWORD g_dwFirstChange = 0;      // the tick of the first such change
BOOL g_fFailureShown = FALSE;
DocumentFileStamp g_stamp = {};

void EnsureCriticalSection()
{
    if (!g_fCsReady) {
        InitializeCriticalSection(&g_cs);
        g_fCsReady = TRUE;
    }
}

BOOL IsDocumentModified()
{
    return g_state.hwndEdit && SendMessageW(g_state.hwndEdit, EM_GETMODIFY, 0, 0);
}

void CALLBACK RecoveryTimerProc(HWND hwnd, UINT uMsg, UINT_PTR nId, DWORD dwTime);

// (Re-)arms the one timer: the copy is due dwDelay ms from now.
void ArmTimer(DWORD dwDelay)
{
    HWND hwndMain = GetMainWindow();
    if (hwndMain)
        SetTimer(hwndMain, kRecoveryTimerId, dwDelay, RecoveryTimerProc);
}

void DisarmTimer()
{
    HWND hwndMain = GetMainWindow();
    if (hwndMain)
        KillTimer(hwndMain, kRecoveryTimerId);
}

BOOL IsFolder(LPCWSTR lpszPath)
{
    DWORD dwAttributes = GetFileAttributesW(lpszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder, its parents created on demand; FALSE when it cannot be made
// (a file in its place, no access).
BOOL MakeRecoveryFolder(LPWSTR lpszFolder, size_t cchFolder)
{
    if (!GetRecoveryFolder(lpszFolder, cchFolder))
        return FALSE;
    if (!IsFolder(lpszFolder))
        OnDemandSHCreateDirectoryExW(nullptr, lpszFolder, nullptr);
    return IsFolder(lpszFolder);
}

// This editor's lock file, and the names of its copy; TRUE when they exist.
BOOL EnsureInstanceFiles()
{
    if (g_hLock != INVALID_HANDLE_VALUE)
        return TRUE;
    WCHAR szFolder[MAX_PATH];
    if (!MakeRecoveryFolder(szFolder, dimof(szFolder)))
        return FALSE;
    FILETIME ftNow;
    GetSystemTimeAsFileTime(&ftNow);
    for (int nTry = 0; nTry < 16 && g_hLock == INVALID_HANDLE_VALUE; ++nTry) {
        WCHAR szId[64];
        StringCchPrintfW(szId, dimof(szId), L"%08lX%08lX-%lu-%d", ftNow.dwHighDateTime, ftNow.dwLowDateTime,
                         GetCurrentProcessId(), nTry);
        if (FAILED(StringCchPrintfW(g_szLockPath, dimof(g_szLockPath), L"%s\\%s.lock", szFolder, szId)) ||
            FAILED(StringCchPrintfW(g_szCopyPath, dimof(g_szCopyPath), L"%s\\%s.vkr", szFolder, szId)) ||
            FAILED(StringCchPrintfW(g_szTempPath, dimof(g_szTempPath), L"%s\\%s.tmp", szFolder, szId)))
            break;
        g_hLock = CreateFileW(g_szLockPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (g_hLock == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (g_hLock == INVALID_HANDLE_VALUE) {
        g_szLockPath[0] = g_szCopyPath[0] = g_szTempPath[0] = 0;
        return FALSE;
    }
    return TRUE;
}

// Moves the temporary file, when it was written whole, over the copy (a
// write stopped because the copy was let go counts as dropped, not failed).
// Something else may have the copy open for a moment (a virus scanner, a
// backup, another editor looking at the folder), which the move cannot
// replace: for up to dwWaitMs the move is tried again before the copy counts
// as not written.
RecoveryWriteResult MoveCopyInPlace(LONG nGeneration, DWORD dwWaitMs, BOOL fWritten)
{
    for (DWORD dwWaited = 0;; dwWaited += kMoveRetryMs) {
        EnterCriticalSection(&g_cs);
        RecoveryWriteResult result = RECOVERY_WRITE_FAILED;
        DWORD dwError = 0;
        if (nGeneration != g_nGeneration)
            result = RECOVERY_WRITE_DROPPED;
        else if (!fWritten)
            result = RECOVERY_WRITE_FAILED;
        else if (MoveFileExW(g_szTempPath, g_szCopyPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            result = RECOVERY_WRITE_DONE;
        else
            dwError = GetLastError();
        BOOL fRetry = (dwError == ERROR_ACCESS_DENIED || dwError == ERROR_SHARING_VIOLATION) &&
                      dwWaited < dwWaitMs && !g_fCancelWrite;
        if (result != RECOVERY_WRITE_DONE && !fRetry)
            DeleteFileW(g_szTempPath);
        LeaveCriticalSection(&g_cs);
        if (!fRetry)
            return result;
        Sleep(kMoveRetryMs);
    }
}

// Writes the copy through the temporary file. Runs on the writer thread, or
// on the editor's thread when no snapshot could be made (which waits for no
// reader). A copy let go meanwhile (nGeneration behind) never replaces
// anything.
RecoveryWriteResult StoreCopy(const RecoveryHeader *pHeader, const WCHAR *pText, LONG nGeneration, DWORD dwMoveWaitMs)
{
    // Shared for deletion only: an exit that cannot wait for the writer
    // marks the file for deletion, and it goes once the writer lets go of it
    // or the process ends.
    HANDLE hFile = CreateFileW(g_szTempPath, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return RECOVERY_WRITE_FAILED;
    BOOL fWritten = WriteRecoveryFile(hFile, pHeader, pText, &g_fCancelWrite) && FlushFileBuffers(hFile);
    CloseHandle(hFile);
    return MoveCopyInPlace(nGeneration, dwMoveWaitMs, fWritten);
}

// A buffer of nUnits units with every page touched, or null.
WCHAR *MakeTouchedBuffer(DWORD nUnits)
{
    SIZE_T cb = (SIZE_T)nUnits * sizeof(WCHAR);
    BYTE *p = (BYTE *)HeapAlloc(GetProcessHeap(), 0, cb);
    if (p) {
        for (SIZE_T i = 0; i < cb; i += kPageBytes)
            p[i] = 0;
    }
    return (WCHAR *)p;
}

DWORD WINAPI RecoveryWriterProc(LPVOID)
{
    for (;;) {
        WaitForSingleObject(g_hWake, INFINITE);
        if (g_fWriterQuit)
            break;
        EnterCriticalSection(&g_cs);
        JobState nState = g_job.nState;
        DWORD nCapacity = g_job.nCapacity;
        LeaveCriticalSection(&g_cs);
        if (nState == JOB_PREPARING) {
            WCHAR *pBuffer = MakeTouchedBuffer(nCapacity);
            EnterCriticalSection(&g_cs);
            g_job.pCopy = pBuffer;
            g_job.nState = pBuffer ? JOB_READY : JOB_NONE;
            LeaveCriticalSection(&g_cs);
            PostMessageW(g_hwndReport, WM_RECOVERY_WRITTEN, pBuffer ? RECOVERY_BUFFER_READY : RECOVERY_NO_BUFFER, 0);
        } else if (nState == JOB_WRITING) {
            RecoveryWriteResult result = StoreCopy(&g_job.header, g_job.pCopy, g_job.nGeneration, kMoveWaitMs);
            EnterCriticalSection(&g_cs);
            HeapFree(GetProcessHeap(), 0, g_job.pCopy);
            g_job.pCopy = nullptr;
            g_job.nState = JOB_NONE;
            LeaveCriticalSection(&g_cs);
            PostMessageW(g_hwndReport, WM_RECOVERY_WRITTEN, (WPARAM)result, 0);
        }
    }
    return 0;
}

BOOL EnsureWriter()
{
    if (g_hWriter)
        return TRUE;
    // A writer left running by an earlier end owns the job and the names
    // until it is gone.
    if (g_hLeftWriter) {
        if (WaitForSingleObject(g_hLeftWriter, kExitWaitMs) != WAIT_OBJECT_0)
            return FALSE;
        CloseHandle(g_hLeftWriter);
        g_hLeftWriter = nullptr;
    }
    if (!g_hWake)
        g_hWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!g_hWake)
        return FALSE;
    g_fWriterQuit = 0;
    g_hWriter = CreateThread(nullptr, 0, RecoveryWriterProc, nullptr, 0, nullptr);
    return g_hWriter != nullptr;
}

void FillHeader(RecoveryHeader *pHeader, DWORD nLength)
{
    ZeroMemory(pHeader, sizeof(*pHeader));
    pHeader->nEncoding = (DWORD)g_state.nEncoding;
    pHeader->nLineBreak = (DWORD)g_state.nLineBreak;
    GetEditSelection(&pHeader->nSelStart, &pHeader->nSelEnd);
    // After a failed save the text still belongs to its file: the copy
    // names it, and a restore binds the text to it again.
    LPCWSTR lpszPath = GetDocumentPath();
    pHeader->bHasFile = lpszPath != nullptr;
    if (lpszPath)
        StringCchCopyW(pHeader->szPath, dimof(pHeader->szPath), lpszPath);
    pHeader->bHasStamp = pHeader->bHasFile && g_stamp.bKnown;
    if (pHeader->bHasStamp) {
        pHeader->nFileSize = g_stamp.nFileSize;
        pHeader->ftFileWrite = g_stamp.ftWrite;
    }
    GetSystemTimeAsFileTime(&pHeader->ftKept);
    pHeader->nLength = nLength;
}

// Frees a buffer that waits for a copy (g_cs held).
void DropReadyBuffer()
{
    if (g_job.nState == JOB_READY) {
        HeapFree(GetProcessHeap(), 0, g_job.pCopy);
        g_job.pCopy = nullptr;
        g_job.nState = JOB_NONE;
    }
}

// No buffer could be had: the file is written now from the locked buffer.
// No message loop runs meanwhile, so the text cannot change under it.
void StoreFromControl(const RecoveryHeader *pHeader)
{
    LPCWSTR pText = LockEditText();
    if (!pText) {
        OnRecoveryWritten(RECOVERY_WRITE_FAILED);
        return;
    }
    g_fCancelWrite = 0;
    RecoveryWriteResult result = StoreCopy(pHeader, pText, g_nGeneration, 0);
    UnlockEditText();
    OnRecoveryWritten(result);
}

// The snapshot: the header and the text copied into the writer's buffer, or
// first the request for a buffer large enough; fAfterNoBuffer when the
// writer could not make one.
void TakeSnapshot(BOOL fAfterNoBuffer)
{
    if (!EnsureWriter() || !EnsureInstanceFiles()) {
        OnRecoveryWritten(RECOVERY_WRITE_FAILED);
        return;
    }
    g_hwndReport = GetMainWindow();
    DWORD nLength = (DWORD)GetWindowTextLengthW(g_state.hwndEdit);
    RecoveryHeader header;
    FillHeader(&header, nLength);
    if (fAfterNoBuffer) {
        StoreFromControl(&header);
        return;
    }
    EnterCriticalSection(&g_cs);
    if (g_job.nState == JOB_READY && g_job.nCapacity <= nLength)
        DropReadyBuffer(); // the text has grown past it
    if (g_job.nState == JOB_NONE) {
        g_job.nCapacity = nLength + kSpareUnits;
        g_job.nState = JOB_PREPARING;
        LeaveCriticalSection(&g_cs);
        SetEvent(g_hWake);
        return;
    }
    LeaveCriticalSection(&g_cs);
    LPCWSTR pText = LockEditText();
    if (!pText) {
        OnRecoveryWritten(RECOVERY_WRITE_FAILED);
        return;
    }
    EnterCriticalSection(&g_cs);
    CopyMemory(g_job.pCopy, pText, (SIZE_T)nLength * sizeof(WCHAR));
    g_job.pCopy[nLength] = 0;
    g_job.header = header;
    g_job.nGeneration = g_nGeneration;
    g_fCancelWrite = 0;
    g_job.nState = JOB_WRITING;
    LeaveCriticalSection(&g_cs);
    UnlockEditText();
    SetEvent(g_hWake);
}

// The writer makes a buffer or writes a copy: no snapshot now.
BOOL IsWriterBusy()
{
    if (!g_fCsReady)
        return FALSE;
    EnterCriticalSection(&g_cs);
    BOOL fBusy = g_job.nState == JOB_PREPARING || g_job.nState == JOB_WRITING;
    LeaveCriticalSection(&g_cs);
    return fBusy;
}

// Removes this editor's copy; a copy being written is dropped.
void DeleteCopy()
{
    DisarmTimer();
    g_fChangePending = FALSE;
    if (!g_fCsReady)
        return;
    EnterCriticalSection(&g_cs);
    ++g_nGeneration;
    if (g_job.nState == JOB_WRITING)
        g_fCancelWrite = 1;
    DropReadyBuffer();
    if (g_szCopyPath[0])
        DeleteFileW(g_szCopyPath);
    LeaveCriticalSection(&g_cs);
}

void CALLBACK RecoveryTimerProc(HWND hwnd, UINT, UINT_PTR nId, DWORD)
{
    KillTimer(hwnd, nId);
    KeepRecoveryCopy();
}

} // namespace

BOOL GetRecoveryFolder(LPWSTR lpszOut, size_t cchOut)
{
    lpszOut[0] = 0;
    // The tests give each case a folder of its own.
    DWORD cch = GetEnvironmentVariableW(kFolderVariable, lpszOut, (DWORD)cchOut);
    if (cch > 0 && cch < cchOut)
        return TRUE;
    WCHAR szLocal[MAX_PATH];
    if (!GetLocalAppDataFolder(szLocal, dimof(szLocal)))
        return FALSE;
    HRESULT hr = StringCchPrintfW(lpszOut, cchOut, L"%s\\Vorkam\\Recovery", szLocal);
    if (FAILED(hr)) {
        lpszOut[0] = 0;
        return FALSE;
    }
    return TRUE;
}

void OnRecoveryTextChanged()
{
    DWORD dwNow = GetTickCount();
    if (!g_fChangePending) {
        g_fChangePending = TRUE;
        g_dwFirstChange = dwNow;
    }
    DWORD dwWaited = dwNow - g_dwFirstChange;
    DWORD dwDelay = kQuietMs;
    if (dwWaited >= kMostWaitMs)
        dwDelay = 0;
    else if (dwWaited + dwDelay > kMostWaitMs)
        dwDelay = kMostWaitMs - dwWaited;
    ArmTimer(dwDelay);
}

namespace {

void KeepCopy(BOOL fAfterNoBuffer)
{
    DisarmTimer();
    if (!IsDocumentModified()) {
        DeleteCopy();
        return;
    }
    EnsureCriticalSection();
    if (IsWriterBusy()) {
        ArmTimer(kBusyRetryMs);
        return;
    }
    g_fChangePending = FALSE;
    TakeSnapshot(fAfterNoBuffer);
}

} // namespace

void KeepRecoveryCopy()
{
    KeepCopy(FALSE);
}

void OnRecoveryWritten(WPARAM nResult)
{
    // The writer's buffer is ready (or could not be made): the copy now.
    if (nResult == RECOVERY_BUFFER_READY || nResult == RECOVERY_NO_BUFFER) {
        KeepCopy(nResult == RECOVERY_NO_BUFFER);
        return;
    }
    if (nResult == RECOVERY_WRITE_DONE) {
        g_fFailureShown = FALSE;
    } else if (nResult == RECOVERY_WRITE_FAILED) {
        // Once, in the status bar: no box interrupts the typing. The copy is
        // tried again later while the text stays unsaved.
        if (!g_fFailureShown)
            SetStatusTextId(IDS_RECOVERY_NOT_KEPT);
        g_fFailureShown = TRUE;
        if (IsDocumentModified())
            ArmTimer(kMostWaitMs);
    }
}

void RecoveryTextLetGo()
{
    DeleteCopy();
    // The pending action may still fail (a file that does not load) and
    // leave the text modified: then it gets a copy again.
    ArmTimer(kQuietMs);
}

void RecoveryDocumentReplaced(const DocumentFileStamp *pStamp)
{
    DeleteCopy();
    if (pStamp)
        g_stamp = *pStamp;
    else
        ZeroMemory(&g_stamp, sizeof(g_stamp));
}

void RecoveryDocumentSaved(LPCWSTR lpszPath)
{
    DeleteCopy();
    GetPathStamp(lpszPath, &g_stamp);
}

BOOL IsInRecoveryFolder(LPCWSTR lpszPath)
{
    WCHAR szFolder[MAX_PATH];
    WCHAR szFull[MAX_PATH];
    WCHAR *pName = nullptr;
    if (!GetRecoveryFolder(szFolder, dimof(szFolder)))
        return FALSE;
    DWORD cchFull = GetFullPathNameW(lpszPath, dimof(szFull), szFull, &pName);
    if (cchFull == 0 || cchFull >= dimof(szFull) || !pName || pName == szFull)
        return FALSE;
    pName[-1] = 0; // the folder part, without its last backslash
    WCHAR szFullFolder[MAX_PATH];
    DWORD cchFolder = GetFullPathNameW(szFolder, dimof(szFullFolder), szFullFolder, nullptr);
    if (cchFolder == 0 || cchFolder >= dimof(szFullFolder))
        return FALSE;
    if (cchFolder > 0 && szFullFolder[cchFolder - 1] == L'\\')
        szFullFolder[cchFolder - 1] = 0;
    return lstrcmpiW(szFull, szFullFolder) == 0;
}

void AdoptRecoveryFile(LPCWSTR lpszPath, const RecoveryHeader *pHeader)
{
    ZeroMemory(&g_stamp, sizeof(g_stamp));
    if (pHeader->bHasStamp) {
        g_stamp.bKnown = TRUE;
        g_stamp.nFileSize = pHeader->nFileSize;
        g_stamp.ftWrite = pHeader->ftFileWrite;
    }
    EnsureCriticalSection();
    // A file of the recovery folder becomes this editor's copy by its move;
    // one from anywhere else is the user's and stays. Either way, should the
    // move not happen, the text gets a copy of its own at once.
    if (IsInRecoveryFolder(lpszPath) && EnsureInstanceFiles()) {
        EnterCriticalSection(&g_cs);
        ++g_nGeneration;
        BOOL fMoved = MoveFileExW(lpszPath, g_szCopyPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        LeaveCriticalSection(&g_cs);
        if (fMoved)
            return;
    }
    KeepRecoveryCopy();
}

void StartRecovery()
{
    static const DocumentListener listener = {RecoveryDocumentReplaced, RecoveryDocumentSaved, RecoveryTextLetGo};
    SetDocumentListener(&listener);
}

void EndRecovery()
{
    DisarmTimer();
    g_fChangePending = FALSE;
    BOOL fWriterGone = TRUE;
    if (g_fCsReady) {
        // The copy being written is not wanted any more: the writer drops it
        // and deletes its temporary file.
        EnterCriticalSection(&g_cs);
        ++g_nGeneration;
        g_fCancelWrite = 1;
        g_fWriterQuit = 1;
        LeaveCriticalSection(&g_cs);
    }
    if (g_hWriter) {
        SetEvent(g_hWake);
        // A write to a slow or stalled disk is cancelled, again and again
        // until the writer has seen that it must stop.
        DWORD dwStart = GetTickCount();
        while (WaitForSingleObject(g_hWriter, kCancelRetryMs) == WAIT_TIMEOUT) {
            if (GetTickCount() - dwStart >= kExitWaitMs) {
                fWriterGone = FALSE;
                break;
            }
            CancelSynchronousIo(g_hWriter);
        }
        if (fWriterGone)
            CloseHandle(g_hWriter);
        else
            g_hLeftWriter = g_hWriter;
        g_hWriter = nullptr;
    }
    if (g_fCsReady) {
        EnterCriticalSection(&g_cs);
        // A writer still running keeps its buffer and the names it uses;
        // its temporary file is marked for deletion (it goes when the
        // writer closes it, at the latest when the process ends).
        if (fWriterGone) {
            DropReadyBuffer();
            if (g_job.pCopy) {
                HeapFree(GetProcessHeap(), 0, g_job.pCopy);
                g_job.pCopy = nullptr;
            }
            g_job.nState = JOB_NONE;
        }
        if (g_szTempPath[0])
            DeleteFileW(g_szTempPath);
        if (g_szCopyPath[0])
            DeleteFileW(g_szCopyPath);
        if (fWriterGone)
            g_szCopyPath[0] = g_szTempPath[0] = 0;
        LeaveCriticalSection(&g_cs);
    }
    if (g_hLock != INVALID_HANDLE_VALUE) {
        CloseHandle(g_hLock);
        DeleteFileW(g_szLockPath);
        g_hLock = INVALID_HANDLE_VALUE;
    }
    g_szLockPath[0] = 0;
    g_fFailureShown = FALSE;
    ZeroMemory(&g_stamp, sizeof(g_stamp));
}

BOOL GetRecoveryCopyPath(LPWSTR lpszOut, size_t cchOut)
{
    if (!g_szCopyPath[0]) {
        lpszOut[0] = 0;
        return FALSE;
    }
    return SUCCEEDED(StringCchCopyW(lpszOut, cchOut, g_szCopyPath));
}
