// The recovery file: the document's unsaved text with what it takes to bring
// it back (bound path, encoding, line-break style, selection, the file's size
// and time when it was loaded, the time the copy was kept). No window code.
//
// Layout, little-endian:
//   header   magic (8 bytes), version, flags, encoding, line break, selection
//            start and end (6 x u32), file size, file's last-write time, time
//            kept (3 x u64), path length and text length in UTF-16 units
//            (2 x u32): 64 bytes; then the path's units (no terminator)
//   text     the UTF-16 units
//   trailer  the text length again (u32), the CRC-32 of every byte before
//            the trailer (u32), end mark (4 bytes)
// A file whose size, lengths, checksum or marks disagree is torn or foreign
// and is never restored, not even in part.
#include "recovery/recovery.h"

#include <string.h>

namespace {

const BYTE kMagic[8] = {'V', 'K', 'R', 'C', 0x0D, 0x0A, 0x1A, 0x00};
const BYTE kEndMark[4] = {'V', 'K', 'E', 'N'};
const DWORD kHeaderBytes = 64;
const DWORD kTrailerBytes = 12;
const DWORD kFlagBound = 1;
const DWORD kFlagStamp = 2;
// The text is checked and written this many units at a time.
const DWORD kChunkUnits = 1u << 19;

void (*volatile g_pfnWriteHook)() = nullptr;

struct Crc32Table {
    DWORD rgdw[256];
};

constexpr Crc32Table MakeCrc32Table()
{
    Crc32Table table = {};
    for (DWORD i = 0; i < 256; ++i) {
        DWORD c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.rgdw[i] = c;
    }
    return table;
}

constexpr Crc32Table kCrc32 = MakeCrc32Table();

// Running CRC-32 (the zip and PNG one); start with 0xFFFFFFFF, end with ~.
DWORD UpdateCrc(DWORD dwCrc, const void *pData, SIZE_T cb)
{
    const BYTE *p = (const BYTE *)pData;
    for (SIZE_T i = 0; i < cb; ++i)
        dwCrc = kCrc32.rgdw[(dwCrc ^ p[i]) & 0xFF] ^ (dwCrc >> 8);
    return dwCrc;
}

void PutU32(BYTE *p, DWORD dw)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (BYTE)(dw >> (8 * i));
}

void PutU64(BYTE *p, ULONGLONG n)
{
    for (int i = 0; i < 8; ++i)
        p[i] = (BYTE)(n >> (8 * i));
}

DWORD GetU32(const BYTE *p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

ULONGLONG GetU64(const BYTE *p)
{
    return (ULONGLONG)GetU32(p) | ((ULONGLONG)GetU32(p + 4) << 32);
}

ULONGLONG FromFileTime(const FILETIME &ft)
{
    return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

FILETIME ToFileTime(ULONGLONG n)
{
    FILETIME ft = {(DWORD)n, (DWORD)(n >> 32)};
    return ft;
}

BOOL WriteAll(HANDLE hFile, const void *pData, DWORD cb)
{
    DWORD cbWritten = 0;
    return WriteFile(hFile, pData, cb, &cbWritten, nullptr) && cbWritten == cb;
}

BOOL ReadAll(HANDLE hFile, void *pData, DWORD cb)
{
    DWORD cbRead = 0;
    return ReadFile(hFile, pData, cb, &cbRead, nullptr) && cbRead == cb;
}

DWORD PathUnits(const RecoveryHeader *pHeader)
{
    DWORD n = 0;
    while (n < MAX_PATH - 1 && pHeader->szPath[n])
        ++n;
    return n;
}

BOOL IsRecordedLineBreak(DWORD n)
{
    return n == BREAK_WINDOWS || n == BREAK_UNIX || n == BREAK_MAC || n == BREAK_NONE;
}

// The header's fields from its 64 bytes; FALSE for a foreign or impossible one.
RecoveryFileResult ParseHeader(const BYTE *p, RecoveryHeader *pHeader, DWORD *pnPathUnits)
{
    if (memcmp(p, kMagic, sizeof(kMagic)) != 0)
        return RECOVERY_FILE_BAD;
    if (GetU32(p + 8) != kRecoveryFormatVersion)
        return RECOVERY_FILE_VERSION;
    DWORD dwFlags = GetU32(p + 12);
    pHeader->nEncoding = GetU32(p + 16);
    pHeader->nLineBreak = GetU32(p + 20);
    pHeader->nSelStart = GetU32(p + 24);
    pHeader->nSelEnd = GetU32(p + 28);
    pHeader->nFileSize = GetU64(p + 32);
    pHeader->ftFileWrite = ToFileTime(GetU64(p + 40));
    pHeader->ftKept = ToFileTime(GetU64(p + 48));
    DWORD nPathUnits = GetU32(p + 56);
    pHeader->nLength = GetU32(p + 60);
    pHeader->bHasFile = (dwFlags & kFlagBound) != 0;
    pHeader->bHasStamp = (dwFlags & kFlagStamp) != 0;
    if ((dwFlags & ~(kFlagBound | kFlagStamp)) != 0 || nPathUnits >= MAX_PATH ||
        (pHeader->bHasFile && nPathUnits == 0) || pHeader->nEncoding >= (DWORD)kEncodingCount ||
        !IsRecordedLineBreak(pHeader->nLineBreak) || pHeader->nLength > kRecoveryMaxUnits)
        return RECOVERY_FILE_BAD;
    *pnPathUnits = nPathUnits;
    return RECOVERY_FILE_OK;
}

// Reads the text units (into pText when not null, else only through the
// checksum) and the trailer, and checks both.
RecoveryFileResult ReadTextAndTrailer(HANDLE hFile, DWORD dwCrc, DWORD nLength, WCHAR *pText)
{
    WCHAR *pScratch = nullptr;
    if (!pText) {
        pScratch = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, (SIZE_T)kChunkUnits * sizeof(WCHAR));
        if (!pScratch)
            return RECOVERY_FILE_NO_MEMORY;
    }
    RecoveryFileResult result = RECOVERY_FILE_OK;
    for (DWORD nDone = 0; nDone < nLength && result == RECOVERY_FILE_OK;) {
        DWORD nUnits = nLength - nDone < kChunkUnits ? nLength - nDone : kChunkUnits;
        WCHAR *pDest = pText ? pText + nDone : pScratch;
        if (!ReadAll(hFile, pDest, nUnits * (DWORD)sizeof(WCHAR)))
            result = RECOVERY_FILE_BAD;
        else
            dwCrc = UpdateCrc(dwCrc, pDest, (SIZE_T)nUnits * sizeof(WCHAR));
        nDone += nUnits;
    }
    if (pScratch)
        HeapFree(GetProcessHeap(), 0, pScratch);
    if (result != RECOVERY_FILE_OK)
        return result;
    BYTE rgbTrailer[kTrailerBytes];
    if (!ReadAll(hFile, rgbTrailer, sizeof(rgbTrailer)) || GetU32(rgbTrailer) != nLength ||
        GetU32(rgbTrailer + 4) != ~dwCrc || memcmp(rgbTrailer + 8, kEndMark, sizeof(kEndMark)) != 0)
        return RECOVERY_FILE_BAD;
    return RECOVERY_FILE_OK;
}

RecoveryFileResult ReadOpenRecoveryFile(HANDLE hFile, RecoveryHeader *pHeader, WCHAR **ppText)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size))
        return RECOVERY_FILE_CANNOT_OPEN;
    if (size.QuadPart < (LONGLONG)(kHeaderBytes + kTrailerBytes))
        return RECOVERY_FILE_BAD;
    BYTE rgbHeader[kHeaderBytes];
    if (!ReadAll(hFile, rgbHeader, sizeof(rgbHeader)))
        return RECOVERY_FILE_BAD;
    DWORD nPathUnits = 0;
    RecoveryFileResult result = ParseHeader(rgbHeader, pHeader, &nPathUnits);
    if (result != RECOVERY_FILE_OK)
        return result;
    // The sizes the header gives must add up to the file's size exactly
    // before anything is allocated for them.
    ULONGLONG cbExpected = (ULONGLONG)kHeaderBytes + (ULONGLONG)nPathUnits * sizeof(WCHAR) +
                           (ULONGLONG)pHeader->nLength * sizeof(WCHAR) + kTrailerBytes;
    if (cbExpected != (ULONGLONG)size.QuadPart)
        return RECOVERY_FILE_BAD;
    DWORD dwCrc = UpdateCrc(0xFFFFFFFFu, rgbHeader, sizeof(rgbHeader));
    ZeroMemory(pHeader->szPath, sizeof(pHeader->szPath));
    if (nPathUnits > 0) {
        if (!ReadAll(hFile, pHeader->szPath, nPathUnits * (DWORD)sizeof(WCHAR)))
            return RECOVERY_FILE_BAD;
        dwCrc = UpdateCrc(dwCrc, pHeader->szPath, (SIZE_T)nPathUnits * sizeof(WCHAR));
        for (DWORD i = 0; i < nPathUnits; ++i)
            if (pHeader->szPath[i] == 0)
                return RECOVERY_FILE_BAD;
    }
    WCHAR *pText = nullptr;
    if (ppText) {
        pText = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, ((SIZE_T)pHeader->nLength + 1) * sizeof(WCHAR));
        if (!pText)
            return RECOVERY_FILE_NO_MEMORY;
        pText[pHeader->nLength] = 0;
    }
    result = ReadTextAndTrailer(hFile, dwCrc, pHeader->nLength, pText);
    if (result != RECOVERY_FILE_OK) {
        if (pText)
            HeapFree(GetProcessHeap(), 0, pText);
        return result;
    }
    if (ppText)
        *ppText = pText;
    return RECOVERY_FILE_OK;
}

} // namespace

BOOL WriteRecoveryFile(HANDLE hFile, const RecoveryHeader *pHeader, const WCHAR *pText,
                       const volatile LONG *pnCancel)
{
    if (pHeader->nLength > kRecoveryMaxUnits)
        return FALSE;
    DWORD nPathUnits = pHeader->bHasFile ? PathUnits(pHeader) : 0;
    BYTE rgbHeader[kHeaderBytes];
    memcpy(rgbHeader, kMagic, sizeof(kMagic));
    PutU32(rgbHeader + 8, kRecoveryFormatVersion);
    PutU32(rgbHeader + 12, (pHeader->bHasFile && nPathUnits ? kFlagBound : 0) | (pHeader->bHasStamp ? kFlagStamp : 0));
    PutU32(rgbHeader + 16, pHeader->nEncoding);
    PutU32(rgbHeader + 20, pHeader->nLineBreak);
    PutU32(rgbHeader + 24, pHeader->nSelStart);
    PutU32(rgbHeader + 28, pHeader->nSelEnd);
    PutU64(rgbHeader + 32, pHeader->nFileSize);
    PutU64(rgbHeader + 40, FromFileTime(pHeader->ftFileWrite));
    PutU64(rgbHeader + 48, FromFileTime(pHeader->ftKept));
    PutU32(rgbHeader + 56, nPathUnits);
    PutU32(rgbHeader + 60, pHeader->nLength);
    DWORD dwCrc = UpdateCrc(0xFFFFFFFFu, rgbHeader, sizeof(rgbHeader));
    if (!WriteAll(hFile, rgbHeader, sizeof(rgbHeader)))
        return FALSE;
    DWORD cbPath = nPathUnits * (DWORD)sizeof(WCHAR);
    dwCrc = UpdateCrc(dwCrc, pHeader->szPath, cbPath);
    if (cbPath && !WriteAll(hFile, pHeader->szPath, cbPath))
        return FALSE;
    for (DWORD nDone = 0; nDone < pHeader->nLength;) {
        if (g_pfnWriteHook)
            g_pfnWriteHook();
        if (pnCancel && *pnCancel)
            return FALSE;
        DWORD nUnits = pHeader->nLength - nDone < kChunkUnits ? pHeader->nLength - nDone : kChunkUnits;
        DWORD cb = nUnits * (DWORD)sizeof(WCHAR);
        dwCrc = UpdateCrc(dwCrc, pText + nDone, cb);
        if (!WriteAll(hFile, pText + nDone, cb))
            return FALSE;
        nDone += nUnits;
    }
    BYTE rgbTrailer[kTrailerBytes];
    PutU32(rgbTrailer, pHeader->nLength);
    PutU32(rgbTrailer + 4, ~dwCrc);
    memcpy(rgbTrailer + 8, kEndMark, sizeof(kEndMark));
    return WriteAll(hFile, rgbTrailer, sizeof(rgbTrailer));
}

void SetRecoveryWriteHook(void (*pfnHook)())
{
    g_pfnWriteHook = pfnHook;
}

RecoveryFileResult ReadRecoveryFile(LPCWSTR lpszPath, RecoveryHeader *pHeader, WCHAR **ppText)
{
    if (ppText)
        *ppText = nullptr;
    ZeroMemory(pHeader, sizeof(*pHeader));
    // No write sharing: a copy that another editor is replacing right now is
    // not read half old, half new.
    HANDLE hFile = CreateFileW(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? RECOVERY_FILE_LOCKED : RECOVERY_FILE_CANNOT_OPEN;
    RecoveryFileResult result = ReadOpenRecoveryFile(hFile, pHeader, ppText);
    CloseHandle(hFile);
    return result;
}
