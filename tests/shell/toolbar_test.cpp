// The toolbar in the real main window: its buttons and the commands they
// send, the tooltip texts, and the layout with each bar shown and hidden
// through View > Tools bar and View > Status bar.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

namespace {

using driver::ChildRect;
using fixture::MainWindowTest;

// The buttons as they should stand: command and image, 0 and -1 for a gap.
struct ButtonRow {
    int nCommand;
    int nImage;
    const wchar_t *lpszTip;
};

const ButtonRow kButtons[] = {
    {0, -1, nullptr},
    {IDM_FILE_NEW, 1, L"New"},
    {IDM_FILE_OPEN, 2, L"Open"},
    {IDM_FILE_SAVE, 3, L"Save"},
    {IDM_FILE_PRINT, 4, L"Print"},
    {0, -1, nullptr},
    {IDM_SEARCH_FIND, 12, L"Find"},
    {0, -1, nullptr},
    {IDM_EDIT_CUT, 8, L"Cut"},
    {IDM_EDIT_COPY, 9, L"Copy"},
    {IDM_EDIT_PASTE, 10, L"Paste"},
    {IDM_EDIT_TIMEDATE, 13, L"Time/Date"},
    {IDM_EDIT_REDO, 14, L"Redo"},
};

// Where the children stand, to compare one layout with another.
struct Layout {
    RECT rcToolbar, rcEdit, rcStatus;
    bool bToolbar, bStatus;
};

Layout TakeLayout()
{
    Layout layout = {};
    layout.rcToolbar = ChildRect(g_state.hwndToolbar);
    layout.rcEdit = ChildRect(g_state.hwndEdit);
    layout.rcStatus = ChildRect(g_state.hwndStatus);
    layout.bToolbar = IsWindowVisible(g_state.hwndToolbar) != FALSE;
    layout.bStatus = IsWindowVisible(g_state.hwndStatus) != FALSE;
    return layout;
}

bool SameLayout(const Layout &a, const Layout &b)
{
    return EqualRect(&a.rcToolbar, &b.rcToolbar) && EqualRect(&a.rcEdit, &b.rcEdit) &&
           EqualRect(&a.rcStatus, &b.rcStatus) && a.bToolbar == b.bToolbar && a.bStatus == b.bStatus;
}

// The text the main window gives a tooltip request for a command; the
// buffer starts as "untouched" so that no answer shows.
std::wstring TipText(HWND hwndMain, UINT_PTR nCommand, bool *pbAnswered)
{
    NMTTDISPINFOW di = {};
    di.hdr.hwndFrom = g_state.hwndToolbar;
    di.hdr.idFrom = nCommand;
    di.hdr.code = TTN_GETDISPINFOW;
    wcscpy(di.szText, L"untouched");
    di.lpszText = di.szText;
    EXPECT_EQ(SendMessageW(hwndMain, WM_NOTIFY, nCommand, (LPARAM)&di), 0);
    *pbAnswered = wcscmp(di.szText, L"untouched") != 0;
    return di.lpszText ? di.lpszText : L"";
}

TEST_F(MainWindowTest, ToolbarHasItsStylesSizeAndButtons)
{
    HWND hwndToolbar = g_state.hwndToolbar;
    ASSERT_NE(hwndToolbar, nullptr);
    EXPECT_EQ(GetDlgItem(Main(), IDC_TOOLBAR), hwndToolbar);
    wchar_t szClass[64] = L"";
    GetClassNameW(hwndToolbar, szClass, 64);
    EXPECT_STREQ(szClass, L"ToolbarWindow32");
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT |
                          TBSTYLE_ALTDRAG | CCS_ADJUSTABLE | CCS_NOPARENTALIGN | CCS_NORESIZE;
    EXPECT_EQ((DWORD)GetWindowLongW(hwndToolbar, GWL_STYLE) & dwStyle, dwStyle);
    EXPECT_TRUE(IsChecked(IDM_VIEW_TOOLBAR));

    // Across the top of the client area, 28 high; the edit control below.
    RECT rcClient;
    GetClientRect(Main(), &rcClient);
    RECT rcToolbar = ChildRect(hwndToolbar);
    EXPECT_EQ(rcToolbar.left, 0);
    EXPECT_EQ(rcToolbar.top, 0);
    EXPECT_EQ(rcToolbar.right, rcClient.right);
    EXPECT_EQ(rcToolbar.bottom - rcToolbar.top, 28);
    EXPECT_EQ(ChildRect(g_state.hwndEdit).top, 28);

    ASSERT_EQ(SendMessageW(hwndToolbar, TB_BUTTONCOUNT, 0, 0), (LRESULT)dimof(kButtons));
    for (size_t i = 0; i < dimof(kButtons); ++i) {
        SCOPED_TRACE(i);
        TBBUTTON button = {};
        ASSERT_TRUE(SendMessageW(hwndToolbar, TB_GETBUTTON, i, (LPARAM)&button));
        EXPECT_EQ(button.idCommand, kButtons[i].nCommand);
        EXPECT_EQ(button.fsState & TBSTATE_ENABLED, TBSTATE_ENABLED);
        EXPECT_EQ(button.dwData, 0u);
        if (kButtons[i].nImage < 0) {
            EXPECT_TRUE(button.fsStyle & TBSTYLE_SEP);
        } else {
            EXPECT_FALSE(button.fsStyle & TBSTYLE_SEP);
            EXPECT_EQ(button.iBitmap, kButtons[i].nImage);
            // A picture only: no text beside or under it.
            EXPECT_LE(SendMessageW(hwndToolbar, TB_GETBUTTONTEXTW, button.idCommand, 0), 0);
        }
    }
    // The buttons were asked for 18 by 18; the control makes them no smaller
    // than its pictures with their margins, and they fit the toolbar.
    LRESULT nSize = SendMessageW(hwndToolbar, TB_GETBUTTONSIZE, 0, 0);
    EXPECT_GE(LOWORD(nSize), 18);
    EXPECT_GE(HIWORD(nSize), 18);
    EXPECT_LE(HIWORD(nSize), 28);
    // The fifteen pictures of the bitmap are in the toolbar's image list.
    HIMAGELIST hImages = (HIMAGELIST)SendMessageW(hwndToolbar, TB_GETIMAGELIST, 0, 0);
    ASSERT_NE(hImages, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(hImages), 15);
}

TEST_F(MainWindowTest, EachButtonSendsItsCommand)
{
    // The main window's commands are recorded and not carried out (Open
    // and Print would open their dialogs); the toolbar is the real one and
    // gets real clicks.
    static std::vector<WORD> s_commands;
    static WNDPROC s_pfnMain;
    struct Recorder {
        static LRESULT CALLBACK Proc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
        {
            if (uMsg == WM_COMMAND && (HWND)lParam == g_state.hwndToolbar) {
                s_commands.push_back(LOWORD(wParam));
                return 0;
            }
            return CallWindowProcW(s_pfnMain, hwnd, uMsg, wParam, lParam);
        }
    };
    s_commands.clear();
    s_pfnMain = (WNDPROC)SetWindowLongPtrW(Main(), GWLP_WNDPROC, (LONG_PTR)Recorder::Proc);
    HWND hwndToolbar = g_state.hwndToolbar;
    std::vector<WORD> expected;
    for (size_t i = 0; i < dimof(kButtons); ++i) {
        RECT rc = {};
        ASSERT_TRUE(SendMessageW(hwndToolbar, TB_GETITEMRECT, i, (LPARAM)&rc));
        LPARAM lPoint = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        SendMessageW(hwndToolbar, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
        SendMessageW(hwndToolbar, WM_LBUTTONUP, 0, lPoint);
        Pump();
        if (kButtons[i].nCommand)
            expected.push_back((WORD)kButtons[i].nCommand);
    }
    SetWindowLongPtrW(Main(), GWLP_WNDPROC, (LONG_PTR)s_pfnMain);
    EXPECT_EQ(s_commands, expected) << "a click on a gap sends nothing";
}

TEST_F(MainWindowTest, TooltipTextsByCommand)
{
    const struct {
        UINT nCommand;
        const wchar_t *lpszTip; // null: no text
    } cases[] = {
        {IDM_FILE_NEW, L"New"},           {IDM_FILE_OPEN, L"Open"},     {IDM_FILE_SAVE, L"Save"},
        {IDM_FILE_PRINT, L"Print"},       {IDM_EDIT_UNDO, L"Undo"},     {IDM_EDIT_CUT, L"Cut"},
        {IDM_EDIT_COPY, L"Copy"},         {IDM_EDIT_PASTE, L"Paste"},   {IDM_EDIT_TIMEDATE, L"Time/Date"},
        {IDM_SEARCH_FIND, L"Find"},       {IDM_EDIT_REDO, L"Redo"},      {0, nullptr} /* a gap */,
        {IDM_FILE_SAVEAS, nullptr},
        {IDM_VIEW_FONT, nullptr},         {IDM_EDIT_SELECTALL, nullptr}, {65535, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nCommand);
        bool bAnswered = false;
        std::wstring tip = TipText(Main(), c.nCommand, &bAnswered);
        EXPECT_EQ(bAnswered, c.lpszTip != nullptr);
        EXPECT_EQ(tip, c.lpszTip ? c.lpszTip : L"untouched");
    }
}

TEST_F(MainWindowTest, TheToolbarsTooltipsShowTheTexts)
{
    // Through the toolbar's own tooltip control, which asks the main window.
    HWND hwndTips = (HWND)SendMessageW(g_state.hwndToolbar, TB_GETTOOLTIPS, 0, 0);
    ASSERT_NE(hwndTips, nullptr);
    for (const ButtonRow &row : kButtons) {
        if (!row.nCommand)
            continue;
        SCOPED_TRACE(row.nCommand);
        wchar_t szText[80] = L"";
        TTTOOLINFOW ti = {};
        ti.cbSize = sizeof(ti);
        ti.hwnd = g_state.hwndToolbar;
        ti.uId = (UINT_PTR)row.nCommand;
        ti.lpszText = szText;
        SendMessageW(hwndTips, TTM_GETTEXTW, dimof(szText), (LPARAM)&ti);
        EXPECT_STREQ(ti.lpszText, row.lpszTip);
    }
}

TEST_F(MainWindowTest, StoredHiddenToolbar)
{
    CloseEditor();
    fixture::WriteSettingDword(L"ShowStatus", 1);
    fixture::WriteSettingDword(L"ShowToolbar", 0);
    StartEditor();
    EXPECT_FALSE(g_state.bShowToolbar);
    EXPECT_FALSE(IsWindowVisible(g_state.hwndToolbar));
    EXPECT_FALSE(IsChecked(IDM_VIEW_TOOLBAR));
    EXPECT_TRUE(IsChecked(IDM_VIEW_STATUSBAR));
    EXPECT_EQ(ChildRect(g_state.hwndEdit).top, 0);
    EXPECT_EQ(ChildRect(g_state.hwndEdit).bottom, ChildRect(g_state.hwndStatus).top);
    // Shown again, it takes its room above the edit control.
    Command(IDM_VIEW_TOOLBAR);
    EXPECT_TRUE(IsWindowVisible(g_state.hwndToolbar));
    RECT rcClient;
    GetClientRect(Main(), &rcClient);
    EXPECT_EQ(ChildRect(g_state.hwndToolbar).right, rcClient.right);
    EXPECT_EQ(ChildRect(g_state.hwndEdit).top, 28);
}

TEST_F(MainWindowTest, TogglingABarTwiceReturnsToTheFirstLayout)
{
    RECT rcClient;
    GetClientRect(Main(), &rcClient);
    const Layout first = TakeLayout();
    for (UINT nCommand : {IDM_VIEW_TOOLBAR, IDM_VIEW_STATUSBAR}) {
        SCOPED_TRACE(nCommand);
        bool bToolbar = nCommand == IDM_VIEW_TOOLBAR;
        Command(nCommand);
        EXPECT_FALSE(IsChecked(nCommand));
        EXPECT_EQ(bToolbar ? g_state.bShowToolbar : g_state.bShowStatus, FALSE);
        Layout hidden = TakeLayout();
        RECT rcEdit = hidden.rcEdit;
        if (bToolbar) {
            EXPECT_FALSE(hidden.bToolbar);
            EXPECT_EQ(rcEdit.top, 0);
            EXPECT_EQ(rcEdit.bottom, first.rcEdit.bottom);
        } else {
            EXPECT_FALSE(hidden.bStatus);
            EXPECT_EQ(rcEdit.top, first.rcEdit.top);
            EXPECT_EQ(rcEdit.bottom, rcClient.bottom);
        }
        Command(nCommand);
        EXPECT_TRUE(IsChecked(nCommand));
        EXPECT_TRUE(SameLayout(TakeLayout(), first));
    }
    // Both off: the edit control fills the client area; the state at close
    // is what is stored.
    Command(IDM_VIEW_TOOLBAR);
    Command(IDM_VIEW_STATUSBAR);
    RECT rcEdit = ChildRect(g_state.hwndEdit);
    EXPECT_TRUE(EqualRect(&rcEdit, &rcClient));
    CloseEditor();
    DWORD dwToolbar = 9, dwStatus = 9;
    EXPECT_TRUE(fixture::ReadSettingDword(L"ShowToolbar", &dwToolbar));
    EXPECT_TRUE(fixture::ReadSettingDword(L"ShowStatus", &dwStatus));
    EXPECT_EQ(dwToolbar, 0u);
    EXPECT_EQ(dwStatus, 0u);
    StartEditor();
    EXPECT_FALSE(IsWindowVisible(g_state.hwndToolbar));
    EXPECT_FALSE(IsWindowVisible(g_state.hwndStatus));
    rcEdit = ChildRect(g_state.hwndEdit);
    GetClientRect(Main(), &rcClient);
    EXPECT_TRUE(EqualRect(&rcEdit, &rcClient));
}

TEST_F(MainWindowTest, WideningTheWindowWidensTheToolbar)
{
    for (int nWidth : {800, 300, 580}) {
        SCOPED_TRACE(nWidth);
        MoveWindow(Main(), 20, 40, nWidth, 400, TRUE);
        Pump();
        RECT rcClient;
        GetClientRect(Main(), &rcClient);
        RECT rcToolbar = ChildRect(g_state.hwndToolbar);
        EXPECT_EQ(rcToolbar.left, 0);
        EXPECT_EQ(rcToolbar.right, rcClient.right);
        EXPECT_EQ(rcToolbar.bottom - rcToolbar.top, 28);
        EXPECT_EQ(ChildRect(g_state.hwndEdit).right, rcClient.right);
    }
}

// Refuses the creation of every toolbar while it is installed.
LRESULT CALLBACK RefuseToolbarProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND) {
        LPCWSTR lpszClass = ((const CBT_CREATEWNDW *)lParam)->lpcs->lpszClass;
        if (!IS_INTRESOURCE(lpszClass) && _wcsicmp(lpszClass, TOOLBARCLASSNAMEW) == 0)
            return 1;
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(MainWindowTest, WithoutAToolbarTheEditorRunsOn)
{
    CloseEditor();
    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam - Error", IDOK);
    answerer.Start();
    HHOOK hHook = SetWindowsHookExW(WH_CBT, RefuseToolbarProc, nullptr, GetCurrentThreadId());
    StartEditor();
    UnhookWindowsHookEx(hHook);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Cannot create or display application window");
    EXPECT_EQ(g_state.hwndToolbar, nullptr);
    EXPECT_EQ(ChildRect(g_state.hwndEdit).top, 0);
    // The toggle still flips the flag and the mark; nothing breaks.
    Command(IDM_VIEW_TOOLBAR);
    EXPECT_FALSE(IsChecked(IDM_VIEW_TOOLBAR));
    Command(IDM_VIEW_TOOLBAR);
    EXPECT_TRUE(IsChecked(IDM_VIEW_TOOLBAR));
    EXPECT_EQ(ChildRect(g_state.hwndEdit).top, 0);
}

} // namespace
