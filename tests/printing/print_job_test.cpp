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
        m_nLpp = printout::DefaultPrinterLinesPerPage();
        ASSERT_GE(m_nLpp, 2) << "the default printer holds too few lines";
        m_token = printout::UniqueToken();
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
    // The test printer: A4 at 300 dpi, 99-pixel lines of its default font.
    EXPECT_EQ(m_nLpp, 34);
    const int lpp = m_nLpp;
    SetEditText(Document(m_token, 2 * lpp + 1));
    ASSERT_EQ(Print({}).size(), 1u);
    EXPECT_EQ(Printout(), (Pages{Lines(m_token, 0, lpp - 1), Lines(m_token, lpp, 2 * lpp - 1),
                                 Lines(m_token, 2 * lpp, 2 * lpp)}));
    EXPECT_TRUE(IsWindowEnabled(Main()));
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

// Each control line is one TextOutW: a tab goes through as it is (one
// character cell, not expanded to a tab stop), a long line is neither
// wrapped nor continued on the next row. (That a line is cut at its 511th
// character cannot be seen here: the paper ends after about 47.)
TEST_F(PrintJobTest, LinesGoOutAsTheyStand)
{
    std::wstring longLine = m_token + L"L";
    while (longLine.size() < 600)
        longLine += (wchar_t)(L'a' + longLine.size() % 26);
    SetEditText(m_token + L"\tB\r\n" + longLine + L"\r\n" + m_token + L" end");
    Print({});
    Pages pages = Printout();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 3u) << testing::PrintToString(pages[0]);
    // The tab takes one character cell of the monospaced printer font; the
    // text read back shows it as one blank.
    EXPECT_EQ(pages[0][0], m_token + L" B");
    // The long line runs off the paper's right edge: what is on the page is
    // its beginning, and the next row is the next line.
    EXPECT_GT(pages[0][1].size(), 40u);
    EXPECT_EQ(longLine.compare(0, pages[0][1].size(), pages[0][1]), 0) << testing::PrintToString(pages[0][1]);
    EXPECT_EQ(pages[0][2], m_token + L" end");
}

TEST_F(PrintJobTest, WordWrapPrintsTheLinesAsWrapped)
{
    std::wstring paragraph;
    for (int i = 0; i < 40; i++)
        paragraph += m_token + L"w" + std::to_wstring(i) + L" ";
    SetEditText(paragraph + L"\r\n" + m_token + L" end");
    // A narrow window: the wrapped lines fit on the paper.
    MoveWindow(Main(), 20, 40, 300, 400, TRUE);
    Command(IDM_VIEW_WORDWRAP);
    ASSERT_TRUE(g_state.bWordWrap);
    int nLines = (int)SendMessageW(g_state.hwndEdit, EM_GETLINECOUNT, 0, 0);
    ASSERT_GT(nLines, 3) << "the paragraph did not wrap";
    std::vector<std::wstring> shown;
    for (int i = 0; i < nLines; i++) {
        wchar_t sz[512];
        sz[0] = 511;
        LRESULT n = SendMessageW(g_state.hwndEdit, EM_GETLINE, i, (LPARAM)sz);
        std::wstring line(sz, n > 0 ? n : 0);
        while (!line.empty() && line.back() == L' ')
            line.pop_back();
        shown.push_back(line);
    }
    Pages expected;
    for (size_t i = 0; i < shown.size(); i += m_nLpp)
        expected.emplace_back(shown.begin() + i, shown.begin() + std::min(shown.size(), i + m_nLpp));
    Print({});
    EXPECT_EQ(Printout(), expected);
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

// Presses Cancel in the Printing dialog while the job fetches a given line
// of the edit control, as a user who clicks while that page is printed.
class CancelAtLine {
public:
    CancelAtLine(HWND hwndEdit, WPARAM nLine) : m_hwndEdit(hwndEdit)
    {
        s_nLine = nLine;
        s_bPressed = false;
        s_pfnOld = (WNDPROC)SetWindowLongPtrW(hwndEdit, GWLP_WNDPROC, (LONG_PTR)ObserveProc);
    }
    ~CancelAtLine() { SetWindowLongPtrW(m_hwndEdit, GWLP_WNDPROC, (LONG_PTR)s_pfnOld); }
    static bool Pressed() { return s_bPressed; }

private:
    static LRESULT CALLBACK ObserveProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg == EM_GETLINE && wParam == s_nLine && !s_bPressed && IsWindow(PrintingDialogHook::Dialog())) {
            s_bPressed = true;
            PostMessageW(PrintingDialogHook::Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return CallWindowProcW(s_pfnOld, hwnd, uMsg, wParam, lParam);
    }
    static WNDPROC s_pfnOld;
    static WPARAM s_nLine;
    static bool s_bPressed;
    HWND m_hwndEdit;
};
WNDPROC CancelAtLine::s_pfnOld;
WPARAM CancelAtLine::s_nLine;
bool CancelAtLine::s_bPressed;

TEST_F(PrintJobTest, CancelStopsBeforeTheNextPageAndEndsTheDocument)
{
    SetEditText(Document(m_token, 3 * m_nLpp));
    {
        PrintingDialogHook hook;
        CancelAtLine cancel(g_state.hwndEdit, m_nLpp - 1); // the last line of page 1
        Print({});
        EXPECT_EQ(hook.Seen(), 1);
        EXPECT_TRUE(cancel.Pressed());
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
        CancelAtLine cancel(g_state.hwndEdit, 2); // the last line of the page
        Choice c;
        c.nCopies = 1000;
        Print(c);
        EXPECT_TRUE(cancel.Pressed());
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

// Posts a message to this thread while the job fetches a line, as the end
// of the program (WM_QUIT) or a close of the main window arrives while a
// page is printed.
class PostAtLine {
public:
    PostAtLine(HWND hwndEdit, WPARAM nLine, HWND hwndTarget, UINT uMsg) : m_hwndEdit(hwndEdit)
    {
        s_nLine = nLine;
        s_hwndTarget = hwndTarget;
        s_uMsg = uMsg;
        s_bPosted = false;
        s_pfnOld = (WNDPROC)SetWindowLongPtrW(hwndEdit, GWLP_WNDPROC, (LONG_PTR)ObserveProc);
    }
    ~PostAtLine() { SetWindowLongPtrW(m_hwndEdit, GWLP_WNDPROC, (LONG_PTR)s_pfnOld); }
    static bool Posted() { return s_bPosted; }

private:
    static LRESULT CALLBACK ObserveProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg == EM_GETLINE && wParam == s_nLine && !s_bPosted) {
            s_bPosted = true;
            if (s_uMsg == WM_QUIT)
                PostQuitMessage(7);
            else
                PostMessageW(s_hwndTarget, s_uMsg, 0, 0);
        }
        return CallWindowProcW(s_pfnOld, hwnd, uMsg, wParam, lParam);
    }
    static WNDPROC s_pfnOld;
    static WPARAM s_nLine;
    static HWND s_hwndTarget;
    static UINT s_uMsg;
    static bool s_bPosted;
    HWND m_hwndEdit;
};
WNDPROC PostAtLine::s_pfnOld;
WPARAM PostAtLine::s_nLine;
HWND PostAtLine::s_hwndTarget;
UINT PostAtLine::s_uMsg;
bool PostAtLine::s_bPosted;

// The quit message arriving while the document prints: the job stops and
// is thrown away (no half printout), and the quit message is still there
// for the main loop afterwards.
TEST_F(PrintJobTest, QuitWhilePrintingStopsTheJobAndKeepsTheQuit)
{
    SetEditText(Document(m_token, 3 * m_nLpp));
    {
        PostAtLine post(g_state.hwndEdit, m_nLpp - 1, nullptr, WM_QUIT);
        Print({});
        EXPECT_TRUE(post.Posted());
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
        PostAtLine post(g_state.hwndEdit, m_nLpp - 1, Main(), WM_CLOSE);
        Print({});
        EXPECT_TRUE(post.Posted());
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
