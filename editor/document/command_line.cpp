// The grammar of the editor's command line: options, then one file name,
// perhaps in double quotes; and the second name with ".txt" that is tried
// for a name without an extension. "/p" asks for printing, "/r" names a
// recovery file to restore. Pure text work, no window and no file.
#include "document/document.h"

#include "base/base.h"

#include <strsafe.h>

void ParseCommandLine(LPCWSTR lpszCmdLine, CommandLineParts *pParts)
{
    pParts->fPrint = FALSE;
    pParts->fRestore = FALSE;
    pParts->lpszName = nullptr;
    pParts->cchName = 0;
    if (!lpszCmdLine)
        return;

    LPCWSTR p = lpszCmdLine;
    while (*p == L' ' || *p == L'-' || *p == L'/') {
        if (*p == L' ') {
            ++p;
            continue;
        }
        ++p; // the minus sign or slash
        WCHAR chOption = *p;
        if (chOption)
            ++p;
        while (*p == L' ')
            ++p;
        if (chOption == L'P' || chOption == L'p')
            pParts->fPrint = TRUE;
        else if (chOption == L'R' || chOption == L'r')
            pParts->fRestore = TRUE;
    }
    if (!*p)
        return;

    size_t cch = (size_t)lstrlenW(p);
    if (*p == L'"') {
        ++p;
        --cch;
        // Only a closing quote is taken away; a name whose quote is missing
        // keeps its last character.
        if (cch > 0 && p[cch - 1] == L'"')
            --cch;
    }
    if (cch == 0)
        return;
    pParts->lpszName = p;
    pParts->cchName = cch;
}

BOOL MakeTxtName(LPCWSTR lpszName, LPWSTR lpszOut, size_t cchOut)
{
    LPCWSTR lpszLast = lpszName;
    for (LPCWSTR p = lpszName; *p; ++p)
        if (*p == L'\\')
            lpszLast = p + 1;
    for (LPCWSTR p = lpszLast; *p; ++p)
        if (*p == L'.')
            return FALSE;

    const size_t cchKept = 255;
    WCHAR szKept[cchKept + 1];
    StringCchCopyNW(szKept, dimof(szKept), lpszName, cchKept);
    StringCchPrintfW(lpszOut, cchOut, L"%s.txt", szKept);
    return TRUE;
}
