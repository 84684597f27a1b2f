// A printout on a device: the text measured once in the device's default
// font (page frame, rows and pages), and each page drawn from it, with its
// header and footer. The print job (print_job.cpp) runs these between its
// StartPage and EndPage calls.
#include "printing/printing.h"

#include "base/base.h"

namespace {

// The editor's tab stops: every 8 characters of the font's average width.
const int kTabCharacters = 8;

// Widths on the device, as the layout asks for them. A text uses few single
// characters over and over: their widths are kept, one slot each
// (0 for not measured yet, else the width plus 1).
struct DeviceMeasure {
    HDC hdc;
    int *pnWidths;
};

int MeasureOnDevice(void *pContext, const WCHAR *pch, int cch)
{
    const DeviceMeasure *pMeasure = (const DeviceMeasure *)pContext;
    SIZE size;
    if (cch == 1 && pMeasure->pnWidths) {
        int &nKept = pMeasure->pnWidths[pch[0]];
        if (!nKept)
            nKept = GetTextExtentPoint32W(pMeasure->hdc, pch, 1, &size) ? size.cx + 1 : 1;
        return nKept - 1;
    }
    return GetTextExtentPoint32W(pMeasure->hdc, pch, cch, &size) ? (int)size.cx : 0;
}

void GetPageDevice(HDC hdc, PageDevice *pDevice)
{
    pDevice->nPrintableWidth = GetDeviceCaps(hdc, HORZRES);
    pDevice->nPrintableHeight = GetDeviceCaps(hdc, VERTRES);
    pDevice->nPaperWidth = GetDeviceCaps(hdc, PHYSICALWIDTH);
    pDevice->nPaperHeight = GetDeviceCaps(hdc, PHYSICALHEIGHT);
    pDevice->nOffsetX = GetDeviceCaps(hdc, PHYSICALOFFSETX);
    pDevice->nOffsetY = GetDeviceCaps(hdc, PHYSICALOFFSETY);
    pDevice->nDpiX = GetDeviceCaps(hdc, LOGPIXELSX);
    pDevice->nDpiY = GetDeviceCaps(hdc, LOGPIXELSY);
}

// One header or footer row: its parts at the left, centre and right of the
// page, cut at the page's sides.
void DrawHeaderRow(HDC hdc, const PageFrame *pFrame, int y, const HeaderParts *pParts)
{
    const RECT rcRow = {pFrame->rcPage.left, y, pFrame->rcPage.right, y + pFrame->nLineHeight};
    const LPCWSTR rgpszParts[3] = {pParts->szLeft, pParts->szCenter, pParts->szRight};
    for (int i = 0; i < 3; i++) {
        int cch = lstrlenW(rgpszParts[i]);
        if (!cch)
            continue;
        SIZE size = {};
        GetTextExtentPoint32W(hdc, rgpszParts[i], cch, &size);
        int x = i == 0   ? rcRow.left
                : i == 1 ? (rcRow.left + rcRow.right - size.cx) / 2
                         : rcRow.right - size.cx;
        ExtTextOutW(hdc, x, y, ETO_CLIPPED, &rcRow, rgpszParts[i], cch, nullptr);
    }
}

} // namespace

BOOL MeasurePrintout(HDC hdc, const WCHAR *pText, DWORD cchText, const RECT *prcMargins, BOOL bHeader,
                     BOOL bFooter, Printout *pPrintout)
{
    ZeroMemory(pPrintout, sizeof(*pPrintout));
    TEXTMETRICW tm;
    int nLineHeight = 0, nAverageWidth = 0;
    if (GetTextMetricsW(hdc, &tm)) {
        nLineHeight = tm.tmHeight + tm.tmExternalLeading;
        nAverageWidth = tm.tmAveCharWidth;
    }
    PageDevice device;
    GetPageDevice(hdc, &device);
    ComputePageFrame(&device, prcMargins, nLineHeight, bHeader, bFooter, &pPrintout->frame);
    pPrintout->nTabWidth = kTabCharacters * (nAverageWidth > 0 ? nAverageWidth : 1);

    DeviceMeasure measure = {hdc, (int *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 0x10000 * sizeof(int))};
    TextMeasure textMeasure = {MeasureOnDevice, &measure, pPrintout->nTabWidth};
    const PageFrame &frame = pPrintout->frame;
    BOOL bLaidOut = LayOutPages(pText, cchText, frame.rcText.right - frame.rcText.left, &textMeasure,
                                frame.nRowsPerPage, &pPrintout->layout);
    if (measure.pnWidths)
        HeapFree(GetProcessHeap(), 0, measure.pnWidths);
    return bLaidOut;
}

void DrawPrintoutPage(HDC hdc, const Printout *pPrintout, const WCHAR *pText, UINT nPage, const HeaderParts *pHeader,
                      const HeaderParts *pFooter)
{
    const PageFrame &frame = pPrintout->frame;
    if (frame.bHeader && pHeader)
        DrawHeaderRow(hdc, &frame, frame.nHeaderY, pHeader);
    UINT nFirst, nEnd;
    GetPageRows(&pPrintout->layout, nPage, &nFirst, &nEnd);
    const int x = frame.rcText.left;
    int y = frame.rcText.top;
    for (UINT i = nFirst; i < nEnd; i++, y += frame.nLineHeight) {
        const PrintRow &row = pPrintout->layout.pRows[i];
        if (!row.nLength)
            continue;
        const WCHAR *pRow = pText + row.nStart;
        BOOL bTab = FALSE;
        for (DWORD j = 0; j < row.nLength && !bTab; j++)
            bTab = pRow[j] == L'\t';
        // Tabs go to the stops the layout measured them to: multiples of
        // the tab width from the row's start.
        if (bTab)
            TabbedTextOutW(hdc, x, y, pRow, (int)row.nLength, 1, &pPrintout->nTabWidth, x);
        else
            TextOutW(hdc, x, y, pRow, (int)row.nLength);
    }
    if (frame.bFooter && pFooter)
        DrawHeaderRow(hdc, &frame, frame.nFooterY, pFooter);
}

void FreePrintout(Printout *pPrintout)
{
    FreePageLayout(&pPrintout->layout);
}
