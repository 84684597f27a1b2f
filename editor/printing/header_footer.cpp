// The header and footer of printed pages: the text the user gives in Page
// Setup, with its codes expanded for one page. No device here.
#include "printing/printing.h"

#include <strsafe.h>

#include "base/base.h"
#include "codec/textcodec.h"

namespace {

// Appends text to one part, cut (never inside a surrogate pair) where the
// part is full.
void AppendText(LPWSTR lpszPart, LPCWSTR lpszText)
{
    size_t n = 0;
    while (n < kHeaderPartChars - 1 && lpszPart[n])
        n++;
    for (; *lpszText && n < kHeaderPartChars - 1; lpszText++) {
        if (IsHighSurrogate(*lpszText) && n + 1 >= kHeaderPartChars - 1)
            break;
        lpszPart[n++] = *lpszText;
    }
    lpszPart[n] = L'\0';
}

// Appends the template's character at p, a surrogate pair whole; returns
// the units taken.
size_t AppendCharacter(LPWSTR lpszPart, LPCWSTR p)
{
    size_t nUnits = IsHighSurrogate(p[0]) && IsLowSurrogate(p[1]) ? 2 : 1;
    WCHAR sz[3] = {p[0], nUnits == 2 ? p[1] : L'\0', L'\0'};
    AppendText(lpszPart, sz);
    return nUnits;
}

} // namespace

void ExpandHeaderFooter(LPCWSTR lpszTemplate, const HeaderFields *pFields, HeaderParts *pParts)
{
    pParts->szLeft[0] = pParts->szCenter[0] = pParts->szRight[0] = L'\0';
    // Text goes to the centre until a code says otherwise.
    LPWSTR lpszPart = pParts->szCenter;
    for (LPCWSTR p = lpszTemplate ? lpszTemplate : L""; *p; p++) {
        if (*p != L'&' || !p[1]) {
            p += AppendCharacter(lpszPart, p) - 1;
            continue;
        }
        WCHAR szNumber[16];
        switch (p[1]) {
        case L'f': case L'F': AppendText(lpszPart, pFields->lpszFileName ? pFields->lpszFileName : L""); break;
        case L'd': case L'D': AppendText(lpszPart, pFields->lpszDate ? pFields->lpszDate : L""); break;
        case L't': case L'T': AppendText(lpszPart, pFields->lpszTime ? pFields->lpszTime : L""); break;
        case L'p': case L'P':
            StringCchPrintfW(szNumber, dimof(szNumber), L"%u", pFields->nPage);
            AppendText(lpszPart, szNumber);
            break;
        case L'l': case L'L': lpszPart = pParts->szLeft; break;
        case L'c': case L'C': lpszPart = pParts->szCenter; break;
        case L'r': case L'R': lpszPart = pParts->szRight; break;
        case L'&': AppendText(lpszPart, L"&"); break;
        default:
            // Not a code: the ampersand and the character print as they are.
            AppendText(lpszPart, L"&");
            p += AppendCharacter(lpszPart, p + 1) - 1;
            break;
        }
        p++;
    }
}
