// The main window: its state after start-up, the private settings of the
// fixture, the layout of the children and the command dispatch.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "printing/printing.h"
#include "shell/shell.h"

namespace {

using driver::ChildRect;
using fixture::MainWindowTest;

// The buffer starts empty, so a window handle that is no longer valid gives an empty string and
// the comparison simply fails. Class names longer than 63 characters would come back cut.
std::wstring ClassOf(HWND hwnd)
{
    wchar_t szClass[64] = L"";
    GetClassNameW(hwnd, szClass, 64);
    return szClass;
}

TEST_F(MainWindowTest, StartsWithAnEmptyUntitledDocument)
{
    EXPECT_EQ(Title(), L"Untitled - Vorkam");
    EXPECT_EQ(StatusText(0), L"New file created");
    EXPECT_EQ(StatusText(1), L"Line 1, Column 1");
    EXPECT_EQ(EditText(), L"");
    EXPECT_FALSE(IsModified());
    EXPECT_FALSE(g_state.bHasFile);
    EXPECT_STREQ(g_state.szFileName, L"Untitled");
    EXPECT_EQ(g_state.nEncoding, ENCODING_ANSI);
    EXPECT_EQ(g_state.nLineBreak, BREAK_NONE);
    // RegisterWindowMessageW returns zero on failure and the same number for the same string
    // otherwise. Ruling out zero first keeps the next check from passing on two failed
    // registrations.
    EXPECT_NE(g_state.uFindReplaceMsg, 0u);
    EXPECT_EQ(g_state.uFindReplaceMsg, RegisterWindowMessageW(L"commdlg_FindReplace"));
    EXPECT_EQ(g_state.hHeap, GetProcessHeap());
    RECT rtMargin = GetPageMargins();
    EXPECT_EQ(rtMargin.left, 2500);
    EXPECT_EQ(rtMargin.top, 2000);
    EXPECT_EQ(rtMargin.right, 2500);
    EXPECT_EQ(rtMargin.bottom, 2000);
    EXPECT_EQ(g_state.nCommCtlVersion == 0x60000, false);
}

TEST_F(MainWindowTest, WindowHasItsClassStylesAndDefaultPlacement)
{
    EXPECT_EQ(ClassOf(Main()), L"VorkamWndClass");
    LONG style = GetWindowLongW(Main(), GWL_STYLE);
    // WS_OVERLAPPEDWINDOW is a combination of several bits, so the masked value is compared with
    // the whole set; a plain nonzero test would pass with just one of them present.
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_TRUE(style & WS_CLIPSIBLINGS);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    // No class style also means no CS_HREDRAW or CS_VREDRAW, so a resize does not by itself
    // invalidate the whole client area.
    EXPECT_EQ(GetClassLongPtrW(Main(), GCL_STYLE), 0);
    // A class background given as a system colour is the colour's index plus one, which keeps
    // index 0 distinct from a null brush.
    EXPECT_EQ(GetClassLongPtrW(Main(), GCLP_HBRBACKGROUND), (LONG_PTR)(COLOR_BTNFACE + 1));
    EXPECT_NE(GetClassLongPtrW(Main(), GCLP_HICON), 0);
    EXPECT_NE(GetMenu(Main()), nullptr);
    RECT rc;
    GetWindowRect(Main(), &rc);
    // The default placement in unscaled pixels: the size holds at 96 DPI only, while the position
    // is the same at every DPI the layout tests check.
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.right - rc.left, 580);
    EXPECT_EQ(rc.bottom - rc.top, 400);
    // Children by their ids.
    EXPECT_EQ(GetDlgItem(Main(), IDC_EDIT), g_state.hwndEdit);
    EXPECT_EQ(GetDlgItem(Main(), IDC_STATUSBAR), g_state.hwndStatus);
    EXPECT_EQ(ClassOf(g_state.hwndStatus), STATUSCLASSNAMEW);
}

// The manifest (which the test programs carry, as Vorkam.exe does) gives the
// main window the common controls of version 6, the side-by-side assembly,
// and no other comctl32 is loaded.
TEST_F(MainWindowTest, ControlsAreTheCommonControlsOfVersion6)
{
    HMODULE rghModules[512];
    DWORD cbNeeded = 0;
    // cbNeeded is the size needed for all modules, which may be more than the array holds. That is
    // why the loop below also stops at 512.
    ASSERT_TRUE(EnumProcessModules(GetCurrentProcess(), rghModules, sizeof(rghModules), &cbNeeded));
    int nComCtl = 0;
    for (DWORD i = 0; i < cbNeeded / sizeof(HMODULE) && i < 512; ++i) {
        wchar_t szPath[MAX_PATH] = L"";
        GetModuleFileNameW(rghModules[i], szPath, MAX_PATH);
        // CharLowerW changes the buffer in place and returns it, so the lower-case patterns below
        // match whatever case the loader reports.
        std::wstring path(CharLowerW(szPath));
        // 12 is the length of "comctl32.dll". The size test has to come first: on a shorter path,
        // size() - 12 would wrap round to a huge position and compare would throw.
        if (path.size() < 12 || path.compare(path.size() - 12, 12, L"comctl32.dll") != 0)
            continue;
        ++nComCtl;
        EXPECT_NE(path.find(L"\\winsxs\\"), std::wstring::npos) << path;
        // The side-by-side folder name carries the assembly's name, its public key token and then
        // its version, so the trailing "_6." pins the major version.
        EXPECT_NE(path.find(L"_microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos) << path;
    }
    // Zero would mean that the controls library was not found in the list, two that an older one
    // was loaded next to version 6.
    EXPECT_EQ(nComCtl, 1);
}

TEST_F(MainWindowTest, EveryTestHasItsOwnEmptySettings)
{
    // Nothing from an earlier test (which wrote its settings when its window
    // closed) is visible here, and the window came up with the defaults.
    EXPECT_FALSE(fixture::SettingExists(L"ShowStatus"));
    EXPECT_FALSE(SettingsKeyExists());
    // With no settings key at all both bars come up shown. Once the key exists, a missing value
    // means off instead, as ViewFlagsInAnExistingKeyMustBeExactlyOne checks.
    EXPECT_TRUE(g_state.bShowStatus);
    EXPECT_TRUE(g_state.bShowToolbar);
    EXPECT_FALSE(g_state.bWordWrap);
}

TEST_F(MainWindowTest, ExitWritesTheSettingsAndQuitsWithZero)
{
    // All four numbers differ from the default 20, 40, 580 and 400, so the values read back below
    // must come from the window and not from the defaults.
    MoveWindow(Main(), 30, 50, 600, 420, TRUE);
    Pump();
    Command(IDM_FILE_EXIT);
    EXPECT_TRUE(m_bQuit);
    EXPECT_EQ(m_nQuitCode, 0u);
    EXPECT_FALSE(IsWindow(Main()));
    // 99 is a value no row expects, so a failed first read cannot look like a match. Negative
    // numbers are stored as their unsigned bit pattern: the font height -14 is read as 0xFFFFFFF2.
    DWORD dw = 99;
    const struct {
        const wchar_t *lpszName;
        DWORD dwExpected;
    } values[] = {{L"ShowStatus", 1}, {L"ShowToolbar", 1}, {L"WordWrap", 0}, {L"nWindowPosX", 30},
                  {L"nWindowPosY", 50}, {L"nWindowPosDX", 600}, {L"nWindowPosDY", 420}, {L"Height", (DWORD)-14},
                  {L"Weight", 400}, {L"Italic", 0}, {L"CharSet", 1}};
    for (const auto &v : values) {
        EXPECT_TRUE(fixture::ReadSettingDword(v.lpszName, &dw)) << ::testing::PrintToString(std::wstring(v.lpszName));
        EXPECT_EQ(dw, v.dwExpected) << ::testing::PrintToString(std::wstring(v.lpszName));
    }
}

TEST_F(MainWindowTest, EditControlFillsTheSpaceAboveTheStatusBar)
{
    RECT rcClient, rcEdit, rcStatus;
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height the
    // children have to fill.
    GetClientRect(Main(), &rcClient);
    rcEdit = ChildRect(g_state.hwndEdit);
    rcStatus = ChildRect(g_state.hwndStatus);
    EXPECT_TRUE(IsWindowVisible(g_state.hwndStatus));
    EXPECT_EQ(rcEdit.left, 0);
    EXPECT_EQ(rcEdit.top, ChildRect(g_state.hwndToolbar).bottom) << "right below the toolbar";
    EXPECT_EQ(rcEdit.right, rcClient.right);
    EXPECT_EQ(rcEdit.bottom, rcStatus.top);
    EXPECT_EQ(rcStatus.bottom, rcClient.bottom);
    EXPECT_EQ(rcStatus.right, rcClient.right);
    // Resizing keeps the layout.
    MoveWindow(Main(), 20, 40, 700, 500, TRUE);
    Pump();
    // The rectangles are snapshots, so all three are taken again after the resize.
    GetClientRect(Main(), &rcClient);
    rcEdit = ChildRect(g_state.hwndEdit);
    rcStatus = ChildRect(g_state.hwndStatus);
    EXPECT_EQ(rcEdit.right, rcClient.right);
    EXPECT_EQ(rcEdit.bottom, rcStatus.top);
    EXPECT_EQ(rcStatus.bottom, rcClient.bottom);
}

TEST_F(MainWindowTest, WithTheStatusBarOffTheEditControlReachesTheBottom)
{
    CloseEditor(); // it writes its own settings
    // Settings have to be written between CloseEditor and StartEditor: closing would overwrite
    // them, and the start is what reads them.
    fixture::WriteSettingDword(L"ShowStatus", 0);
    fixture::WriteSettingDword(L"ShowToolbar", 1);
    StartEditor();
    EXPECT_FALSE(g_state.bShowStatus);
    EXPECT_FALSE(IsWindowVisible(g_state.hwndStatus));
    EXPECT_FALSE(IsChecked(IDM_VIEW_STATUSBAR));
    EXPECT_TRUE(IsChecked(IDM_VIEW_TOOLBAR));
    RECT rcClient;
    GetClientRect(Main(), &rcClient);
    RECT rcEdit = ChildRect(g_state.hwndEdit);
    EXPECT_EQ(rcEdit.top, ChildRect(g_state.hwndToolbar).bottom);
    // With the bar hidden the editor ends at the client area's bottom, not at the top of the
    // status bar as in the test above.
    EXPECT_EQ(rcEdit.bottom, rcClient.bottom);
    EXPECT_EQ(rcEdit.right, rcClient.right);
    // Hidden, the status bar is still kept current.
    TypeText(L"ab");
    EXPECT_EQ(StatusText(0), L"Modified");
    // Columns count from 1, so after two typed characters the caret stands in column 3.
    EXPECT_EQ(StatusText(1), L"Line 1, Column 3");
}

TEST_F(MainWindowTest, LogOffQueryLetsWindowsGoOnAndWritesNothing)
{
    // Nothing unsaved: nothing is asked.
    SetEditText(L"text");
    const std::vector<HWND> windowsBefore = driver::ThreadWindows();
    // A nonzero answer to WM_QUERYENDSESSION agrees to the end of the session; WM_ENDSESSION with
    // TRUE then says that it really ends.
    EXPECT_NE(SendMessageW(Main(), WM_QUERYENDSESSION, 0, 0), 0);
    SendMessageW(Main(), WM_ENDSESSION, TRUE, 0);
    Pump();
    EXPECT_EQ(driver::ThreadWindows(), windowsBefore);
    EXPECT_TRUE(IsWindow(Main()));
    EXPECT_FALSE(SettingsKeyExists()) << "nothing is stored when Windows ends with the editor open";
}

TEST_F(MainWindowTest, StoredPlacementIsKeptWhenReachableAndBroughtOnScreenOtherwise)
{
    MONITORINFO mi;
    ZeroMemory(&mi, sizeof(mi));
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
    const RECT rcWork = mi.rcWork;
    const int cxWork = rcWork.right - rcWork.left, cyWork = rcWork.bottom - rcWork.top;
    // A marker, not a coordinate: it must differ from every real expected number, and so is not
    // the 0x7FFFFFFF that one case stores.
    const int kKeep = 0x7FFFFFF0; // the stored number, unchanged
    // Two pairs of cases mark the limits. 200 pixels left visible at the right edge keep the
    // window where it was, but 10 pixels do not: with a work area ending at 1024, a stored x of
    // 1014 becomes 1024 - 580 = 444. Width and height both zero discard the stored position too,
    // giving 20, 40, while a zero height alone keeps 60, 70 and the width 450 and takes only the
    // height 400 from the defaults.
    struct {
        const char *lpszName;
        DWORD x, y, dx, dy;
        int nLeft, nTop, nWidth, nHeight; // where the window comes up
    } cases[] = {
        {"Visible", 100, 120, 500, 300, kKeep, kKeep, kKeep, kKeep},
        {"NoSizeIsTheDefaultPlacement", 60, 70, 0, 0, 20, 40, 580, 400},
        {"PartlyOffTheLeftEdge", (DWORD)-50, 10, 400, 300, kKeep, kKeep, kKeep, kKeep},
        {"PartlyOffTheRightEdge", (DWORD)(cxWork - 200), 100, 580, 400, kKeep, kKeep, kKeep, kKeep},
        {"ZeroHeightTakesTheDefaultHeight", 60, 70, 450, 0, 60, 70, 450, 400},
        {"FarRight", 100000, 40, 580, 400, (int)rcWork.right - 580, 40, 580, 400},
        {"OnlyAStripOnTheRight", (DWORD)(rcWork.right - 10), 40, 580, 400, (int)rcWork.right - 580, 40, 580, 400},
        {"CaptionAboveTheTop", 100, (DWORD)-5, 580, 400, 100, (int)rcWork.top, 580, 400},
        {"LargerThanTheWorkArea", 20, 40, 3000, 3000, (int)rcWork.left, (int)rcWork.top, cxWork, cyWork},
        {"AllLargest", 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, (int)rcWork.left, (int)rcWork.top, cxWork,
         cyWork},
        {"FarLeftAndAbove", 0x80000000, (DWORD)-100000, 580, 400, (int)rcWork.left, (int)rcWork.top, 580, 400},
        {"NegativeSizeOffScreen", 100000, 100000, (DWORD)-580, (DWORD)-400, (int)rcWork.right - 580,
         (int)rcWork.bottom - 400, 580, 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        // Closing stores the current placement, so it must come before the writes or it would
        // replace the case's values.
        CloseEditor();
        fixture::WriteSettingDword(L"nWindowPosX", c.x);
        fixture::WriteSettingDword(L"nWindowPosY", c.y);
        fixture::WriteSettingDword(L"nWindowPosDX", c.dx);
        fixture::WriteSettingDword(L"nWindowPosDY", c.dy);
        StartEditor();
        RECT rc;
        GetWindowRect(Main(), &rc);
        // The cast turns the stored pattern back into a signed coordinate: (DWORD)-50 is
        // 0xFFFFFFCE and reads as -50.
        EXPECT_EQ(rc.left, c.nLeft == kKeep ? (int)c.x : c.nLeft);
        EXPECT_EQ(rc.top, c.nTop == kKeep ? (int)c.y : c.nTop);
        EXPECT_EQ(rc.right - rc.left, c.nWidth == kKeep ? (int)c.dx : c.nWidth);
        EXPECT_EQ(rc.bottom - rc.top, c.nHeight == kKeep ? (int)c.dy : c.nHeight);
        // Closing stores where the window is, so the next start finds it.
        CloseEditor();
        DWORD x = 0, y = 0, dx = 0, dy = 0;
        EXPECT_TRUE(fixture::ReadSettingDword(L"nWindowPosX", &x));
        EXPECT_TRUE(fixture::ReadSettingDword(L"nWindowPosY", &y));
        EXPECT_TRUE(fixture::ReadSettingDword(L"nWindowPosDX", &dx));
        EXPECT_TRUE(fixture::ReadSettingDword(L"nWindowPosDY", &dy));
        // Compared with the rectangle measured before closing, not with the case's input, so a
        // placement that was corrected on start is stored corrected.
        EXPECT_EQ((int)x, (int)rc.left);
        EXPECT_EQ((int)y, (int)rc.top);
        EXPECT_EQ((int)dx, (int)(rc.right - rc.left));
        EXPECT_EQ((int)dy, (int)(rc.bottom - rc.top));
        // The next pass begins with CloseEditor and needs a running editor to close.
        StartEditor();
    }
}

// Maximized or minimized, the window keeps the place and size the user gave
// it for its normal state, and the next start shows it there.
TEST_F(MainWindowTest, ClosingMaximizedOrMinimizedStoresTheNormalPlacement)
{
    for (int nShow : {SW_MAXIMIZE, SW_MINIMIZE}) {
        SCOPED_TRACE(nShow);
        // The move comes while the window is in its normal state, so this rectangle is the one
        // Windows remembers when the window is maximized or minimized.
        MoveWindow(Main(), 200, 100, 500, 300, TRUE);
        ShowWindow(Main(), nShow);
        Pump();
        // Without this, a ShowWindow that had no effect would let the test pass on an ordinary
        // window.
        ASSERT_TRUE(nShow == SW_MAXIMIZE ? IsZoomed(Main()) : IsIconic(Main()));
        CloseEditor();
        DWORD x = 0, y = 0, dx = 0, dy = 0;
        EXPECT_TRUE(fixture::ReadSettingDword(L"nWindowPosX", &x));
        EXPECT_TRUE(fixture::ReadSettingDword(L"nWindowPosY", &y));
        EXPECT_TRUE(fixture::ReadSettingDword(L"nWindowPosDX", &dx));
        EXPECT_TRUE(fixture::ReadSettingDword(L"nWindowPosDY", &dy));
        // A maximized or minimized window's own rectangle differs from these numbers, so they can
        // only match if the normal placement was stored.
        EXPECT_EQ(x, 200u);
        EXPECT_EQ(y, 100u);
        EXPECT_EQ(dx, 500u);
        EXPECT_EQ(dy, 300u);
        StartEditor();
        RECT rc;
        GetWindowRect(Main(), &rc);
        EXPECT_EQ(rc.left, 200);
        EXPECT_EQ(rc.top, 100);
        EXPECT_EQ(rc.right - rc.left, 500);
        EXPECT_EQ(rc.bottom - rc.top, 300);
    }
}

TEST_F(MainWindowTest, ViewFlagsInAnExistingKeyMustBeExactlyOne)
{
    // Closing also creates the settings key, which the RegOpenKeyExW below relies on.
    CloseEditor();
    // Two ways to miss the exact match: a nonzero number other than 1, and a "1" stored as text
    // instead of a REG_DWORD. Both count as off.
    fixture::WriteSettingDword(L"ShowStatus", 2);
    fixture::WriteSettingString(L"WordWrap", L"1");
    // ShowToolbar is missing: in an existing key that means off.
    HKEY hKey;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &hKey), ERROR_SUCCESS);
    // Closing the editor has just written this value, so it has to be deleted to be missing.
    RegDeleteValueW(hKey, L"ShowToolbar");
    RegCloseKey(hKey);
    StartEditor();
    EXPECT_FALSE(g_state.bShowStatus);
    EXPECT_FALSE(g_state.bShowToolbar);
    EXPECT_FALSE(g_state.bWordWrap);
    EXPECT_FALSE(IsWindowVisible(g_state.hwndStatus));
    EXPECT_FALSE(IsChecked(IDM_VIEW_TOOLBAR));
    EXPECT_FALSE(IsChecked(IDM_VIEW_WORDWRAP));
}

TEST_F(MainWindowTest, MalformedPlacementValuesGiveADefinedPlacement)
{
    CloseEditor();
    // A width stored as text and a two-byte REG_DWORD: read without a
    // number, or zero-extended; nothing is read past the value.
    fixture::WriteSettingDword(L"nWindowPosX", 70);
    fixture::WriteSettingDword(L"nWindowPosY", 80);
    fixture::WriteSettingString(L"nWindowPosDX", L"wide");
    HKEY hKey;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &hKey), ERROR_SUCCESS);
    // Little-endian: 0x2C + 0x01 * 256 = 44 + 256 = 300.
    const BYTE rgbShort[2] = {0x2C, 0x01}; // 300
    // The registry keeps the given size of two bytes although the type says REG_DWORD. The reader
    // has to fill the upper half with zeros to arrive at 300.
    RegSetValueExW(hKey, L"nWindowPosDY", 0, REG_DWORD, rgbShort, sizeof(rgbShort));
    RegCloseKey(hKey);
    StartEditor();
    RECT rc;
    GetWindowRect(Main(), &rc);
    EXPECT_EQ(rc.left, 70);
    EXPECT_EQ(rc.top, 80);
    // The text yields no number, so the width is treated like a stored zero and falls back to its
    // default, while the position and the height are still used.
    EXPECT_EQ(rc.right - rc.left, 580) << "the default width";
    EXPECT_EQ(rc.bottom - rc.top, 300);
}

TEST_F(MainWindowTest, StartUpChecks)
{
    EXPECT_TRUE(CheckWindowsVersion());
    // This depends on the fonts of the environment the tests run in, so a failure here may come
    // from the set-up and not from a change in the code.
    EXPECT_TRUE(IsTahomaInstalled()) << "the prefix's fonts are linked in";
    EXPECT_NE(m_hAccel, nullptr);
}

} // namespace
