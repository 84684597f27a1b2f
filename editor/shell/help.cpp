// Help > Help Topics through HTML Help.
//
// The help file is the Vorkam.chm beside Vorkam.exe, named by its full path:
// a compiled help file can run script, so one that happens to lie in the
// current folder (a downloaded folder the user opened a text from) must not
// be the one shown. The HTML Help control is loaded on first use and from the
// system folder only, for the same reason; until then the program does not
// depend on it.
#include "shell/shell.h"

#include "base/base.h"

#include <htmlhelp.h>
#include <strsafe.h>

namespace {

const WCHAR kHelpFile[] = L"Vorkam.chm";
const WCHAR kHelpTopic[] = L"::/main.htm>";

typedef HWND(WINAPI *PFNHTMLHELPW)(HWND hwndCaller, LPCWSTR lpszFile, UINT uCommand, DWORD_PTR dwData);

PFNHTMLHELPW GetHtmlHelp()
{
    static PFNHTMLHELPW pfnHtmlHelp = nullptr;
    static BOOL fTried = FALSE;
    if (fTried)
        return pfnHtmlHelp;
    fTried = TRUE;
    HMODULE hHelp = LoadSystemLibrary(L"hhctrl.ocx");
    if (hHelp)
        pfnHtmlHelp = (PFNHTMLHELPW)(void *)GetProcAddress(hHelp, "HtmlHelpW");
    return pfnHtmlHelp;
}

// "<folder of Vorkam.exe>\Vorkam.chm::/main.htm>"; FALSE when it does not fit.
BOOL GetHelpTopicPath(LPWSTR lpszOut, size_t cchOut)
{
    WCHAR szFile[MAX_PATH];
    return GetPathBesideModule(kHelpFile, szFile, dimof(szFile)) &&
           SUCCEEDED(StringCchPrintfW(lpszOut, cchOut, L"%s%s", szFile, kHelpTopic));
}

} // namespace

void ShowHelpTopics(HWND hwnd)
{
    // A missing help file or help control shows nothing: there is no help
    // to offer, and no box about it either.
    WCHAR szTopic[MAX_PATH + 32];
    PFNHTMLHELPW pfnHtmlHelp = GetHtmlHelp();
    if (pfnHtmlHelp && GetHelpTopicPath(szTopic, dimof(szTopic)))
        pfnHtmlHelp(hwnd, szTopic, HH_DISPLAY_TOPIC, 0);
}
