// Printing: the page margins of the Page Setup dialog, and the print job
// (Print dialog, the "Printing..." dialog with Cancel, the pages themselves).
// The shell reaches printing through this header.
#pragma once

#include <windows.h>

// ---------------------------------------------------------- page setup --

// Sets the page margins of a new run: 25 mm at the sides, 20 mm at top and
// bottom (hundredths of a millimetre).
void InitPageMargins();
// The margins the next Page Setup dialog shows.
RECT GetPageMargins();
// File > Page Setup: the Page Setup dialog with the margins of the run; the
// margins the user accepts are kept for the rest of the run.
void PageSetup(HWND hwndOwner);
// Draws the sample page's margin rectangle dash-dotted in the highlight
// colour (WM_PSD_MARGINRECT); leaves every other part to the dialog.
UINT_PTR CALLBACK PagePaintHook(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// ------------------------------------------------- header and footer --

// The header and footer texts of Page Setup, with their codes: &f the file
// name, &p the page number, &d the date, &t the time, &l &c &r put what
// follows at the left, centre or right (the centre until one is given), &&
// an ampersand. An empty text prints nothing and takes no room.
constexpr size_t kHeaderFooterChars = 260;
// Read from the settings while the main window is created, written while it
// is destroyed.
void LoadHeaderFooter();
void SaveHeaderFooter();
LPCWSTR GetPageHeader();
LPCWSTR GetPageFooter();

// What the codes of one page stand for.
struct HeaderFields {
    LPCWSTR lpszFileName;
    UINT nPage; // from 1
    LPCWSTR lpszDate;
    LPCWSTR lpszTime;
};
// A header or footer of one page, by alignment; each part is cut where it
// is full.
constexpr size_t kHeaderPartChars = 260;
struct HeaderParts {
    WCHAR szLeft[kHeaderPartChars];
    WCHAR szCenter[kHeaderPartChars];
    WCHAR szRight[kHeaderPartChars];
};
void ExpandHeaderFooter(LPCWSTR lpszTemplate, const HeaderFields *pFields, HeaderParts *pParts);

// ----------------------------------------------------------- print job --

// File > Print: the Print dialog, then the job. Returns 0.
int PrintDocument(HWND hwndOwner);
// A print job is running (its "Printing..." dialog is up).
BOOL IsPrintJobRunning();
// The main window is being closed while a job runs: the job is cancelled
// and thrown away, and once it has ended the main window gets WM_CLOSE again.
void CloseAfterPrintJob();

// ----------------------------------------------------- page arithmetic --

// Lines printed on a page: the height over the line height, less one. A
// page that holds fewer than two lines, or a line height that could not be
// measured (0 or less), gets one line a page.
UINT LinesPerPage(int nPageHeight, int nLineHeight);

// What a printer tells of its page, in device units (GetDeviceCaps): the
// printable area, the paper and where the printable area lies on it, and
// the resolution. A device without paper (nPaperWidth 0) prints on its
// printable area alone and takes no margins.
struct PageDevice {
    int nPrintableWidth, nPrintableHeight; // HORZRES, VERTRES
    int nPaperWidth, nPaperHeight;         // PHYSICALWIDTH, PHYSICALHEIGHT
    int nOffsetX, nOffsetY;                // PHYSICALOFFSETX, PHYSICALOFFSETY
    int nDpiX, nDpiY;                      // LOGPIXELSX, LOGPIXELSY
};

// Where a page's parts go, in the printable area's coordinates: the page
// inside the margins, the header's row at its top and the footer's at its
// bottom (each with a blank row towards the text), the text between.
struct PageFrame {
    RECT rcPage;
    RECT rcText;
    BOOL bHeader, bFooter;
    int nHeaderY, nFooterY;
    int nLineHeight;
    UINT nRowsPerPage; // LinesPerPage of the text's height
};
// The frame of a page with the margins (hundredths of a millimetre) and the
// line height; bHeader and bFooter say whether there is one to print.
// Margins that leave no room for the text give way to the whole printable
// area, and then header and footer to the text.
void ComputePageFrame(const PageDevice *pDevice, const RECT *prcMargins, int nLineHeight, BOOL bHeader,
                      BOOL bFooter, PageFrame *pFrame);

// How wide the text is on the device. pfnWidth gives the width of one
// character cluster: a character or surrogate pair with the combining marks
// that follow it (never a tab, line end or form feed). A tab advances to the
// next multiple of nTabWidth from the row's start.
struct TextMeasure {
    int (*pfnWidth)(void *pContext, const WCHAR *pch, int cch);
    void *pContext;
    int nTabWidth;
};

// One printed row: characters nStart to nStart + nLength - 1 of the text.
struct PrintRow {
    DWORD nStart;
    DWORD nLength;
};

// A text broken into printed rows and the rows into pages: page k holds
// rows pPageStarts[k] to pPageStarts[k + 1] - 1 (the last page, to nRows - 1).
struct PageLayout {
    PrintRow *pRows;
    UINT nRows, nRowCapacity;
    UINT *pPageStarts;
    UINT nPages, nPageCapacity;
};

// Lays out a text in one pass: each line (ended by CR LF, a lone CR or LF,
// or the text's end) is broken into rows no wider than nWidth, after the
// last blank that fits or, for a word wider than a row, at the width; no
// cluster is split, blanks past the edge hang there, and a row holds at
// least one cluster. A form feed ends the page (none at the text's end or
// just before its final line break, and none on a page with nothing on it
// yet, unless a form feed began that page). An empty line is an empty row; a line with form feeds gives rows
// only for what it holds. At least one page, which may be empty. FALSE when
// memory runs out; *pLayout is then empty.
BOOL LayOutPages(const WCHAR *pText, DWORD cchText, int nWidth, const TextMeasure *pMeasure, UINT nRowsPerPage,
                 PageLayout *pLayout);
// The rows of page nPage: nFirstRow to nEndRow - 1; none past the last page.
void GetPageRows(const PageLayout *pLayout, UINT nPage, UINT *pnFirstRow, UINT *pnEndRow);
void FreePageLayout(PageLayout *pLayout);

// Which pages of the printout to print, as the Print dialog chose them.
struct PrintRequest {
    DWORD dwFlags;   // PD_PAGENUMS, PD_COLLATE as returned
    UINT nPageCount; // pages of the printout (of the selection, for one)
    WORD nFromPage;  // page range, from 1
    WORD nToPage;
    WORD nCopies;
};

// What a job prints: pages nFirstPage to nEndPage - 1 (counted from 0; pages
// past the printout come out blank). The page run is done nRuns times, each
// page in it nPageCopies times in a row (collated copies: several runs of
// single pages; uncollated: one run of repeated pages).
struct PrintPlan {
    UINT nFirstPage;
    UINT nEndPage;
    UINT nRuns;
    UINT nPageCopies;
};
void PlanPrintJob(const PrintRequest *pRequest, PrintPlan *pPlan);

// ----------------------------------------------------- the printout --

// A text measured for a device in its default font: where the pages' parts
// go, the rows and pages, and the tab width (8 average characters).
struct Printout {
    PageFrame frame;
    PageLayout layout;
    int nTabWidth;
};
// Measures pText in one pass; FALSE when memory runs out.
BOOL MeasurePrintout(HDC hdc, const WCHAR *pText, DWORD cchText, const RECT *prcMargins, BOOL bHeader,
                     BOOL bFooter, Printout *pPrintout);
// Draws page nPage (from 0; nothing but header and footer past the last)
// of the text that was measured. pText is the same text, at the same place
// or another.
void DrawPrintoutPage(HDC hdc, const Printout *pPrintout, const WCHAR *pText, UINT nPage, const HeaderParts *pHeader,
                      const HeaderParts *pFooter);
void FreePrintout(Printout *pPrintout);
