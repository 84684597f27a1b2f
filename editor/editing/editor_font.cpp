// The editor font: one LOGFONTW for the run, loaded from the settings key at
// start-up (or the built-in default, Courier New), changed with the Font
// dialog and written back when the main window closes.
//
// lfEditor keeps its height in pixels at 96 DPI, as it is stored, so that a
// stored font has the same size in points on every screen; the font on the
// edit control (hFont) is made from it at the window's DPI and the zoom. The
// Font dialog works in the screen's DPI, without the zoom: the height is
// turned into it and back.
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

// The cell height the font mapper gives a font of height 0 (its default
// size), so that it can be scaled like any other.
LONG DefaultCellHeight(const LOGFONTW *plf)
{
    LONG nHeight = 0;
    HFONT hFont = CreateFontIndirectW(plf);
    HDC hdc = GetDC(nullptr);
    if (hFont && hdc) {
        HGDIOBJ hOld = SelectObject(hdc, hFont);
        TEXTMETRICW tm;
        if (GetTextMetricsW(hdc, &tm))
            nHeight = tm.tmHeight;
        SelectObject(hdc, hOld);
    }
    if (hdc)
        ReleaseDC(nullptr, hdc);
    if (hFont)
        DeleteObject(hFont);
    return nHeight;
}

// The height of the font as the edit control shows it: the stored height at
// nPercent of the window's DPI (never 0 from a height that is not, which
// would give the mapper's default size).
LONG ShownHeight(const LOGFONTW *plf, int nPercent)
{
    const int nScale = (int)g_state.nDpi * nPercent; // 9600 is 100% at 96 DPI
    LONG nHeight = plf->lfHeight;
    if (nScale == (int)kDefaultDpi * 100)
        return nHeight;
    if (nHeight == 0)
        nHeight = DefaultCellHeight(plf);
    LONG nShown = MulDiv(nHeight, nScale, (int)kDefaultDpi * 100);
    if (nShown == 0 && nHeight != 0)
        nShown = nHeight < 0 ? -1 : 1;
    return nShown;
}

// Makes hFont from *plf at the window's DPI and zoom, puts it on the edit control and
// keeps *plf as lfEditor; the font it replaces is deleted once the control no
// longer uses it. The view keeps the text at its top and the caret in sight.
// FALSE, with nothing changed, when no font can be made.
BOOL ApplyEditorFont(const LOGFONTW *plf, BOOL bRedraw)
{
    LOGFONTW lfShown = *plf;
    lfShown.lfHeight = ShownHeight(plf, GetZoomPercent());
    HFONT hFont = CreateFontIndirectW(&lfShown);
    if (!hFont)
        return FALSE;
    HFONT hOldFont = g_state.hFont;
    g_state.lfEditor = *plf;
    g_state.hFont = hFont;
    if (g_state.hwndEdit) {
        EditViewMark mark = MarkEditView();
        SendMessageW(g_state.hwndEdit, WM_SETFONT, (WPARAM)hFont, bRedraw);
        RestoreEditView(&mark);
    }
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
    // Stored heights are pixels at 96 DPI.
    MakeFontReadable(&lf, kDefaultDpi);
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

void RefreshEditorFont()
{
    LOGFONTW lf = g_state.lfEditor;
    ApplyEditorFont(&lf, TRUE);
}

void ChooseEditorFont(HWND hwndMain)
{
    // The dialog turns the height into points at the screen's DPI.
    const UINT nScreenDpi = GetScreenDpi();
    LOGFONTW lf = g_state.lfEditor;
    lf.lfHeight = MulDiv(lf.lfHeight, (int)nScreenDpi, (int)kDefaultDpi);
    CHOOSEFONTW cf;
    ZeroMemory(&cf, sizeof(cf));
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = hwndMain;
    cf.hInstance = g_state.hInstance;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
    if (!OnDemandChooseFontW(&cf))
        return;
    lf.lfHeight = MulDiv(lf.lfHeight, (int)kDefaultDpi, (int)nScreenDpi);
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
