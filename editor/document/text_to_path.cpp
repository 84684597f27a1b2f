// Writing a text to a path so that a failed write never destroys the file
// that is already there.
//
// The target is first opened for writing (created when missing, kept when
// present, hidden and system files with their own attribute bits): this
// decides whether the save may go ahead at all, so a missing folder, a denied
// access or a file that another program holds without write sharing fail
// here, before anything is written. The new bytes then go to a temporary file
// in the same folder, and only when every byte of it was written does it take
// the target's place (ReplaceFileW, which keeps the target's attributes and
// security). When the folder takes no new file, or the target cannot be
// replaced (a program holds it open without delete sharing), the text is
// written over the file itself, once every buffer of the write is had and
// the file has been grown to the new text's length: memory too short or a
// disk too full for the text stop the save with the old content all there,
// and a write that fails after that puts the old bytes back.
#include "document/document.h"

#include "base/base.h"

#include <strsafe.h>

namespace {

const DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The save's own open of the target. *pfExisted tells whether the file was
// there before.
HANDLE OpenTargetForSave(LPCWSTR lpszPath, BOOL *pfExisted)
{
    // Delete sharing lets the check in CanReplaceTarget see other programs
    // only, not this handle.
    const DWORD dwShare = kShareReadWrite | FILE_SHARE_DELETE;
    HANDLE hFile = CreateFileW(lpszPath, GENERIC_WRITE, dwShare, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        DWORD dwAttributes = GetFileAttributesW(lpszPath);
        if (dwAttributes == INVALID_FILE_ATTRIBUTES)
            return INVALID_HANDLE_VALUE;
        DWORD dwFlags = FILE_ATTRIBUTE_NORMAL | (dwAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
        hFile = CreateFileW(lpszPath, GENERIC_WRITE, dwShare, nullptr, OPEN_ALWAYS, dwFlags, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            return INVALID_HANDLE_VALUE;
    }
    *pfExisted = GetLastError() == ERROR_ALREADY_EXISTS;
    return hFile;
}

// True when no other program holds the target in a way that keeps it from
// being replaced. Asked first because a failed ReplaceFileW can leave a
// stray file of its own in the folder.
BOOL CanReplaceTarget(LPCWSTR lpszPath)
{
    HANDLE hFile = CreateFileW(lpszPath, DELETE, kShareReadWrite | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(hFile);
    return TRUE;
}

// Creates a new, empty file beside lpszPath and returns its name in
// lpszTemp (MAX_PATH units). INVALID_HANDLE_VALUE when the folder takes no
// new file or the name would not fit.
HANDLE CreateTempBeside(LPCWSTR lpszPath, LPWSTR lpszTemp)
{
    size_t cchPath = 0;
    if (FAILED(StringCchLengthW(lpszPath, MAX_PATH, &cchPath)))
        return INVALID_HANDLE_VALUE;
    size_t cchFolder = cchPath;
    while (cchFolder > 0 && lpszPath[cchFolder - 1] != L'\\' && lpszPath[cchFolder - 1] != L'/' &&
           lpszPath[cchFolder - 1] != L':')
        --cchFolder;

    DWORD dwSeed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (int nTry = 0; nTry < 16; ++nTry) {
        WCHAR szName[32];
        StringCchPrintfW(szName, dimof(szName), L"~vk%08lX.tmp", (unsigned long)(dwSeed + nTry * 7919u));
        if (cchFolder + lstrlenW(szName) >= MAX_PATH)
            return INVALID_HANDLE_VALUE;
        StringCchCopyNW(lpszTemp, MAX_PATH, lpszPath, cchFolder);
        StringCchCatW(lpszTemp, MAX_PATH, szName);
        HANDLE hFile = CreateFileW(lpszTemp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile != INVALID_HANDLE_VALUE)
            return hFile;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

BOOL SeekTo(HANDLE hFile, ULONGLONG cbOffset)
{
    LARGE_INTEGER liOffset;
    liOffset.QuadPart = (LONGLONG)cbOffset;
    return SetFilePointerEx(hFile, liOffset, nullptr, FILE_BEGIN);
}

// The length of the open file, found by moving to its end, which any handle
// may do.
BOOL GetLength(HANDLE hFile, ULONGLONG *pcbLength)
{
    LARGE_INTEGER liZero, liEnd;
    liZero.QuadPart = 0;
    if (!SetFilePointerEx(hFile, liZero, &liEnd, FILE_END))
        return FALSE;
    *pcbLength = (ULONGLONG)liEnd.QuadPart;
    return TRUE;
}

// Cuts (or grows) the open file to cbLength bytes.
BOOL SetLength(HANDLE hFile, ULONGLONG cbLength)
{
    return SeekTo(hFile, cbLength) && SetEndOfFile(hFile);
}

// Grows the open file from cbOld to cbNew bytes by writing zeros behind its
// end, so that the disk gives the room now. Only a real write does: a file
// made longer by moving its end may stay sparse and ask for the room later,
// half-way through the text. On failure the file is cut back to its old
// length, every old byte where it was.
BOOL MakeRoomInPlace(HANDLE hFile, ULONGLONG cbOld, ULONGLONG cbNew)
{
    if (cbNew <= cbOld)
        return TRUE;
    static const BYTE kZeros[64 * 1024] = {};
    BOOL fOk = SeekTo(hFile, cbOld);
    for (ULONGLONG cbAt = cbOld; fOk && cbAt < cbNew;) {
        DWORD cbBlock = cbNew - cbAt < sizeof(kZeros) ? (DWORD)(cbNew - cbAt) : (DWORD)sizeof(kZeros);
        DWORD cbWritten = 0;
        fOk = WriteFile(hFile, kZeros, cbBlock, &cbWritten, nullptr) && cbWritten == cbBlock;
        cbAt += cbBlock;
    }
    if (!fOk)
        SetLength(hFile, cbOld);
    return fOk;
}

// The old bytes that a write in place overwrites (its first cbKept), read
// through a handle of their own before anything is written, so that a write
// that fails half-way can put them back. pBytes is null when they could not
// be read or memory is too short for them: the prepared write no longer
// needs memory, so only a failing disk can stop it then.
struct OldBytes {
    BYTE *pBytes;
    DWORD cbKept;
};

OldBytes KeepOldBytes(LPCWSTR lpszPath, ULONGLONG cbOld, ULONGLONG cbNew)
{
    OldBytes old = {nullptr, 0};
    ULONGLONG cbOverwritten = cbOld < cbNew ? cbOld : cbNew;
    if (cbOverwritten == 0 || cbOverwritten > MAXDWORD)
        return old;
    HANDLE hRead = CreateFileW(lpszPath, GENERIC_READ, kShareReadWrite | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hRead == INVALID_HANDLE_VALUE)
        return old;
    BYTE *pBytes = (BYTE *)HeapAlloc(GetCodecHeap(), 0, (SIZE_T)cbOverwritten);
    DWORD cbRead = 0;
    if (pBytes && ReadFile(hRead, pBytes, (DWORD)cbOverwritten, &cbRead, nullptr) && cbRead == cbOverwritten) {
        old.pBytes = pBytes;
        old.cbKept = cbRead;
    } else if (pBytes) {
        HeapFree(GetCodecHeap(), 0, pBytes);
    }
    CloseHandle(hRead);
    return old;
}

// After a write in place that failed: the old bytes where they were, and
// the old length.
void PutOldBytesBack(HANDLE hFile, const OldBytes &old, ULONGLONG cbOld)
{
    DWORD cbWritten = 0;
    if (old.pBytes && SeekTo(hFile, 0))
        WriteFile(hFile, old.pBytes, old.cbKept, &cbWritten, nullptr);
    SetLength(hFile, cbOld);
}

// The text over the open file itself, cut behind what was written. Whatever
// can fail for want of memory comes first, before any byte of the file is
// touched: the write's own buffer and the copy of the old bytes. The room
// for all of the text is made next, so that a full disk stops the save
// before any old byte is overwritten; a failure after that puts the old
// bytes and length back. Closes the file.
BOOL WriteInPlace(HANDLE hFile, LPCWSTR lpszPath, TextEncoding nEncoding, LineBreakStyle nLineBreak,
                  const WCHAR *lpszText, DWORD nLength)
{
    PreparedText write = {};
    ULONGLONG cbOld = 0;
    BOOL fOk = PrepareTextWrite(nEncoding, nLineBreak, lpszText, nLength, &write) && GetLength(hFile, &cbOld);
    OldBytes old = {nullptr, 0};
    if (fOk) {
        old = KeepOldBytes(lpszPath, cbOld, write.cbFile);
        fOk = MakeRoomInPlace(hFile, cbOld, write.cbFile);
    }
    if (fOk) {
        fOk = SeekTo(hFile, 0) && WritePreparedText(&write, hFile) && SetEndOfFile(hFile);
        if (!fOk)
            PutOldBytesBack(hFile, old, cbOld);
    }
    if (old.pBytes)
        HeapFree(GetCodecHeap(), 0, old.pBytes);
    FreePreparedText(&write);
    CloseHandle(hFile);
    return fOk;
}

// The whole text into the temporary file, on the disk before it counts.
// Closes it.
BOOL WriteTemp(HANDLE hTemp, TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText,
               DWORD nLength)
{
    BOOL fOk = WriteTextInStyle(nEncoding, nLineBreak, lpszText, nLength, hTemp) && FlushFileBuffers(hTemp);
    CloseHandle(hTemp);
    return fOk;
}

// Gives the saved file the attributes AttributesAfterSave names.
void SetSavedAttributes(LPCWSTR lpszPath, DWORD dwBefore)
{
    DWORD dwNow = GetFileAttributesW(lpszPath);
    if (dwNow == INVALID_FILE_ATTRIBUTES)
        return;
    DWORD dwWanted = AttributesAfterSave(dwBefore, dwNow);
    if (dwWanted != dwNow)
        SetFileAttributesW(lpszPath, dwWanted);
}

// Puts the written temporary file in the target's place. A target that the
// save itself has just created is simply replaced by a rename.
ReplaceRecovery MoveTempIntoPlace(LPCWSTR lpszTemp, LPCWSTR lpszPath, BOOL fExisted)
{
    if (!fExisted) {
        if (MoveFileExW(lpszTemp, lpszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return RECOVERY_MOVED;
        DeleteFileW(lpszTemp);
        return RECOVERY_TARGET_KEPT;
    }
    if (ReplaceFileW(lpszPath, lpszTemp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return RECOVERY_MOVED;
    return RecoverFailedReplace(lpszTemp, lpszPath, GetLastError());
}

} // namespace

DWORD AttributesAfterSave(DWORD dwBefore, DWORD dwNow)
{
    // The archive bit, as any write sets it, so that the next incremental
    // backup takes the new text; the hidden, system and not-indexed bits as
    // before the save (some file systems do not carry them over a
    // replacement).
    const DWORD dwSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                             FILE_ATTRIBUTE_TEMPORARY;
    const DWORD dwKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    DWORD dwSaved = (dwNow & dwSettable) | FILE_ATTRIBUTE_ARCHIVE;
    if (dwBefore != INVALID_FILE_ATTRIBUTES)
        dwSaved = (dwSaved & ~dwKept) | (dwBefore & dwKept);
    return dwSaved;
}

ReplaceRecovery RecoverFailedReplace(LPCWSTR lpszTemp, LPCWSTR lpszPath, DWORD dwError)
{
    // Stopped half-way: the target may be gone already (or renamed away),
    // and the new text is complete only in the temporary file. It takes the
    // target's name; when even that fails it stays where it is, never
    // deleted, since it may be the only whole copy on the disk.
    if (dwError == ERROR_UNABLE_TO_MOVE_REPLACEMENT || dwError == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        if (MoveFileExW(lpszTemp, lpszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return RECOVERY_MOVED;
        return RECOVERY_TEMP_KEPT;
    }
    // Any other failure happens before the target is touched.
    DeleteFileW(lpszTemp);
    return RECOVERY_TARGET_KEPT;
}

BOOL WriteTextToPath(LPCWSTR lpszPath, TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength,
                     LineBreakStyle nLineBreak)
{
    BOOL fExisted = FALSE;
    HANDLE hTarget = OpenTargetForSave(lpszPath, &fExisted);
    if (hTarget == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwBefore = fExisted ? GetFileAttributesW(lpszPath) : INVALID_FILE_ATTRIBUTES;
    // A read-only file is never written, also where the platform would let
    // its owner open it for writing.
    if (fExisted && (dwBefore & FILE_ATTRIBUTE_READONLY)) {
        CloseHandle(hTarget);
        return FALSE;
    }

    WCHAR szTemp[MAX_PATH] = L"";
    HANDLE hTemp = INVALID_HANDLE_VALUE;
    if (!fExisted || CanReplaceTarget(lpszPath))
        hTemp = CreateTempBeside(lpszPath, szTemp);
    if (hTemp == INVALID_HANDLE_VALUE) {
        if (WriteInPlace(hTarget, lpszPath, nEncoding, nLineBreak, lpszText, nLength)) {
            SetSavedAttributes(lpszPath, dwBefore);
            return TRUE;
        }
        // Only a file this save created goes away again.
        if (!fExisted)
            DeleteFileW(lpszPath);
        return FALSE;
    }
    CloseHandle(hTarget);

    if (!WriteTemp(hTemp, nEncoding, nLineBreak, lpszText, nLength)) {
        DeleteFileW(szTemp);
        if (!fExisted)
            DeleteFileW(lpszPath);
        return FALSE;
    }
    switch (MoveTempIntoPlace(szTemp, lpszPath, fExisted)) {
    case RECOVERY_MOVED:
        SetSavedAttributes(lpszPath, dwBefore);
        return TRUE;
    case RECOVERY_TEMP_KEPT:
        return FALSE;
    case RECOVERY_TARGET_KEPT:
        break;
    }

    // Taken by another program between the check and the replacement: the
    // text goes over the file itself.
    hTarget = OpenTargetForSave(lpszPath, &fExisted);
    if (hTarget == INVALID_HANDLE_VALUE || !WriteInPlace(hTarget, lpszPath, nEncoding, nLineBreak, lpszText, nLength))
        return FALSE;
    SetSavedAttributes(lpszPath, dwBefore);
    return TRUE;
}
