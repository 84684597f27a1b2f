// File > Page Setup: the page margins of the run, chosen in the platform's
// Page Setup dialog, whose sample page shows them as a dash-dot rectangle in
// the highlight colour. The margins are kept in memory only: nothing stores
// them, the print job does not apply them, and paper, orientation and printer
// chosen in the dialog are not kept.
#include "printing/printing.h"

#include <commdlg.h>

#include "editing/editing.h"

namespace {

// Left, top, right, bottom, in hundredths of a millimetre.
RECT g_rtMargin = {2500, 2000, 2500, 2000};

} // namespace

void InitPageMargins()
{
    SetRect(&g_rtMargin, 2500, 2000, 2500, 2000);
}

RECT GetPageMargins()
{
    return g_rtMargin;
}

void PageSetup(HWND hwndOwner)
{
    ModalScope modal;
    PAGESETUPDLGW psd = {};
    psd.lStructSize = sizeof(psd);
    psd.hwndOwner = hwndOwner;
    // No device handles, every time: the dialog starts from the default
    // printer's paper and orientation; only the margins carry over.
    psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS | PSD_ENABLEPAGEPAINTHOOK;
    psd.rtMargin = g_rtMargin;
    psd.lpfnPagePaintHook = PagePaintHook;
    BOOL bAccepted = PageSetupDlgW(&psd);
    // The dialog hands back the printer it used; nothing keeps it.
    if (psd.hDevMode)
        GlobalFree(psd.hDevMode);
    if (psd.hDevNames)
        GlobalFree(psd.hDevNames);
    if (bAccepted)
        g_rtMargin = psd.rtMargin;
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
