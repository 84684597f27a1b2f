// The library's bounded formatter, its base-name rule and its bounded ANSI
// conversion. Every message the library shows or writes to the debugger goes
// through FormatString, which cuts an over-long text instead of overrunning
// its buffer; every text handed to MAPI goes through WideToAnsi, which cuts
// on whole characters; the mailto: address of a report that no mail program
// took is built by BuildMailtoUrl, which cuts its body on whole characters too;
// ShortenText and FitFields shorten the long fields of a message, on whole
// characters and with an ellipsis, so that its fixed lines always fit.
#include "diagcore.h"

#include <strsafe.h>

bool IsHighSurrogate(WCHAR ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}

bool IsLowSurrogate(WCHAR ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

namespace {

// Appends characters to a bounded buffer and remembers whether any were cut.
struct Writer {
    LPWSTR pDest;
    size_t nLimit;   // characters that may be written before the terminator
    size_t nWritten;
    bool bCut;
};

void Put(Writer *pWriter, WCHAR ch)
{
    if (pWriter->nWritten < pWriter->nLimit)
        pWriter->pDest[pWriter->nWritten++] = ch;
    else
        pWriter->bCut = true;
}

void PutText(Writer *pWriter, LPCWSTR lpszText)
{
    for (; *lpszText && !pWriter->bCut; ++lpszText)
        Put(pWriter, *lpszText);
}

void PutUnsigned(Writer *pWriter, unsigned int nValue, unsigned int nBase)
{
    WCHAR szDigits[16];
    int n = 0;
    do {
        unsigned int nDigit = nValue % nBase;
        szDigits[n++] = (WCHAR)(nDigit < 10 ? L'0' + nDigit : L'A' + nDigit - 10);
        nValue /= nBase;
    } while (nValue);
    while (n > 0)
        Put(pWriter, szDigits[--n]);
}

void PutSigned(Writer *pWriter, int nValue)
{
    unsigned int nMagnitude = (unsigned int)nValue;
    if (nValue < 0) {
        Put(pWriter, L'-');
        nMagnitude = 0u - nMagnitude;
    }
    PutUnsigned(pWriter, nMagnitude, 10);
}

} // namespace

HRESULT FormatStringV(LPWSTR lpszDest, size_t cbDest, LPCWSTR lpszFormat, va_list args)
{
    size_t nCapacity = cbDest / sizeof(WCHAR);
    if (!lpszDest || nCapacity == 0 || nCapacity > 2147483647u)
        return STRSAFE_E_INVALID_PARAMETER;

    Writer writer = {lpszDest, nCapacity - 1, 0, false};
    for (LPCWSTR p = lpszFormat ? lpszFormat : L""; *p && !writer.bCut; ++p) {
        if (*p != L'%') {
            Put(&writer, *p);
            continue;
        }
        switch (*++p) {
        case L's': {
            LPCWSTR lpszArg = va_arg(args, LPCWSTR);
            PutText(&writer, lpszArg ? lpszArg : L"(null)");
            break;
        }
        case L'd':
            PutSigned(&writer, va_arg(args, int));
            break;
        case L'X':
            PutUnsigned(&writer, va_arg(args, unsigned int), 16);
            break;
        case L'%':
            Put(&writer, L'%');
            break;
        case 0:
            --p; // a lone '%' at the end: the loop stops on the terminator
            break;
        default:
            // Not a conversion we know: print it as it stands.
            Put(&writer, L'%');
            Put(&writer, *p);
            break;
        }
    }
    // A cut never leaves the first half of a surrogate pair without the second.
    if (writer.bCut && writer.nWritten > 0 && IsHighSurrogate(lpszDest[writer.nWritten - 1]))
        --writer.nWritten;
    lpszDest[writer.nWritten] = 0;
    return writer.bCut ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

HRESULT FormatString(LPWSTR lpszDest, size_t cbDest, LPCWSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    HRESULT hr = FormatStringV(lpszDest, cbDest, lpszFormat, args);
    va_end(args);
    return hr;
}

int GetFileName(LPCWSTR lpszPath, LPWSTR lpszOut)
{
    if (!lpszPath || !lpszOut)
        return 0;
    LPCWSTR lpszBase = lpszPath;
    for (LPCWSTR p = lpszPath; *p; ++p)
        if (*p == L'\\' || *p == L'/' || *p == L':')
            lpszBase = p + 1;
    StringCchCopyNW(lpszOut, kFileNameChars, lpszBase, kFileNameChars - 1);
    return 1;
}

namespace {

// Bytes of the ANSI form of the first cch units of lpszText.
int AnsiLength(LPCWSTR lpszText, int cch)
{
    return cch > 0 ? WideCharToMultiByte(CP_ACP, 0, lpszText, cch, nullptr, 0, nullptr, nullptr) : 0;
}

} // namespace

size_t WholeCharacterCut(LPCWSTR lpszText, size_t cchMax)
{
    size_t n = 0;
    while (n < cchMax && lpszText[n])
        ++n;
    if (n > 0 && lpszText[n] && IsHighSurrogate(lpszText[n - 1]) && IsLowSurrogate(lpszText[n]))
        --n;
    return n;
}

void FitFields(const LPCWSTR *ppszTexts, size_t nFields, size_t cchRoom, WCHAR (*pOut)[kFieldChars])
{
    if (cchRoom > kFieldChars - 1)
        cchRoom = kFieldChars - 1;
    size_t cchFloor = nFields ? cchRoom / (2 * nFields) : 0;
    size_t cchTotal = 0;
    for (size_t i = 0; i < nFields; ++i)
        cchTotal += wcslen(ppszTexts[i] ? ppszTexts[i] : L"(null)");
    for (size_t i = 0; i < nFields; ++i) {
        LPCWSTR lpszText = ppszTexts[i] ? ppszTexts[i] : L"(null)";
        size_t cch = wcslen(lpszText);
        size_t cchKept = cch;
        if (cchTotal > cchRoom) {
            size_t cchExcess = cchTotal - cchRoom;
            cchKept = cch > cchExcess && cch - cchExcess > cchFloor ? cch - cchExcess : cchFloor;
            if (cchKept > cch)
                cchKept = cch;
        }
        ShortenText(lpszText, cchKept, pOut[i]);
        cchTotal -= cch - wcslen(pOut[i]);
    }
}

void ShortenText(LPCWSTR lpszText, size_t cchMax, LPWSTR lpszOut)
{
    static const WCHAR kEllipsis[] = L"...";
    const size_t cchEllipsis = ARRAYSIZE(kEllipsis) - 1;
    if (!lpszText)
        lpszText = L"";
    size_t n = WholeCharacterCut(lpszText, cchMax);
    if (lpszText[n] && cchMax >= cchEllipsis) {
        n = WholeCharacterCut(lpszText, cchMax - cchEllipsis);
        CopyMemory(lpszOut, lpszText, n * sizeof(WCHAR));
        CopyMemory(lpszOut + n, kEllipsis, sizeof(kEllipsis));
        return;
    }
    CopyMemory(lpszOut, lpszText, n * sizeof(WCHAR));
    lpszOut[n] = 0;
}

void WideToAnsi(LPCWSTR lpszText, LPSTR lpszDest, int cbDest)
{
    if (!lpszDest || cbDest <= 0)
        return;
    if (!lpszText) {
        lpszDest[0] = 0;
        return;
    }
    if (WideCharToMultiByte(CP_ACP, 0, lpszText, -1, lpszDest, cbDest, nullptr, nullptr) > 0)
        return;
    // Too long for the limit: keep the longest run of whole characters that
    // fits with its terminator. The ANSI form grows with every unit (by one
    // byte at least), so the longest run that fits is found by halving the
    // range, each step one measured conversion; a run that would end
    // between the two halves of a surrogate pair ends before the pair.
    int cchText = lstrlenW(lpszText);
    int cbRoom = cbDest - 1;
    int nFits = 0;
    int nTooLong = (cchText < cbRoom ? cchText : cbRoom) + 1;
    while (nTooLong - nFits > 1) {
        int nMiddle = nFits + (nTooLong - nFits) / 2;
        int cb = AnsiLength(lpszText, nMiddle);
        if (cb > 0 && cb <= cbRoom)
            nFits = nMiddle;
        else
            nTooLong = nMiddle;
    }
    if (nFits > 0 && nFits < cchText && IsHighSurrogate(lpszText[nFits - 1]) && IsLowSurrogate(lpszText[nFits]))
        --nFits;
    int n = nFits > 0 ? WideCharToMultiByte(CP_ACP, 0, lpszText, nFits, lpszDest, cbRoom, nullptr, nullptr) : 0;
    lpszDest[n > 0 ? n : 0] = 0;
}

// ------------------------------------------------------------ mailto: --

namespace {

// Appends the whole of lpszPiece, or nothing when it does not fit.
bool AppendWhole(LPWSTR lpszUrl, size_t cchLimit, size_t *pnLength, LPCWSTR lpszPiece, size_t cchPiece)
{
    if (*pnLength + cchPiece > cchLimit)
        return false;
    CopyMemory(lpszUrl + *pnLength, lpszPiece, cchPiece * sizeof(WCHAR));
    *pnLength += cchPiece;
    return true;
}

bool IsUnreserved(unsigned int ch, bool bAddress)
{
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') || ch == L'-' ||
           ch == L'.' || ch == L'_' || ch == L'~' || (bAddress && ch == L'@');
}

// The percent-encoded UTF-8 form of one code point (a line feed becomes
// CR LF) into szOut; its length.
size_t EncodeCodePoint(unsigned int ch, bool bAddress, WCHAR szOut[32])
{
    static const WCHAR kHex[] = L"0123456789ABCDEF";
    if (ch == L'\n') {
        static const WCHAR kCrLf[] = L"%0D%0A";
        CopyMemory(szOut, kCrLf, sizeof(kCrLf));
        return ARRAYSIZE(kCrLf) - 1;
    }
    if (IsUnreserved(ch, bAddress)) {
        szOut[0] = (WCHAR)ch;
        szOut[1] = 0;
        return 1;
    }
    BYTE bytes[4];
    size_t nBytes;
    if (ch < 0x80) {
        bytes[0] = (BYTE)ch;
        nBytes = 1;
    } else if (ch < 0x800) {
        bytes[0] = (BYTE)(0xC0 | (ch >> 6));
        bytes[1] = (BYTE)(0x80 | (ch & 0x3F));
        nBytes = 2;
    } else if (ch < 0x10000) {
        bytes[0] = (BYTE)(0xE0 | (ch >> 12));
        bytes[1] = (BYTE)(0x80 | ((ch >> 6) & 0x3F));
        bytes[2] = (BYTE)(0x80 | (ch & 0x3F));
        nBytes = 3;
    } else {
        bytes[0] = (BYTE)(0xF0 | (ch >> 18));
        bytes[1] = (BYTE)(0x80 | ((ch >> 12) & 0x3F));
        bytes[2] = (BYTE)(0x80 | ((ch >> 6) & 0x3F));
        bytes[3] = (BYTE)(0x80 | (ch & 0x3F));
        nBytes = 4;
    }
    size_t n = 0;
    for (size_t i = 0; i < nBytes; ++i) {
        szOut[n++] = L'%';
        szOut[n++] = kHex[bytes[i] >> 4];
        szOut[n++] = kHex[bytes[i] & 0xF];
    }
    szOut[n] = 0;
    return n;
}

// Appends lpszText encoded, character by character, as long as each whole
// character fits; false when one did not. A surrogate pair is one
// character; a lone half becomes U+FFFD. A CR LF, a lone CR and a lone LF
// are each one line break.
bool AppendEncoded(LPWSTR lpszUrl, size_t cchLimit, size_t *pnLength, LPCWSTR lpszText, bool bAddress)
{
    for (LPCWSTR p = lpszText; *p; ++p) {
        unsigned int ch = *p;
        if (*p == L'\r') {
            ch = L'\n';
            if (p[1] == L'\n')
                ++p;
        } else if (IsHighSurrogate(*p) && IsLowSurrogate(p[1])) {
            ch = 0x10000 + (((unsigned int)p[0] - 0xD800) << 10) + ((unsigned int)p[1] - 0xDC00);
            ++p;
        } else if (IsHighSurrogate(*p) || IsLowSurrogate(*p)) {
            ch = 0xFFFD;
        }
        WCHAR szPiece[32];
        size_t cch = EncodeCodePoint(ch, bAddress, szPiece);
        if (!AppendWhole(lpszUrl, cchLimit, pnLength, szPiece, cch))
            return false;
    }
    return true;
}

} // namespace

bool BuildMailtoUrl(LPCWSTR lpszAddress, LPCWSTR lpszSubject, LPCWSTR lpszBody, LPWSTR lpszUrl, size_t cchUrl,
                    bool *pbWhole)
{
    if (pbWhole)
        *pbWhole = false;
    if (!lpszUrl || cchUrl == 0)
        return false;
    size_t cchLimit = cchUrl - 1;
    size_t n = 0;
    lpszUrl[0] = 0;
    bool bWhole = AppendWhole(lpszUrl, cchLimit, &n, L"mailto:", 7) &&
                  AppendEncoded(lpszUrl, cchLimit, &n, lpszAddress ? lpszAddress : L"", true) &&
                  AppendWhole(lpszUrl, cchLimit, &n, L"?subject=", 9) &&
                  AppendEncoded(lpszUrl, cchLimit, &n, lpszSubject ? lpszSubject : L"", false);
    if (!bWhole) {
        // Without its whole address and subject there is no URL to give.
        lpszUrl[0] = 0;
        return false;
    }
    bool bBody = AppendWhole(lpszUrl, cchLimit, &n, L"&body=", 6) &&
                 AppendEncoded(lpszUrl, cchLimit, &n, lpszBody ? lpszBody : L"", false);
    if (pbWhole)
        *pbWhole = bBody;
    lpszUrl[n] = 0;
    return true;
}
