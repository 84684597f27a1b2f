// The library's bounded formatter and its base-name rule. Every message the
// library shows or writes to the debugger goes through FormatString, which
// cuts an over-long text instead of overrunning its buffer.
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
