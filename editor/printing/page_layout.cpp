// The print job's page arithmetic: lines per page, and which pages, lines and
// copies a Print dialog's choice prints. No device and no window here.
#include "printing/printing.h"

#include <commdlg.h>

UINT LinesPerPage(int nPageHeight, int nLineHeight)
{
    // One line fewer than fits; never 0, which every division below uses.
    if (nLineHeight <= 0 || nPageHeight <= 0)
        return 1;
    int nFits = nPageHeight / nLineHeight;
    return nFits >= 2 ? (UINT)(nFits - 1) : 1;
}

void PlanPrintJob(const PrintRequest *pRequest, PrintPlan *pPlan)
{
    const UINT lpp = pRequest->nLinesPerPage ? pRequest->nLinesPerPage : 1;
    PrintPlan plan = {};
    plan.nLinesPerPage = lpp;
    if (pRequest->dwFlags & PD_PAGENUMS) {
        // Pages by number hold their own window of lines; pages past the
        // text come out blank.
        // A range given backwards is the same pages forwards.
        UINT nFrom = pRequest->nFromPage, nTo = pRequest->nToPage;
        if (nFrom > nTo) {
            UINT n = nFrom;
            nFrom = nTo;
            nTo = n;
        }
        if (nFrom == 0)
            nFrom = 1;
        plan.nFirstPage = nFrom - 1;
        plan.nEndPage = nTo;
        plan.nTotalLines = lpp * nTo;
        plan.nOffset = 0;
    } else if (pRequest->dwFlags & PD_SELECTION) {
        // Every page window is shifted so that the selection's first line
        // leads the first page.
        UINT a = pRequest->nSelFirstLine;
        UINT b = pRequest->nSelLastLine < a ? a : pRequest->nSelLastLine;
        plan.nFirstPage = a / lpp;
        plan.nTotalLines = b - a + 1;
        plan.nOffset = a % lpp;
        plan.nEndPage = plan.nFirstPage + (plan.nTotalLines - 1) / lpp + 1;
    } else {
        plan.nTotalLines = pRequest->nLineCount ? pRequest->nLineCount : 1;
        plan.nFirstPage = 0;
        plan.nOffset = 0;
        plan.nEndPage = (plan.nTotalLines - 1) / lpp + 1;
    }
    UINT nCopies = pRequest->nCopies ? pRequest->nCopies : 1;
    if (pRequest->dwFlags & PD_COLLATE) {
        plan.nRuns = nCopies;
        plan.nPageCopies = 1;
    } else {
        plan.nRuns = 1;
        plan.nPageCopies = nCopies;
    }
    *pPlan = plan;
}

void GetPageLines(const PrintPlan *pPlan, UINT nPage, PageLines *pLines)
{
    const UINT lpp = pPlan->nLinesPerPage ? pPlan->nLinesPerPage : 1;
    pLines->nBase = nPage * lpp;
    pLines->nFirst = pPlan->nOffset;
    if (nPage + 1 == pPlan->nEndPage && pPlan->nTotalLines)
        pLines->nLast = pPlan->nOffset + (pPlan->nTotalLines - 1) % lpp;
    else
        pLines->nLast = pPlan->nOffset + lpp - 1;
}
