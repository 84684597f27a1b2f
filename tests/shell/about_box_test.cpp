// Help > About Vorkam on the real main window: what the box shows, its
// banner, the licence link (hand cursor, tooltip, a click with and without the
// licence page beside the program, no keyboard activation) and the ways it
// closes.
//
// The link's click goes through the real ShellExecuteW. So that no Web
// browser is ever started, HKEY_CLASSES_ROOT of the test process points at a
// private key where .html opens with open_recorder.exe, which writes the path
// it was given beside itself. Runs alone: it takes the licence page beside
// the test programs away for a while and moves the mouse.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"
#include "resources/vorkam_config.h"

namespace {

// Pixels at 96 DPI at the screen's DPI, which the box is drawn for.
int AtScreenDpi(int n)
{
    HDC hdc = GetDC(nullptr);
    const int nLogPixelsY = GetDeviceCaps(hdc, LOGPIXELSY);
    ReleaseDC(nullptr, hdc);
    return MulDiv(n, nLogPixelsY, 96);
}

// "major.minor.build.revision" of a module's version resource.
std::wstring FileVersionOf(const wchar_t *lpszModule)
{
    DWORD dwIgnored = 0;
    DWORD cb = GetFileVersionInfoSizeW(lpszModule, &dwIgnored);
    std::vector<BYTE> data(cb);
    VS_FIXEDFILEINFO *pInfo = nullptr;
    UINT cbInfo = 0;
    if (!cb || !GetFileVersionInfoW(lpszModule, 0, cb, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", (void **)&pInfo, &cbInfo) || !pInfo)
        return L"<no version resource>";
    return std::to_wstring(HIWORD(pInfo->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(pInfo->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(pInfo->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(pInfo->dwFileVersionLS));
}

using fixture::MainWindowTest;

const wchar_t kCaption[] = L"About Vorkam";
const wchar_t kErrorCaption[] = L"Vorkam - Error";
const wchar_t kLicenceName[] = L"gpl-3.0-standalone.html";
const wchar_t kTip[] = L"Display GNU General Public License agreement (local link)";

std::wstring ProgramFolder()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring ItemText(HWND hDlg, int nId)
{
    return fixture::WindowText(GetDlgItem(hDlg, nId));
}

// The texts of the box's static controls that have no id of their own.
std::vector<std::wstring> PlainStaticTexts(HWND hDlg)
{
    std::vector<std::wstring> texts;
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        wchar_t szClass[32];
        GetClassNameW(h, szClass, 32);
        if (lstrcmpiW(szClass, L"Static") == 0 && (GetDlgCtrlID(h) == -1 || GetDlgCtrlID(h) == 0xFFFF))
            texts.push_back(fixture::WindowText(h));
    }
    return texts;
}

HWND FocusOf(DWORD dwThreadId)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(dwThreadId, &info);
    return info.hwndFocus;
}

// Waits for a condition, checking every 10 ms.
bool WaitFor(const std::function<bool()> &condition, DWORD dwMilliseconds)
{
    DWORD dwStart = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - dwStart > dwMilliseconds)
            return false;
        Sleep(10);
    }
    return true;
}

BOOL CALLBACK FindToolTipProc(HWND hwnd, LPARAM lParam)
{
    wchar_t szClass[64];
    GetClassNameW(hwnd, szClass, 64);
    if (lstrcmpiW(szClass, TOOLTIPS_CLASSW) != 0)
        return TRUE;
    *(HWND *)lParam = hwnd;
    return FALSE;
}

// A press and release of the left mouse button inside the link.
void ClickLink(HWND hDlg)
{
    HWND hLink = GetDlgItem(hDlg, IDC_ABOUT_LICENCE);
    PostMessageW(hLink, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(hLink, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

void PostKey(HWND hwnd, WORD vk)
{
    PostMessageW(hwnd, WM_KEYDOWN, vk, 1);
    if (vk == VK_SPACE)
        PostMessageW(hwnd, WM_CHAR, L' ', 1);
    PostMessageW(hwnd, WM_KEYUP, vk, 0xC0000001);
}

class AboutBoxTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_dwThreadId = GetCurrentThreadId();
        m_licence = ProgramFolder() + kLicenceName;
        m_record = ProgramFolder() + L"open_recorder.txt";
        DeleteFileW(m_record.c_str());
        ASSERT_NE(GetFileAttributesW(m_licence.c_str()), INVALID_FILE_ATTRIBUTES)
            << "the build puts the licence page beside the programs";
        ASSERT_NE(GetFileAttributesW((ProgramFolder() + L"open_recorder.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    }

    void TearDown() override
    {
        SetCursorPos(0, 0);
        if (m_hClasses) {
            RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
            RegCloseKey(m_hClasses);
            RegDeleteTreeW(HKEY_CURRENT_USER, L"VorkamTestClasses");
            RegDeleteKeyW(HKEY_CURRENT_USER, L"VorkamTestClasses");
        }
        if (!m_aside.empty()) {
            EXPECT_TRUE(MoveFileExW(m_aside.c_str(), m_licence.c_str(), MOVEFILE_REPLACE_EXISTING))
                << "the licence page was not put back";
        }
        if (!m_oldCurrent.empty()) {
            SetCurrentDirectoryW(m_oldCurrent.c_str());
            DeleteFileW((m_current + L"\\" + kLicenceName).c_str());
            RemoveDirectoryW(m_current.c_str());
        }
        DeleteFileW(m_record.c_str());
        MainWindowTest::TearDown();
    }

    // .html opens with open_recorder.exe, in a HKEY_CLASSES_ROOT of our own.
    void RegisterRecorderForHtml()
    {
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"VorkamTestClasses", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &m_hClasses, nullptr),
                  ERROR_SUCCESS);
        const std::wstring command = L"\"" + ProgramFolder() + L"open_recorder.exe\" \"%1\"";
        SetValue(L".html", L"VorkamTest.html");
        SetValue(L"VorkamTest.html\\shell\\open\\command", command.c_str());
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, m_hClasses), ERROR_SUCCESS);
    }

    // Nothing is registered for .html.
    void RegisterNothing()
    {
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"VorkamTestClasses", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &m_hClasses, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, m_hClasses), ERROR_SUCCESS);
    }

    void SetValue(const wchar_t *lpszKey, const wchar_t *lpszValue)
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(RegCreateKeyExW(m_hClasses, lpszKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(hKey, nullptr, 0, REG_SZ, (const BYTE *)lpszValue,
                       (DWORD)((wcslen(lpszValue) + 1) * sizeof(wchar_t)));
        RegCloseKey(hKey);
    }

    // The licence page only in the current folder, none beside the program.
    void MoveLicenceIntoTheCurrentFolder()
    {
        wchar_t szDir[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, szDir);
        m_oldCurrent = szDir;
        GetTempPathW(MAX_PATH, szDir);
        m_current = std::wstring(szDir) + L"vk_about_" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(m_current.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(CopyFileW(m_licence.c_str(), (m_current + L"\\" + kLicenceName).c_str(), FALSE));
        const std::wstring aside = m_licence + L".aside";
        ASSERT_TRUE(MoveFileExW(m_licence.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING));
        m_aside = aside;
        ASSERT_TRUE(SetCurrentDirectoryW(m_current.c_str()));
    }

    // What open_recorder.exe was asked to open; empty when it did not run
    // within the time.
    std::wstring RecordedOpen(DWORD dwMilliseconds)
    {
        std::wstring text;
        WaitFor([&] { return GetFileAttributesW(m_record.c_str()) != INVALID_FILE_ATTRIBUTES; }, dwMilliseconds);
        HANDLE hFile = CreateFileW(m_record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            wchar_t szText[MAX_PATH * 2] = L"";
            DWORD cbRead = 0;
            ReadFile(hFile, szText, sizeof(szText) - sizeof(wchar_t), &cbRead, nullptr);
            CloseHandle(hFile);
            text = szText;
        }
        return text;
    }

    // Shows the box (through Help > About when bFromMenu, else by calling
    // ShowAboutBox) and runs the action on it from the dialog driver's
    // thread. A box the action leaves open is closed with OK afterwards, and
    // m_bLeftOpen tells so.
    INT_PTR RunAboutBox(const std::function<void(HWND)> &action, bool bFromMenu = false)
    {
        m_bLeftOpen = false;
        driver::DialogAnswerer answerer;
        answerer.Then(kCaption, [&](HWND hDlg) {
            action(hDlg);
            if (!WaitFor([&] { return !IsWindow(hDlg); }, 2000)) {
                m_bLeftOpen = true;
                driver::PressButton(hDlg, IDOK);
            }
        });
        answerer.Start();
        INT_PTR nResult = 1;
        if (bFromMenu)
            Command(IDM_HELP_ABOUT);
        else
            nResult = ShowAboutBox(Main());
        m_seen = answerer.Finish();
        return nResult;
    }

    // Clicks the link and answers the error box that should follow; its
    // description goes to *pBox (hwnd null when none came).
    void ClickLinkExpectingTheBrowserError(HWND hDlg, driver::DialogInfo *pBox)
    {
        ClickLink(hDlg);
        HWND hBox = nullptr;
        WaitFor([&] { return (hBox = driver::FindThreadDialog(m_dwThreadId, kErrorCaption)) != nullptr; }, 5000);
        if (!hBox)
            return;
        Sleep(30);
        *pBox = driver::Describe(hBox);
        driver::PressButton(hBox, IDOK);
        WaitFor([&] { return !IsWindow(hBox); }, 2000);
    }

    // A click on the link gives the "Cannot run Web browser" box owned by the
    // About box; the About box stays, nothing is opened.
    void ExpectTheBrowserErrorOnAClick()
    {
        driver::DialogInfo box;
        bool bAboutStayed = false;
        HWND hwndAbout = nullptr;
        INT_PTR nResult = RunAboutBox([&](HWND hDlg) {
            hwndAbout = hDlg;
            ClickLinkExpectingTheBrowserError(hDlg, &box);
            bAboutStayed = IsWindow(hDlg) && IsWindowVisible(hDlg);
            driver::PressButton(hDlg, IDOK);
        });
        ASSERT_NE(box.hwnd, nullptr) << "no error box";
        EXPECT_EQ(box.caption, kErrorCaption);
        EXPECT_EQ(box.text, L"Cannot run Web browser");
        EXPECT_EQ(driver::IconKind(box.hIcon), IDI_EXCLAMATION);
        EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
        EXPECT_EQ(box.hwndOwner, hwndAbout);
        EXPECT_TRUE(bAboutStayed) << "the About box went away with the error";
        EXPECT_FALSE(m_bLeftOpen);
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(RecordedOpen(0), L"") << "something was opened";
    }

    DWORD m_dwThreadId = 0;
    std::wstring m_licence, m_record, m_aside, m_current, m_oldCurrent;
    HKEY m_hClasses = nullptr;
    std::vector<driver::DialogInfo> m_seen;
    bool m_bLeftOpen = false;
};

TEST_F(AboutBoxTest, HelpAboutShowsNameVersionAuthorAndTheLicenceNotice)
{
    std::wstring version, versionLabel, author, copyrightLabel, link;
    std::vector<std::wstring> texts;
    RECT rcBanner = {}, rcClient = {};
    HWND hwndFocus = nullptr, hwndOk = nullptr;
    BOOL bMainEnabled = TRUE;
    // The controls' places in dialog units, the banner aside (it is moved).
    struct Place {
        int nId;               // 0: found by its text
        const wchar_t *lpszText;
        RECT rc;               // x, y, width, height
    };
    const Place kPlaces[] = {
        {0, L"Version: ", {20, 57, 29, 8}},
        {IDC_APPVERSION, nullptr, {52, 57, 140, 8}},
        {0, L"" VORKAM_COPYRIGHT_LABEL, {20, 70, 72, 8}},
        {IDC_APPCOPYRIGHT, nullptr, {94, 70, 114, 8}},
        {IDC_ABOUT_LICENCE, nullptr, {20, 201, 150, 14}},
        {IDOK, nullptr, {187, 201, 50, 14}},
    };
    std::vector<std::string> misplaced;
    RECT rcSize = {0, 0, 257, 222};
    RunAboutBox(
        [&](HWND hDlg) {
            MapDialogRect(hDlg, &rcSize);
            for (const Place &place : kPlaces) {
                HWND hwnd = place.nId ? GetDlgItem(hDlg, place.nId) : driver::FindChildByText(hDlg, place.lpszText);
                // Scaled one by one, as the dialog manager does.
                RECT rcWant = place.rc, rcHave = {};
                MapDialogRect(hDlg, &rcWant);
                if (hwnd) {
                    GetWindowRect(hwnd, &rcHave);
                    MapWindowPoints(nullptr, hDlg, (POINT *)&rcHave, 2);
                    rcHave.right -= rcHave.left;
                    rcHave.bottom -= rcHave.top;
                }
                if (!hwnd || !EqualRect(&rcHave, &rcWant))
                    misplaced.push_back(std::to_string(place.nId) + " " + std::to_string(place.rc.left) + "," +
                                        std::to_string(place.rc.top));
            }
            version = ItemText(hDlg, IDC_APPVERSION);
            author = ItemText(hDlg, IDC_APPCOPYRIGHT);
            link = ItemText(hDlg, IDC_ABOUT_LICENCE);
            texts = PlainStaticTexts(hDlg);
            HWND hBanner = GetDlgItem(hDlg, IDC_ABOUT_BANNER);
            GetWindowRect(hBanner, &rcBanner);
            MapWindowPoints(nullptr, hDlg, (POINT *)&rcBanner, 2);
            GetClientRect(hDlg, &rcClient);
            hwndFocus = FocusOf(m_dwThreadId);
            hwndOk = GetDlgItem(hDlg, IDOK);
            bMainEnabled = IsWindowEnabled(Main());
            driver::PressButton(hDlg, IDOK);
        },
        true);
    ASSERT_EQ(m_seen.size(), 1u) << "Help > About showed no box";
    const driver::DialogInfo &box = m_seen[0];
    EXPECT_EQ(box.caption, kCaption);
    EXPECT_EQ(box.hwndOwner, Main());
    EXPECT_FALSE(bMainEnabled) << "the main window takes input while the box is open";
    EXPECT_TRUE(IsWindowEnabled(Main()));
    EXPECT_FALSE(m_bLeftOpen);

    EXPECT_EQ(version, FileVersionOf(L"Vorkam.exe")) << "the About box and the version resource agree";
    EXPECT_EQ(author, L"" VORKAM_AUTHOR);
    EXPECT_EQ(link, L"View GNU General Public License");
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(texts[0], L"Version: ");
    EXPECT_EQ(texts[1], L"" VORKAM_COPYRIGHT_LABEL);
    std::wstring notice;
    for (const std::wstring &text : texts)
        notice += text + L"\n";
    for (const wchar_t *lpszPart : {L"free software", L"GNU General Public License", L"version 3",
                                    L"any later version", L"WITHOUT ANY WARRANTY", L"" VORKAM_LICENCES_URL})
        EXPECT_NE(notice.find(lpszPart), std::wstring::npos) << "the notice lacks: " << lpszPart;

    // The banner across the top, 74 pixels high; the focus and the default
    // on OK.
    EXPECT_EQ(rcBanner.left, 0);
    EXPECT_EQ(rcBanner.top, 0);
    EXPECT_EQ(rcBanner.right, rcClient.right);
    EXPECT_EQ(rcBanner.bottom, AtScreenDpi(74));
    EXPECT_EQ(hwndFocus, hwndOk);
    EXPECT_EQ(box.defaultId, IDOK);
    EXPECT_EQ(box.style & (WS_CAPTION | WS_SYSMENU | DS_MODALFRAME), WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    EXPECT_EQ(misplaced, std::vector<std::string>{}) << "controls not where the dialog table puts them";
    EXPECT_TRUE(EqualRect(&rcClient, &rcSize)) << "the box is not 257 by 222 dialog units";
}

TEST_F(AboutBoxTest, OkEnterEscAndTheCloseBoxEndTheBoxAlike)
{
    struct Way {
        const char *lpszName;
        std::function<void(HWND hDlg, DWORD dwThreadId)> close;
    };
    const Way kWays[] = {
        {"OK", [](HWND hDlg, DWORD) { driver::PressButton(hDlg, IDOK); }},
        {"Enter", [](HWND, DWORD dwThreadId) { PostKey(FocusOf(dwThreadId), VK_RETURN); }},
        {"Esc", [](HWND, DWORD dwThreadId) { PostKey(FocusOf(dwThreadId), VK_ESCAPE); }},
        {"close box", [](HWND hDlg, DWORD) { PostMessageW(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way &way : kWays) {
        SCOPED_TRACE(way.lpszName);
        INT_PTR nResult = RunAboutBox([&](HWND hDlg) { way.close(hDlg, m_dwThreadId); });
        EXPECT_FALSE(m_bLeftOpen) << "the box stayed open";
        EXPECT_EQ(nResult, 1);
        EXPECT_TRUE(IsWindowEnabled(Main()));
    }
}

// The banner painted into a bitmap through the dialog's own WM_DRAWITEM: how
// many pixels of a square are not white (places at 96 DPI).
struct BannerPixels {
    int nIconSquare = -1; // 32 x 32 at (32, 10)
    int nIconRight = -1;  // the 32 x 32 right of that square
    int nLeftMargin = -1; // 0..31 x 0..73
};


BannerPixels PaintBannerIntoBitmap(HWND hDlg)
{
    BannerPixels pixels;
    HWND hBanner = GetDlgItem(hDlg, IDC_ABOUT_BANNER);
    RECT rc;
    GetClientRect(hBanner, &rc);
    HDC hdcScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hdcScreen);
    HBITMAP hbm = CreateCompatibleBitmap(hdcScreen, rc.right, rc.bottom);
    ReleaseDC(nullptr, hdcScreen);
    HGDIOBJ hbmOld = SelectObject(hdc, hbm);
    driver::SendDrawItem(hDlg, IDC_ABOUT_BANNER, hdc, rc);
    auto count = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += GetPixel(hdc, x, y) != RGB(255, 255, 255);
        return n;
    };
    auto at = AtScreenDpi;
    pixels.nIconSquare = count(at(32), at(10), at(64), at(42));
    pixels.nIconRight = count(at(64), at(10), at(96), at(42));
    pixels.nLeftMargin = count(0, 0, at(32), at(74));
    SelectObject(hdc, hbmOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
    return pixels;
}

TEST_F(AboutBoxTest, BannerShowsIconNameAndDescriptionOnWhite)
{
    driver::OwnerDrawing drawing;
    BannerPixels pixels;
    RunAboutBox([&](HWND hDlg) {
        drawing = driver::RecordOwnerDraw(hDlg, IDC_ABOUT_BANNER);
        pixels = PaintBannerIntoBitmap(hDlg);
        driver::PressButton(hDlg, IDOK);
    });
    EXPECT_GT(pixels.nIconSquare, AtScreenDpi(AtScreenDpi(100))) << "no icon at 32, 10, or a small one";
    EXPECT_EQ(pixels.nIconRight, 0) << "the icon is larger than its square";
    EXPECT_EQ(pixels.nLeftMargin, 0) << "the banner is not white left of the icon";
    EXPECT_TRUE(drawing.bWhiteFill);
    EXPECT_GE(drawing.nTransparent, 1);
    ASSERT_EQ(drawing.texts.size(), 2u);
    HDC hdc = GetDC(nullptr);
    const int nLogPixelsY = GetDeviceCaps(hdc, LOGPIXELSY);
    ReleaseDC(nullptr, hdc);

    const driver::OwnerDrawing::Text &name = drawing.texts[0];
    EXPECT_EQ(name.text, L"Vorkam");
    EXPECT_EQ(name.pt.x, AtScreenDpi(96));
    EXPECT_EQ(name.pt.y, AtScreenDpi(10));
    EXPECT_EQ(name.cr, RGB(45, 45, 128));
    EXPECT_STREQ(name.lf.lfFaceName, L"Tahoma");
    EXPECT_EQ(name.lf.lfHeight, -MulDiv(22, nLogPixelsY, 72));
    EXPECT_EQ(name.lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(name.lf.lfCharSet, RUSSIAN_CHARSET);
    EXPECT_EQ(name.lf.lfPitchAndFamily, FF_SWISS | VARIABLE_PITCH);

    const driver::OwnerDrawing::Text &description = drawing.texts[1];
    EXPECT_EQ(description.text, L"The simple text editor ");
    EXPECT_EQ(description.pt.x, AtScreenDpi(96));
    EXPECT_EQ(description.pt.y, AtScreenDpi(50));
    EXPECT_EQ(description.cr, RGB(0, 0, 0));
    EXPECT_STREQ(description.lf.lfFaceName, L"Arial");
    EXPECT_EQ(description.lf.lfHeight, -MulDiv(8, nLogPixelsY, 72));
    EXPECT_EQ(description.lf.lfWeight, FW_BOLD);
    EXPECT_EQ(description.lf.lfCharSet, RUSSIAN_CHARSET);

    EXPECT_EQ(drawing.nDeleted, drawing.nCreated) << "a brush or font made for the banner was not deleted";
}

TEST_F(AboutBoxTest, RepaintsLeaveNoGraphicsObjectsBehind)
{
    const int kRepaints = 300;
    driver::GdiRepaints result;
    RunAboutBox([&](HWND hDlg) {
        result = driver::RepaintWithFullGdiTable(
            {GetDlgItem(hDlg, IDC_ABOUT_BANNER), GetDlgItem(hDlg, IDC_ABOUT_LICENCE)}, kRepaints);
        driver::PressButton(hDlg, IDOK);
    });
    EXPECT_EQ(result.nFreeBefore, 64);
    EXPECT_EQ(result.nFreeAfter, result.nFreeBefore) << "repainting the banner and the link used up graphics objects";
    EXPECT_EQ(result.nPainted, 2 * kRepaints);
}

TEST_F(AboutBoxTest, LinkShowsTheHandCursorAndItsTooltip)
{
    int nTools = -1;
    TOOLINFOW ti = {};
    wchar_t szToolText[256] = L"";
    RECT rcLinkClient = {};
    HWND hLink = nullptr;
    bool bTipShown = false;
    HCURSOR hCursorOver = nullptr;
    RunAboutBox([&](HWND hDlg) {
        hLink = GetDlgItem(hDlg, IDC_ABOUT_LICENCE);
        GetClientRect(hLink, &rcLinkClient);
        // The tooltip control of the box: one tool, the whole link.
        HWND hTip = nullptr;
        EnumThreadWindows(m_dwThreadId, FindToolTipProc, (LPARAM)&hTip);
        if (hTip) {
            nTools = (int)SendMessageW(hTip, TTM_GETTOOLCOUNT, 0, 0);
            ti.cbSize = TTTOOLINFOW_V2_SIZE;
            ti.lpszText = szToolText;
            SendMessageW(hTip, TTM_ENUMTOOLSW, 0, (LPARAM)&ti);
        }
        // The mouse comes to rest over the link.
        RECT rc;
        GetWindowRect(hLink, &rc);
        SetCursorPos(rc.left + 10, (rc.top + rc.bottom) / 2);
        Sleep(50);
        SetCursorPos(rc.left + 12, (rc.top + rc.bottom) / 2);
        bTipShown = hTip && WaitFor([&] { return IsWindowVisible(hTip) != FALSE; }, 5000);
        CURSORINFO ci = {};
        ci.cbSize = sizeof(ci);
        WaitFor(
            [&] {
                GetCursorInfo(&ci);
                return ci.hCursor == LoadCursorW(nullptr, IDC_HAND);
            },
            2000);
        hCursorOver = ci.hCursor;
        SetCursorPos(0, 0);
        driver::PressButton(hDlg, IDOK);
    });
    EXPECT_EQ(nTools, 1);
    EXPECT_TRUE(ti.uFlags & TTF_SUBCLASS);
    EXPECT_EQ(ti.hwnd, hLink);
    EXPECT_EQ(ti.uId, 0u);
    EXPECT_TRUE(EqualRect(&ti.rect, &rcLinkClient)) << "the tool does not cover the whole link";
    EXPECT_STREQ(szToolText, kTip);
    EXPECT_TRUE(bTipShown) << "resting the mouse over the link showed no tooltip";
    EXPECT_EQ(hCursorOver, LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(AboutBoxTest, LinkOpensTheLicencePageBesideTheProgram)
{
    RegisterRecorderForHtml();
    std::wstring opened;
    std::vector<HWND> windowsAfterClick;
    RunAboutBox([&](HWND hDlg) {
        ClickLink(hDlg);
        opened = RecordedOpen(10000);
        Sleep(200);
        windowsAfterClick = driver::ThreadWindows(m_dwThreadId);
        driver::PressButton(hDlg, IDOK);
    });
    EXPECT_EQ(lstrcmpiW(opened.c_str(), m_licence.c_str()), 0)
        << "opened [" << std::string(opened.begin(), opened.end()) << "]";
    // Only the box itself (and its tooltip) and the main window: no error.
    EXPECT_EQ(driver::FindThreadDialog(m_dwThreadId, kErrorCaption), nullptr);
    for (HWND hwnd : windowsAfterClick)
        EXPECT_NE(fixture::WindowText(hwnd), kErrorCaption);
}

// A licence page in the current folder is not ours to open.
TEST_F(AboutBoxTest, LinkWithTheLicencePageOnlyInTheCurrentFolderSaysCannotRunWebBrowser)
{
    RegisterRecorderForHtml();
    MoveLicenceIntoTheCurrentFolder();
    ExpectTheBrowserErrorOnAClick();
}

TEST_F(AboutBoxTest, LinkToAPageNothingCanOpenSaysCannotRunWebBrowser)
{
    RegisterNothing();
    ExpectTheBrowserErrorOnAClick();
}

// A click of the real mouse (input through the system's queue, not posted to
// the link) in the middle of a window.
void ClickWithTheMouse(HWND hwnd)
{
    RECT rc;
    GetWindowRect(hwnd, &rc);
    SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    Sleep(50);
    INPUT rgInput[2] = {};
    rgInput[0].type = rgInput[1].type = INPUT_MOUSE;
    rgInput[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    rgInput[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, rgInput, sizeof(INPUT));
}

// The error box is modal to the About box: while it is up the About box takes
// no clicks (no second box stacks on it, its OK cannot end it), and closing
// it gives the input back to the About box, not to the main window under it.
TEST_F(AboutBoxTest, BrowserErrorIsModalToTheAboutBox)
{
    RegisterNothing();
    HWND hwndAbout = nullptr, hwndOwner = nullptr;
    BOOL bAboutEnabledUnderTheBox = TRUE, bMainEnabledUnderTheBox = TRUE;
    BOOL bAboutEnabledAfter = FALSE, bMainEnabledAfter = TRUE;
    size_t nBoxes = 0;
    bool bAboutStayed = false;
    INT_PTR nResult = RunAboutBox([&](HWND hDlg) {
        hwndAbout = hDlg;
        HWND hLink = GetDlgItem(hDlg, IDC_ABOUT_LICENCE);
        ClickWithTheMouse(hLink);
        HWND hBox = nullptr;
        WaitFor([&] { return (hBox = driver::FindThreadDialog(m_dwThreadId, kErrorCaption)) != nullptr; }, 5000);
        if (!hBox)
            return;
        Sleep(50);
        hwndOwner = GetWindow(hBox, GW_OWNER);
        bAboutEnabledUnderTheBox = IsWindowEnabled(hDlg);
        bMainEnabledUnderTheBox = IsWindowEnabled(Main());
        // Three more clicks on the link, then OK of the About box.
        for (int i = 0; i < 3; ++i) {
            ClickWithTheMouse(hLink);
            Sleep(200);
        }
        ClickWithTheMouse(GetDlgItem(hDlg, IDOK));
        Sleep(300);
        std::vector<HWND> boxes;
        for (HWND h; (h = driver::FindThreadDialog(m_dwThreadId, kErrorCaption, boxes)) != nullptr;)
            boxes.push_back(h);
        nBoxes = boxes.size();
        bAboutStayed = IsWindow(hDlg) != FALSE;
        for (HWND h : boxes) {
            driver::PressButton(h, IDOK);
            WaitFor([&] { return !IsWindow(h); }, 2000);
        }
        Sleep(50);
        bAboutEnabledAfter = IsWindowEnabled(hDlg);
        bMainEnabledAfter = IsWindowEnabled(Main());
        SetCursorPos(0, 0);
        driver::PressButton(hDlg, IDOK);
    });
    ASSERT_NE(hwndAbout, nullptr);
    ASSERT_NE(hwndOwner, nullptr) << "no error box";
    EXPECT_EQ(hwndOwner, hwndAbout);
    EXPECT_FALSE(bAboutEnabledUnderTheBox) << "the About box takes clicks under the error box";
    EXPECT_FALSE(bMainEnabledUnderTheBox);
    EXPECT_EQ(nBoxes, 1u) << "further clicks stacked more boxes";
    EXPECT_TRUE(bAboutStayed) << "OK of the About box ended it under the error box";
    EXPECT_TRUE(bAboutEnabledAfter);
    EXPECT_FALSE(bMainEnabledAfter) << "the main window takes input under the About box";
    EXPECT_FALSE(m_bLeftOpen);
    EXPECT_EQ(nResult, 1);
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

TEST_F(AboutBoxTest, KeyboardNeverActivatesTheLink)
{
    // With a page to open and a program for it, an activation would show.
    RegisterRecorderForHtml();
    std::vector<int> focused;
    bool bOpenAfterSpace = false;
    INT_PTR nResult = RunAboutBox([&](HWND hDlg) {
        HWND hLink = GetDlgItem(hDlg, IDC_ABOUT_LICENCE);
        // Tab and Shift+Tab never reach the link.
        for (int i = 0; i < 3; ++i) {
            PostKey(FocusOf(m_dwThreadId), VK_TAB);
            Sleep(50);
            focused.push_back(GetDlgCtrlID(FocusOf(m_dwThreadId)));
        }
        // Given the focus anyway, Space does nothing; Enter is OK's.
        SendMessageW(hDlg, WM_NEXTDLGCTL, (WPARAM)hLink, TRUE);
        PostKey(hLink, VK_SPACE);
        Sleep(300);
        bOpenAfterSpace = IsWindow(hDlg) && IsWindowVisible(hDlg);
        PostKey(hLink, VK_RETURN);
    });
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(focused, std::vector<int>(3, IDOK)) << "Tab left OK, the only tab stop";
    EXPECT_TRUE(bOpenAfterSpace);
    EXPECT_FALSE(m_bLeftOpen) << "Enter did not close the box";
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(RecordedOpen(1000), L"") << "the keyboard opened the licence page";
    EXPECT_EQ(driver::FindThreadDialog(m_dwThreadId, kErrorCaption), nullptr);
}

} // namespace
