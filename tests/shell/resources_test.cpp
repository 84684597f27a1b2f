// The resources of the shipped Vorkam.exe, loaded as a data file: the menu,
// the accelerator table, the string table (Russian language id, found by
// LoadStringW under the prefix's UI language), icon, manifest and version.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resource.h"

namespace {

// Checks the resources inside Vorkam.exe by reading them back through Win32 calls and comparing
// them with tables of expected values. The module is loaded once for the suite, and the menu,
// accelerator, string, icon and bitmap tests share its handle. The manifest and version tests open
// the executable by path or name instead, but still run only if the shared load worked. Helpers
// turn a menu into lines of text and a 16-colour bitmap into single pixels, so that a whole menu
// or picture strip can be compared at once.
class ResourcesTest : public ::testing::Test {
protected:
    // Runs once before the first test. A failed load only leaves the handle null here; SetUp then
    // reports it in each test.
    static void SetUpTestSuite()
    {
        // As a data file the module runs no code and loads none of its imports, so the handle
        // serves resource calls only, not GetProcAddress.
        s_hModule = LoadLibraryExW(L"Vorkam.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }
    static void TearDownTestSuite()
    {
        // This also runs after a failed load, when there is nothing to free.
        if (s_hModule)
            FreeLibrary(s_hModule);
    }
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
    // handle without checking it again.
    void SetUp() override { ASSERT_NE(s_hModule, nullptr) << "Vorkam.exe not found beside the test"; }

    // Static because googletest builds a new fixture object for each test, while the module stays
    // loaded across them.
    static HMODULE s_hModule;
};

HMODULE ResourcesTest::s_hModule = nullptr;

// Returns the text as the resource stores it, with the & of the mnemonic and the tab before the
// shortcut. The buffer holds up to 127 characters and the terminator.
std::wstring MenuText(HMENU hMenu, UINT nPos)
{
    // Starts empty, so a position without text gives an empty string.
    wchar_t szText[128] = L"";
    GetMenuStringW(hMenu, nPos, szText, 128, MF_BYPOSITION);
    return szText;
}

// One line per item: the text and id, "-" for a separator.
std::vector<std::wstring> DescribeMenu(HMENU hMenu)
{
    std::vector<std::wstring> lines;
    // An invalid menu handle gives -1: the loop does not run and the list is empty, so a missing
    // popup shows up as a mismatch.
    int nCount = GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        MENUITEMINFOW mii = {};
        // GetMenuItemInfoW needs the structure's size set before the call.
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        GetMenuItemInfoW(hMenu, i, TRUE, &mii);
        // Separators come first and popups second, because only a plain command has an id worth
        // comparing. New becomes "&New\tCtrl+N 40001", the Zoom popup "[&Zoom]".
        if (mii.fType & MFT_SEPARATOR)
            lines.push_back(L"-");
        else if (mii.hSubMenu)
            lines.push_back(L"[" + MenuText(hMenu, i) + L"]");
        else
            lines.push_back(MenuText(hMenu, i) + L" " + std::to_wstring(mii.wID));
    }
    return lines;
}

TEST_F(ResourcesTest, MainMenuHasTheItemsInTheirOrder)
{
    HMENU hMenu = LoadMenuW(s_hModule, IDR_MAINMENU_NAME);
    ASSERT_NE(hMenu, nullptr);
    std::vector<std::wstring> bar = DescribeMenu(hMenu);
    std::vector<std::wstring> expectedBar = {L"[&File]", L"[&Edit]", L"[&Search]", L"[&View]", L"[&Help]"};
    EXPECT_EQ(bar, expectedBar);
    const std::vector<std::vector<std::wstring>> expected = {
        {L"&New\tCtrl+N 40001", L"&Open...\tCtrl+O 40002", L"&Save\tCtrl+S 40003", L"Save &As ... 40004", L"-",
         L"Page Set&up... 40005", L"&Print...\tCtrl+P 40006", L"-", L"E&xit 40007"},
        {L"&Undo\tCtrl+Z 40017", L"-", L"Cu&t\tCtrl+X 40018", L"&Copy\tCtrl+C 40019", L"&Paste\tCtrl+V 40020",
         L"De&lete\tDel 40021", L"-", L"Select &All\tCtrl+A 40022", L"Time/&Date\tF5 40023"},
        {L"&Find...\tCtrl+F 40025", L"Find &Next\tF3 40026", L"Find &Previous\tShift+F3 40031",
         L"&Replace...\tCtrl+H 40015",
         L"&Goto...\tCtrl+G 40027"},
        {L"&Word wrap 40024", L"&Tools bar 11843", L"&Status bar 11842", L"&Font... 40014", L"-", L"[&Zoom]"},
        {L"&Help Topics\tF1 40008", L"-", L"&About Vorkam 40009"},
    };
    // Row i belongs to the popup at position i of the bar, so the rows must stay in the order of
    // expectedBar.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(DescribeMenu(GetSubMenu(hMenu, (int)i)), expected[i]) << "popup " << i;
    const std::vector<std::wstring> zoom = {L"Zoom &In\tCtrl+Plus 40051", L"Zoom &Out\tCtrl+Minus 40052",
                                            L"&Restore Default Zoom\tCtrl+0 40053"};
    // Positions count from 0 and include separators: View is 3 on the bar, and Zoom is 5 in it,
    // after four commands and a separator.
    EXPECT_EQ(DescribeMenu(GetSubMenu(GetSubMenu(hMenu, 3), 5)), zoom) << "View > Zoom";
    // Frees the popups too. A menu that belongs to no window is not freed by the system.
    DestroyMenu(hMenu);
}

TEST_F(ResourcesTest, AcceleratorTableHasTheKeys)
{
    HACCEL hAccel = LoadAcceleratorsW(s_hModule, MAKEINTRESOURCEW(IDR_ACCELERATORS));
    ASSERT_NE(hAccel, nullptr);
    ACCEL rgAccel[64];
    // The entries are copied out, so the table can be destroyed before they are compared.
    int nCount = CopyAcceleratorTableW(hAccel, rgAccel, 64);
    DestroyAcceleratorTable(hAccel);
    const BYTE fCtrl = FVIRTKEY | FNOINVERT | FCONTROL;
    const BYTE fPlain = FVIRTKEY | FNOINVERT;
    const ACCEL expected[] = {
        {fCtrl, 'N', 40001}, {fCtrl, 'O', 40002}, {fCtrl, 'S', 40003}, {fCtrl, 'P', 40006},
        {fCtrl, 'Z', 40017}, {fCtrl, 'X', 40018}, {fCtrl, 'C', 40019}, {fCtrl, 'V', 40020},
        {fCtrl, VK_DELETE, 40021}, {fCtrl, 'A', 40022}, {fPlain, VK_F5, 40023}, {fCtrl, 'F', 40025},
        {fPlain, VK_F3, 40026}, {FVIRTKEY | FNOINVERT | FSHIFT, VK_F3, 40031}, {fCtrl, 'H', 40015},
        {fCtrl, 'G', 40027},    {fPlain, VK_F1, 40008},
        // Zoom In, Out and Restore: Plus (also with Shift), Minus, 0 and the number pad's.
        {fCtrl, VK_OEM_PLUS, 40051}, {fCtrl | FSHIFT, VK_OEM_PLUS, 40051}, {fCtrl, VK_ADD, 40051},
        {fCtrl, VK_OEM_MINUS, 40052}, {fCtrl, VK_SUBTRACT, 40052}, {fCtrl, '0', 40053}, {fCtrl, VK_NUMPAD0, 40053},
    };
    // Equal counts matter as much as the search below: the expected entries all differ, so if each
    // is found and the counts agree, the table holds no extra key.
    ASSERT_EQ(nCount, (int)(sizeof(expected) / sizeof(expected[0])));
    for (const ACCEL &want : expected) {
        bool bFound = false;
        // The order of entries is not checked. The high bit of fVirt is masked off first; the
        // virtual key, no-invert, Shift and Ctrl flags all lie below it.
        for (int i = 0; i < nCount; ++i)
            bFound |= (rgAccel[i].fVirt & ~0x80) == want.fVirt && rgAccel[i].key == want.key &&
                      rgAccel[i].cmd == want.cmd;
        EXPECT_TRUE(bFound) << "key " << want.key << " for " << want.cmd;
    }
}

TEST_F(ResourcesTest, StringsAreFoundUnderTheRussianLanguageId)
{
    const struct {
        UINT nId;
        const wchar_t *lpszText;
    } strings[] = {
        {IDS_SAVED, L"Saved"},
        {IDS_CANNOT_OPEN, L"Cannot open file %1"},
        {IDS_SAVE_CHANGES, L"The text in the %1  file has changed.\n\nDo you want to save the changes?"},
        {IDS_CREATE_FILE, L"Cannot find the %1 file.\n\nDo you want create a new file?"},
        {IDS_NO_ACCELERATORS, L"Cannot loads accelerators"},
        {IDS_NO_WINDOW, L"Cannot create or display application window"},
        {IDS_NO_TAHOMA, L"Font Tahoma is not installed"},
        {IDS_CANNOT_SAVE, L"Cannot save file %1"},
        {IDS_ENCODING_ANSI, L"Encoding: ANSI"},
        {IDS_ENCODING_UNICODE, L"Encoding: Unicode"},
        {IDS_ENCODING_UNICODE_BE, L"Encoding: Unicode Big Endian"},
        {IDS_ENCODING_UTF8, L"Encoding: UTF-8"},
        {IDS_ENCODING_UTF8_NO_BOM, L"Encoding: UTF-8 without BOM"},
        {IDS_MODIFIED, L"Modified"},
        {IDS_NOT_FOUND, L"Cannot find \"%1\""},
        {IDS_STYLE_WINDOWS, L"Windows style"},
        {IDS_STYLE_UNIX, L"Unix style"},
        {IDS_STYLE_MAC, L"Mac style"},
        {IDS_CHARACTERS, L"Characters: "},
        {IDS_LINE, L"Line"},
        {IDS_COLUMN, L"Column"},
        {IDS_TOTAL_LINES, L"Total lines"},
        {IDS_INVALID_LINE, L"Invalid line number"},
        {IDS_NEW_FILE, L"New file created"},
        {IDS_TIP_NEW, L"New"},
        {IDS_TIP_OPEN, L"Open"},
        {IDS_TIP_SAVE, L"Save"},
        {IDS_TIP_PRINT, L"Print"},
        {IDS_TIP_UNDO, L"Undo"},
        {IDS_TIP_CUT, L"Cut"},
        {IDS_TIP_COPY, L"Copy"},
        {IDS_TIP_PASTE, L"Paste"},
        {IDS_TIP_TIMEDATE, L"Time/Date"},
        {IDS_TIP_FIND, L"Find"},
        {IDS_BROWSER_ERROR, L"Cannot run Web browser"},
        {IDS_LICENCE_LINK, L"View GNU General Public License"},
        {IDS_LICENCE_FILE, L"gpl-3.0-standalone.html"},
        {IDS_LICENCE_TIP, L"Display GNU General Public License agreement (local link)"},
    };
    const WORD wRussian = MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);
    // With a Russian UI language LoadStringW would find the strings directly, and the test would
    // prove nothing about the fallback.
    ASSERT_NE(GetUserDefaultUILanguage(), wRussian) << "the test means a UI language other than the resources'";
    for (const auto &s : strings) {
        wchar_t szText[260] = L"";
        // LoadStringW returns the number of characters copied, and 0 when the string does not
        // exist.
        EXPECT_GT(LoadStringW(s_hModule, s.nId, szText, 260), 0) << s.nId;
        EXPECT_STREQ(szText, s.lpszText) << s.nId;
        // Strings live in blocks of 16; the block holds the Russian id only.
        LPCWSTR lpszBlock = MAKEINTRESOURCEW(s.nId / 16 + 1);
        // Asks for the block by exact language. An id of 35, for example, lies in block 35 / 16 +
        // 1 = 3.
        EXPECT_NE(FindResourceExW(s_hModule, RT_STRING, lpszBlock, wRussian), nullptr) << s.nId;
        // Nothing may be found here, which shows that the text read above did not come from a US
        // English copy.
        EXPECT_EQ(FindResourceExW(s_hModule, RT_STRING, lpszBlock, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
                  nullptr)
            << s.nId;
    }
    const WORD wMenuLang = MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);
    EXPECT_NE(FindResourceExW(s_hModule, RT_MENU, IDR_MAINMENU_NAME, wMenuLang), nullptr);
    EXPECT_NE(FindResourceExW(s_hModule, RT_ACCELERATOR, MAKEINTRESOURCEW(IDR_ACCELERATORS), wMenuLang), nullptr);
}

// The small and the large icon, and each at 125%, 150% and 200%: drawn in
// the icon (its directory lists them), not stretched from another size.
TEST_F(ResourcesTest, IconInBothSizesAndTheirScales)
{
    // The group resource is the directory of the icon's images, not an image itself.
    HRSRC hGroup = FindResourceW(s_hModule, MAKEINTRESOURCEW(IDI_VORKAM), RT_GROUP_ICON);
    ASSERT_NE(hGroup, nullptr);
    const BYTE *pDir = (const BYTE *)LockResource(LoadResource(s_hModule, hGroup));
    // The directory starts with three WORDs, the last of which is the number of entries; 14 bytes
    // for each entry follow.
    const WORD nEntries = *(const WORD *)(pDir + 4);
    // Keeps the loop below inside the resource: seven entries need 6 + 14 * 7 = 104 bytes.
    ASSERT_GE(SizeofResource(s_hModule, hGroup), 6u + 14u * nEntries);
    std::vector<int> sizes;
    for (WORD i = 0; i < nEntries; ++i)
        sizes.push_back(pDir[6 + 14 * i]); // each entry's width
    // Comparing whole vectors also catches a changed order or a second image of the same size.
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64}));
    for (int nSize : {16, 20, 24, 32, 40, 48, 64}) {
        // LoadImageW stretches the nearest image when a size is absent, so the width checked below
        // proves only that loading works; the directory check above proves that the size was
        // drawn. Without LR_SHARED the icon belongs to the test.
        HICON hIcon = (HICON)LoadImageW(s_hModule, MAKEINTRESOURCEW(IDI_VORKAM), IMAGE_ICON, nSize, nSize, 0);
        ASSERT_NE(hIcon, nullptr) << nSize;
        ICONINFO ii = {};
        ASSERT_TRUE(GetIconInfo(hIcon, &ii));
        BITMAP bm = {};
        // A monochrome icon has no colour bitmap; its mask has the same width.
        GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, nSize);
        // GetIconInfo hands out new bitmaps that the caller must delete, apart from the icon
        // itself.
        if (ii.hbmColor)
            DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
        DestroyIcon(hIcon);
    }
}

TEST_F(ResourcesTest, ToolbarBitmapHoldsFourteenPicturesOnTheFaceGrey)
{
    HRSRC hRes = FindResourceExW(s_hModule, RT_BITMAP, MAKEINTRESOURCEW(IDB_TOOLBAR),
                                 MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT));
    ASSERT_NE(hRes, nullptr);
    const BYTE *pData = (const BYTE *)LockResource(LoadResource(s_hModule, hRes));
    // The header and palette must fit before any of their fields are read.
    ASSERT_GE(SizeofResource(s_hModule, hRes), sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD));
    const BITMAPINFOHEADER *pbih = (const BITMAPINFOHEADER *)pData;
    // Fourteen pictures of 16 pixels: 14 * 16 = 224.
    EXPECT_EQ(pbih->biWidth, 224);
    EXPECT_EQ(pbih->biHeight, 16); // bottom-up
    EXPECT_EQ(pbih->biBitCount, 4);
    EXPECT_EQ(pbih->biCompression, (DWORD)BI_RGB);
    // In a 4-bit bitmap a count of 0 stands for the full palette of 16 colours.
    const DWORD nColours = pbih->biClrUsed ? pbih->biClrUsed : 16;
    ASSERT_EQ(nColours, 16u);
    const RGBQUAD *pPalette = (const RGBQUAD *)(pData + pbih->biSize);
    const BYTE *pBits = (const BYTE *)(pPalette + nColours);
    // A row of 224 pixels at two per byte is 112 bytes, already a multiple of 4, so it has no
    // padding.
    ASSERT_GE(SizeofResource(s_hModule, hRes), pbih->biSize + nColours * sizeof(RGBQUAD) + 112u * 16);
    auto colour = [&](int x, int y) {
        // Rows are stored from the bottom, so y = 0 is the last one. Pixel (17, 0) is in byte 15 *
        // 112 + 8 = 1688, in the low half because x is odd; the high half holds the left pixel of
        // each pair.
        BYTE b = pBits[(15 - y) * 112 + x / 2];
        RGBQUAD q = pPalette[x % 2 == 0 ? b >> 4 : b & 0x0F];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    };
    // Each picture's corner is the light grey that the toolbar shows as the
    // face colour, and each has a drawing on it.
    for (int nPicture = 0; nPicture < 14; ++nPicture) {
        SCOPED_TRACE(nPicture);
        EXPECT_EQ(colour(nPicture * 16, 0), RGB(0xC0, 0xC0, 0xC0));
        int nDrawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                nDrawn += colour(nPicture * 16 + x, y) != RGB(0xC0, 0xC0, 0xC0) ? 1 : 0;
        // A picture has 256 pixels; more than 20 must differ from the background.
        EXPECT_GT(nDrawn, 20);
    }
}

// A 16-colour bitmap resource of the editor, read pixel by pixel.
struct BitmapPixels {
    // The pointers lead into the loaded module's resource data. They are not owned and are good
    // only while the module stays loaded.
    const BITMAPINFOHEADER *pbih = nullptr;
    const RGBQUAD *pPalette = nullptr;
    const BYTE *pBits = nullptr;
    LONG nStride = 0;

    // Fills the fields, and returns false for a bitmap that is missing, cut short, not 4-bit or
    // not stored bottom-up. Some fields may already be set by then, so At may be called only after
    // a true result.
    bool Load(HMODULE hModule, UINT nId)
    {
        HRSRC hRes = FindResourceExW(hModule, RT_BITMAP, MAKEINTRESOURCEW(nId), MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT));
        if (!hRes || SizeofResource(hModule, hRes) < sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD))
            return false;
        pbih = (const BITMAPINFOHEADER *)LockResource(LoadResource(hModule, hRes));
        if (pbih->biBitCount != 4 || pbih->biHeight <= 0)
            return false;
        pPalette = (const RGBQUAD *)((const BYTE *)pbih + pbih->biSize);
        pBits = (const BYTE *)(pPalette + 16);
        // Rows are padded to whole 4-byte units. A width of 20 gives (80 + 31) / 32 * 4 = 12
        // bytes, of which 10 hold pixels.
        nStride = ((pbih->biWidth * 4 + 31) / 32) * 4;
        // The last check covers the whole pixel array, so At stays inside the resource for
        // coordinates within the bitmap.
        return SizeofResource(hModule, hRes) >= pbih->biSize + 16 * sizeof(RGBQUAD) + (DWORD)(nStride * pbih->biHeight);
    }
    // Counts x and y from the top left corner and does not check them against the size.
    COLORREF At(int x, int y) const
    {
        BYTE b = pBits[(pbih->biHeight - 1 - y) * nStride + x / 2];
        RGBQUAD q = pPalette[x % 2 == 0 ? b >> 4 : b & 0x0F];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
};

// The pictures for 125%, 150% and 200% are those of bitmap 4028, as many,
// each pixel widened to whole pixels of the larger size: none is left behind
// when a picture is added or redrawn (make_toolbar.py writes all four).
TEST_F(ResourcesTest, ToolbarPicturesForEachScaleAreTheSmallOnesWidened)
{
    BitmapPixels small;
    ASSERT_TRUE(small.Load(s_hModule, IDB_TOOLBAR));
    // Taken from the bitmap, so this test follows along when a picture is added to all four sizes.
    const int nPictures = small.pbih->biWidth / 16;
    const struct {
        UINT nId;
        int nSize;
    } kScales[] = {{IDB_TOOLBAR_20, 20}, {IDB_TOOLBAR_24, 24}, {IDB_TOOLBAR_32, 32}};
    for (const auto &scale : kScales) {
        SCOPED_TRACE(scale.nSize);
        BitmapPixels large;
        ASSERT_TRUE(large.Load(s_hModule, scale.nId));
        // Fatal, because the loops below read across this full width and height.
        ASSERT_EQ(large.pbih->biWidth, nPictures * scale.nSize) << "a picture is missing or extra";
        ASSERT_EQ(large.pbih->biHeight, scale.nSize);
        int nWrong = 0;
        for (int y = 0; y < scale.nSize; ++y)
            for (int x = 0; x < nPictures * scale.nSize; ++x) {
                int nPicture = x / scale.nSize;
                // Finds the small pixel that this one repeats. At size 20, x = 27 is picture 1,
                // offset 7; 7 * 16 / 20 = 5, so the source column is 16 + 5 = 21. The division
                // rounds down, so offsets 0 and 1 both read column 0.
                int xSmall = nPicture * 16 + (x % scale.nSize) * 16 / scale.nSize;
                // Mismatches are counted, so a wrong picture gives one failure per scale and not
                // one per pixel.
                nWrong += large.At(x, y) != small.At(xSmall, y * 16 / scale.nSize) ? 1 : 0;
            }
        EXPECT_EQ(nWrong, 0);
    }
}

// The platform reads the manifest as the loader does at start: its
// activation context loads the common controls of version 6 and names the
// DPI awareness, per monitor (v2) and the system-wide fallback.
TEST_F(ResourcesTest, ManifestAsksForCommonControls6AndPerMonitorDpi)
{
    wchar_t szExe[MAX_PATH] = L"";
    ASSERT_GT(GetModuleFileNameW(nullptr, szExe, MAX_PATH), 0u);
    std::wstring path(szExe);
    // A full path to the executable beside the test, so that its manifest is read and not the
    // test's own.
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"Vorkam.exe";
    ACTCTXW actctx = {};
    actctx.cbSize = sizeof(actctx);
    // Without this flag lpResourceName is ignored.
    actctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    actctx.lpSource = path.c_str();
    actctx.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE hActCtx = CreateActCtxW(&actctx);
    // CreateActCtxW reports failure with INVALID_HANDLE_VALUE, not null.
    ASSERT_NE(hActCtx, INVALID_HANDLE_VALUE) << GetLastError();

    const wchar_t *rgpszSettings[][3] = {
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness", L"PerMonitorV2"},
        {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true"},
    };
    for (const auto &setting : rgpszSettings) {
        wchar_t szValue[64] = L"";
        SIZE_T cch = 0;
        EXPECT_TRUE(QueryActCtxSettingsW(0, hActCtx, setting[0], setting[1], szValue, 64, &cch))
            << ::testing::PrintToString(std::wstring(setting[1]));
        EXPECT_STREQ(szValue, setting[2]);
    }

    // The common controls that load under it are those of the side-by-side
    // assembly of version 6, not the system folder's classic ones.
    ULONG_PTR nCookie = 0;
    // Activation affects the current thread only, and must be in force while the library is loaded
    // by its bare name below.
    ASSERT_TRUE(ActivateActCtx(hActCtx, &nCookie));
    HMODULE hComCtl = LoadLibraryW(L"comctl32.dll");
    wchar_t szComCtl[MAX_PATH] = L"";
    // If the load failed, the null handle gives the path of the test program, which lacks the
    // assembly's name, so the check below fails as it should.
    GetModuleFileNameW(hComCtl, szComCtl, MAX_PATH);
    DeactivateActCtx(0, nCookie);
    ReleaseActCtx(hActCtx);
    // Lowered in place, since the letter case of the folder names may differ.
    std::wstring comctl(CharLowerW(szComCtl));
    // The search text stops after the major version, so any build of version 6 matches.
    EXPECT_NE(comctl.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos) << szComCtl;
    if (hComCtl)
        FreeLibrary(hComCtl);
}

TEST_F(ResourcesTest, VersionResource)
{
    DWORD dwHandle = 0;
    // Reads the file by name and does not use the shared module handle.
    DWORD cb = GetFileVersionInfoSizeW(L"Vorkam.exe", &dwHandle);
    ASSERT_GT(cb, 0u);
    std::vector<BYTE> data(cb);
    ASSERT_TRUE(GetFileVersionInfoW(L"Vorkam.exe", 0, cb, data.data()));
    // VerQueryValueW returns pointers into data, so the buffer must outlive them.
    VS_FIXEDFILEINFO *pInfo = nullptr;
    UINT cbInfo = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", (void **)&pInfo, &cbInfo));
    EXPECT_EQ(pInfo->dwFileVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(pInfo->dwFileVersionLS, MAKELONG(2, 5));
    EXPECT_EQ(pInfo->dwProductVersionMS, MAKELONG(1, 1));
    EXPECT_EQ(pInfo->dwProductVersionLS, MAKELONG(2, 5));
    const struct {
        const wchar_t *lpszName;
        const wchar_t *lpszValue;
    } values[] = {
        {L"FileVersion", L"1, 1, 5, 2"},        {L"ProductVersion", L"1, 1, 5, 2"},
        {L"Comments", L"The simple text editor"}, {L"FileDescription", L"The simple text editor"},
        {L"InternalName", L"Vorkam"},           {L"OriginalFilename", L"Vorkam.exe"},
        {L"ProductName", L"Text editor Vorkam"}, {L"CompanyName", L"Tavo"},
    };
    for (const auto &v : values) {
        // The block's name is its language and code page in hexadecimal: 0419 is Russian, 04B0 is
        // 1200, Unicode.
        std::wstring path = std::wstring(L"\\StringFileInfo\\041904B0\\") + v.lpszName;
        wchar_t *pValue = nullptr;
        UINT cch = 0;
        ASSERT_TRUE(VerQueryValueW(data.data(), path.c_str(), (void **)&pValue, &cch)) << ::testing::PrintToString(path);
        EXPECT_STREQ(pValue, v.lpszValue);
    }
}

} // namespace
