// The toolbar under the menu: picture buttons for nine menu commands, and
// the tooltip texts the main window hands out for them. Its height, its
// buttons, its pictures and its tooltips' font follow the window's DPI; the
// pictures come in four sizes, and the one nearest the DPI's is shown.
#include "shell/shell.h"

#include <commctrl.h>
#include <stdlib.h>
#include <strsafe.h>

#include "base/base.h"
#include "resource.h"

namespace {

const int kSeparator = -1; // a gap between groups of buttons
const int kNoButton = -2;  // a tooltip text for a command without a button

// One row a button or gap, in the order they stand; the image is the
// picture's index in bitmap 4028.
struct ToolbarEntry {
    int nImage;
    WORD nCommand;
    UINT nTipId; // string with the tooltip text
};

constexpr ToolbarEntry kToolbar[] = {
    {kSeparator, 0, 0},
    {1, IDM_FILE_NEW, IDS_TIP_NEW},
    {2, IDM_FILE_OPEN, IDS_TIP_OPEN},
    {3, IDM_FILE_SAVE, IDS_TIP_SAVE},
    {4, IDM_FILE_PRINT, IDS_TIP_PRINT},
    {kSeparator, 0, 0},
    {12, IDM_SEARCH_FIND, IDS_TIP_FIND},
    {kSeparator, 0, 0},
    {8, IDM_EDIT_CUT, IDS_TIP_CUT},
    {9, IDM_EDIT_COPY, IDS_TIP_COPY},
    {10, IDM_EDIT_PASTE, IDS_TIP_PASTE},
    {13, IDM_EDIT_TIMEDATE, IDS_TIP_TIMEDATE},
    {kNoButton, IDM_EDIT_UNDO, IDS_TIP_UNDO},
};

const int kImageCount = 14;    // pictures in bitmap 4028
const int kButtonCount = 12;   // rows of kToolbar that go onto the toolbar
const int kToolbarHeight = 28; // kept: the toolbar never sizes itself
const int kButtonSize = 18;
const size_t kTipLength = 31;  // characters of a tooltip text at most

// The pictures in each size they are drawn in (make_toolbar.py), for 100%,
// 125%, 150% and 200%; sizes in pixels, heights and buttons at 96 DPI.
struct ToolbarBitmap {
    int nSize;
    UINT nId;
};
constexpr ToolbarBitmap kBitmaps[] = {
    {16, IDB_TOOLBAR}, {20, IDB_TOOLBAR_20}, {24, IDB_TOOLBAR_24}, {32, IDB_TOOLBAR_32}};
const int kImageSize = 16;
// The light grey the pictures are drawn on, shown as the toolbar's own face.
const COLORREF kPictureBackground = RGB(0xC0, 0xC0, 0xC0);

HIMAGELIST g_hImages = nullptr; // the toolbar's pictures at its DPI
HFONT g_hTipFont = nullptr;     // its tooltips' font at that DPI

// The size drawn nearest to the pictures' size at the DPI; the larger one
// of two as near.
const ToolbarBitmap &NearestBitmap(UINT nDpi)
{
    const int nWanted = ScaleToDpi(kImageSize, nDpi);
    const ToolbarBitmap *pBest = &kBitmaps[0];
    for (const ToolbarBitmap &bitmap : kBitmaps) {
        if (abs(bitmap.nSize - nWanted) <= abs(pBest->nSize - nWanted))
            pBest = &bitmap;
    }
    return *pBest;
}

// The pictures of the size for the DPI as the toolbar's image list, their
// grey background transparent; the list they replace is destroyed.
void SetToolbarImages(HWND hwndToolbar, UINT nDpi)
{
    const ToolbarBitmap &bitmap = NearestBitmap(nDpi);
    HIMAGELIST hImages = ImageList_Create(bitmap.nSize, bitmap.nSize, ILC_COLOR24 | ILC_MASK, kImageCount, 0);
    HBITMAP hbm = (HBITMAP)LoadImageW(g_state.hInstance, MAKEINTRESOURCEW(bitmap.nId), IMAGE_BITMAP, 0, 0, 0);
    if (hImages && hbm)
        ImageList_AddMasked(hImages, hbm, kPictureBackground);
    if (hbm)
        DeleteObject(hbm);
    if (!hImages)
        return;
    SendMessageW(hwndToolbar, TB_SETIMAGELIST, 0, (LPARAM)hImages);
    if (g_hImages)
        ImageList_Destroy(g_hImages);
    g_hImages = hImages;
}

// The tooltips draw in the system's tooltip font made for the DPI.
void SetTipFont(HWND hwndToolbar, UINT nDpi)
{
    HWND hwndTips = (HWND)SendMessageW(hwndToolbar, TB_GETTOOLTIPS, 0, 0);
    HFONT hFont = hwndTips ? CreateStatusFontForDpi(nDpi) : nullptr;
    if (!hFont)
        return;
    SendMessageW(hwndTips, WM_SETFONT, (WPARAM)hFont, FALSE);
    if (g_hTipFont)
        DeleteObject(g_hTipFont);
    g_hTipFont = hFont;
}

constexpr int CountButtons()
{
    int n = 0;
    for (const ToolbarEntry &entry : kToolbar)
        n += entry.nImage != kNoButton ? 1 : 0;
    return n;
}
static_assert(CountButtons() == kButtonCount, "the toolbar has twelve entries");

} // namespace

HWND CreateToolbar(HWND hwndParent)
{
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT |
                          TBSTYLE_ALTDRAG | CCS_ADJUSTABLE | CCS_NOPARENTALIGN | CCS_NORESIZE;
    HWND hwndToolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, dwStyle, 0, 0, 0,
                                       ScaleToWindowDpi(kToolbarHeight), hwndParent, (HMENU)(UINT_PTR)IDC_TOOLBAR,
                                       g_state.hInstance, nullptr);
    if (!hwndToolbar) {
        ShowErrorId(IDS_NO_WINDOW);
        return nullptr;
    }
    const int nButtonSize = ScaleToWindowDpi(kButtonSize);
    SendMessageW(hwndToolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(nButtonSize, nButtonSize));
    SendMessageW(hwndToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SetToolbarImages(hwndToolbar, g_state.nDpi);
    SetTipFont(hwndToolbar, g_state.nDpi);

    TBBUTTON rgButtons[kButtonCount];
    ZeroMemory(rgButtons, sizeof(rgButtons));
    int nButtons = 0;
    for (const ToolbarEntry &entry : kToolbar) {
        if (entry.nImage == kNoButton)
            continue;
        TBBUTTON &button = rgButtons[nButtons++];
        button.fsState = TBSTATE_ENABLED;
        if (entry.nImage == kSeparator) {
            button.fsStyle = TBSTYLE_SEP;
        } else {
            button.iBitmap = entry.nImage;
            button.idCommand = entry.nCommand;
            button.fsStyle = TBSTYLE_BUTTON;
        }
        button.iString = -1; // no text under the picture
    }
    SendMessageW(hwndToolbar, TB_ADDBUTTONSW, nButtons, (LPARAM)rgButtons);
    SendMessageW(hwndToolbar, TB_AUTOSIZE, 0, 0);
    return hwndToolbar;
}

void ApplyToolbarDpi()
{
    HWND hwndToolbar = g_state.hwndToolbar;
    if (!hwndToolbar)
        return;
    SetToolbarImages(hwndToolbar, g_state.nDpi);
    const int nButtonSize = ScaleToWindowDpi(kButtonSize);
    SendMessageW(hwndToolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(nButtonSize, nButtonSize));
    SendMessageW(hwndToolbar, TB_AUTOSIZE, 0, 0);
    SetTipFont(hwndToolbar, g_state.nDpi);
    // Its width comes from the layout, which follows.
    RECT rc = {0, 0, 0, 0};
    GetWindowRect(hwndToolbar, &rc);
    SetWindowPos(hwndToolbar, nullptr, 0, 0, rc.right - rc.left, ScaleToWindowDpi(kToolbarHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnToolTipText(NMTTDISPINFOW *lpttdi)
{
    for (const ToolbarEntry &entry : kToolbar) {
        if (entry.nImage == kSeparator || entry.nCommand != lpttdi->hdr.idFrom)
            continue;
        WCHAR szTip[64];
        LoadStringOrEmpty(entry.nTipId, szTip, dimof(szTip));
        // The record's own buffer, whatever lpszText pointed to before.
        StringCchCopyNW(lpttdi->szText, dimof(lpttdi->szText), szTip, kTipLength);
        lpttdi->lpszText = lpttdi->szText;
        lpttdi->hinst = nullptr;
        return;
    }
}
