// File > Page Setup on the editor's main window with the real Page Setup
// dialog: the margins shown and kept, and the hook's margin rectangle.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "main_window_fixture.h"
#include "printing/printing.h"
#include "printout.h"
#include "resource.h"

namespace {

using fixture::MainWindowTest;

// The margin fields of the Page Setup dialog: left, top, right, bottom.
const int kMarginFields[] = {edt4, edt5, edt6, edt7};

std::vector<std::wstring> MarginTexts(HWND hDlg)
{
    std::vector<std::wstring> texts;
    for (int nId : kMarginFields) {
        wchar_t sz[64] = L"";
        GetDlgItemTextW(hDlg, nId, sz, 64);
        texts.push_back(sz);
    }
    return texts;
}

// Highlight-coloured pixels along the sample page, and whether the row of
// its rectangle's top edge is broken (dashed) rather than solid.
struct SampleLook {
    int nHighlight = 0;
    bool bBroken = false;
};

SampleLook LookAtSample(HWND hDlg)
{
    SampleLook look;
    HWND hwndSample = GetDlgItem(hDlg, rct1);
    RECT rc;
    if (!hwndSample || !GetClientRect(hwndSample, &rc))
        return look;
    const COLORREF crHighlight = GetSysColor(COLOR_HIGHLIGHT);
    HDC hdc = GetDC(hwndSample);
    int nTopRow = -1, nBestCount = 0;
    for (int y = 0; y < rc.bottom; y++) {
        int nCount = 0;
        for (int x = 0; x < rc.right; x++)
            nCount += GetPixel(hdc, x, y) == crHighlight;
        look.nHighlight += nCount;
        if (nCount > nBestCount) {
            nBestCount = nCount;
            nTopRow = y;
        }
    }
    if (nTopRow >= 0) {
        // Between the first and last highlight pixel of the fullest row
        // (an edge of the rectangle) some pixels are not highlight.
        int nFirst = -1, nLast = -1, nGaps = 0;
        for (int x = 0; x < rc.right; x++)
            if (GetPixel(hdc, x, nTopRow) == crHighlight) {
                if (nFirst < 0)
                    nFirst = x;
                nLast = x;
            }
        for (int x = nFirst; x >= 0 && x <= nLast; x++)
            nGaps += GetPixel(hdc, x, nTopRow) != crHighlight;
        look.bBroken = nGaps > 0;
    }
    ReleaseDC(hwndSample, hdc);
    return look;
}

// Waits (on the answering thread) until the hook has drawn on the sample.
SampleLook WaitForMarginRectangle(HWND hDlg)
{
    SampleLook look;
    for (int i = 0; i < 200 && look.nHighlight == 0; i++) {
        Sleep(20);
        look = LookAtSample(hDlg);
    }
    return look;
}

class PageSetupTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The dialog starts from the user's default printer, a setting that
        // the fixture's registry of its own must carry too.
        std::wstring device = printout::ReadDefaultPrinterSetting();
        MainWindowTest::SetUp();
        ASSERT_FALSE(device.empty()) << "no default printer (run the tests through ./vorkam.sh test)";
        printout::WriteDefaultPrinterSetting(device);
    }
    void RestartEditor()
    {
        std::wstring device = printout::ReadDefaultPrinterSetting();
        MainWindowTest::RestartEditor();
        printout::WriteDefaultPrinterSetting(device);
    }

    // File > Page Setup: reads the margins and the sample, sets the margins
    // given (none: leaves them) and presses the button.
    std::vector<std::wstring> PageSetupDialog(int nButton, const std::vector<std::wstring> &set = {},
                                              SampleLook *pLook = nullptr)
    {
        std::vector<std::wstring> shown;
        driver::DialogAnswerer answerer;
        answerer.Then(nullptr, [&](HWND hDlg) {
            SampleLook look = WaitForMarginRectangle(hDlg);
            if (pLook)
                *pLook = look;
            shown = MarginTexts(hDlg);
            for (size_t i = 0; i < set.size(); i++)
                SetDlgItemTextW(hDlg, kMarginFields[i], set[i].c_str());
            driver::PressButton(hDlg, nButton);
        });
        answerer.Start();
        Command(IDM_FILE_PAGESETUP);
        EXPECT_EQ(answerer.Finish().size(), 1u);
        return shown;
    }
};

double Millimetres(const std::wstring &text)
{
    return _wtof(text.c_str());
}

TEST_F(PageSetupTest, ShowsTheDefaultsThenKeepsWhatIsAccepted)
{
    SampleLook look;
    std::vector<std::wstring> shown = PageSetupDialog(IDOK, {L"30", L"15", L"12", L"18"}, &look);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(Millimetres(shown[0]), 25.0) << testing::PrintToString(shown[0]);
    EXPECT_EQ(Millimetres(shown[1]), 20.0) << testing::PrintToString(shown[1]);
    EXPECT_EQ(Millimetres(shown[2]), 25.0) << testing::PrintToString(shown[2]);
    EXPECT_EQ(Millimetres(shown[3]), 20.0) << testing::PrintToString(shown[3]);
    EXPECT_GT(look.nHighlight, 0) << "no margin rectangle in the highlight colour";
    EXPECT_TRUE(look.bBroken) << "the margin rectangle is not dash-dotted";
    RECT rc = GetPageMargins();
    EXPECT_EQ(rc.left, 3000);
    EXPECT_EQ(rc.top, 1500);
    EXPECT_EQ(rc.right, 1200);
    EXPECT_EQ(rc.bottom, 1800);

    // The next dialog shows them; Cancel keeps them.
    shown = PageSetupDialog(IDCANCEL, {L"40", L"40", L"40", L"40"});
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(Millimetres(shown[0]), 30.0);
    EXPECT_EQ(Millimetres(shown[1]), 15.0);
    EXPECT_EQ(Millimetres(shown[2]), 12.0);
    EXPECT_EQ(Millimetres(shown[3]), 18.0);
    rc = GetPageMargins();
    EXPECT_EQ(rc.left, 3000);
    EXPECT_EQ(rc.bottom, 1800);

    // A new run starts from the defaults again.
    RestartEditor();
    rc = GetPageMargins();
    EXPECT_EQ(rc.left, 2500);
    EXPECT_EQ(rc.top, 2000);
    EXPECT_EQ(rc.right, 2500);
    EXPECT_EQ(rc.bottom, 2000);
}

// The Header and Footer fields that the hook adds below the dialog's own:
// the defaults at first, what OK accepts kept for the next dialog and, as
// settings, for the next run; Cancel keeps what was there.
TEST_F(PageSetupTest, HeaderAndFooterFieldsAreKeptAsSettings)
{
    struct Fields {
        std::wstring header, footer;
        bool bAboveButtons = false; // both fields above the OK button, inside the dialog
        bool bLimited = false;      // the fields take no more than the setting holds
    };
    auto dialog = [&](int nButton, const wchar_t *lpszHeader, const wchar_t *lpszFooter) {
        Fields shown;
        driver::DialogAnswerer answerer;
        answerer.Then(nullptr, [&](HWND hDlg) {
            WaitForMarginRectangle(hDlg);
            HWND hwndHeader = GetDlgItem(hDlg, IDC_PAGESETUP_HEADER);
            HWND hwndFooter = GetDlgItem(hDlg, IDC_PAGESETUP_FOOTER);
            shown.header = driver::WindowText(hwndHeader);
            shown.footer = driver::WindowText(hwndFooter);
            RECT rcHeader = {}, rcFooter = {}, rcOk = {}, rcDlg = {};
            GetWindowRect(hwndHeader, &rcHeader);
            GetWindowRect(hwndFooter, &rcFooter);
            GetWindowRect(GetDlgItem(hDlg, IDOK), &rcOk);
            GetClientRect(hDlg, &rcDlg);
            MapWindowPoints(hDlg, nullptr, (POINT *)&rcDlg, 2);
            // As wide as the dialog's own groups, give or take the labels.
            RECT rcPaper = {};
            GetWindowRect(GetDlgItem(hDlg, grp2), &rcPaper);
            shown.bAboveButtons = hwndHeader && hwndFooter && rcHeader.bottom <= rcFooter.top &&
                                  rcFooter.bottom <= rcOk.top && rcOk.bottom <= rcDlg.bottom &&
                                  rcHeader.right == rcPaper.right && rcFooter.right == rcPaper.right &&
                                  rcHeader.right - rcHeader.left > (rcPaper.right - rcPaper.left) / 2;
            shown.bLimited = SendMessageW(hwndHeader, EM_GETLIMITTEXT, 0, 0) == 259 &&
                             SendMessageW(hwndFooter, EM_GETLIMITTEXT, 0, 0) == 259;
            if (lpszHeader)
                SetWindowTextW(hwndHeader, lpszHeader);
            if (lpszFooter)
                SetWindowTextW(hwndFooter, lpszFooter);
            driver::PressButton(hDlg, nButton);
        });
        answerer.Start();
        Command(IDM_FILE_PAGESETUP);
        EXPECT_EQ(answerer.Finish().size(), 1u);
        return shown;
    };
    Fields shown = dialog(IDOK, L"&l&f&r&d", L"");
    EXPECT_EQ(shown.header, L"&f");
    EXPECT_EQ(shown.footer, L"Page &p");
    EXPECT_TRUE(shown.bAboveButtons) << "the fields are not between the dialog's own and its buttons";
    EXPECT_TRUE(shown.bLimited);
    EXPECT_STREQ(GetPageHeader(), L"&l&f&r&d");
    EXPECT_STREQ(GetPageFooter(), L"");

    shown = dialog(IDCANCEL, L"not kept", L"not kept");
    EXPECT_EQ(shown.header, L"&l&f&r&d");
    EXPECT_EQ(shown.footer, L"");
    EXPECT_STREQ(GetPageHeader(), L"&l&f&r&d");

    // Written at the close, read at the next start.
    RestartEditor();
    wchar_t sz[64] = L"";
    DWORD cb = sizeof(sz);
    HKEY hKey;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Tavo\\Vorkam\\1.0", 0, KEY_READ, &hKey), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(hKey, L"PageHeader", nullptr, nullptr, (BYTE *)sz, &cb), ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_STREQ(sz, L"&l&f&r&d");
    shown = dialog(IDCANCEL, nullptr, nullptr);
    EXPECT_EQ(shown.header, L"&l&f&r&d");
    EXPECT_EQ(shown.footer, L"");
}

// Stored header and footer texts as they come: a missing value or one of
// another type gives the default; an overlong one is cut.
TEST_F(PageSetupTest, StoredHeaderAndFooterOfAnyShapeAreRead)
{
    CloseEditor();
    fixture::WriteSettingDword(L"PageHeader", 5);
    std::wstring longText(400, L'x');
    fixture::WriteSettingString(L"PageFooter", longText.c_str());
    StartEditor();
    EXPECT_STREQ(GetPageHeader(), L"&f");
    EXPECT_EQ(std::wstring(GetPageFooter()), std::wstring(259, L'x'));
}

// The hook on a bitmap of its own: the margin rectangle, dash-dotted in the
// highlight colour, and nothing for the other parts of the sample page.
TEST(PagePaintHook, DrawsOnlyTheMarginRectangle)
{
    HDC hdcScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hdcScreen);
    HBITMAP hbm = CreateCompatibleBitmap(hdcScreen, 200, 100);
    ReleaseDC(nullptr, hdcScreen);
    HGDIOBJ hOld = SelectObject(hdc, hbm);
    RECT rcAll = {0, 0, 200, 100};
    FillRect(hdc, &rcAll, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HGDIOBJ hPenBefore = GetCurrentObject(hdc, OBJ_PEN);
    RECT rc = {10, 10, 190, 90};
    const COLORREF crHighlight = GetSysColor(COLOR_HIGHLIGHT);

    EXPECT_EQ(PagePaintHook(nullptr, WM_PSD_GREEKTEXTRECT, (WPARAM)hdc, (LPARAM)&rc), 0u);
    EXPECT_EQ(PagePaintHook(nullptr, WM_PSD_PAGESETUPDLG, 0, 0), 0u);
    int nDrawn = 0;
    for (int x = 0; x < 200; x++)
        nDrawn += GetPixel(hdc, x, 10) != RGB(255, 255, 255);
    EXPECT_EQ(nDrawn, 0) << "drew for another message";

    EXPECT_NE(PagePaintHook(nullptr, WM_PSD_MARGINRECT, (WPARAM)hdc, (LPARAM)&rc), 0u);
    int nOn = 0, nOff = 0;
    for (int x = rc.left; x < rc.right; x++)
        (GetPixel(hdc, x, rc.top) == crHighlight ? nOn : nOff)++;
    EXPECT_GT(nOn, (rc.right - rc.left) / 2) << "the top edge is not drawn in the highlight colour";
    EXPECT_GT(nOff, 0) << "the top edge is solid, not dash-dotted";
    EXPECT_EQ(GetPixel(hdc, rc.left, rc.top + 40), crHighlight) << "the left edge";
    EXPECT_EQ(GetPixel(hdc, 5, 5), RGB(255, 255, 255)) << "drew outside the rectangle";
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), hPenBefore) << "the pen was not put back";

    SelectObject(hdc, hOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
}

} // namespace
