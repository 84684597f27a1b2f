// The editor font: one LOGFONTW for the run, loaded from the settings key at
// start-up (or the built-in default, Courier New), changed with the Font
// dialog and written back when the main window closes.
//
// Stored values come from outside the program and may be anything; whatever
// is stored, the editor starts with a font the user could have chosen: a
// face name is read within its value and cut to 31 characters, and numbers
// the Font dialog never gives fall back to the default font's.
#include "editing/editing.h"

#include <commdlg.h>
#include <strsafe.h>

#include "base/base.h"

namespace {

const LONG kDefaultHeight = (LONG)settings::kFontHeight.dwDefault;

// Heights that a stored font may have: 0 (the font mapper's default size)
// or any the Font dialog gives, whose sizes go from 1 point (a height of 1
// pixel or more) to kMaxPoints points.
const int kMaxPoints = 1638;

// Character sets the platform defines; any other byte is no character set.
const BYTE kCharSets[] = {ANSI_CHARSET,      DEFAULT_CHARSET,     SYMBOL_CHARSET,   MAC_CHARSET,
                          SHIFTJIS_CHARSET,  HANGUL_CHARSET,      JOHAB_CHARSET,    GB2312_CHARSET,
                          CHINESEBIG5_CHARSET, GREEK_CHARSET,     TURKISH_CHARSET,  VIETNAMESE_CHARSET,
                          HEBREW_CHARSET,    ARABIC_CHARSET,      BALTIC_CHARSET,   RUSSIAN_CHARSET,
                          THAI_CHARSET,      EASTEUROPE_CHARSET,  OEM_CHARSET};

void SetDefaultFont(LOGFONTW *plf)
{
    ZeroMemory(plf, sizeof(*plf));
    plf->lfHeight = kDefaultHeight;
    plf->lfWeight = (LONG)settings::kFontWeight.dwDefault;
    plf->lfItalic = (BYTE)settings::kFontItalic.dwDefault;
    plf->lfUnderline = (BYTE)settings::kFontUnderline.dwDefault;
    plf->lfStrikeOut = (BYTE)settings::kFontStrikeOut.dwDefault;
    plf->lfCharSet = (BYTE)settings::kFontCharSet.dwDefault;
    plf->lfPitchAndFamily = FF_ROMAN | DEFAULT_PITCH;
    StringCchCopyW(plf->lfFaceName, dimof(plf->lfFaceName), settings::kFontName.lpszDefault);
}

// Makes hFont from *plf, puts it on the edit control and keeps *plf as
// lfEditor; the font it replaces is deleted once the control no longer uses
// it. FALSE, with nothing changed, when no font can be made.
BOOL ApplyEditorFont(const LOGFONTW *plf, BOOL bRedraw)
{
    HFONT hFont = CreateFontIndirectW(plf);
    if (!hFont)
        return FALSE;
    HFONT hOldFont = g_state.hFont;
    g_state.lfEditor = *plf;
    g_state.hFont = hFont;
    if (g_state.hwndEdit)
        SendMessageW(g_state.hwndEdit, WM_SETFONT, (WPARAM)hFont, bRedraw);
    if (hOldFont)
        DeleteObject(hOldFont);
    return TRUE;
}

BYTE LowByte(DWORD dwValue)
{
    return (BYTE)(dwValue & 0xFF);
}

void WriteFontDword(HKEY hKey, const Setting &setting, DWORD dwValue)
{
    RegSetValueExW(hKey, setting.lpszName, 0, REG_DWORD, (const BYTE *)&dwValue, sizeof(dwValue));
}

} // namespace

BOOL FaceNameFromValue(DWORD dwType, const BYTE *pData, DWORD cbData, LPWSTR lpszFace, size_t cchFace)
{
    if (cchFace == 0)
        return FALSE;
    lpszFace[0] = L'\0';
    if (dwType != REG_SZ || !pData)
        return FALSE;
    // Whole characters only (an odd last byte is dropped), up to the first
    // null or the end of the value, whichever comes first.
    size_t cchValue = cbData / sizeof(WCHAR);
    size_t cch = 0;
    while (cch < cchValue && cch < cchFace - 1) {
        WCHAR ch;
        CopyMemory(&ch, pData + cch * sizeof(WCHAR), sizeof(WCHAR));
        if (ch == L'\0')
            break;
        lpszFace[cch++] = ch;
    }
    lpszFace[cch] = L'\0';
    return cch > 0;
}

void MakeFontReadable(LOGFONTW *plf, int nLogPixelsY)
{
    // The dialog turns points into pixels as -MulDiv(points, LOGPIXELSY, 72).
    const LONG nMaxHeight = MulDiv(kMaxPoints, nLogPixelsY > 0 ? nLogPixelsY : 96, 72);
    LONG nHeight = plf->lfHeight;
    if (nHeight < -nMaxHeight || nHeight > nMaxHeight)
        plf->lfHeight = kDefaultHeight;
    if (plf->lfWeight < 0 || plf->lfWeight > 1000)
        plf->lfWeight = (LONG)settings::kFontWeight.dwDefault;
    BOOL bKnownCharSet = FALSE;
    for (BYTE nCharSet : kCharSets)
        bKnownCharSet = bKnownCharSet || plf->lfCharSet == nCharSet;
    if (!bKnownCharSet)
        plf->lfCharSet = (BYTE)settings::kFontCharSet.dwDefault;
}

BOOL ReadFontName(HKEY hKey, LPWSTR lpszFace)
{
    DWORD dwType = 0;
    DWORD cbValue = 0;
    LPCWSTR lpszName = settings::kFontName.lpszName;
    if (RegQueryValueExW(hKey, lpszName, nullptr, &dwType, nullptr, &cbValue) != ERROR_SUCCESS)
        return FALSE;
    BYTE *pBuffer = (BYTE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cbValue ? cbValue : 1);
    if (!pBuffer)
        return FALSE;
    BOOL bRead = RegQueryValueExW(hKey, lpszName, nullptr, &dwType, pBuffer, &cbValue) == ERROR_SUCCESS &&
                 FaceNameFromValue(dwType, pBuffer, cbValue, lpszFace, LF_FACESIZE);
    HeapFree(GetProcessHeap(), 0, pBuffer);
    return bRead;
}

BOOL WriteFontName(LPCWSTR lpszFaceName)
{
    HKEY hKey;
    if (!OpenSettingsKey(&hKey) && !CreateSettingsKey(&hKey))
        return FALSE;
    size_t cch = 0;
    StringCchLengthW(lpszFaceName, LF_FACESIZE * 2, &cch);
    BOOL bWritten = RegSetValueExW(hKey, settings::kFontName.lpszName, 0, REG_SZ, (const BYTE *)lpszFaceName,
                                   (DWORD)((cch + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    return bWritten;
}

BOOL LoadEditorFont()
{
    HKEY hKey;
    if (!OpenSettingsKey(&hKey))
        return FALSE;
    WCHAR szFace[LF_FACESIZE];
    BOOL bHasFace = ReadFontName(hKey, szFace);
    RegCloseKey(hKey);
    if (!bHasFace)
        return FALSE;

    LOGFONTW lf;
    ZeroMemory(&lf, sizeof(lf));
    StringCchCopyW(lf.lfFaceName, dimof(lf.lfFaceName), szFace);
    // A missing value, or one of another type than REG_DWORD, leaves its
    // field at 0.
    DWORD dwItalic = 0, dwHeight = 0, dwWeight = 0, dwUnderline = 0, dwCharSet = 0, dwStrikeOut = 0;
    ReadDwordValue(settings::kFontItalic, &dwItalic);
    ReadDwordValue(settings::kFontHeight, &dwHeight);
    ReadDwordValue(settings::kFontWeight, &dwWeight);
    ReadDwordValue(settings::kFontUnderline, &dwUnderline);
    ReadDwordValue(settings::kFontCharSet, &dwCharSet);
    ReadDwordValue(settings::kFontStrikeOut, &dwStrikeOut);
    lf.lfItalic = LowByte(dwItalic);
    lf.lfHeight = (LONG)dwHeight;
    lf.lfWeight = (LONG)dwWeight;
    lf.lfUnderline = LowByte(dwUnderline);
    lf.lfCharSet = LowByte(dwCharSet);
    lf.lfStrikeOut = LowByte(dwStrikeOut);
    HDC hdcScreen = GetDC(nullptr);
    int nLogPixelsY = hdcScreen ? GetDeviceCaps(hdcScreen, LOGPIXELSY) : 0;
    if (hdcScreen)
        ReleaseDC(nullptr, hdcScreen);
    MakeFontReadable(&lf, nLogPixelsY);
    return ApplyEditorFont(&lf, FALSE);
}

void InitEditorFont()
{
    if (SettingsKeyExists() && LoadEditorFont())
        return;
    LOGFONTW lf;
    SetDefaultFont(&lf);
    ApplyEditorFont(&lf, FALSE);
    g_state.fDefaultFont = 1;
}

void ChooseEditorFont(HWND hwndMain)
{
    LOGFONTW lf = g_state.lfEditor;
    CHOOSEFONTW cf;
    ZeroMemory(&cf, sizeof(cf));
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = hwndMain;
    cf.hInstance = g_state.hInstance;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
    if (OnDemandChooseFontW(&cf))
        ApplyEditorFont(&lf, TRUE);
}

void SaveEditorFont()
{
    // The face in use is stored, also when the run began with the default.
    const LOGFONTW &lf = g_state.lfEditor;
    WCHAR szFaceName[64];
    StringCbPrintfW(szFaceName, sizeof(szFaceName), L"%s", lf.lfFaceName);
    WriteFontName(szFaceName);
    HKEY hKey;
    if (!OpenSettingsKey(&hKey))
        return;
    WriteFontDword(hKey, settings::kFontItalic, lf.lfItalic);
    WriteFontDword(hKey, settings::kFontHeight, (DWORD)lf.lfHeight);
    WriteFontDword(hKey, settings::kFontWeight, (DWORD)lf.lfWeight);
    WriteFontDword(hKey, settings::kFontUnderline, lf.lfUnderline);
    WriteFontDword(hKey, settings::kFontCharSet, lf.lfCharSet);
    WriteFontDword(hKey, settings::kFontStrikeOut, lf.lfStrikeOut);
    RegCloseKey(hKey);
}
