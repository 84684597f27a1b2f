// The notice after a load that a save would not write the file's bytes back:
// null characters, which the control cannot hold and which are shown as the
// replacement character, and byte sequences the encoding could not decode.
// The check converts the decoded text back, as a save would, and compares it
// with the file's bytes; line breaks are left out on both sides, since a save
// writes CR LF whatever the file had.
#include "document/document.h"

#include "base/base.h"
#include "resource.h"

#include <strsafe.h>

namespace {

// Units converted at a time, so that the check needs no second copy of a
// large text beside the one the load already holds.
const DWORD kChunkUnits = 256 * 1024;
const DWORD kReadBytes = 1024 * 1024;

BOOL IsLineBreakByte(BYTE b)
{
    return b == '\r' || b == '\n';
}

// The open file read from a given offset, its line-break bytes skipped.
struct FileBytes {
    HANDLE hFile;
    BYTE *pBuffer;
    DWORD nHave;
    DWORD nNext;
    BOOL fFailed;
};

// The next byte of the file that is not CR or LF; -1 at the end (or when
// reading fails, which fFailed then tells).
int NextFileByte(FileBytes *pFile)
{
    for (;;) {
        while (pFile->nNext < pFile->nHave) {
            BYTE b = pFile->pBuffer[pFile->nNext++];
            if (!IsLineBreakByte(b))
                return b;
        }
        DWORD nRead = 0;
        if (!ReadFile(pFile->hFile, pFile->pBuffer, kReadBytes, &nRead, nullptr)) {
            pFile->fFailed = TRUE;
            return -1;
        }
        if (nRead == 0)
            return -1;
        pFile->nHave = nRead;
        pFile->nNext = 0;
    }
}

// FALSE when the converted bytes differ from the file's next bytes.
BOOL MatchesFile(FileBytes *pFile, const BYTE *pBytes, DWORD nBytes)
{
    for (DWORD i = 0; i < nBytes; ++i) {
        if (IsLineBreakByte(pBytes[i]))
            continue;
        if (NextFileByte(pFile) != pBytes[i])
            return FALSE;
    }
    return TRUE;
}

// TRUE when the whole text, converted chunk by chunk, gives the file's bytes
// after its mark; also TRUE when the file cannot be read again or memory
// runs out, since nothing can be said then.
BOOL ConvertsBackToFile(HANDLE hFile, DWORD nMarkBytes, UINT nCodePage, const WCHAR *pText, DWORD nCount)
{
    LARGE_INTEGER liStart;
    liStart.QuadPart = nMarkBytes;
    if (!SetFilePointerEx(hFile, liStart, nullptr, FILE_BEGIN))
        return TRUE;
    FileBytes file = {hFile, (BYTE *)HeapAlloc(GetCodecHeap(), 0, kReadBytes), 0, 0, FALSE};
    if (!file.pBuffer)
        return TRUE;
    BOOL fSame = TRUE;
    for (DWORD nDone = 0; fSame && nDone < nCount;) {
        DWORD nUnits = nCount - nDone < kChunkUnits ? nCount - nDone : kChunkUnits;
        // A surrogate pair stays in one chunk.
        if (nDone + nUnits < nCount && IsHighSurrogate(pText[nDone + nUnits - 1]))
            --nUnits;
        DWORD nBytes = 0;
        BYTE *pBytes = WideToMultiByte(nCodePage, pText + nDone, nUnits, &nBytes);
        if (!pBytes)
            break;
        fSame = MatchesFile(&file, pBytes, nBytes);
        HeapFree(GetCodecHeap(), 0, pBytes);
        nDone += nUnits;
    }
    if (fSame && NextFileByte(&file) != -1)
        fSame = FALSE;
    if (file.fFailed)
        fSame = TRUE;
    HeapFree(GetCodecHeap(), 0, file.pBuffer);
    return fSame;
}

} // namespace

BOOL SaveWouldRewriteBytes(HANDLE hFile, const TextFileContent *pContent)
{
    switch (pContent->nEncoding) {
    case ENCODING_UTF8:
        return !ConvertsBackToFile(hFile, 3, CP_UTF8, pContent->lpszText, pContent->nCount);
    case ENCODING_ANSI:
        return !ConvertsBackToFile(hFile, 0, CP_ACP, pContent->lpszText, pContent->nCount);
    default:
        // UTF-16 comes back unit for unit.
        return FALSE;
    }
}

void ShowLoadNotice(LPCWSTR lpszPath, BOOL fNulls, BOOL fRewrites, TextEncoding nEncoding, const WCHAR *pText,
                    DWORD nCount)
{
    if (!fNulls && !fRewrites)
        return;
    UINT nWhat = fNulls && fRewrites ? IDS_NULLS_AND_INVALID : fNulls ? IDS_NULLS_REPLACED : IDS_INVALID_BYTES;
    // What the save will write in their place: the replacement characters
    // themselves, unless the code page cannot hold them; then the ANSI
    // question comes first and the code page's default character goes in.
    BOOL fAnsiCannotHold = nEncoding == ENCODING_ANSI && TextLosesCharactersInAnsi(pText, nCount);
    UINT nSave = fAnsiCannotHold ? IDS_SAVE_ASKS_IN_ANSI : IDS_SAVE_WRITES_REPLACEMENTS;

    WCHAR szText[1024] = L"";
    LoadMessageWithName(nWhat, lpszPath, szText, dimof(szText));
    WCHAR szSave[320] = L"";
    LoadStringOrEmpty(nSave, szSave, dimof(szSave));
    StringCchCatW(szText, dimof(szText), L" ");
    StringCchCatW(szText, dimof(szText), szSave);
    MessageBoxW(g_state.hwndMain, szText, g_state.szAppName, MB_OK | MB_ICONINFORMATION | MB_APPLMODAL);
}
