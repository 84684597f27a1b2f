// The library's bounded formatter, its base-name rule and its bounded ANSI
// conversion. Every message the library shows or writes to the debugger goes
// through FormatString, which cuts an over-long text instead of overrunning
// its buffer; every text handed to MAPI goes through WideToAnsi, which cuts
// on whole characters.
#include "diagcore.h"

#include <strsafe.h>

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

bool IsHighSurrogate(WCHAR ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}

bool IsLowSurrogate(WCHAR ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

} // namespace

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
