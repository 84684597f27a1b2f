// File > Page Setup: the page margins of the run and the header and footer
// of printed pages, chosen in the platform's Page Setup dialog, to which a
// hook adds the Header and Footer fields below the dialog's own; its sample
// page shows the margins as a dash-dot rectangle in the highlight colour.
// The margins are kept in memory only; the header and footer are settings,
// read at start-up and written at exit. Paper, orientation and printer
// chosen in the dialog are not kept.
#include "printing/printing.h"

#include <commdlg.h>
#include <strsafe.h>

#include "base/base.h"
#include "resource.h"

#include "editing/editing.h"

namespace {

// Left, top, right, bottom, in hundredths of a millimetre.
RECT g_rtMargin = {2500, 2000, 2500, 2000};

WCHAR g_szHeader[kHeaderFooterChars] = L"&f";
WCHAR g_szFooter[kHeaderFooterChars] = L"Page &p";

// What the Header and Footer fields held when OK was pressed; kept only
// once the dialog has accepted it.
WCHAR g_szNewHeader[kHeaderFooterChars];
WCHAR g_szNewFooter[kHeaderFooterChars];

// The added fields: their label's string, the field's id and its text.
struct HeaderFooterField {
    UINT nLabelId;
    int nControlId;
    LPWSTR lpszShown;
    LPWSTR lpszTaken;
};
const HeaderFooterField kFields[] = {
    {IDS_PAGESETUP_HEADER, IDC_PAGESETUP_HEADER, g_szHeader, g_szNewHeader},
    {IDS_PAGESETUP_FOOTER, IDC_PAGESETUP_FOOTER, g_szFooter, g_szNewFooter},
};

RECT ChildRect(HWND hDlg, HWND hwndChild)
{
    RECT rc;
    GetWindowRect(hwndChild, &rc);
    MapWindowPoints(nullptr, hDlg, (POINT *)&rc, 2);
    return rc;
}

HWND CreateChild(HWND hDlg, LPCWSTR lpszClass, LPCWSTR lpszText, DWORD dwStyle, DWORD dwExStyle, int nId,
                 const RECT &rc, HWND hwndAfter, HFONT hFont)
{
    HWND hwnd = CreateWindowExW(dwExStyle, lpszClass, lpszText, WS_CHILD | WS_VISIBLE | dwStyle, rc.left, rc.top,
                                rc.right - rc.left, rc.bottom - rc.top, hDlg, (HMENU)(INT_PTR)nId,
                                (HINSTANCE)GetWindowLongPtrW(hDlg, GWLP_HINSTANCE), nullptr);
    if (hwnd) {
        SendMessageW(hwnd, WM_SETFONT, (WPARAM)hFont, FALSE);
        // In the tab order before the buttons, after the dialog's fields.
        SetWindowPos(hwnd, hwndAfter ? hwndAfter : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return hwnd;
}

// Makes room above the dialog's row of buttons and puts a labelled field
// for the header and one for the footer there.
void OnInitPageSetup(HWND hDlg)
{
    HWND hwndOk = GetDlgItem(hDlg, IDOK);
    if (!hwndOk)
        return;
    const RECT rcOk = ChildRect(hDlg, hwndOk);
    // The dialog's fields span this width; the buttons sit below them.
    RECT rcAll = {};
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The dialog itself is not shown yet: its children's own style says
        // which of them will be.
        if (!(GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT rc = ChildRect(hDlg, h);
        if (IsRectEmpty(&rcAll))
            rcAll = rc;
        else
            UnionRect(&rcAll, &rcAll, &rc);
    }
    RECT rcUnits = {4, 14, 44, 3}; // gap, field height, label width, space between rows
    MapDialogRect(hDlg, &rcUnits);
    const int nGap = rcUnits.left, nFieldHeight = rcUnits.top, nLabelWidth = rcUnits.right;
    const int nRowStep = nFieldHeight + rcUnits.bottom;
    const int nRoom = (int)dimof(kFields) * nRowStep + nGap;
    // Whatever starts at the buttons' row or below moves down.
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        RECT rc = ChildRect(hDlg, h);
        if (rc.top >= rcOk.top)
            SetWindowPos(h, nullptr, rc.left, rc.top + nRoom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT rcDlg;
    GetWindowRect(hDlg, &rcDlg);
    SetWindowPos(hDlg, nullptr, 0, 0, rcDlg.right - rcDlg.left, rcDlg.bottom - rcDlg.top + nRoom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    HFONT hFont = (HFONT)SendMessageW(hDlg, WM_GETFONT, 0, 0);
    HWND hwndAfter = GetWindow(hwndOk, GW_HWNDPREV);
    int y = rcOk.top;
    for (const HeaderFooterField &field : kFields) {
        WCHAR szLabel[64];
        LoadStringOrEmpty(field.nLabelId, szLabel, dimof(szLabel));
        RECT rcLabel = {rcAll.left, y + 2, rcAll.left + nLabelWidth, y + nFieldHeight};
        hwndAfter = CreateChild(hDlg, L"STATIC", szLabel, SS_LEFT, 0, -1, rcLabel, hwndAfter, hFont);
        RECT rcField = {rcAll.left + nLabelWidth + nGap, y, rcAll.right, y + nFieldHeight};
        HWND hwndField = CreateChild(hDlg, L"EDIT", field.lpszShown, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                                     field.nControlId, rcField, hwndAfter, hFont);
        if (hwndField) {
            // The field takes no more than the setting holds.
            SendMessageW(hwndField, EM_LIMITTEXT, kHeaderFooterChars - 1, 0);
            hwndAfter = hwndField;
        }
        y += nRowStep;
    }
}

void TakeHeaderFooterFields(HWND hDlg)
{
    for (const HeaderFooterField &field : kFields) {
        HWND hwndField = GetDlgItem(hDlg, field.nControlId);
        if (hwndField)
            GetWindowTextW(hwndField, field.lpszTaken, (int)kHeaderFooterChars);
        else
            StringCchCopyW(field.lpszTaken, kHeaderFooterChars, field.lpszShown);
    }
}

// The Page Setup dialog's hook: adds the fields, and reads them on OK
// (the dialog may still refuse its margins and stay).
UINT_PTR CALLBACK PageSetupHook(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        OnInitPageSetup(hDlg);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            TakeHeaderFooterFields(hDlg);
        return FALSE;
    }
    return FALSE;
}

void ReadHeaderFooter(const Setting &setting, LPWSTR lpszOut)
{
    if (!ReadStringValue(setting, lpszOut, kHeaderFooterChars))
        StringCchCopyW(lpszOut, kHeaderFooterChars, setting.lpszDefault);
}

} // namespace

void InitPageMargins()
{
    SetRect(&g_rtMargin, 2500, 2000, 2500, 2000);
}

RECT GetPageMargins()
{
    return g_rtMargin;
}

void LoadHeaderFooter()
{
    ReadHeaderFooter(settings::kPageHeader, g_szHeader);
    ReadHeaderFooter(settings::kPageFooter, g_szFooter);
}

void SaveHeaderFooter()
{
    WriteStringValue(settings::kPageHeader, g_szHeader);
    WriteStringValue(settings::kPageFooter, g_szFooter);
}

LPCWSTR GetPageHeader()
{
    return g_szHeader;
}

LPCWSTR GetPageFooter()
{
    return g_szFooter;
}

void PageSetup(HWND hwndOwner)
{
    ModalScope modal;
    PAGESETUPDLGW psd = {};
    psd.lStructSize = sizeof(psd);
    psd.hwndOwner = hwndOwner;
    // No device handles, every time: the dialog starts from the default
    // printer's paper and orientation; only the margins carry over.
    psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS | PSD_ENABLEPAGEPAINTHOOK | PSD_ENABLEPAGESETUPHOOK;
    psd.rtMargin = g_rtMargin;
    psd.lpfnPagePaintHook = PagePaintHook;
    psd.lpfnPageSetupHook = PageSetupHook;
    StringCchCopyW(g_szNewHeader, dimof(g_szNewHeader), g_szHeader);
    StringCchCopyW(g_szNewFooter, dimof(g_szNewFooter), g_szFooter);
    BOOL bAccepted = OnDemandPageSetupDlgW(&psd);
    // The dialog hands back the printer it used; nothing keeps it.
    if (psd.hDevMode)
        GlobalFree(psd.hDevMode);
    if (psd.hDevNames)
        GlobalFree(psd.hDevNames);
    if (bAccepted) {
        g_rtMargin = psd.rtMargin;
        StringCchCopyW(g_szHeader, dimof(g_szHeader), g_szNewHeader);
        StringCchCopyW(g_szFooter, dimof(g_szFooter), g_szNewFooter);
    }
}

UINT_PTR CALLBACK PagePaintHook(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg != WM_PSD_MARGINRECT)
        return FALSE;
    HDC hdc = (HDC)wParam;
    const RECT *prc = (const RECT *)lParam;
    if (!hdc || !prc)
        return FALSE;
    HPEN hPen = CreatePen(PS_DASHDOT, 0, GetSysColor(COLOR_HIGHLIGHT));
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    Rectangle(hdc, prc->left, prc->top, prc->right, prc->bottom);
    SelectObject(hdc, hOldPen);
    DeleteObject(hPen);
    // The dialog draws no margin rectangle of its own.
    return TRUE;
}
