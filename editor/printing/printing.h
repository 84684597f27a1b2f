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

// ----------------------------------------------------------- print job --

// File > Print: the Print dialog, then the job. Returns 0.
int PrintDocument(HWND hwndOwner);
// A print job is running (its "Printing..." dialog is up).
BOOL IsPrintJobRunning();
// The main window is being closed while a job runs: the job is cancelled
// and thrown away, and once it has ended the main window gets WM_CLOSE again.
void CloseAfterPrintJob();

// ----------------------------------------------------- page arithmetic --

// Lines printed on a page: the printable height over the line height, less
// one. A page that holds fewer than two lines, or a line height that could
// not be measured (0 or less), gets one line a page.
UINT LinesPerPage(int nPageHeight, int nLineHeight);

// Which part of the document to print, as the Print dialog chose it.
struct PrintRequest {
    DWORD dwFlags;       // PD_PAGENUMS, PD_SELECTION, PD_COLLATE as returned
    UINT nLinesPerPage;  // from LinesPerPage, at least 1
    UINT nLineCount;     // lines of the edit control
    UINT nSelFirstLine;  // lines of the selection's start and end
    UINT nSelLastLine;
    WORD nFromPage;      // page range, from 1
    WORD nToPage;
    WORD nCopies;
};

// What a job prints: pages nFirstPage to nEndPage - 1 (counted from 0), each
// holding relative lines nOffset onwards of its window of nLinesPerPage
// control lines. The page run is done nRuns times, each page in it
// nPageCopies times in a row (collated copies: several runs of single pages;
// uncollated: one run of repeated pages).
struct PrintPlan {
    UINT nLinesPerPage;
    UINT nFirstPage;
    UINT nEndPage;
    UINT nTotalLines;
    UINT nOffset;
    UINT nRuns;
    UINT nPageCopies;
};
void PlanPrintJob(const PrintRequest *pRequest, PrintPlan *pPlan);

// Relative lines of page p of a plan: control lines nBase + nFirst to
// nBase + nLast are printed on rows 0, 1, ... of the page.
struct PageLines {
    UINT nBase;
    UINT nFirst;
    UINT nLast;
};
void GetPageLines(const PrintPlan *pPlan, UINT nPage, PageLines *pLines);
