// The editor font: the built-in default (Courier New) put on the edit control
// at start-up, and its values written to the settings key at close.
#include "editing/editing.h"

#include <strsafe.h>

#include "base/base.h"

namespace {

void SetDefaultFont(LOGFONTW *plf)
{
    ZeroMemory(plf, sizeof(*plf));
    plf->lfHeight = -14;
    plf->lfWeight = FW_NORMAL;
    plf->lfCharSet = DEFAULT_CHARSET;
    plf->lfPitchAndFamily = FF_ROMAN | DEFAULT_PITCH;
    StringCchCopyW(plf->lfFaceName, dimof(plf->lfFaceName), L"Courier New");
}

BOOL WriteFontName(LPCWSTR lpszFaceName)
{
    HKEY hKey;
    if (!OpenSettingsKey(&hKey) && !CreateSettingsKey(&hKey))
        return FALSE;
    size_t cch = 0;
    StringCchLengthW(lpszFaceName, LF_FACESIZE * 2, &cch);
    BOOL bWritten = RegSetValueExW(hKey, L"FontName", 0, REG_SZ, (const BYTE *)lpszFaceName,
                                   (DWORD)((cch + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    return bWritten;
}

void WriteFontDword(HKEY hKey, LPCWSTR lpszName, DWORD dwValue)
{
    RegSetValueExW(hKey, lpszName, 0, REG_DWORD, (const BYTE *)&dwValue, sizeof(dwValue));
}

} // namespace

void InitEditorFont()
{
    // TODO: use the font stored in the settings key (FontName and the values
    // beside it) when there is one; until then every run starts with the
    // built-in default.
    SetDefaultFont(&g_state.lfEditor);
    g_state.hFont = CreateFontIndirectW(&g_state.lfEditor);
    if (g_state.hwndEdit)
        SendMessageW(g_state.hwndEdit, WM_SETFONT, (WPARAM)g_state.hFont, FALSE);
    g_state.fDefaultFont = 1;
}

void SaveEditorFont()
{
    const LOGFONTW &lf = g_state.lfEditor;
    WCHAR szFaceName[64];
    StringCbPrintfW(szFaceName, sizeof(szFaceName), L"%s", lf.lfFaceName);
    WriteFontName(szFaceName);
    HKEY hKey;
    if (!OpenSettingsKey(&hKey))
        return;
    WriteFontDword(hKey, L"Italic", lf.lfItalic);
    WriteFontDword(hKey, L"Height", (DWORD)lf.lfHeight);
    WriteFontDword(hKey, L"Weight", (DWORD)lf.lfWeight);
    WriteFontDword(hKey, L"Underline", lf.lfUnderline);
    WriteFontDword(hKey, L"CharSet", lf.lfCharSet);
    WriteFontDword(hKey, L"StrikeOut", lf.lfStrikeOut);
    RegCloseKey(hKey);
}
