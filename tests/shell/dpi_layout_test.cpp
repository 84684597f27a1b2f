// The main window at the screen's DPI, and after a WM_DPICHANGED: the
// toolbar's height, buttons and pictures, the editor font's pixel height,
// the status bar's font and panes and the default window size, each against
// the DPI. The tests run at 96 DPI with the others and, under dpi_runner, at
// 120, 144 and 192 DPI (VORKAM_EXPECT_DPI names the one they must get).
#include <windows.h>

#include <commctrl.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "editing/editing.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

namespace {

using driver::ChildRect;
using fixture::MainWindowTest;

int At(int n, UINT nDpi)
{
    return MulDiv(n, (int)nDpi, 96);
}

// The size of the toolbar's pictures drawn nearest to 16 pixels at the DPI.
int PictureSizeFor(UINT nDpi)
{
    const int nWanted = At(16, nDpi);
    int nBest = 16;
    for (int nSize : {16, 20, 24, 32})
        if (abs(nSize - nWanted) <= abs(nBest - nWanted))
            nBest = nSize;
    return nBest;
}

LOGFONTW FontOf(HFONT hFont)
{
    LOGFONTW lf = {};
    GetObjectW(hFont, sizeof(lf), &lf);
    return lf;
}

// The system's status font at 96 DPI, the base of the bar's at any DPI.
LONG StatusFontHeightAt96()
{
    typedef BOOL(WINAPI * ForDpiFn)(UINT, UINT, PVOID, UINT, UINT);
    ForDpiFn pfn = (ForDpiFn)(void *)GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi");
    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof(ncm);
    EXPECT_TRUE(pfn && pfn(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0, 96));
    return ncm.lfStatusFont.lfHeight;
}

std::vector<int> PaneEdges()
{
    int rgnEdges[8] = {};
    int nParts = (int)SendMessageW(g_state.hwndStatus, SB_GETPARTS, 8, (LPARAM)rgnEdges);
    return std::vector<int>(rgnEdges, rgnEdges + (nParts > 0 ? nParts : 0));
}

struct Layout {
    RECT rcWindow, rcToolbar, rcEdit, rcStatus;
    std::vector<int> edges;
};

Layout TakeLayout(HWND hwndMain)
{
    Layout layout = {};
    GetWindowRect(hwndMain, &layout.rcWindow);
    layout.rcToolbar = ChildRect(g_state.hwndToolbar);
    layout.rcEdit = ChildRect(g_state.hwndEdit);
    layout.rcStatus = ChildRect(g_state.hwndStatus);
    layout.edges = PaneEdges();
    return layout;
}

// Everything sized in pixels, against nDpi.
void ExpectLaidOutFor(UINT nDpi)
{
    SCOPED_TRACE(testing::Message() << nDpi << " DPI");
    EXPECT_EQ(g_state.nDpi, nDpi);
    const RECT rcToolbar = ChildRect(g_state.hwndToolbar);
    EXPECT_EQ(rcToolbar.bottom - rcToolbar.top, At(28, nDpi)) << "toolbar height";
    EXPECT_EQ(ChildRect(g_state.hwndEdit).top, At(28, nDpi)) << "the edit control below the toolbar";
    EXPECT_EQ(ChildRect(g_state.hwndEdit).bottom, ChildRect(g_state.hwndStatus).top);
    HIMAGELIST hImages = (HIMAGELIST)SendMessageW(g_state.hwndToolbar, TB_GETIMAGELIST, 0, 0);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(hImages, &cx, &cy));
    EXPECT_EQ(cx, PictureSizeFor(nDpi)) << "the pictures drawn for this DPI";
    EXPECT_EQ(cy, PictureSizeFor(nDpi));
    LRESULT nButton = SendMessageW(g_state.hwndToolbar, TB_GETBUTTONSIZE, 0, 0);
    EXPECT_GE(LOWORD(nButton), At(18, nDpi));
    EXPECT_GE(HIWORD(nButton), At(18, nDpi));
    EXPECT_GT(HIWORD(nButton), cy) << "a button holds its picture";
    EXPECT_LE(HIWORD(nButton), At(28, nDpi)) << "and fits the toolbar";

    // The editor font: its stored height is pixels at 96 DPI, its shown one
    // follows the DPI; so does the line height the control gives its text.
    EXPECT_EQ(g_state.lfEditor.lfHeight, -14);
    HFONT hShown = (HFONT)SendMessageW(g_state.hwndEdit, WM_GETFONT, 0, 0);
    EXPECT_EQ(FontOf(hShown).lfHeight, At(-14, nDpi));

    LOGFONTW lfStatus = FontOf((HFONT)SendMessageW(g_state.hwndStatus, WM_GETFONT, 0, 0));
    EXPECT_NEAR(lfStatus.lfHeight, At(StatusFontHeightAt96(), nDpi), 1) << "the status bar's font";
    HWND hwndTips = (HWND)SendMessageW(g_state.hwndToolbar, TB_GETTOOLTIPS, 0, 0);
    ASSERT_NE(hwndTips, nullptr);
    EXPECT_NEAR(FontOf((HFONT)SendMessageW(hwndTips, WM_GETFONT, 0, 0)).lfHeight, lfStatus.lfHeight, 0)
        << "the tooltips' font";
    EXPECT_EQ(PaneEdges().size(), 5u);
}

class DpiLayoutTest : public MainWindowTest {
protected:
    static UINT ScreenDpi()
    {
        HDC hdc = GetDC(nullptr);
        UINT nDpi = (UINT)GetDeviceCaps(hdc, LOGPIXELSY);
        ReleaseDC(nullptr, hdc);
        return nDpi;
    }
};

// The run got the DPI it was started for (dpi_runner), or 96 without one.
TEST_F(DpiLayoutTest, RunsAtTheDpiItWasStartedFor)
{
    wchar_t szExpected[16] = L"";
    UINT nExpected = 96;
    if (GetEnvironmentVariableW(L"VORKAM_EXPECT_DPI", szExpected, 16))
        nExpected = (UINT)_wtoi(szExpected);
    EXPECT_EQ(ScreenDpi(), nExpected);
    EXPECT_EQ(g_state.nDpi, nExpected);
}

TEST_F(DpiLayoutTest, ChildrenFontAndDefaultSizeFollowTheDpi)
{
    const UINT nDpi = ScreenDpi();
    ExpectLaidOutFor(nDpi);
    RECT rc;
    GetWindowRect(Main(), &rc);
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.right - rc.left, At(580, nDpi)) << "default width";
    EXPECT_EQ(rc.bottom - rc.top, At(400, nDpi)) << "default height";
}

// A move to a monitor of another DPI, as the system tells it: the window
// takes the suggested rectangle and every size follows; back again, the
// layout is the first one. The text, caret, selection and the line at the
// top stay all along.
TEST_F(DpiLayoutTest, DpiChangedTakesTheSuggestedRectangleAndLaysOutAgain)
{
    const UINT nDpi = ScreenDpi();
    const UINT nOther = nDpi == 96 ? 192 : 96;
    std::wstring text;
    for (int i = 0; i < 200; ++i)
        text += L"line " + std::to_wstring(i) + L"\r\n";
    SetEditText(text);
    SendMessageW(g_state.hwndEdit, EM_LINESCROLL, 0, 40);
    const DWORD nCaret = (DWORD)SendMessageW(g_state.hwndEdit, EM_LINEINDEX, 45, 0);
    Select(nCaret, nCaret + 4);
    Pump();
    const LRESULT nTopLine = SendMessageW(g_state.hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_EQ(nTopLine, 40);
    const Layout first = TakeLayout(Main());

    RECT rcSuggested = {30, 50, 30 + At(640, nOther), 50 + At(480, nOther)};
    SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(nOther, nOther), (LPARAM)&rcSuggested);
    Pump();
    RECT rc;
    GetWindowRect(Main(), &rc);
    EXPECT_TRUE(EqualRect(&rc, &rcSuggested)) << rc.left << "," << rc.top << " " << rc.right << "," << rc.bottom;
    ExpectLaidOutFor(nOther);
    // The right panes are as wide as their texts in the bar's new font.
    const std::vector<int> edges = PaneEdges();
    ASSERT_EQ(edges.size(), 5u);
    for (size_t i = 1; i + 1 < edges.size(); ++i) {
        const int nBefore = first.edges[i] - first.edges[i - 1];
        const int nNow = edges[i] - edges[i - 1];
        EXPECT_NEAR(nNow, MulDiv(nBefore, (int)nOther, (int)nDpi), At(4, nOther)) << "pane " << i;
    }
    EXPECT_EQ(EditText(), text);
    DWORD nStart = 0, nEnd = 0;
    GetSelection(&nStart, &nEnd);
    EXPECT_EQ(nStart, nCaret);
    EXPECT_EQ(nEnd, nCaret + 4);
    EXPECT_EQ(SendMessageW(g_state.hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0), nTopLine);

    SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(nDpi, nDpi), (LPARAM)&first.rcWindow);
    Pump();
    const Layout back = TakeLayout(Main());
    EXPECT_TRUE(EqualRect(&back.rcWindow, &first.rcWindow));
    EXPECT_TRUE(EqualRect(&back.rcToolbar, &first.rcToolbar));
    EXPECT_TRUE(EqualRect(&back.rcEdit, &first.rcEdit));
    EXPECT_TRUE(EqualRect(&back.rcStatus, &first.rcStatus));
    EXPECT_EQ(back.edges, first.edges);
    ExpectLaidOutFor(nDpi);
    EXPECT_EQ(SendMessageW(g_state.hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0), nTopLine);
}

} // namespace
