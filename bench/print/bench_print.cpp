// Printing 1 MB and 10 MB documents: the time per page of the print job's
// own pages against a plain TextOutW loop over the same rows.
//   - ours: one measuring pass over the text (MeasurePrintout: the rows, the
//     pages), then each page drawn as the job draws it (DrawPrintoutPage:
//     header, rows with their tabs, footer);
//   - the reference: the rows, measured beforehand and outside the clock,
//     each drawn with one TextOutW, nothing else.
// Each side records the whole job into one enhanced metafile, as the
// spooler records a job, with the default printer as the metafile's
// reference device when there is one (else the screen); a metafile of its
// own for each page would add the same cost per page to both sides and
// hide the difference. The two sides alternate
// within every round; the medians, minimum and maximum are printed, and the
// ratio of the medians, held to at most 1.5.
//
//   bench_print.exe [rounds]   (default 5, at least 5)
#include "base/base.h"
#include "bench_support.h"
#include "printing/printing.h"

#include <commdlg.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using bench::Median;
using bench::Now;

namespace {

const double kGoal = 1.5;

// Words of 1 to 12 letters with blanks between, lines of 0 to 200
// characters (the longer ones wrap), a tab now and then.
std::wstring MakeText(size_t cch)
{
    std::wstring text;
    text.reserve(cch + 300);
    unsigned seed = 2026;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    while (text.size() < cch) {
        size_t nLine = next(201), nStart = text.size();
        while (text.size() - nStart < nLine) {
            size_t nWord = 1 + next(12);
            for (size_t i = 0; i < nWord; i++)
                text += (wchar_t)(L'a' + next(26));
            text += next(20) ? L' ' : L'\t';
        }
        text += L"\r\n";
    }
    return text;
}

// A job's device: a metafile on the reference, in a 10-point monospaced
// font (a metafile's own default font is the system's bitmap font).
struct PageDc {
    HDC hdc;
    HFONT hFont;
    HGDIOBJ hOldFont;
};

HFONT CreatePrintFont(HDC hdcRef)
{
    int nDpi = GetDeviceCaps(hdcRef, LOGPIXELSY);
    return CreateFontW(-MulDiv(10, nDpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, L"Courier New");
}

PageDc OpenPage(HDC hdcRef)
{
    PageDc page = {};
    page.hdc = CreateEnhMetaFileW(hdcRef, nullptr, nullptr, nullptr);
    page.hFont = CreatePrintFont(hdcRef);
    page.hOldFont = SelectObject(page.hdc, page.hFont);
    return page;
}

void ClosePage(PageDc *pPage)
{
    SelectObject(pPage->hdc, pPage->hOldFont);
    DeleteObject(pPage->hFont);
    DeleteEnhMetaFile(CloseEnhMetaFile(pPage->hdc));
}

// Ours: the job's measuring pass and its pages.
UINT PrintOurs(HDC hdcRef, const std::wstring &text)
{
    PageDc measure = OpenPage(hdcRef);
    const RECT rcMargins = GetPageMargins();
    Printout printout;
    if (!MeasurePrintout(measure.hdc, text.c_str(), (DWORD)text.size(), &rcMargins, TRUE, TRUE, &printout)) {
        fprintf(stderr, "out of memory\n");
        exit(1);
    }
    ClosePage(&measure);
    const HeaderFields fieldsTemplate = {L"bench.txt", 0, L"21/12/2026", L"19:00"};
    PageDc job = OpenPage(hdcRef);
    for (UINT p = 0; p < printout.layout.nPages; p++) {
        HeaderFields fields = fieldsTemplate;
        fields.nPage = p + 1;
        HeaderParts header, footer;
        ExpandHeaderFooter(GetPageHeader(), &fields, &header);
        ExpandHeaderFooter(GetPageFooter(), &fields, &footer);
        DrawPrintoutPage(job.hdc, &printout, text.c_str(), p, &header, &footer);
    }
    ClosePage(&job);
    UINT nPages = printout.layout.nPages;
    FreePrintout(&printout);
    return nPages;
}

// The reference: one TextOutW per row of the same layout, nothing else.
void PrintPlain(HDC hdcRef, const std::wstring &text, const Printout &printout)
{
    const PageFrame &frame = printout.frame;
    PageDc job = OpenPage(hdcRef);
    for (UINT p = 0; p < printout.layout.nPages; p++) {
        UINT nFirst, nEnd;
        GetPageRows(&printout.layout, p, &nFirst, &nEnd);
        int y = frame.rcText.top;
        for (UINT i = nFirst; i < nEnd; i++, y += frame.nLineHeight) {
            const PrintRow &row = printout.layout.pRows[i];
            TextOutW(job.hdc, frame.rcText.left, y, text.c_str() + row.nStart, (int)row.nLength);
        }
    }
    ClosePage(&job);
}

void Report(const char *lpszWhat, const std::vector<double> &times, UINT nPages)
{
    double nMin = *std::min_element(times.begin(), times.end());
    double nMax = *std::max_element(times.begin(), times.end());
    printf("  %-10s median %8.3f s  min %8.3f  max %8.3f  per page %7.3f ms\n", lpszWhat, Median(times), nMin, nMax,
           1000.0 * Median(times) / nPages);
}

bool Run(HDC hdcRef, size_t cch, int nRounds)
{
    const std::wstring text = MakeText(cch);
    PageDc measure = OpenPage(hdcRef);
    const RECT rcMargins = GetPageMargins();
    Printout rows;
    MeasurePrintout(measure.hdc, text.c_str(), (DWORD)text.size(), &rcMargins, TRUE, TRUE, &rows);
    ClosePage(&measure);
    std::vector<double> ours, plain;
    UINT nPages = 0;
    for (int r = 0; r < nRounds; r++) {
        for (int side = 0; side < 2; side++) {
            // Ours first in even rounds, the reference first in odd ones.
            if ((side == 0) == (r % 2 == 0)) {
                double t0 = Now();
                nPages = PrintOurs(hdcRef, text);
                ours.push_back(Now() - t0);
            } else {
                double t0 = Now();
                PrintPlain(hdcRef, text, rows);
                plain.push_back(Now() - t0);
            }
        }
    }
    double ratio = Median(ours) / Median(plain);
    printf("%.0f MB (%u characters, %u rows, %u pages of %u rows), %d rounds:\n", cch / 1e6, (unsigned)text.size(),
           rows.layout.nRows, nPages, rows.frame.nRowsPerPage, nRounds);
    Report("ours", ours, nPages);
    Report("TextOutW", plain, nPages);
    printf("  ratio of the medians %.2f (goal: at most %.1f) %s\n", ratio, kGoal, ratio <= kGoal ? "ok" : "MISSED");
    FreePrintout(&rows);
    return ratio <= kGoal;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int nRounds = argc > 1 ? _wtoi(argv[1]) : 5;
    if (nRounds < 5)
        nRounds = 5;
    InitPageMargins();
    PRINTDLGW pd = {};
    pd.lStructSize = sizeof(pd);
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    HDC hdcRef = PrintDlgW(&pd) ? pd.hDC : nullptr;
    printf("bench_print: pages recorded as metafiles on %s\n", hdcRef ? "the default printer" : "the screen (no printer)");
    HDC hdcScreen = hdcRef ? nullptr : GetDC(nullptr);
    HDC hdc = hdcRef ? hdcRef : hdcScreen;
    bool bOk = Run(hdc, 1000000, nRounds);
    bOk = Run(hdc, 10000000, nRounds) && bOk;
    if (hdcRef)
        DeleteDC(hdcRef);
    if (hdcScreen)
        ReleaseDC(nullptr, hdcScreen);
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    return bOk ? 0 : 1;
}
