// Printing for real on the editor's main window: File > Print through the
// real Print dialog to the test printer, each printout read back page by page
// from the PDF's text.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "base/base.h"
#include "editing/editing.h"
#include "main_window_fixture.h"
#include "printing/printing.h"
#include "printout.h"
#include "resource.h"

namespace {

using Pages = std::vector<std::vector<std::wstring>>;

// A choice in the Print dialog.
struct Choice {
    int nRange = rad1; // rad1 all, rad2 selection, rad3 pages
    int nFrom = 0, nTo = 0;
    int nCopies = 1;
    bool bCollate = false;
};

void Choose(HWND hDlg, const Choice &c)
{
    if (c.nRange == rad3) {
        SetDlgItemInt(hDlg, edt1, c.nFrom, FALSE);
        SetDlgItemInt(hDlg, edt2, c.nTo, FALSE);
    }
    SetDlgItemInt(hDlg, edt3, c.nCopies, FALSE);
    SendDlgItemMessageW(hDlg, chx2, BM_SETCHECK, c.bCollate ? BST_CHECKED : BST_UNCHECKED, 0);
    for (int nId : {rad1, rad2, rad3})
        SendDlgItemMessageW(hDlg, nId, BM_SETCHECK, nId == c.nRange ? BST_CHECKED : BST_UNCHECKED, 0);
    driver::PressButton(hDlg, IDOK);
}

// The lines "<token> 0000", "<token> 0001", ... of a document.
std::wstring Line(const std::wstring &token, int n)
{
    wchar_t sz[16];
    wsprintfW(sz, L" %04d", n);
    return token + sz;
}

std::wstring Document(const std::wstring &token, int nLines)
{
    std::wstring text;
    for (int i = 0; i < nLines; i++) {
        if (i)
            text += L"\r\n";
        text += Line(token, i);
    }
    return text;
}

std::vector<std::wstring> Lines(const std::wstring &token, int nFirst, int nLast)
{
    std::vector<std::wstring> lines;
    for (int i = nFirst; i <= nLast; i++)
        lines.push_back(Line(token, i));
    return lines;
}

class PrintJobTest : public fixture::MainWindowTest {
protected:
    void SetUp() override
    {
        // The default printer is a setting of the user, whom the fixture
        // gives a registry of its own: take the setting along.
        std::wstring device = printout::ReadDefaultPrinterSetting();
        MainWindowTest::SetUp();
        ASSERT_FALSE(device.empty()) << "no default printer";
        printout::WriteDefaultPrinterSetting(device);
        ASSERT_FALSE(printout::OutputFolder().empty())
            << "no test printer: VORKAM_PRINT_OUT is not set (run the tests through ./vorkam.sh test)";
        // The test printer: A4 at 300 dpi, 99-dot lines of its default font,
        // 34 to the printable height.
        ASSERT_EQ(printout::DefaultPrinterLinesPerPage(), 34u) << "not the test printer";
        // Pages without header and footer, so that what comes out is the
        // text alone: 20 mm margins at top and bottom leave 3036 dots, 30
        // rows, of which 29 are printed.
        SetHeaderFooter(L"", L"");
        m_nLpp = 29;
        m_token = printout::UniqueToken();
    }

    // The header and footer as stored settings: the editor is restarted
    // to read them.
    void SetHeaderFooter(const wchar_t *lpszHeader, const wchar_t *lpszFooter)
    {
        std::wstring device = printout::ReadDefaultPrinterSetting();
        CloseEditor();
        fixture::WriteSettingString(L"PageHeader", lpszHeader);
        fixture::WriteSettingString(L"PageFooter", lpszFooter);
        StartEditor();
        printout::WriteDefaultPrinterSetting(device);
    }

    // File > Print with the choice; inspect sees the Print dialog first.
    std::vector<driver::DialogInfo> Print(const Choice &c, std::function<void(HWND)> inspect = nullptr)
    {
        driver::DialogAnswerer answerer;
        answerer.Then(L"Print", [c, inspect](HWND hDlg) {
            if (inspect)
                inspect(hDlg);
            Choose(hDlg, c);
        });
        answerer.Start();
        Command(IDM_FILE_PRINT);
        return answerer.Finish();
    }

    Pages Printout()
    {
        Pages pages;
        EXPECT_TRUE(printout::WaitForPages(m_token, &pages)) << "no printout holds " << testing::PrintToString(m_token);
        return pages;
    }

    // Nothing holds the token: a job printed after it has come out, and the
    // queue prints its jobs in order.
    void ExpectNothingPrinted()
    {
        std::wstring later = printout::UniqueToken();
        SetEditText(later);
        driver::DialogAnswerer answerer;
        answerer.Press(L"Print", IDOK);
        answerer.Start();
        Command(IDM_FILE_PRINT);
        answerer.Finish();
        Pages pages;
        ASSERT_TRUE(printout::WaitForPages(later, &pages)) << "the later job did not come out";
        EXPECT_FALSE(printout::WaitForPages(m_token, &pages, 0)) << "printed: " << testing::PrintToString(pages);
    }

    int m_nLpp = 0;
    std::wstring m_token;
};

TEST_F(PrintJobTest, AllPrintsEveryLinePageByPage)
{
    const int lpp = m_nLpp;
    SetEditText(Document(m_token, 2 * lpp + 1));
    ASSERT_EQ(Print({}).size(), 1u);
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, 0, lpp - 1), Lines(m_token, lpp, 2 * lpp - 1),
                                 Lines(m_token, 2 * lpp, 2 * lpp)}));
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

// The zoom is the screen's only: at 300% the printout has the lines and the
// pages it has at 100%.
TEST_F(PrintJobTest, ZoomLeavesThePrintoutAsItIs)
{
    const int lpp = m_nLpp;
    SetEditText(Document(m_token, lpp + 1));
    for (int i = 0; i < 20; ++i)
        Command(IDM_VIEW_ZOOMIN);
    ASSERT_EQ(GetZoomPercent(), 300);
    ASSERT_EQ(Print({}).size(), 1u);
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, 0, lpp - 1), Lines(m_token, lpp, lpp)}));
}

TEST_F(PrintJobTest, ExactlyFullPagesPrintNoBlankPageAfter)
{
    SetEditText(Document(m_token, 2 * m_nLpp));
    Print({});
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, 0, m_nLpp - 1), Lines(m_token, m_nLpp, 2 * m_nLpp - 1)}));
}

TEST_F(PrintJobTest, SelectionPrintsItsLinesFromTheTopOfThePage)
{
    const int lpp = m_nLpp;
    SetEditText(Document(m_token, 3 * lpp));
    // From inside line lpp + 2 to inside line lpp + 7.
    DWORD nStart = (DWORD)SendMessageW(g_state.hwndEdit, EM_LINEINDEX, lpp + 2, 0) + 3;
    DWORD nEnd = (DWORD)SendMessageW(g_state.hwndEdit, EM_LINEINDEX, lpp + 7, 0) + 1;
    Select(nStart, nEnd);
    Choice c;
    c.nRange = rad2;
    Print(c);
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, lpp + 2, lpp + 7)}));

    // A selection over more than a page: each page holds the next lpp lines.
    nEnd = (DWORD)SendMessageW(g_state.hwndEdit, EM_LINEINDEX, 2 * lpp + 4, 0);
    Select(nStart, nEnd);
    Print(c);
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, lpp + 2, 2 * lpp + 1), Lines(m_token, 2 * lpp + 2, 2 * lpp + 4)}));
}

TEST_F(PrintJobTest, EmptySelectionPrintsTheCaretsLine)
{
    SetEditText(Document(m_token, 10));
    DWORD nCaret = (DWORD)SendMessageW(g_state.hwndEdit, EM_LINEINDEX, 6, 0) + 4;
    Select(nCaret, nCaret);
    Choice c;
    c.nRange = rad2;
    Print(c);
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, 6, 6)}));
}

TEST_F(PrintJobTest, PageRangePrintsThosePagesAndBlankOnesPastTheText)
{
    const int lpp = m_nLpp;
    // Text to the first line of page 2 only: pages 3 and 4 are blank.
    SetEditText(Document(m_token, lpp + 1));
    Choice c;
    c.nRange = rad3;
    c.nFrom = 2;
    c.nTo = 4;
    Print(c);
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, lpp, lpp), {}, {}}));
}

TEST_F(PrintJobTest, CopiesComeCollatedOrPageByPage)
{
    const int lpp = m_nLpp;
    SetEditText(Document(m_token, lpp + 2));
    const std::vector<std::wstring> page1 = Lines(m_token, 0, lpp - 1), page2 = Lines(m_token, lpp, lpp + 1);
    Choice c;
    c.nCopies = 2;
    Print(c);
    EXPECT_EQ(Printout(), (Pages{page1, page1, page2, page2})) << "without Collate";
    c.bCollate = true;
    Print(c);
    EXPECT_EQ(Printout(), (Pages{page1, page2, page1, page2})) << "with Collate";
}

TEST_F(PrintJobTest, SecondPrintDialogStartsWithTheFirstChoice)
{
    SetEditText(Document(m_token, 3 * m_nLpp));
    Choice c;
    c.nRange = rad3;
    c.nFrom = 2;
    c.nTo = 3;
    Print(c);
    EXPECT_EQ(Printout().size(), 2u);

    bool bPages = false, bAll = true;
    UINT nFrom = 0, nTo = 0;
    std::wstring printer;
    Choice again;
    again.nRange = rad3;
    again.nFrom = 3;
    again.nTo = 3;
    Print(again, [&](HWND hDlg) {
        bPages = IsDlgButtonChecked(hDlg, rad3) == BST_CHECKED;
        bAll = IsDlgButtonChecked(hDlg, rad1) == BST_CHECKED;
        nFrom = GetDlgItemInt(hDlg, edt1, nullptr, FALSE);
        nTo = GetDlgItemInt(hDlg, edt2, nullptr, FALSE);
        wchar_t sz[260] = L"";
        GetDlgItemTextW(hDlg, cmb4, sz, 260);
        printer = sz;
    });
    EXPECT_TRUE(bPages);
    EXPECT_FALSE(bAll);
    EXPECT_EQ(nFrom, 2u);
    EXPECT_EQ(nTo, 3u);
    EXPECT_EQ(printer, L"PDF");
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, 2 * m_nLpp, 3 * m_nLpp - 1)}));
}

// The rows of a printout, page after page, joined.
std::wstring Joined(const Pages &pages)
{
    std::wstring text;
    for (const auto &page : pages)
        for (const std::wstring &row : page)
            text += row;
    return text;
}

TEST_F(PrintJobTest, ALongLineComesOutWholeAcrossRows)
{
    std::wstring longLine = m_token + L"L";
    while (longLine.size() < 600)
        longLine += (wchar_t)(L'a' + longLine.size() % 26);
    SetEditText(longLine + L"\r\n" + m_token + L" end");
    Print({});
    Pages pages = Printout();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_GT(pages[0].size(), 10u) << "the line was not broken into rows";
    // A row holds as many characters as the width between the margins
    // takes: all but the last of the line's rows are full.
    const size_t nRow = pages[0][0].size();
    EXPECT_GT(nRow, 20u);
    std::vector<std::wstring> rows(pages[0].begin(), pages[0].end() - 1);
    for (size_t i = 0; i + 1 < rows.size(); i++)
        EXPECT_EQ(rows[i].size(), nRow) << "row " << i;
    EXPECT_EQ(Joined({rows}), longLine);
    EXPECT_EQ(pages[0].back(), m_token + L" end");
}

TEST_F(PrintJobTest, WordWrapOnAndOffGiveTheSamePrintout)
{
    std::wstring paragraph;
    for (int i = 0; i < 60; i++)
        paragraph += m_token + L"w" + std::to_wstring(i) + L" ";
    const std::wstring text = paragraph + L"\r\n" + m_token + L" end";
    SetEditText(text);
    Print({});
    Pages unwrapped = Printout();
    // The rows break after blanks: every word whole, in order.
    std::wstring words;
    for (const auto &page : unwrapped)
        for (const std::wstring &row : page)
            words += row + L" ";
    EXPECT_EQ(words, paragraph + m_token + L" end ");

    // A narrow window: the screen wraps the paragraph much shorter.
    MoveWindow(Main(), 20, 40, 300, 400, TRUE);
    Command(IDM_VIEW_WORDWRAP);
    ASSERT_TRUE(g_state.bWordWrap);
    ASSERT_GT(SendMessageW(g_state.hwndEdit, EM_GETLINECOUNT, 0, 0), 20) << "the paragraph did not wrap";
    ASSERT_EQ(EditText(), text);
    Print({});
    EXPECT_EQ(Printout(), unwrapped);
}

TEST_F(PrintJobTest, TabsGoToTheEditorsTabStops)
{
    // Tab stops every 8 characters of the monospaced printer font: B lines
    // up in the ninth column whatever comes before the tab (the 17th after
    // eight characters). pdftotext turns positions into columns by rounding,
    // which may be a column off either way: each B is where it belongs or
    // next to it, never where a tab of one blank or of 8 blanks after the
    // text would put it.
    SetEditText(m_token + L"\r\nx\tB\r\nxxxxx\tB\r\nxxxxxxx\tB\r\nxxxxxxxx\tB\r\n\tB");
    Print({});
    Pages pages = Printout();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 6u) << testing::PrintToString(pages[0]);
    const struct {
        const wchar_t *lpszBefore;
        size_t nColumn;
    } kLines[] = {{L"x", 8}, {L"xxxxx", 8}, {L"xxxxxxx", 8}, {L"xxxxxxxx", 16}};
    for (size_t i = 0; i < dimof(kLines); i++) {
        const std::wstring &row = pages[0][i + 1];
        size_t nB = row.find(L'B');
        EXPECT_EQ(row.substr(0, wcslen(kLines[i].lpszBefore)), kLines[i].lpszBefore) << testing::PrintToString(row);
        EXPECT_TRUE(nB + 1 >= kLines[i].nColumn && nB <= kLines[i].nColumn + 1) << testing::PrintToString(row);
        EXPECT_EQ(row.find_first_not_of(L' ', wcslen(kLines[i].lpszBefore)), nB) << testing::PrintToString(row);
    }
    EXPECT_EQ(pages[0][5], L"B") << "a tab at the start of a line";
}

TEST_F(PrintJobTest, AFormFeedStartsTheNextPage)
{
    SetEditText(m_token + L" one\r\nmore of page 1\fpage 2\r\n\f\r\npage 3");
    Print({});
    EXPECT_EQ(Printout(), (Pages{{m_token + L" one", L"more of page 1"}, {L"page 2"}, {L"page 3"}}));
}

TEST_F(PrintJobTest, PagesTwoToThreeOfAWrappedDocument)
{
    // Lines of 3 rows each: pages by number count printed rows.
    std::wstring text;
    for (int i = 0; i < 40; i++) {
        std::wstring line = Line(m_token, i);
        while (line.size() < 80)
            line += L" filler";
        text += line + L"\r\n";
    }
    SetEditText(text);
    Print({});
    Pages all = Printout();
    ASSERT_GE(all.size(), 4u);
    for (size_t i = 0; i + 1 < all.size(); i++)
        EXPECT_EQ(all[i].size(), (size_t)m_nLpp) << "page " << i + 1 << " is not full";
    Choice c;
    c.nRange = rad3;
    c.nFrom = 2;
    c.nTo = 3;
    Print(c);
    EXPECT_EQ(Printout(), (Pages{all[1], all[2]}));
}

// Header and footer of Page Setup, codes expanded on every page.
TEST_F(PrintJobTest, HeaderAndFooterPrintOnEveryPage)
{
    SetHeaderFooter(L"&lHead &f&rp&p", L"&d &&&t|Page &p");
    // With both, 4 rows go: 25 of text.
    const int lpp = 25;
    SetEditText(Document(m_token, lpp + 3));
    // The date and time of the job: as before it or as after it, should
    // the minute turn meanwhile.
    auto footer = [](int nPage) {
        wchar_t szDate[64], szTime[64];
        GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, szDate, 64);
        GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, szTime, 64);
        return std::wstring(szDate) + L" &" + szTime + L"|Page " + std::to_wstring(nPage);
    };
    const std::wstring before1 = footer(1), before2 = footer(2);
    Print({});
    const std::wstring after1 = footer(1), after2 = footer(2);
    Pages pages = Printout();
    ASSERT_EQ(pages.size(), 2u);
    for (int p = 0; p < 2; p++) {
        ASSERT_EQ(pages[p].size(), (size_t)(p == 0 ? lpp + 2 : 3 + 2)) << "page " << p + 1;
        // Left and right parts of one row; pdftotext puts blanks between.
        const std::wstring &head = pages[p].front();
        EXPECT_EQ(head.substr(0, 13), L"Head Untitled") << testing::PrintToString(head);
        EXPECT_EQ(head.substr(head.size() - 2), L"p" + std::to_wstring(p + 1)) << testing::PrintToString(head);
        const std::wstring &foot = pages[p].back();
        EXPECT_TRUE(foot == (p ? before2 : before1) || foot == (p ? after2 : after1)) << testing::PrintToString(foot);
    }
    EXPECT_EQ(std::vector<std::wstring>(pages[0].begin() + 1, pages[0].end() - 1), Lines(m_token, 0, lpp - 1));
    EXPECT_EQ(std::vector<std::wstring>(pages[1].begin() + 1, pages[1].end() - 1), Lines(m_token, lpp, lpp + 2));
}

TEST_F(PrintJobTest, CancelledPrintDialogPrintsNothing)
{
    SetEditText(Document(m_token, 3));
    driver::DialogAnswerer answerer;
    answerer.Press(L"Print", IDCANCEL);
    answerer.Start();
    Command(IDM_FILE_PRINT);
    ASSERT_EQ(answerer.Finish().size(), 1u);
    ExpectNothingPrinted();
}

// Finds the "Printing..." dialog (a #32770 window named "Vorkam") of this
// thread as it is created, and can refuse it. Only the first such window:
// later ones (a message box) pass.
class PrintingDialogHook {
public:
    explicit PrintingDialogHook(bool bRefuse = false)
    {
        s_bRefuse = bRefuse;
        s_hwndSeen = nullptr;
        s_nSeen = 0;
        m_hHook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    }
    ~PrintingDialogHook() { UnhookWindowsHookEx(m_hHook); }
    static int Seen() { return s_nSeen; }
    static HWND Dialog() { return s_hwndSeen; }

private:
    static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HCBT_CREATEWND) {
            const CREATESTRUCTW *pcs = ((CBT_CREATEWNDW *)lParam)->lpcs;
            bool bDialog = IS_INTRESOURCE(pcs->lpszClass) && LOWORD((ULONG_PTR)pcs->lpszClass) == 32770;
            bool bNamed = pcs->lpszName && !IS_INTRESOURCE(pcs->lpszName) && lstrcmpW(pcs->lpszName, L"Vorkam") == 0;
            if (bDialog && bNamed && s_nSeen++ == 0) {
                s_hwndSeen = (HWND)wParam;
                if (s_bRefuse)
                    return 1;
            }
        }
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    static bool s_bRefuse;
    static HWND s_hwndSeen;
    static int s_nSeen;
    HHOOK m_hHook;
};
bool PrintingDialogHook::s_bRefuse;
HWND PrintingDialogHook::s_hwndSeen;
int PrintingDialogHook::s_nSeen;

// Acts while the job prints a given sheet (from 1), as a user who presses
// Cancel, or the system that closes or quits the editor, meanwhile. The job
// reads the control's text where the control keeps it (EM_GETHANDLE, once
// to lock it and once to let it go): once to measure it, then once for
// each sheet; the act comes when sheet n lets the text go.
enum class Act { Cancel, Close, Quit };
class ActAtSheet {
public:
    ActAtSheet(HWND hwndEdit, HWND hwndMain, int nSheet, Act act) : m_hwndEdit(hwndEdit)
    {
        s_hwndMain = hwndMain;
        s_nAt = 2 + 2 * nSheet;
        s_nSeen = 0;
        s_act = act;
        s_bDone = false;
        s_pfnOld = (WNDPROC)SetWindowLongPtrW(hwndEdit, GWLP_WNDPROC, (LONG_PTR)ObserveProc);
    }
    ~ActAtSheet() { SetWindowLongPtrW(m_hwndEdit, GWLP_WNDPROC, (LONG_PTR)s_pfnOld); }
    static bool Done() { return s_bDone; }

private:
    static LRESULT CALLBACK ObserveProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        HWND hwndPrinting = PrintingDialogHook::Dialog();
        if (uMsg == EM_GETHANDLE && IsWindow(hwndPrinting) && ++s_nSeen == s_nAt) {
            s_bDone = true;
            if (s_act == Act::Cancel)
                PostMessageW(hwndPrinting, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            else if (s_act == Act::Close)
                PostMessageW(s_hwndMain, WM_CLOSE, 0, 0);
            else
                PostQuitMessage(7);
        }
        return CallWindowProcW(s_pfnOld, hwnd, uMsg, wParam, lParam);
    }
    static WNDPROC s_pfnOld;
    static HWND s_hwndMain;
    static int s_nAt, s_nSeen;
    static Act s_act;
    static bool s_bDone;
    HWND m_hwndEdit;
};
WNDPROC ActAtSheet::s_pfnOld;
HWND ActAtSheet::s_hwndMain;
int ActAtSheet::s_nAt, ActAtSheet::s_nSeen;
Act ActAtSheet::s_act;
bool ActAtSheet::s_bDone;

TEST_F(PrintJobTest, CancelStopsBeforeTheNextPageAndEndsTheDocument)
{
    SetEditText(Document(m_token, 3 * m_nLpp));
    {
        PrintingDialogHook hook;
        ActAtSheet cancel(g_state.hwndEdit, Main(), 1, Act::Cancel);
        Print({});
        EXPECT_EQ(hook.Seen(), 1);
        EXPECT_TRUE(cancel.Done());
        EXPECT_FALSE(IsWindow(hook.Dialog())) << "the Printing dialog stays after the job";
    }
    EXPECT_TRUE(IsWindowEnabled(Main()));
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, 0, m_nLpp - 1)}));
    // The editor goes on: the next job prints in full.
    m_token = printout::UniqueToken();
    SetEditText(Document(m_token, 2));
    Print({});
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, 0, 1)}));
}

// 1,000 copies of one page, not collated, and Cancel while the first is
// printed: the job stops before the next copy, not after all of them.
TEST_F(PrintJobTest, CancelIsHeardBetweenTheCopiesOfOnePage)
{
    SetEditText(Document(m_token, 3));
    {
        PrintingDialogHook hook;
        ActAtSheet cancel(g_state.hwndEdit, Main(), 1, Act::Cancel);
        Choice c;
        c.nCopies = 1000;
        Print(c);
        EXPECT_TRUE(cancel.Done());
    }
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, 0, 2)}));
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

// Wine's dialog takes a range given backwards; it prints the same pages as
// the range forwards, and the next dialog shows it forwards.
TEST_F(PrintJobTest, BackwardsPageRangePrintsThosePages)
{
    const int lpp = m_nLpp;
    SetEditText(Document(m_token, 3 * lpp));
    Choice c;
    c.nRange = rad3;
    c.nFrom = 3;
    c.nTo = 2;
    Print(c);
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, lpp, 2 * lpp - 1), Lines(m_token, 2 * lpp, 3 * lpp - 1)}));
    UINT nFrom = 0, nTo = 0;
    driver::DialogAnswerer answerer;
    answerer.Then(L"Print", [&](HWND hDlg) {
        nFrom = GetDlgItemInt(hDlg, edt1, nullptr, FALSE);
        nTo = GetDlgItemInt(hDlg, edt2, nullptr, FALSE);
        driver::PressButton(hDlg, IDCANCEL);
    });
    answerer.Start();
    Command(IDM_FILE_PRINT);
    answerer.Finish();
    EXPECT_EQ(nFrom, 2u);
    EXPECT_EQ(nTo, 3u);
}

// The quit message arriving while the document prints: the job stops and
// is thrown away (no half printout), and the quit message is still there
// for the main loop afterwards.
TEST_F(PrintJobTest, QuitWhilePrintingStopsTheJobAndKeepsTheQuit)
{
    SetEditText(Document(m_token, 3 * m_nLpp));
    {
        PrintingDialogHook hook;
        ActAtSheet quit(g_state.hwndEdit, Main(), 1, Act::Quit);
        Print({});
        EXPECT_TRUE(quit.Done());
    }
    Pump();
    EXPECT_TRUE(m_bQuit) << "the quit message was swallowed by the job";
    EXPECT_EQ(m_nQuitCode, 7u);
    EXPECT_TRUE(IsWindowEnabled(Main()));
    ExpectNothingPrinted();
}

// A close of the main window while the document prints (End task): the job
// is cancelled and thrown away, then the window closes.
TEST_F(PrintJobTest, CloseWhilePrintingCancelsTheJobThenCloses)
{
    SetEditText(Document(m_token, 3 * m_nLpp));
    {
        PrintingDialogHook hook;
        ActAtSheet close(g_state.hwndEdit, Main(), 1, Act::Close);
        Print({});
        EXPECT_TRUE(close.Done());
    }
    for (DWORD dwStart = GetTickCount(); !m_bQuit && GetTickCount() - dwStart < 5000; Sleep(10))
        Pump();
    EXPECT_TRUE(m_bQuit) << "the close did not end the editor";
    EXPECT_FALSE(IsWindow(Main()));
    std::wstring later = printout::UniqueToken();
    // The window is gone: the later job is printed without it.
    PRINTDLGW pd = {};
    pd.lStructSize = sizeof(pd);
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlgW(&pd));
    DOCINFOW di = {};
    di.cbSize = sizeof(di);
    di.lpszDocName = L"later";
    StartDocW(pd.hDC, &di);
    StartPage(pd.hDC);
    TextOutW(pd.hDC, 0, 0, later.c_str(), (int)later.size());
    EndPage(pd.hDC);
    EndDoc(pd.hDC);
    DeleteDC(pd.hDC);
    Pages pages;
    ASSERT_TRUE(printout::WaitForPages(later, &pages)) << "the later job did not come out";
    EXPECT_FALSE(printout::WaitForPages(m_token, &pages, 0)) << "printed: " << testing::PrintToString(pages);
}

TEST_F(PrintJobTest, NoPrintingDialogShowsTheErrorAndPrintsNothing)
{
    SetEditText(Document(m_token, 3));
    PrintingDialogHook hook(true);
    driver::DialogAnswerer answerer;
    answerer.Then(L"Print", [](HWND hDlg) { Choose(hDlg, {}); });
    answerer.Press(L"Vorkam", IDOK);
    answerer.Start();
    Command(IDM_FILE_PRINT);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, L"NULL Abort window handle");
    EXPECT_EQ(seen[1].hwndOwner, Main());
    EXPECT_EQ(driver::IconKind(seen[1].hIcon), IDI_HAND);
    EXPECT_EQ(seen[1].buttonIds, std::vector<int>{IDOK});
    EXPECT_TRUE(IsWindowEnabled(Main()));
    ExpectNothingPrinted();
}

} // namespace
