// The notice after a load of what a plain save would not write back as the
// file has it: null characters, which the control cannot hold and which are
// shown as the replacement character; byte sequences the encoding could not
// decode; the odd last byte of a UTF-16 file, which no unit holds; and line
// breaks of more than one kind, which a save writes all in the document's
// one style. The check for undecodable bytes converts the decoded text back,
// as a save would, and compares it with the file's bytes, line breaks left
// out on both sides.
#include "document/document.h"

#include "base/base.h"
#include "resource.h"

#include <strsafe.h>

namespace {

// Units converted at a time, so that the check needs no second copy of a
// large text beside the one the load already holds.
const DWORD kChunkUnits = 256 * 1024;
const DWORD kReadBytes = 256 * 1024;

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
    BOOL fGaveUp = FALSE;
    for (DWORD nDone = 0; fSame && nDone < nCount;) {
        DWORD nUnits = nCount - nDone < kChunkUnits ? nCount - nDone : kChunkUnits;
        // A surrogate pair stays in one chunk.
        if (nDone + nUnits < nCount && IsHighSurrogate(pText[nDone + nUnits - 1]))
            --nUnits;
        DWORD nBytes = 0;
        BYTE *pBytes = WideToMultiByte(nCodePage, pText + nDone, nUnits, &nBytes);
        if (!pBytes) {
            // The rest of the file was never compared: nothing is known.
            fGaveUp = TRUE;
            break;
        }
        fSame = MatchesFile(&file, pBytes, nBytes);
        HeapFree(GetCodecHeap(), 0, pBytes);
        nDone += nUnits;
    }
    if (fSame && !fGaveUp && NextFileByte(&file) != -1)
        fSame = FALSE;
    if (file.fFailed || fGaveUp)
        fSame = TRUE;
    HeapFree(GetCodecHeap(), 0, file.pBuffer);
    return fSame;
}

} // namespace

BOOL SaveWouldRewriteBytes(HANDLE hFile, const TextFileContent *pContent)
{
    // Bytes the decoder took strictly convert back to exactly themselves.
    if (pContent->fValid)
        return FALSE;
    switch (pContent->nEncoding) {
    case ENCODING_UTF8:
    case ENCODING_UTF8_NO_BOM:
        return !ConvertsBackToFile(hFile, pContent->nMarkBytes, CP_UTF8, pContent->lpszText, pContent->nCount);
    case ENCODING_ANSI:
        return !ConvertsBackToFile(hFile, pContent->nMarkBytes, CP_ACP, pContent->lpszText, pContent->nCount);
    default:
        // UTF-16 comes back unit for unit (an odd last byte has its own
        // finding).
        return FALSE;
    }
}

namespace {

// The paragraph on null characters and undecodable bytes, and what the save
// will write in their place: the replacement characters themselves, unless
// the code page cannot hold them; then the ANSI question comes first and the
// code page's default character goes in.
void AppendReplacementsParagraph(LPWSTR lpszText, size_t cchText, LPCWSTR lpszPath, const LoadFindings *pFound,
                                 TextEncoding nEncoding, const WCHAR *pText, DWORD nCount)
{
    UINT nWhat = pFound->fNulls && pFound->fRewrites ? IDS_NULLS_AND_INVALID
                 : pFound->fNulls                    ? IDS_NULLS_REPLACED
                                                     : IDS_INVALID_BYTES;
    BOOL fAnsiCannotHold = nEncoding == ENCODING_ANSI && TextLosesCharactersInAnsi(pText, nCount);
    UINT nSave = fAnsiCannotHold ? IDS_SAVE_ASKS_IN_ANSI : IDS_SAVE_WRITES_REPLACEMENTS;
    WCHAR szWhat[1024] = L"";
    LoadMessageWithName(nWhat, lpszPath, szWhat, dimof(szWhat));
    WCHAR szSave[320] = L"";
    LoadStringOrEmpty(nSave, szSave, dimof(szSave));
    StringCchCatW(lpszText, cchText, szWhat);
    StringCchCatW(lpszText, cchText, L" ");
    StringCchCatW(lpszText, cchText, szSave);
}

// The paragraph on mixed line breaks, naming the style a save writes.
void AppendMixedBreaksParagraph(LPWSTR lpszText, size_t cchText, LPCWSTR lpszPath, LineBreakStyle nLineBreak)
{
    static const UINT rgnStyleIds[] = {IDS_STYLE_WINDOWS, IDS_STYLE_UNIX, IDS_STYLE_MAC};
    UINT nStyleId = nLineBreak >= 0 && (size_t)nLineBreak < dimof(rgnStyleIds) ? rgnStyleIds[nLineBreak]
                                                                                 : IDS_STYLE_WINDOWS;
    WCHAR szMixed[1024] = L"";
    LoadMessageWithName(IDS_MIXED_BREAKS, lpszPath, szMixed, dimof(szMixed));
    WCHAR szStyle[64] = L"";
    LoadStringOrEmpty(nStyleId, szStyle, dimof(szStyle));
    StringCchCatW(lpszText, cchText, szMixed);
    StringCchCatW(lpszText, cchText, L" ");
    StringCchCatW(lpszText, cchText, szStyle);
    StringCchCatW(lpszText, cchText, L".");
}

void StartParagraph(LPWSTR lpszText, size_t cchText)
{
    if (lpszText[0])
        StringCchCatW(lpszText, cchText, L"\n\n");
}

} // namespace

void ShowLoadNotice(LPCWSTR lpszPath, const LoadFindings *pFound, TextEncoding nEncoding, const WCHAR *pText,
                    DWORD nCount)
{
    WCHAR szText[2048] = L"";
    if (pFound->fNulls || pFound->fRewrites)
        AppendReplacementsParagraph(szText, dimof(szText), lpszPath, pFound, nEncoding, pText, nCount);
    if (pFound->fOddByte) {
        StartParagraph(szText, dimof(szText));
        WCHAR szOdd[1024] = L"";
        LoadMessageWithName(IDS_ODD_LAST_BYTE, lpszPath, szOdd, dimof(szOdd));
        StringCchCatW(szText, dimof(szText), szOdd);
    }
    if (pFound->fMixedBreaks) {
        StartParagraph(szText, dimof(szText));
        AppendMixedBreaksParagraph(szText, dimof(szText), lpszPath, pFound->nLineBreak);
    }
    if (szText[0])
        MessageBoxW(g_state.hwndMain, szText, g_state.szAppName, MB_OK | MB_ICONINFORMATION | MB_APPLMODAL);
}
