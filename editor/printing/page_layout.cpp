// The print job's page arithmetic: where the text goes on the paper (the
// page frame), how the text breaks into printed rows and the rows into pages
// (the layout), and which pages and copies a Print dialog's choice prints.
// No device and no window here: widths come from the caller's measure.
#include "printing/printing.h"

#include <commdlg.h>

#include "codec/textcodec.h"

UINT LinesPerPage(int nPageHeight, int nLineHeight)
{
    // One line fewer than fits; never 0, which every division below uses.
    if (nLineHeight <= 0 || nPageHeight <= 0)
        return 1;
    int nFits = nPageHeight / nLineHeight;
    return nFits >= 2 ? (UINT)(nFits - 1) : 1;
}

// ------------------------------------------------------------ the frame --

namespace {

// Hundredths of a millimetre to device units at the given resolution.
int DeviceUnits(LONG nHundredthsOfMm, int nDotsPerInch)
{
    return MulDiv(nHundredthsOfMm, nDotsPerInch, 2540);
}

int Clamp(int n, int nMin, int nMax)
{
    return n < nMin ? nMin : n > nMax ? nMax : n;
}

} // namespace

void ComputePageFrame(const PageDevice *pDevice, const RECT *prcMargins, int nLineHeight, BOOL bHeader,
                      BOOL bFooter, PageFrame *pFrame)
{
    PageFrame frame = {};
    const int nWidth = pDevice->nPrintableWidth > 0 ? pDevice->nPrintableWidth : 0;
    const int nHeight = pDevice->nPrintableHeight > 0 ? pDevice->nPrintableHeight : 0;
    frame.nLineHeight = nLineHeight > 0 ? nLineHeight : 1;
    RECT rc = {0, 0, nWidth, nHeight};
    // The margins are measured from the paper's edges; the device draws
    // from the corner of its printable area, which lies inside the paper.
    // A device that knows no paper (a metafile, say) has its printable area
    // for paper.
    if (pDevice->nPaperWidth > 0 && pDevice->nPaperHeight > 0 && pDevice->nDpiX > 0 && pDevice->nDpiY > 0) {
        rc.left = DeviceUnits(prcMargins->left, pDevice->nDpiX) - pDevice->nOffsetX;
        rc.top = DeviceUnits(prcMargins->top, pDevice->nDpiY) - pDevice->nOffsetY;
        rc.right = pDevice->nPaperWidth - DeviceUnits(prcMargins->right, pDevice->nDpiX) - pDevice->nOffsetX;
        rc.bottom = pDevice->nPaperHeight - DeviceUnits(prcMargins->bottom, pDevice->nDpiY) - pDevice->nOffsetY;
        rc.left = Clamp(rc.left, 0, nWidth);
        rc.right = Clamp(rc.right, 0, nWidth);
        rc.top = Clamp(rc.top, 0, nHeight);
        rc.bottom = Clamp(rc.bottom, 0, nHeight);
    }
    // Header and footer take a row each and a blank row between them and
    // the text; with the margins they must still leave room for two rows of
    // text, else margins, header and footer give way in that order.
    const int nLine = frame.nLineHeight;
    int nHeaderRows = bHeader ? 2 : 0, nFooterRows = bFooter ? 2 : 0;
    int nMinTextHeight = 3 * nLine;
    if (rc.right - rc.left < nLine || rc.bottom - rc.top < (nHeaderRows + nFooterRows) * nLine + nMinTextHeight)
        SetRect(&rc, 0, 0, nWidth, nHeight);
    if (rc.bottom - rc.top < (nHeaderRows + nFooterRows) * nLine + nMinTextHeight)
        nHeaderRows = nFooterRows = 0;
    frame.rcText = rc;
    frame.bHeader = nHeaderRows > 0;
    frame.bFooter = nFooterRows > 0;
    frame.nHeaderY = rc.top;
    frame.nFooterY = rc.bottom - nLine;
    frame.rcText.top = rc.top + nHeaderRows * nLine;
    frame.rcText.bottom = rc.bottom - nFooterRows * nLine;
    frame.rcPage = rc;
    frame.nRowsPerPage = LinesPerPage(frame.rcText.bottom - frame.rcText.top, nLine);
    *pFrame = frame;
}

// ----------------------------------------------------------- the layout --

namespace {

const WCHAR kFormFeed = L'\f';
const WCHAR kZeroWidthJoiner = 0x200D;

bool IsBlank(WCHAR ch)
{
    return ch == L' ' || ch == L'\t' || ch == 0x3000;
}

bool IsLineEnd(WCHAR ch)
{
    return ch == L'\r' || ch == L'\n';
}

// A character that belongs to the one before it: a combining mark (accents,
// vowel signs) or a variation selector.
bool IsCombining(WCHAR ch)
{
    if (ch < 0x0300)
        return false;
    if (ch >= 0xFE00 && ch <= 0xFE0F)
        return true;
    WORD wType = 0;
    return GetStringTypeW(CT_CTYPE3, &ch, 1, &wType) && (wType & (C3_NONSPACING | C3_VOWELMARK));
}

// Length of the character cluster at p (p < pEnd): one character or a
// surrogate pair, the combining marks after it, and what a zero-width
// joiner joins to it. A cluster is never split across rows.
DWORD ClusterLength(const WCHAR *p, const WCHAR *pEnd)
{
    const WCHAR *q = p;
    bool bBase = true;
    while (q < pEnd) {
        if (bBase) {
            q += (IsHighSurrogate(q[0]) && q + 1 < pEnd && IsLowSurrogate(q[1])) ? 2 : 1;
            bBase = false;
        } else if (IsCombining(*q)) {
            q++;
        } else if (*q == kZeroWidthJoiner) {
            q++;
            bBase = q < pEnd && !IsLineEnd(*q) && *q != kFormFeed && !IsBlank(*q);
        } else {
            break;
        }
    }
    return (DWORD)(q - p);
}

// Growing arrays of the layout; FALSE when memory runs out.
template <typename T>
BOOL Append(T **ppItems, UINT *pnCount, UINT *pnCapacity, const T &item)
{
    if (*pnCount == *pnCapacity) {
        UINT nNew = *pnCapacity ? *pnCapacity * 2 : 256;
        if (nNew <= *pnCapacity || nNew > 0x7FFFFFFFu / sizeof(T))
            return FALSE;
        HANDLE hHeap = GetProcessHeap();
        void *pNew = *ppItems ? HeapReAlloc(hHeap, 0, *ppItems, nNew * sizeof(T)) : HeapAlloc(hHeap, 0, nNew * sizeof(T));
        if (!pNew)
            return FALSE;
        *ppItems = (T *)pNew;
        *pnCapacity = nNew;
    }
    (*ppItems)[(*pnCount)++] = item;
    return TRUE;
}

struct LayoutWork {
    PageLayout *pLayout;
    UINT nRowsPerPage;
    UINT nRowsOnPage;
    BOOL bPageBegunByBreak; // the current page was begun by a form feed
    BOOL bFailed;
};

BOOL NewPage(LayoutWork *pWork, BOOL bByBreak)
{
    PageLayout *pLayout = pWork->pLayout;
    if (!Append(&pLayout->pPageStarts, &pLayout->nPages, &pLayout->nPageCapacity, pLayout->nRows))
        return FALSE;
    pWork->nRowsOnPage = 0;
    pWork->bPageBegunByBreak = bByBreak;
    return TRUE;
}

void AddRow(LayoutWork *pWork, DWORD nStart, DWORD nLength)
{
    if (pWork->bFailed)
        return;
    if (pWork->nRowsOnPage == pWork->nRowsPerPage && !NewPage(pWork, FALSE)) {
        pWork->bFailed = TRUE;
        return;
    }
    PageLayout *pLayout = pWork->pLayout;
    PrintRow row = {nStart, nLength};
    if (!Append(&pLayout->pRows, &pLayout->nRows, &pLayout->nRowCapacity, row)) {
        pWork->bFailed = TRUE;
        return;
    }
    pWork->nRowsOnPage++;
}

// A form feed ends the page. One on a page that holds nothing yet, which
// the text's start or a full page began, gives no blank page; one right
// after another does.
void BreakPage(LayoutWork *pWork)
{
    if (pWork->bFailed || (pWork->nRowsOnPage == 0 && !pWork->bPageBegunByBreak))
        return;
    if (!NewPage(pWork, TRUE))
        pWork->bFailed = TRUE;
}

// Breaks one stretch of a line (no line end or form feed in it) into rows.
void LayOutStretch(LayoutWork *pWork, const WCHAR *pText, DWORD nStart, DWORD nEnd, int nWidth,
                   const TextMeasure *pMeasure)
{
    const WCHAR *const pEnd = pText + nEnd;
    const int nTab = pMeasure->nTabWidth > 0 ? pMeasure->nTabWidth : 1;
    DWORD nRowStart = nStart, nPos = nStart;
    DWORD nAfterBlank = 0; // where the row may end: after its last blank that fits; 0 for nowhere yet
    int x = 0;
    while (nPos < nEnd && !pWork->bFailed) {
        const WCHAR ch = pText[nPos];
        DWORD nLength;
        int nAdvance;
        if (ch == L'\t') {
            nLength = 1;
            nAdvance = (x / nTab + 1) * nTab - x;
        } else {
            nLength = ClusterLength(pText + nPos, pEnd);
            nAdvance = pMeasure->pfnWidth(pMeasure->pContext, pText + nPos, (int)nLength);
        }
        if (x + nAdvance <= nWidth || nPos == nRowStart) {
            // It fits, or the row is empty: a cluster wider than the paper
            // still gets a row of its own.
            x += nAdvance;
            nPos += nLength;
            if (IsBlank(ch))
                nAfterBlank = nPos;
            continue;
        }
        if (IsBlank(ch)) {
            // Blanks past the edge hang there, unseen, and end the row.
            while (nPos < nEnd && IsBlank(pText[nPos]))
                nPos += ClusterLength(pText + nPos, pEnd);
        } else if (nAfterBlank > nRowStart) {
            // The word that does not fit starts the next row.
            nPos = nAfterBlank;
        }
        AddRow(pWork, nRowStart, nPos - nRowStart);
        nRowStart = nPos;
        nAfterBlank = 0;
        x = 0;
    }
    if (nPos > nRowStart)
        AddRow(pWork, nRowStart, nPos - nRowStart);
}

} // namespace

BOOL LayOutPages(const WCHAR *pText, DWORD cchText, int nWidth, const TextMeasure *pMeasure, UINT nRowsPerPage,
                 PageLayout *pLayout)
{
    ZeroMemory(pLayout, sizeof(*pLayout));
    LayoutWork work = {};
    work.pLayout = pLayout;
    work.nRowsPerPage = nRowsPerPage ? nRowsPerPage : 1;
    if (!NewPage(&work, FALSE)) {
        FreePageLayout(pLayout);
        return FALSE;
    }
    DWORD nLine = 0;
    while (!work.bFailed) {
        // One line: up to its line end (CR LF, or a lone CR or LF) or the
        // end of the text. Its stretches between form feeds become rows; a
        // line without a form feed gives at least one row, empty or not.
        DWORD nLineEnd = nLine;
        BOOL bFormFeed = FALSE;
        while (nLineEnd < cchText && !IsLineEnd(pText[nLineEnd])) {
            bFormFeed = bFormFeed || pText[nLineEnd] == kFormFeed;
            nLineEnd++;
        }
        // The empty line after the text's final line break gives no row on
        // a page that a form feed began and nothing is on yet: it would
        // print a sheet of its own, header and footer alone.
        BOOL bEmptyLastLine = nLine == cchText && nLine > 0 && work.nRowsOnPage == 0 && work.bPageBegunByBreak;
        if (!bFormFeed && !bEmptyLastLine) {
            DWORD nRows = pLayout->nRows;
            LayOutStretch(&work, pText, nLine, nLineEnd, nWidth, pMeasure);
            if (pLayout->nRows == nRows)
                AddRow(&work, nLine, 0);
        } else if (bFormFeed) {
            DWORD nStretch = nLine;
            for (DWORD i = nLine; i <= nLineEnd && !work.bFailed; i++) {
                if (i < nLineEnd && pText[i] != kFormFeed)
                    continue;
                LayOutStretch(&work, pText, nStretch, i, nWidth, pMeasure);
                if (i < nLineEnd)
                    BreakPage(&work);
                nStretch = i + 1;
            }
        }
        if (nLineEnd >= cchText)
            break;
        nLine = nLineEnd + (pText[nLineEnd] == L'\r' && nLineEnd + 1 < cchText && pText[nLineEnd + 1] == L'\n' ? 2 : 1);
    }
    if (work.bFailed) {
        FreePageLayout(pLayout);
        return FALSE;
    }
    // A form feed at the very end leaves no blank page after it.
    if (pLayout->nPages > 1 && pLayout->pPageStarts[pLayout->nPages - 1] == pLayout->nRows)
        pLayout->nPages--;
    return TRUE;
}

void GetPageRows(const PageLayout *pLayout, UINT nPage, UINT *pnFirstRow, UINT *pnEndRow)
{
    if (nPage >= pLayout->nPages) {
        *pnFirstRow = *pnEndRow = 0;
        return;
    }
    *pnFirstRow = pLayout->pPageStarts[nPage];
    *pnEndRow = nPage + 1 < pLayout->nPages ? pLayout->pPageStarts[nPage + 1] : pLayout->nRows;
}

void FreePageLayout(PageLayout *pLayout)
{
    if (pLayout->pRows)
        HeapFree(GetProcessHeap(), 0, pLayout->pRows);
    if (pLayout->pPageStarts)
        HeapFree(GetProcessHeap(), 0, pLayout->pPageStarts);
    ZeroMemory(pLayout, sizeof(*pLayout));
}

// ------------------------------------------------------ pages and copies --

void PlanPrintJob(const PrintRequest *pRequest, PrintPlan *pPlan)
{
    PrintPlan plan = {};
    if (pRequest->dwFlags & PD_PAGENUMS) {
        // Pages by number of the whole printout; pages past the text come
        // out blank. A range given backwards is the same pages forwards.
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
    } else {
        // All of the printout: the document's or the selection's.
        plan.nFirstPage = 0;
        plan.nEndPage = pRequest->nPageCount ? pRequest->nPageCount : 1;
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
