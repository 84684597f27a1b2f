// The status bar's panes and the document-information line.
#include <windows.h>

#include <commctrl.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/editing.h"
#include "document/document.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

namespace {

using fixture::MainWindowTest;

// Checks the status bar inside a real main window: its pane edges, its first texts, the line built
// from a document's size, line break and encoding, and the editor's behaviour with no bar at all.
// The tests work on the handle in g_state.hwndStatus, so those that replace or clear it put the
// old one back before they end.
class StatusBarTest : public MainWindowTest {};

// The widest of the texts in the status bar's font.
int WidestText(std::initializer_list<const wchar_t *> texts)
{
    HDC hdc = GetDC(g_state.hwndStatus);
    HGDIOBJ hOld = SelectObject(hdc, (HFONT)SendMessageW(g_state.hwndStatus, WM_GETFONT, 0, 0));
    int nWidest = 0;
    for (const wchar_t *lpsz : texts) {
        SIZE size = {};
        GetTextExtentPoint32W(hdc, lpsz, lstrlenW(lpsz), &size);
        nWidest = size.cx > nWidest ? size.cx : nWidest;
    }
    SelectObject(hdc, hOld);
    ReleaseDC(g_state.hwndStatus, hdc);
    return nWidest;
}

// The panes' widths as the bar has them; the last reaches the bar's end.
std::vector<int> PaneWidths()
{
    int rgnEdges[8] = {};
    EXPECT_EQ(SendMessageW(g_state.hwndStatus, SB_GETPARTS, 8, (LPARAM)rgnEdges), 5);
    EXPECT_EQ(rgnEdges[4], -1);
    RECT rc = {};
    GetClientRect(g_state.hwndStatus, &rc);
    rgnEdges[4] = rc.right;
    std::vector<int> widths = {rgnEdges[0]};
    for (int i = 1; i < 5; ++i)
        widths.push_back(rgnEdges[i] - rgnEdges[i - 1]);
    return widths;
}

// Messages, caret, zoom, line breaks and encoding: the four right panes
// keep the width of their longest text (and a margin) at the right edge,
// pane 0 takes what is left, and none when the window is too narrow.
TEST_F(StatusBarTest, RightPanesKeepTheWidthOfTheirLongestTextAtTheRightEdge)
{
    EXPECT_EQ(GetWindowLongW(g_state.hwndStatus, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(StatusText(1), L"Line 1, Column 1");
    EXPECT_EQ(StatusText(2), L"100%");
    EXPECT_EQ(StatusText(3), L"Windows (CR LF)");
    EXPECT_EQ(StatusText(4), L"ANSI");
    const int rgnLongest[] = {
        0,
        WidestText({L"Line 9999999, Column 99999"}),
        WidestText({L"500%"}),
        WidestText({L"Windows (CR LF)", L"Unix (LF)", L"Mac (CR)"}),
        WidestText({L"ANSI", L"Unicode", L"Unicode Big Endian", L"UTF-8", L"UTF-8 without BOM"}),
    };
    // Pixels at the window's DPI: the same test runs at 192 DPI too.
    const int nMargin = ScaleToWindowDpi(24);
    std::vector<int> first = PaneWidths();
    EXPECT_GT(first[0], 0) << "the default width leaves room for messages";
    for (int nWindowWidth : {580, 1200, 300}) {
        SCOPED_TRACE(nWindowWidth);
        MoveWindow(Main(), 20, 40, nWindowWidth, 400, TRUE);
        Pump();
        RECT rc = {};
        GetClientRect(g_state.hwndStatus, &rc);
        std::vector<int> widths = PaneWidths();
        int nRight = 0;
        for (int i = 1; i < 5; ++i)
            nRight += first[i];
        bool bRoom = rc.right >= nRight;
        // The encoding pane ends at the bar's end: a window too narrow for
        // all panes cuts it there.
        for (int i = 1; i < (bRoom ? 5 : 4); ++i) {
            EXPECT_GE(widths[i], rgnLongest[i]) << "pane " << i;
            EXPECT_LE(widths[i], rgnLongest[i] + nMargin) << "pane " << i;
            EXPECT_EQ(widths[i], first[i]) << "pane " << i << " keeps its width";
        }
        if (bRoom)
            EXPECT_EQ(widths[0], rc.right - nRight) << "pane 0 has the rest";
        else
            EXPECT_EQ(widths[0], 0) << "too narrow: pane 0 goes first";
    }
}

TEST_F(StatusBarTest, NewStatusBarSaysForHelpPressF1)
{
    HWND hwndOld = g_state.hwndStatus;
    HWND hwndNew = CreateStatusBar(Main());
    ASSERT_NE(hwndNew, nullptr);
    EXPECT_EQ(StatusText(0), L"For Help, press F1");
    EXPECT_EQ(StatusText(1), L"Line 1, Column 1");
    DestroyWindow(hwndNew);
    // The new bar is destroyed by now, so the state must point at the fixture's own bar again.
    g_state.hwndStatus = hwndOld;
}

TEST_F(StatusBarTest, DocumentInformationLine)
{
    // An encoding or line break without a name leaves its part empty but keeps the commas: 3
    // characters, break 7 and UTF-8 give "Encoding: UTF-8, , Characters:  3".
    struct {
        DWORD nCharacters;
        int nLineBreak, nEncoding;
        const wchar_t *lpszExpected;
    } cases[] = {
        {567, BREAK_UNIX, ENCODING_UTF8, L"Encoding: UTF-8, Unix style, Characters:  567"},
        {5, BREAK_UNIX, ENCODING_UTF8_NO_BOM, L"Encoding: UTF-8 without BOM, Unix style, Characters:  5"},
        {5, BREAK_MAC, 5, L", Mac style, Characters:  5"},
        {0, BREAK_WINDOWS, ENCODING_ANSI, L"Encoding: ANSI, Windows style, Characters:  0"},
        {12, BREAK_MAC, ENCODING_UNICODE, L"Encoding: Unicode, Mac style, Characters:  12"},
        {4000000, BREAK_WINDOWS, ENCODING_UNICODE_BE, L"Encoding: Unicode Big Endian, Windows style, Characters:  4000000"},
        {3, BREAK_NONE, ENCODING_ANSI, L"Encoding: ANSI, , Characters:  3"},
        {3, 7, ENCODING_UTF8, L"Encoding: UTF-8, , Characters:  3"},
    };
    for (const auto &c : cases) {
        ShowDocumentInfo(c.nCharacters, c.nLineBreak, c.nEncoding);
        EXPECT_EQ(StatusText(0), c.lpszExpected);
    }
}

TEST_F(StatusBarTest, WithoutAStatusBarTheEditorRunsOn)
{
    HWND hwndStatus = g_state.hwndStatus;
    g_state.hwndStatus = nullptr; // as when it could not be created
    TypeText(L"abc");
    ShowDocumentInfo(1, 0, 0);
    SetModified(FALSE);
    // The edit control is still laid out, over the whole client area.
    MoveWindow(Main(), 20, 40, 640, 480, TRUE);
    Pump();
    RECT rcClient, rcEdit;
    GetClientRect(Main(), &rcClient);
    GetWindowRect(g_state.hwndEdit, &rcEdit);
    // The window rectangle is in screen coordinates. It is converted as two points so that it can
    // be compared with the client area.
    MapWindowPoints(nullptr, Main(), (POINT *)&rcEdit, 2);
    // Put back before the checks, so the handle is restored whatever they find.
    g_state.hwndStatus = hwndStatus;
    EXPECT_EQ(EditText(), L"abc");
    EXPECT_EQ(rcEdit.right, rcClient.right);
    EXPECT_EQ(rcEdit.bottom, rcClient.bottom);
}

} // namespace
