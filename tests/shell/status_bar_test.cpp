// The status bar's panes and the document-information line.
#include <windows.h>

#include <commctrl.h>

#include <string>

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

TEST_F(StatusBarTest, TwoPanesEndingAt400And600)
{
    int rgnEdges[4] = {};
    // The message returns the number of panes, which is checked before the edges are read.
    ASSERT_EQ(SendMessageW(g_state.hwndStatus, SB_GETPARTS, 4, (LPARAM)rgnEdges), 2);
    EXPECT_EQ(rgnEdges[0], 400);
    EXPECT_EQ(rgnEdges[1], 600);
    EXPECT_EQ(GetWindowLongW(g_state.hwndStatus, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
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
