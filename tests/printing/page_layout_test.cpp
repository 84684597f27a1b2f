// The print job's page arithmetic as tables, without a printer: lines per
// page, the page frame inside the margins, the text broken into rows and
// pages, the header and footer codes, and the pages and copies that each
// choice of the Print dialog prints.
#include "printing/printing.h"

#include <commdlg.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LinesPerPage, OneLineFewerThanFitsAndNeverZero)
{
    struct Case {
        int nPageHeight, nLineHeight;
        UINT nExpected;
    } const kCases[] = {
        {3036, 99, 29}, // the test printer's A4 inside the default margins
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

// ------------------------------------------------------------ the frame --

// The test printer: A4 at 300 dpi, printable to the paper's edges.
const PageDevice kA4 = {2480, 3508, 2480, 3508, 0, 0, 300, 300};
const RECT kDefaultMargins = {2500, 2000, 2500, 2000};

TEST(PageFrame, TextInsideTheMarginsWithHeaderAndFooterRows)
{
    PageFrame frame;
    ComputePageFrame(&kA4, &kDefaultMargins, 99, TRUE, TRUE, &frame);
    // 25 mm = 295 dots, 20 mm = 236 dots at 300 dpi.
    EXPECT_EQ(frame.rcPage.left, 295);
    EXPECT_EQ(frame.rcPage.top, 236);
    EXPECT_EQ(frame.rcPage.right, 2480 - 295);
    EXPECT_EQ(frame.rcPage.bottom, 3508 - 236);
    EXPECT_TRUE(frame.bHeader && frame.bFooter);
    EXPECT_EQ(frame.nHeaderY, 236);
    EXPECT_EQ(frame.nFooterY, 3508 - 236 - 99);
    // The header's row and a blank one above the text, the same below.
    EXPECT_EQ(frame.rcText.top, 236 + 2 * 99);
    EXPECT_EQ(frame.rcText.bottom, 3508 - 236 - 2 * 99);
    EXPECT_EQ(frame.rcText.left, 295);
    EXPECT_EQ(frame.rcText.right, 2480 - 295);
    EXPECT_EQ(frame.nRowsPerPage, 25u); // 2640 dots: 26 rows fit

    // Empty header and footer take no room.
    ComputePageFrame(&kA4, &kDefaultMargins, 99, FALSE, FALSE, &frame);
    EXPECT_FALSE(frame.bHeader || frame.bFooter);
    EXPECT_EQ(frame.rcText.top, 236);
    EXPECT_EQ(frame.rcText.bottom, 3508 - 236);
    EXPECT_EQ(frame.nRowsPerPage, 29u);
    ComputePageFrame(&kA4, &kDefaultMargins, 99, FALSE, TRUE, &frame);
    EXPECT_EQ(frame.rcText.top, 236);
    EXPECT_EQ(frame.nRowsPerPage, 27u);
}

TEST(PageFrame, MarginsAreMeasuredFromThePapersEdge)
{
    // A printable area 50 dots in from the paper's left and 40 from its top.
    const PageDevice device = {2380, 3408, 2480, 3508, 50, 40, 300, 300};
    PageFrame frame;
    ComputePageFrame(&device, &kDefaultMargins, 99, FALSE, FALSE, &frame);
    EXPECT_EQ(frame.rcText.left, 295 - 50);
    EXPECT_EQ(frame.rcText.top, 236 - 40);
    EXPECT_EQ(frame.rcText.right, 2480 - 295 - 50);
    EXPECT_EQ(frame.rcText.bottom, 3508 - 236 - 40);
    // Margins smaller than the unprintable edge: the printable area's edge.
    const RECT rcNone = {0, 0, 0, 0};
    ComputePageFrame(&device, &rcNone, 99, FALSE, FALSE, &frame);
    EXPECT_EQ(frame.rcText.left, 0);
    EXPECT_EQ(frame.rcText.top, 0);
    EXPECT_EQ(frame.rcText.right, 2380);
    EXPECT_EQ(frame.rcText.bottom, 3408);
}

TEST(PageFrame, WhatLeavesNoRoomForTextGivesWay)
{
    PageFrame frame;
    // Margins that meet: the whole printable area.
    const RECT rcHuge = {12000, 2000, 12000, 2000};
    ComputePageFrame(&kA4, &rcHuge, 99, TRUE, TRUE, &frame);
    EXPECT_EQ(frame.rcPage.left, 0);
    EXPECT_EQ(frame.rcPage.right, 2480);
    EXPECT_TRUE(frame.bHeader);
    // A device without paper (a metafile): its printable area, no margins.
    const PageDevice metafile = {1280, 1024, 0, 0, 0, 0, 96, 96};
    ComputePageFrame(&metafile, &kDefaultMargins, 16, FALSE, FALSE, &frame);
    EXPECT_EQ(frame.rcText.left, 0);
    EXPECT_EQ(frame.rcText.bottom, 1024);
    EXPECT_EQ(frame.nRowsPerPage, 63u);
    // A page of five lines: header and footer would leave one; they go.
    const PageDevice tiny = {500, 500, 0, 0, 0, 0, 96, 96};
    ComputePageFrame(&tiny, &kDefaultMargins, 100, TRUE, TRUE, &frame);
    EXPECT_FALSE(frame.bHeader || frame.bFooter);
    EXPECT_EQ(frame.nRowsPerPage, 4u);
    // No line height: one row a page, never a division by 0.
    ComputePageFrame(&kA4, &kDefaultMargins, 0, TRUE, TRUE, &frame);
    EXPECT_GE(frame.nRowsPerPage, 1u);
}

// ----------------------------------------------------------- the layout --

// Every cluster is 10 units wide, whatever it holds; counts each call.
int g_nMeasured = 0;
int TenUnits(void *, const WCHAR *, int)
{
    g_nMeasured++;
    return 10;
}

using Pages = std::vector<std::vector<std::wstring>>;

// The pages of a text laid out nChars clusters wide, tabs every nTabChars.
Pages Layout(const std::wstring &text, int nChars, UINT nRowsPerPage = 60, int nTabChars = 8)
{
    TextMeasure measure = {TenUnits, nullptr, 10 * nTabChars};
    PageLayout layout;
    EXPECT_TRUE(LayOutPages(text.c_str(), (DWORD)text.size(), 10 * nChars, &measure, nRowsPerPage, &layout));
    Pages pages;
    for (UINT p = 0; p < layout.nPages; p++) {
        UINT nFirst, nEnd;
        GetPageRows(&layout, p, &nFirst, &nEnd);
        pages.emplace_back();
        for (UINT i = nFirst; i < nEnd; i++)
            pages.back().push_back(text.substr(layout.pRows[i].nStart, layout.pRows[i].nLength));
    }
    // Every character is on a row, in order; between rows only line ends
    // and form feeds.
    size_t nNext = 0;
    for (UINT i = 0; i < layout.nRows; i++) {
        const PrintRow &row = layout.pRows[i];
        EXPECT_LE(nNext, (size_t)row.nStart);
        for (; nNext < row.nStart; nNext++)
            EXPECT_TRUE(text[nNext] == L'\r' || text[nNext] == L'\n' || text[nNext] == L'\f')
                << "character " << nNext << " is on no row";
        nNext = row.nStart + row.nLength;
    }
    for (; nNext < text.size(); nNext++)
        EXPECT_TRUE(text[nNext] == L'\r' || text[nNext] == L'\n' || text[nNext] == L'\f')
            << "character " << nNext << " is on no row";
    FreePageLayout(&layout);
    return pages;
}

struct LayoutCase {
    const char *lpszName;
    std::wstring text;
    int nChars;
    UINT nRowsPerPage;
    Pages pages;
};

TEST(LayOutPages, RowsAndPagesOfEachKindOfText)
{
    const std::wstring smile = L"\U0001F600", acute = L"e\u0301";
    const LayoutCase kCases[] = {
        {"a short line", L"short", 10, 60, {{L"short"}}},
        {"an empty text: one empty row", L"", 10, 60, {{L""}}},
        {"empty lines are empty rows", L"a\r\n\r\nb\r\n", 10, 60, {{L"a", L"", L"b", L""}}},
        {"lone CR and LF end lines too", L"a\rb\nc", 10, 60, {{L"a", L"b", L"c"}}},
        {"a word wider than a row breaks at the width", L"abcdefghijklmnop", 5, 60,
         {{L"abcde", L"fghij", L"klmno", L"p"}}},
        {"the break comes after the last blank that fits", L"one two three four", 9, 60,
         {{L"one two ", L"three ", L"four"}}},
        {"a blank right at the edge hangs there", L"aaaa bbbb", 4, 60, {{L"aaaa ", L"bbbb"}}},
        {"blanks past the edge all hang", L"aaaa    bbbb", 4, 60, {{L"aaaa    ", L"bbbb"}}},
        {"a row that ends on a blank", L"aaaa bbbb", 5, 60, {{L"aaaa ", L"bbbb"}}},
        {"a word after a blank, too long for any row", L"ab cdefghij", 4, 60, {{L"ab ", L"cdef", L"ghij"}}},
        {"a tab inside the row", L"a\tb", 10, 60, {{L"a\tb"}}},
        {"a tab that reaches the edge exactly", L"abcdef\tgh", 8, 60, {{L"abcdef\t", L"gh"}}},
        {"a tab across the edge hangs", L"abcdef\tgh", 7, 60, {{L"abcdef\t", L"gh"}}},
        {"tab stops count from each row's start", L"aaaaaaaaaa\tb", 6, 60, {{L"aaaaaa", L"aaaa\t", L"b"}}},
        {"rows fill pages", L"1\r\n2\r\n3\r\n4\r\n5", 10, 2, {{L"1", L"2"}, {L"3", L"4"}, {L"5"}}},
        {"wrapped rows fill pages", L"abcdefghij", 2, 2, {{L"ab", L"cd"}, {L"ef", L"gh"}, {L"ij"}}},
        {"a form feed ends the page", L"a\fb", 10, 60, {{L"a"}, {L"b"}}},
        {"a form feed at the text's start", L"\fa", 10, 60, {{L"a"}}},
        {"a form feed at a full page's end", L"a\r\nb\r\n\fc", 10, 2, {{L"a", L"b"}, {L"c"}}},
        {"a form feed at the text's end", L"a\r\nb\f", 10, 60, {{L"a", L"b"}}},
        {"a form feed on a line of its own", L"a\r\n\f\r\nb", 10, 60, {{L"a"}, {L"b"}}},
        {"two form feeds: a blank page", L"a\f\fb", 10, 60, {{L"a"}, {}, {L"b"}}},
        {"only a form feed: one blank page", L"\f", 10, 60, {{}}},
        {"a form feed before the final line break", L"a\r\nb\f\r\n", 10, 60, {{L"a", L"b"}}},
        {"a form feed on the last line of its own", L"a\r\n\f\r\n", 10, 60, {{L"a"}}},
        {"two form feeds before the final line break", L"a\f\f\r\n", 10, 60, {{L"a"}, {}}},
        {"an empty line after the last form feed", L"a\f\r\n\r\n", 10, 60, {{L"a"}, {L"", L""}}},
        {"surrogate pairs stay whole", smile + smile + smile + smile + smile, 2, 60,
         {{smile + smile, smile + smile, smile}}},
        {"combining marks stay with their letter", acute + acute + acute, 2, 60, {{acute + acute, acute}}},
        {"a lone surrogate is a character of its own", std::wstring(L"ab\xD800" L"cd"), 2, 60,
         {{L"ab", std::wstring(L"\xD800") + L"c", L"d"}}},
    };
    for (const LayoutCase &c : kCases)
        EXPECT_EQ(c.pages, Layout(c.text, c.nChars, c.nRowsPerPage)) << c.lpszName;
}

TEST(LayOutPages, AHundredThousandCharacterLineComesOutWholeInOnePass)
{
    std::wstring line;
    for (int i = 0; line.size() < 100000; i++)
        line += (wchar_t)(L'a' + i % 26);
    g_nMeasured = 0;
    Pages pages = Layout(line, 80, 50);
    // No blank in it: every row is 80 characters, the last the rest.
    ASSERT_EQ(pages.size(), 25u);
    std::wstring joined;
    for (const auto &page : pages)
        for (const std::wstring &row : page) {
            EXPECT_LE(row.size(), 80u);
            joined += row;
        }
    EXPECT_EQ(joined, line);
    // Each character is measured once, and the one that ends each row once more.
    EXPECT_LE(g_nMeasured, 100000 + 1250);

    // Words: rows break after blanks, and words are measured again only
    // when they move to the next row.
    std::wstring words;
    while (words.size() < 100000)
        words += L"lorem ipsum dolor ";
    g_nMeasured = 0;
    pages = Layout(words, 80, 60);
    for (const auto &page : pages)
        for (const std::wstring &row : page)
            EXPECT_EQ(row.back(), L' ') << testing::PrintToString(row);
    EXPECT_LT(g_nMeasured, (int)words.size() * 11 / 10);
}

// ------------------------------------------------------ header and footer --

struct HeaderCase {
    const wchar_t *lpszTemplate;
    const wchar_t *lpszLeft, *lpszCenter, *lpszRight;
};

TEST(ExpandHeaderFooter, CodesAndAlignment)
{
    const HeaderFields fields = {L"notes.txt", 3, L"21.12.2026", L"19:05"};
    const HeaderCase kCases[] = {
        {L"&f", L"", L"notes.txt", L""},
        {L"Page &p", L"", L"Page 3", L""},
        {L"", L"", L"", L""},
        {L"&l&f&rPage &p", L"notes.txt", L"", L"Page 3"},
        {L"&d &t", L"", L"21.12.2026 19:05", L""},
        {L"&F, &P, &D", L"", L"notes.txt, 3, 21.12.2026", L""},
        {L"A && B", L"", L"A & B", L""},
        {L"&c&f&l&t", L"19:05", L"notes.txt", L""},
        {L"&x stays, so does a last &", L"", L"&x stays, so does a last &", L""},
        {L"&r&&p", L"", L"", L"&p"},
        {L"&\U0001F600 \U0001F600", L"", L"&\U0001F600 \U0001F600", L""},
    };
    for (const HeaderCase &c : kCases) {
        HeaderParts parts;
        ExpandHeaderFooter(c.lpszTemplate, &fields, &parts);
        EXPECT_STREQ(parts.szLeft, c.lpszLeft) << testing::PrintToString(c.lpszTemplate);
        EXPECT_STREQ(parts.szCenter, c.lpszCenter) << testing::PrintToString(c.lpszTemplate);
        EXPECT_STREQ(parts.szRight, c.lpszRight) << testing::PrintToString(c.lpszTemplate);
    }
}

TEST(ExpandHeaderFooter, ALongPartIsCutBetweenCharacters)
{
    // A file name as long as a path, after 250 characters of text, with
    // an emoji where the part is full.
    std::wstring name(258 - 250, L'n');
    name += L"\U0001F600xyz";
    std::wstring text(250, L't');
    text += L"&f";
    const HeaderFields fields = {name.c_str(), 1, L"", L""};
    HeaderParts parts;
    ExpandHeaderFooter(text.c_str(), &fields, &parts);
    std::wstring center = parts.szCenter;
    // 258 characters fit before the emoji; its two halves would make 260.
    EXPECT_EQ(center, std::wstring(250, L't') + std::wstring(8, L'n'));

    // The same where the emoji is the template's own, after two names of
    // 129 characters: neither half of it is kept.
    std::wstring name129(129, L'n');
    const HeaderFields fields129 = {name129.c_str(), 1, L"", L""};
    ExpandHeaderFooter(L"&f&f\U0001F600", &fields129, &parts);
    EXPECT_EQ(std::wstring(parts.szCenter), std::wstring(258, L'n'));
    // One character fewer and the pair fits whole, with one more after it.
    std::wstring name128(128, L'n');
    const HeaderFields fields128 = {name128.c_str(), 1, L"", L""};
    ExpandHeaderFooter(L"&f&f\U0001F600xy", &fields128, &parts);
    EXPECT_EQ(std::wstring(parts.szCenter), std::wstring(256, L'n') + L"\U0001F600x");
}

// ------------------------------------------------------ pages and copies --

// One printed sheet: the page of the printout on it.
std::vector<UINT> Sheets(const PrintRequest &request)
{
    PrintPlan plan;
    PlanPrintJob(&request, &plan);
    std::vector<UINT> sheets;
    for (UINT nRun = 0; nRun < plan.nRuns; nRun++)
        for (UINT p = plan.nFirstPage; p < plan.nEndPage; p++)
            for (UINT k = 0; k < plan.nPageCopies; k++)
                sheets.push_back(p);
    return sheets;
}

PrintRequest All(UINT nPages, WORD nCopies = 1, bool bCollate = false)
{
    PrintRequest r = {};
    r.nPageCount = nPages;
    r.nCopies = nCopies;
    r.dwFlags = bCollate ? PD_COLLATE : 0;
    return r;
}

PrintRequest PageRange(WORD nFrom, WORD nTo, UINT nPages, WORD nCopies = 1)
{
    PrintRequest r = All(nPages, nCopies);
    r.dwFlags |= PD_PAGENUMS;
    r.nFromPage = nFrom;
    r.nToPage = nTo;
    return r;
}

TEST(PlanPrintJob, SheetsOfEachChoice)
{
    struct Case {
        const char *lpszName;
        PrintRequest request;
        std::vector<UINT> sheets;
    } const kCases[] = {
        {"all of one page", All(1), {0}},
        {"all of three pages", All(3), {0, 1, 2}},
        {"pages 2-3 of a one-page printout: blank pages", PageRange(2, 3, 1), {1, 2}},
        {"page 1 of many", PageRange(1, 1, 9), {0}},
        {"pages 2-3 of 4", PageRange(2, 3, 4), {1, 2}},
        {"pages 3 to 2: the same pages forwards", PageRange(3, 2, 4), {1, 2}},
        {"two copies, not collated", All(2, 2, false), {0, 0, 1, 1}},
        {"two copies, collated", All(2, 2, true), {0, 1, 0, 1}},
        {"two copies of pages 2-3, not collated", PageRange(2, 3, 4, 2), {1, 1, 2, 2}},
    };
    for (const Case &c : kCases)
        EXPECT_EQ(c.sheets, Sheets(c.request)) << c.lpszName;
}

// Values the dialog should never return still give a bounded job.
TEST(PlanPrintJob, OutOfRangeRequestsStayBounded)
{
    EXPECT_EQ((std::vector<UINT>{0}), Sheets(PageRange(0, 1, 10))) << "page 0 counts as page 1";
    EXPECT_EQ((std::vector<UINT>{0}), Sheets(All(1, 0))) << "no copies: one";
    EXPECT_EQ((std::vector<UINT>{0}), Sheets(All(0))) << "no pages: one";
}

} // namespace
