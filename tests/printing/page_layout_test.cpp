// The print job's page arithmetic as tables: lines per page, and the pages,
// lines and copies that each choice of the Print dialog prints.
#include "printing/printing.h"

#include <commdlg.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LinesPerPage, OneLineFewerThanFitsAndNeverZero)
{
    struct Case {
        int nPageHeight, nLineHeight;
        UINT nExpected;
    } const kCases[] = {
        {3508, 99, 34},  // the test printer: A4 at 300 dpi, Liberation Mono
        {6000, 100, 59}, // exactly 60 lines fit
        {6099, 100, 59},
        {180, 60, 2},
        {120, 60, 1},    // two lines fit: one is printed
        {100, 60, 1},    // one line fits: still one line a page
        {50, 60, 1},     // not even one fits
        {3508, 0, 1},    // metrics that could not be read
        {3508, -7, 1},
        {0, 99, 1},
    };
    for (const Case &c : kCases)
        EXPECT_EQ(c.nExpected, LinesPerPage(c.nPageHeight, c.nLineHeight))
            << c.nPageHeight << " / " << c.nLineHeight;
}

// One printed sheet: the control's lines on it, rows from the top.
struct Sheet {
    UINT nPage;
    UINT nFirstLine, nLastLine;
    bool operator==(const Sheet &o) const
    {
        return nPage == o.nPage && nFirstLine == o.nFirstLine && nLastLine == o.nLastLine;
    }
};

void PrintTo(const Sheet &s, std::ostream *os)
{
    *os << "{page " << s.nPage << ", lines " << s.nFirstLine << "-" << s.nLastLine << "}";
}

// The sheets in the order the job prints them.
std::vector<Sheet> Sheets(const PrintRequest &request)
{
    PrintPlan plan;
    PlanPrintJob(&request, &plan);
    std::vector<Sheet> sheets;
    for (UINT nRun = 0; nRun < plan.nRuns; nRun++)
        for (UINT p = plan.nFirstPage; p < plan.nEndPage; p++)
            for (UINT k = 0; k < plan.nPageCopies; k++) {
                PageLines lines;
                GetPageLines(&plan, p, &lines);
                sheets.push_back({p, lines.nBase + lines.nFirst, lines.nBase + lines.nLast});
            }
    return sheets;
}

PrintRequest All(UINT nLines, UINT lpp = 60)
{
    PrintRequest r = {};
    r.nLinesPerPage = lpp;
    r.nLineCount = nLines;
    r.nCopies = 1;
    return r;
}

PrintRequest Selection(UINT nFirst, UINT nLast, UINT lpp = 60)
{
    PrintRequest r = All(1000, lpp);
    r.dwFlags = PD_SELECTION;
    r.nSelFirstLine = nFirst;
    r.nSelLastLine = nLast;
    return r;
}

PrintRequest Pages(WORD nFrom, WORD nTo, UINT nLines, UINT lpp = 60)
{
    PrintRequest r = All(nLines, lpp);
    r.dwFlags = PD_PAGENUMS;
    r.nFromPage = nFrom;
    r.nToPage = nTo;
    return r;
}

PrintRequest Copies(PrintRequest r, WORD nCopies, bool bCollate)
{
    r.nCopies = nCopies;
    if (bCollate)
        r.dwFlags |= PD_COLLATE;
    return r;
}

struct RangeCase {
    const char *lpszName;
    PrintRequest request;
    std::vector<Sheet> sheets;
};

TEST(PlanPrintJob, SheetsOfEachChoice)
{
    const RangeCase kCases[] = {
        {"all, one line", All(1), {{0, 0, 0}}},
        {"all, exactly two pages", All(120), {{0, 0, 59}, {1, 60, 119}}},
        {"all, one line over", All(121), {{0, 0, 59}, {1, 60, 119}, {2, 120, 120}}},
        {"all, one line a page", All(3, 1), {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}},
        {"selection of lines 70-75", Selection(70, 75), {{1, 70, 75}}},
        {"empty selection: the caret's line", Selection(5, 5), {{0, 5, 5}}},
        {"selection over three windows", Selection(70, 200), {{1, 70, 129}, {2, 130, 189}, {3, 190, 200}}},
        {"selection of exactly one page", Selection(60, 119), {{1, 60, 119}}},
        {"pages 2-3 of a one-page document", Pages(2, 3, 10), {{1, 60, 119}, {2, 120, 179}}},
        {"page 1 of many", Pages(1, 1, 500), {{0, 0, 59}}},
        {"pages 2-3 of 4", Pages(2, 3, 240), {{1, 60, 119}, {2, 120, 179}}},
        {"two copies, not collated", Copies(All(120), 2, false),
         {{0, 0, 59}, {0, 0, 59}, {1, 60, 119}, {1, 60, 119}}},
        {"two copies, collated", Copies(All(120), 2, true),
         {{0, 0, 59}, {1, 60, 119}, {0, 0, 59}, {1, 60, 119}}},
        {"three collated copies of a selection", Copies(Selection(70, 75), 3, true),
         {{1, 70, 75}, {1, 70, 75}, {1, 70, 75}}},
    };
    for (const RangeCase &c : kCases)
        EXPECT_EQ(c.sheets, Sheets(c.request)) << c.lpszName;
}

// Values the dialog should never return still give a bounded job.
TEST(PlanPrintJob, OutOfRangeRequestsStayBounded)
{
    EXPECT_EQ((std::vector<Sheet>{{0, 0, 59}}), Sheets(Pages(0, 1, 10))) << "page 0 counts as page 1";
    EXPECT_EQ((std::vector<Sheet>{{1, 60, 119}, {2, 120, 179}}), Sheets(Pages(3, 2, 10)))
        << "a range that ends before it starts: the same pages forwards";
    EXPECT_EQ((std::vector<Sheet>{{0, 9, 9}}), Sheets(Selection(9, 4))) << "a selection end before its start";
    EXPECT_EQ((std::vector<Sheet>{{0, 0, 0}}), Sheets(Copies(All(1), 0, false))) << "no copies: one";
    PrintRequest r = All(5, 0);
    EXPECT_EQ((std::vector<Sheet>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}), Sheets(r))
        << "0 lines a page: one";
}

} // namespace
