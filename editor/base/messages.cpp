// Message boxes and string routines: the two error boxes, loading a string
// with a name inserted at "%1", and the placeholder expansion behind it.
// Every fixed-size buffer is filled with the bounded strsafe operations,
// which cut and terminate instead of failing.
#include "base/base.h"

#include <strsafe.h>

const WCHAR kErrorCaption[] = L"Vorkam - Error";

void LoadStringOrEmpty(UINT nId, LPWSTR lpszOut, size_t cchOut)
{
    if (cchOut == 0)
        return;
    lpszOut[0] = L'\0';
    if (LoadStringW(g_state.hInstance, nId, lpszOut, (int)cchOut) <= 0)
        lpszOut[0] = L'\0';
}

void ShowErrorId(UINT nId)
{
    WCHAR szText[260];
    LoadStringOrEmpty(nId, szText, dimof(szText));
    MessageBeep(MB_OK);
    MessageBoxW(g_state.hwndMain, szText, kErrorCaption, MB_ICONWARNING | MB_SYSTEMMODAL);
}

void ShowErrorText(LPCWSTR lpszText)
{
    MessageBeep(MB_ICONHAND);
    MessageBoxW(g_state.hwndMain, lpszText, kErrorCaption, MB_ICONHAND | MB_SYSTEMMODAL);
}

void ShowOutOfMemory()
{
    // Kept as users know it, misspelling included.
    ShowErrorText(L"Not enougth memory");
}

void LoadMessageWithName(UINT nId, LPCWSTR lpszInsert, LPWSTR lpszOut, size_t cchOut)
{
    WCHAR szTemplate[260];
    if (LoadStringW(g_state.hInstance, nId, szTemplate, (int)dimof(szTemplate)) <= 0)
        return;
    LPCWSTR rgpszArgs[1] = {lpszInsert};
    InsertArguments(szTemplate, lpszOut, cchOut, rgpszArgs);
}

void ShowErrorWithName(UINT nId, LPCWSTR lpszName)
{
    // Room for a template of 260 units with a full path at %1.
    WCHAR szText[520] = L"";
    LoadMessageWithName(nId, lpszName, szText, dimof(szText));
    ShowErrorText(szText);
}

int ShowMessageWithName(HWND hwndOwner, UINT nId, LPCWSTR lpszName, UINT uType)
{
    WCHAR szText[520] = L"";
    LoadMessageWithName(nId, lpszName, szText, dimof(szText));
    return MessageBoxW(hwndOwner, szText, g_state.szAppName, uType);
}

namespace {

bool IsPlaceholder(WCHAR ch)
{
    return (ch >= L'1' && ch <= L'9') || (ch >= L'A' && ch <= L'Z');
}

// Appends to a bounded output; false once the output is full.
struct Output {
    LPWSTR lpsz;
    size_t cch;
    size_t n;

    bool Put(WCHAR ch)
    {
        if (n + 1 >= cch)
            return false;
        lpsz[n++] = ch;
        return true;
    }
};

} // namespace

void InsertArguments(LPCWSTR lpszTemplate, LPWSTR lpszOut, size_t cchOut, LPCWSTR const *rgpszArgs)
{
    if (cchOut == 0)
        return;
    Output out = {lpszOut, cchOut, 0};
    bool bFull = false;
    for (LPCWSTR p = lpszTemplate; *p && !bFull;) {
        if (p[0] == L'%' && IsPlaceholder(p[1])) {
            if (p[1] == L'1') {
                LPCWSTR lpszArg = rgpszArgs ? rgpszArgs[0] : nullptr;
                for (LPCWSTR q = lpszArg; q && *q && !bFull; ++q)
                    bFull = !out.Put(*q);
            } else {
                bFull = !out.Put(L'?');
            }
            p += 2;
        } else {
            bFull = !out.Put(*p);
            ++p;
        }
    }
    // A cut text never ends in the first half of a surrogate pair.
    if (bFull && out.n > 0 && IsHighSurrogate(lpszOut[out.n - 1]))
        --out.n;
    lpszOut[out.n] = L'\0';
}
