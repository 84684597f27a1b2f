// Help > About Vorkam: the modal About box with its white banner (icon, name,
// description), the version, the author, the GNU GPL notice and a link that
// opens the licence page beside the program in the user's Web browser.
//
// Its pictures, fonts and places in pixels are for 96 DPI and drawn at the
// DPI of the box.
//
// The link is push button 1001 whose window procedure is replaced: it paints
// itself as blue underlined text, shows the hand cursor, answers only a
// release of the left mouse button, and is no tab stop, so the keyboard
// never activates it.
#include "shell/shell.h"

#include "base/base.h"
#include "resource.h"
#include "resources/vorkam_config.h"

#include <commctrl.h>
#include <shellapi.h>
#include <strsafe.h>

namespace {

// What the About box shows, filled for each showing.
struct AboutInfo {
    WCHAR szName[64];
    WCHAR szDescription[256];
    WCHAR szAuthor[256];
    int nMajor;
    int nMinor;
    int nBuild;
    int nRevision;
    HICON hIcon; // at the size for nDpi
    UINT nDpi;   // the DPI the box is drawn for
};

// The showing's data while the box is open: the banner and the browser
// error box read it.
const AboutInfo *g_pAboutInfo = nullptr;
// The link's text, loaded at each paint.
WCHAR g_szLinkText[256];
// The font of the link's tooltip, for as long as the box is open.
HFONT g_hTipFont = nullptr;

// In pixels at 96 DPI.
const int kBannerHeight = 74;
const int kIconSize = 32;
const int kLinkFontHeight = 14;

INT_PTR CALLBACK AboutDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AboutLinkProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Length of a terminated text within its buffer, for TextOutW.
int BoundedLength(LPCWSTR lpsz, size_t cchMax)
{
    size_t cch = 0;
    if (FAILED(StringCchLengthW(lpsz, cchMax, &cch)))
        return 0;
    return (int)cch;
}

void DrawAboutBanner(const RECT *lprc, HDC hdc)
{
    const AboutInfo *pInfo = g_pAboutInfo;
    HBRUSH hbrWhite = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(hdc, lprc, hbrWhite);
    DeleteObject(hbrWhite);
    if (!pInfo)
        return;
    SetMapMode(hdc, MM_TEXT);
    SetBkMode(hdc, TRANSPARENT);
    const UINT nDpi = pInfo->nDpi;
    const int nIconSize = ScaleToDpi(kIconSize, nDpi);
    if (pInfo->hIcon)
        DrawIconEx(hdc, ScaleToDpi(32, nDpi), ScaleToDpi(10, nDpi), pInfo->hIcon, nIconSize, nIconSize, 0, nullptr,
                   DI_NORMAL);

    const int nLogPixelsY = (int)nDpi;
    HFONT hfName = CreateFontW(-MulDiv(22, nLogPixelsY, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH,
                               L"Tahoma");
    HFONT hfDescription = CreateFontW(-MulDiv(8, nLogPixelsY, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                      RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      FF_SWISS | VARIABLE_PITCH, L"Arial");
    HGDIOBJ hfOld = SelectObject(hdc, hfName);
    SetTextColor(hdc, RGB(45, 45, 128));
    TextOutW(hdc, ScaleToDpi(96, nDpi), ScaleToDpi(10, nDpi), pInfo->szName,
             BoundedLength(pInfo->szName, dimof(pInfo->szName)));
    SelectObject(hdc, hfDescription);
    SetTextColor(hdc, RGB(0, 0, 0));
    TextOutW(hdc, ScaleToDpi(96, nDpi), ScaleToDpi(50, nDpi), pInfo->szDescription,
             BoundedLength(pInfo->szDescription, dimof(pInfo->szDescription)));
    SelectObject(hdc, hfOld);
    DeleteObject(hfName);
    DeleteObject(hfDescription);
}

void DrawAboutLink(HDC hdc)
{
    const int nHeight = ScaleToDpi(kLinkFontHeight, g_pAboutInfo ? g_pAboutInfo->nDpi : kDefaultDpi);
    HFONT hFont = CreateFontW(nHeight, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH, L"Arial Cyr");
    HGDIOBJ hfOld = SelectObject(hdc, hFont);
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(hdc, RGB(0, 0, 255));
    SetBkMode(hdc, OPAQUE);
    TextOutW(hdc, 0, 0, g_szLinkText, BoundedLength(g_szLinkText, dimof(g_szLinkText)));
    SelectObject(hdc, hfOld);
    DeleteObject(hFont);
}

// A tooltip over the whole client area of hwnd; the control keeps its own
// copy of the text. The tooltip belongs to hwnd's top-level window and goes
// away with it.
void AddWindowToolTip(HWND hwnd, LPCWSTR lpszText)
{
    HWND hwndTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                                   g_state.hInstance, nullptr);
    if (!hwndTip)
        return;
    SetWindowPos(hwndTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The system's tooltip font, made for the box's DPI.
    if (g_pAboutInfo && !g_hTipFont)
        g_hTipFont = CreateStatusFontForDpi(g_pAboutInfo->nDpi);
    if (g_hTipFont)
        SendMessageW(hwndTip, WM_SETFONT, (WPARAM)g_hTipFont, FALSE);
    TOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE; // the classic common controls' record
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = hwnd;
    ti.uId = 0;
    GetClientRect(hwnd, &ti.rect);
    ti.hinst = g_state.hInstance;
    ti.lpszText = const_cast<LPWSTR>(lpszText);
    SendMessageW(hwndTip, TTM_ADDTOOLW, 0, (LPARAM)&ti);
}

// The box is owned by the About box, so that it is modal to it: the About box
// takes no clicks while the box is up (no second box, no OK that would end
// the About box and give the input back to the main window under the box).
void ShowBrowserError(HWND hDlg)
{
    WCHAR szText[256];
    LoadStringOrEmpty(IDS_BROWSER_ERROR, szText, dimof(szText));
    WCHAR szCaption[64];
    StringCchPrintfW(szCaption, dimof(szCaption), L"%s - %s", g_pAboutInfo ? g_pAboutInfo->szName : g_state.szAppName,
                     L"Error");
    MessageBeep(MB_OK);
    MessageBoxW(hDlg, szText, szCaption, MB_ICONWARNING | MB_SYSTEMMODAL);
}

// The licence page beside the program, by its full path, in whatever program
// is registered for it; the box of ShowBrowserError when it is missing or
// cannot be opened.
void OpenLicence(HWND hwnd)
{
    WCHAR szName[64];
    LoadStringOrEmpty(IDS_LICENCE_FILE, szName, dimof(szName));
    WCHAR szPath[MAX_PATH];
    if (szName[0] && GetPathBesideModule(szName, szPath, dimof(szPath))) {
        DWORD dwAttributes = GetFileAttributesW(szPath);
        if (dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            (INT_PTR)OnDemandShellExecuteW(hwnd, L"open", szPath, nullptr, nullptr, SW_SHOW) > 32)
            return;
    }
    ShowBrowserError(GetAncestor(hwnd, GA_ROOT));
}

void OnInitAboutDialog(HWND hDlg)
{
    const AboutInfo *pInfo = g_pAboutInfo;
    RECT rcClient;
    GetClientRect(hDlg, &rcClient);
    SetWindowPos(GetDlgItem(hDlg, IDC_ABOUT_BANNER), nullptr, 0, 0, rcClient.right - rcClient.left,
                 ScaleToDpi(kBannerHeight, pInfo->nDpi), SWP_NOZORDER | SWP_SHOWWINDOW);

    WCHAR szText[128];
    StringCchPrintfW(szText, dimof(szText), L"About %s", pInfo->szName);
    SetWindowTextW(hDlg, szText);

    HWND hwndLink = GetDlgItem(hDlg, IDC_ABOUT_LICENCE);
    SetWindowLongPtrW(hwndLink, GWLP_WNDPROC, (LONG_PTR)AboutLinkProc);
    WCHAR szTip[256];
    LoadStringOrEmpty(IDS_LICENCE_TIP, szTip, dimof(szTip));
    AddWindowToolTip(hwndLink, szTip);

    StringCchPrintfW(szText, dimof(szText), L"%d.%d.%d.%d", pInfo->nMajor, pInfo->nMinor, pInfo->nBuild,
                     pInfo->nRevision);
    SetDlgItemTextW(hDlg, IDC_APPVERSION, szText);
    StringCchCopyW(szText, dimof(szText), pInfo->szAuthor);
    SetDlgItemTextW(hDlg, IDC_APPCOPYRIGHT, szText);
}

INT_PTR CALLBACK AboutDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        OnInitAboutDialog(hDlg);
        return TRUE; // the dialog manager puts the focus on OK
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *pItem = (const DRAWITEMSTRUCT *)lParam;
        if (wParam == IDC_ABOUT_BANNER && pItem->itemAction == ODA_DRAWENTIRE)
            DrawAboutBanner(&pItem->rcItem, pItem->hDC);
        return TRUE;
    }
    case WM_COMMAND:
        // OK, Enter, Esc and the close box.
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(hDlg, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CALLBACK AboutLinkProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        LoadStringOrEmpty(IDS_LICENCE_LINK, g_szLinkText, dimof(g_szLinkText));
        DrawAboutLink(hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    case WM_LBUTTONUP:
        OpenLicence(hwnd);
        return 0;
    default:
        // Not the button's own procedure: no button drawing, no BN_CLICKED.
        return DefWindowProcW(hwnd, uMsg, wParam, lParam);
    }
}

} // namespace

INT_PTR ShowAboutBox(HWND hwndOwner)
{
    AboutInfo info = {};
    StringCchCopyW(info.szName, dimof(info.szName), L"Vorkam");
    StringCchCopyW(info.szDescription, dimof(info.szDescription), L"The simple text editor ");
    StringCchCopyW(info.szAuthor, dimof(info.szAuthor), L"" VORKAM_AUTHOR);
    // The version resource's numbers: one version wherever it is shown.
    info.nMajor = VORKAM_VERSION_MAJOR;
    info.nMinor = VORKAM_VERSION_MINOR;
    info.nBuild = VORKAM_VERSION_BUILD;
    info.nRevision = VORKAM_VERSION_REVISION;
    // The box comes up on its owner's monitor, at its owner's DPI.
    info.nDpi = hwndOwner ? GetWindowDpi(hwndOwner) : GetWindowDpi(nullptr);
    const int nIconSize = ScaleToDpi(kIconSize, info.nDpi);
    info.hIcon = (HICON)LoadImageW(g_state.hInstance, MAKEINTRESOURCEW(IDI_VORKAM), IMAGE_ICON, nIconSize, nIconSize,
                                   LR_DEFAULTCOLOR);

    g_pAboutInfo = &info;
    INT_PTR nResult =
        DialogBoxParamW(g_state.hInstance, MAKEINTRESOURCEW(IDD_ABOUT), hwndOwner, AboutDlgProc, 0);
    g_pAboutInfo = nullptr;
    if (g_hTipFont) {
        DeleteObject(g_hTipFont);
        g_hTipFont = nullptr;
    }
    if (info.hIcon)
        DestroyIcon(info.hIcon);
    return nResult;
}
