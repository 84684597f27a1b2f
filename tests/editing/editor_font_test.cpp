// The editor font in the real main window with the test's own registry: the
// built-in default, a stored font read back (also when its values are
// malformed), the Font dialog, and what is stored at close.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "editing/editing.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

namespace {

using fixture::MainWindowTest;

class EditorFontTest : public MainWindowTest {};

// One stored value as raw bytes of any type; a null type deletes it.
struct RawValue {
    const wchar_t *lpszName;
    DWORD dwType;
    // Written as it stands, so its length may disagree with the type, for example two bytes under
    // REG_DWORD.
    std::vector<BYTE> data;
};

// With the terminator "Tahoma" makes 14 bytes, without it 12. The vector starts out filled with
// zeros, so the terminator needs no write of its own.
std::vector<BYTE> Utf16(const std::wstring &text, bool bTerminated)
{
    std::vector<BYTE> bytes((text.size() + (bTerminated ? 1 : 0)) * sizeof(wchar_t), 0);
    // An empty text has nothing to copy; with bTerminated it still gives the two zero bytes.
    if (!text.empty())
        memcpy(bytes.data(), text.data(), text.size() * sizeof(wchar_t));
    return bytes;
}

// Lowest byte first, as the registry keeps a REG_DWORD: -20 becomes EC FF FF FF.
std::vector<BYTE> Dword(DWORD dw)
{
    return {(BYTE)dw, (BYTE)(dw >> 8), (BYTE)(dw >> 16), (BYTE)(dw >> 24)};
}

// Creates the settings key when it is absent, as on a first start or after a test has deleted it.
void WriteRaw(const RawValue &value)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(hKey, value.lpszName, 0, value.dwType, value.data.data(), (DWORD)value.data.size());
    RegCloseKey(hKey);
}

// A missing key and a missing value come back as two different markers, so a failed comparison
// shows which it was. When the key is missing, *pdwType is left untouched.
std::wstring ReadSettingString(const wchar_t *lpszName, DWORD *pdwType = nullptr)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return L"<no key>";
    wchar_t szValue[128] = L"";
    // One character is held back from the size, so a value stored without terminator still ends at
    // the zero already in the buffer. A value that doesn't fit makes the query fail and reads as
    // missing.
    DWORD cb = sizeof(szValue) - sizeof(wchar_t), dwType = 0;
    LONG nResult = RegQueryValueExW(hKey, lpszName, nullptr, &dwType, (BYTE *)szValue, &cb);
    RegCloseKey(hKey);
    if (pdwType)
        *pdwType = dwType;
    return nResult == ERROR_SUCCESS ? szValue : L"<missing>";
}

LOGFONTW FontOf(HFONT hFont)
{
    LOGFONTW lf = {};
    // For a font, GetObjectW returns the number of bytes it filled in; a deleted handle or another
    // kind of object fails here.
    EXPECT_EQ(GetObjectW(hFont, sizeof(lf), &lf), (int)sizeof(lf));
    return lf;
}

// The control shows the editor font, made from lfEditor, and its letters
// have a size one can read.
void ExpectReadableFontOnTheControl()
{
    HFONT hFont = (HFONT)SendMessageW(g_state.hwndEdit, WM_GETFONT, 0, 0);
    // Null would mean that the control draws with the system font.
    ASSERT_NE(hFont, nullptr);
    EXPECT_EQ(hFont, g_state.hFont);
    // GetObjectW gives back the values the font was requested with, so they must equal lfEditor
    // even when the face is not installed and Windows shows a substitute.
    LOGFONTW lf = FontOf(hFont);
    EXPECT_STREQ(lf.lfFaceName, g_state.lfEditor.lfFaceName);
    EXPECT_EQ(lf.lfHeight, g_state.lfEditor.lfHeight);
    EXPECT_EQ(lf.lfWeight, g_state.lfEditor.lfWeight);
    EXPECT_EQ(lf.lfItalic, g_state.lfEditor.lfItalic);
    EXPECT_EQ(lf.lfCharSet, g_state.lfEditor.lfCharSet);
    HDC hdc = GetDC(g_state.hwndEdit);
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    // The requested height doesn't tell the real size: 0, for instance, lets Windows choose. So
    // the font is measured as it is drawn, on the control's own device context.
    TEXTMETRICW tm = {};
    GetTextMetricsW(hdc, &tm);
    SIZE size = {};
    GetTextExtentPoint32W(hdc, L"Readable", 8, &size);
    // The old font goes back in before the release, so that the editor font isn't left selected in
    // a device context.
    SelectObject(hdc, hOld);
    ReleaseDC(g_state.hwndEdit, hdc);
    EXPECT_GE(tm.tmHeight, 6);
    EXPECT_LE(tm.tmHeight, 200);
    // Eight letters wider than 16 pixels in all, so more than 2 pixels each on average.
    EXPECT_GT(size.cx, 8 * 2);
}

void ExpectDefaultFont()
{
    const LOGFONTW &lf = g_state.lfEditor;
    EXPECT_STREQ(lf.lfFaceName, L"Courier New");
    EXPECT_EQ(lf.lfHeight, -14);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(lf.lfPitchAndFamily, FF_ROMAN | DEFAULT_PITCH);
    // This flag is what tells the built-in default from a stored font with the same values.
    EXPECT_EQ(g_state.fDefaultFont, 1);
}

TEST_F(EditorFontTest, FirstStartUsesTheBuiltInDefault)
{
    // Starting the editor must not create the key by itself.
    EXPECT_FALSE(SettingsKeyExists());
    ExpectDefaultFont();
    ExpectReadableFontOnTheControl();
    EXPECT_TRUE(IsWindowVisible(g_state.hwndToolbar));
    EXPECT_TRUE(IsWindowVisible(g_state.hwndStatus));
    // Closing stores it, and the next start loads it as a stored font.
    RestartEditor();
    EXPECT_EQ(ReadSettingString(L"FontName"), L"Courier New");
    // Same font as before the restart, but now it comes from the registry, so the flag is 0.
    EXPECT_EQ(g_state.fDefaultFont, 0);
    EXPECT_STREQ(g_state.lfEditor.lfFaceName, L"Courier New");
    EXPECT_EQ(g_state.lfEditor.lfHeight, -14);
    EXPECT_EQ(g_state.lfEditor.lfWeight, FW_NORMAL);
    EXPECT_EQ(g_state.lfEditor.lfCharSet, DEFAULT_CHARSET);
}

// A face name in LOGFONTW has room for 32 characters, so 31 and the terminator are the longest
// that fit. The first run reads the raw values written here; the second and third read what the
// editor itself stored at close, which would show a name or number that changes a little each
// time.
TEST_F(EditorFontTest, StoredFontOf31CharactersSurvivesRestarts)
{
    const std::wstring face = L"Vorkam Test Face Of 31 Letters.";
    ASSERT_EQ(face.size(), 31u);
    // The editor has to be closed before the values are written: it stores its own font at close
    // and would overwrite them.
    CloseEditor();
    WriteRaw({L"FontName", REG_SZ, Utf16(face, true)});
    WriteRaw({L"Height", REG_DWORD, Dword((DWORD)-18)});
    WriteRaw({L"Weight", REG_DWORD, Dword(700)});
    WriteRaw({L"Italic", REG_DWORD, Dword(0x7701)}); // only the low byte counts
    WriteRaw({L"Underline", REG_DWORD, Dword(1)});
    WriteRaw({L"StrikeOut", REG_DWORD, Dword(0)});
    WriteRaw({L"CharSet", REG_DWORD, Dword(0x1CC)}); // 204, Cyrillic
    for (int nRun = 1; nRun <= 3; ++nRun) {
        SCOPED_TRACE(nRun);
        StartEditor();
        const LOGFONTW &lf = g_state.lfEditor;
        EXPECT_EQ(std::wstring(lf.lfFaceName), face);
        EXPECT_EQ(lf.lfHeight, -18);
        EXPECT_EQ(lf.lfWeight, 700);
        EXPECT_EQ(lf.lfItalic, 1);
        EXPECT_EQ(lf.lfUnderline, 1);
        EXPECT_EQ(lf.lfStrikeOut, 0);
        EXPECT_EQ(lf.lfCharSet, RUSSIAN_CHARSET);
        // No pitch or family was written to the registry, so it is 0 here, unlike in the built-in
        // default.
        EXPECT_EQ(lf.lfPitchAndFamily, 0);
        EXPECT_EQ(g_state.fDefaultFont, 0);
        ExpectReadableFontOnTheControl();
        CloseEditor();
        EXPECT_EQ(ReadSettingString(L"FontName"), face);
        DWORD dw = 0;
        EXPECT_TRUE(fixture::ReadSettingDword(L"Height", &dw));
        EXPECT_EQ((LONG)dw, -18);
        EXPECT_TRUE(fixture::ReadSettingDword(L"Italic", &dw));
        EXPECT_EQ(dw, 1u) << "written back as the byte";
    }
    // The test ends with a running editor, as it began.
    StartEditor();
}

// One row of the table below: the values to store and the font expected from them. With bDefault
// set, the face and the numbers are not looked at.
struct StoredCase {
    const char *lpszWhat;
    std::vector<RawValue> values;
    bool bDefault; // the built-in default font comes up
    const wchar_t *lpszFace;
    LONG nHeight, nWeight;
    BYTE nCharSet;
};

// The name decides first. Unless it is a REG_SZ with at least one character, the built-in default
// comes up and the other stored values are ignored. With a usable name each other value is judged
// alone: missing or of the wrong type it counts as 0, and out of range it is replaced by -14, 400
// or DEFAULT_CHARSET.
TEST_F(EditorFontTest, MalformedStoredValuesGiveAReadableFont)
{
    // 40 characters, of which the first 31 are expected to remain, ending in "mor".
    const std::wstring s40 = L"Tahoma and then thirty-four more letters";
    const std::vector<BYTE> tahoma = Utf16(L"Tahoma", true);
    std::vector<BYTE> oddTahoma = tahoma;
    // Makes 15 bytes, half a character after the terminator, which must not show up in the face
    // name.
    oddTahoma.push_back(0x41);
    // Unlike the default's -14, so the result shows whether the stored height was used.
    const RawValue height20 = {L"Height", REG_DWORD, Dword((DWORD)-20)};
    // Some heights need a sum. Two bytes EC FF with a zero upper half make 65,516, which is out of
    // range and gives -14. Of eight bytes the first four count, which is -20. At 96 pixels per
    // inch 1638 points are 2184 pixels, so -2185 is the first height beyond the limit. A height of
    // 0 is kept, since Windows then picks a size itself.
    const StoredCase cases[] = {
        {"a name without terminator", {{L"FontName", REG_SZ, Utf16(L"Tahoma", false)}, height20},
         false, L"Tahoma", -20, 0, 0},
        {"a name of odd byte length", {{L"FontName", REG_SZ, oddTahoma}, height20}, false, L"Tahoma", -20, 0, 0},
        {"a name of 40 characters", {{L"FontName", REG_SZ, Utf16(s40, true)}, height20},
         false, L"Tahoma and then thirty-four mor", -20, 0, 0},
        {"an empty name", {{L"FontName", REG_SZ, Utf16(L"", true)}, height20}, true, nullptr, 0, 0, 0},
        {"a name of no bytes", {{L"FontName", REG_SZ, {}}, height20}, true, nullptr, 0, 0, 0},
        {"a name stored as binary", {{L"FontName", REG_BINARY, tahoma}, height20}, true, nullptr, 0, 0, 0},
        {"a name stored as a number", {{L"FontName", REG_DWORD, Dword(7)}, height20}, true, nullptr, 0, 0, 0},
        {"a name stored as an expandable string", {{L"FontName", REG_EXPAND_SZ, tahoma}, height20},
         true, nullptr, 0, 0, 0},
        {"no name but the other values", {height20, {L"Weight", REG_DWORD, Dword(700)}}, true, nullptr, 0, 0, 0},
        {"a name without height", {{L"FontName", REG_SZ, tahoma}, {L"Weight", REG_DWORD, Dword(700)}},
         false, L"Tahoma", 0, 700, 0},
        {"a height stored as text", {{L"FontName", REG_SZ, tahoma}, {L"Height", REG_SZ, Utf16(L"-20", true)}},
         false, L"Tahoma", 0, 0, 0},
        {"a height of two bytes", {{L"FontName", REG_SZ, tahoma}, {L"Height", REG_DWORD, {0xEC, 0xFF}}},
         false, L"Tahoma", -14, 0, 0},
        {"a height of eight bytes",
         {{L"FontName", REG_SZ, tahoma}, {L"Height", REG_DWORD, {0xEC, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}}},
         false, L"Tahoma", -20, 0, 0},
        {"a height of 0", {{L"FontName", REG_SZ, tahoma}, {L"Height", REG_DWORD, Dword(0)}},
         false, L"Tahoma", 0, 0, 0},
        {"a height of -100,000", {{L"FontName", REG_SZ, tahoma}, {L"Height", REG_DWORD, Dword((DWORD)-100000)}},
         false, L"Tahoma", -14, 0, 0},
        {"a height beyond 1638 points", {{L"FontName", REG_SZ, tahoma}, {L"Height", REG_DWORD, Dword((DWORD)-2185)}},
         false, L"Tahoma", -14, 0, 0},
        {"a weight of 5000", {{L"FontName", REG_SZ, tahoma}, height20, {L"Weight", REG_DWORD, Dword(5000)}},
         false, L"Tahoma", -20, 400, 0},
        {"a weight stored as text", {{L"FontName", REG_SZ, tahoma}, height20, {L"Weight", REG_SZ, Utf16(L"700", true)}},
         false, L"Tahoma", -20, 0, 0},
        {"a character set that does not exist",
         {{L"FontName", REG_SZ, tahoma}, height20, {L"CharSet", REG_DWORD, Dword(3)}},
         false, L"Tahoma", -20, 0, DEFAULT_CHARSET},
    };
    for (const StoredCase &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        // The order matters: closing stores the last case's font, deleting the key removes that,
        // and only then are this case's values written for the next start to read.
        CloseEditor();
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
        for (const RawValue &value : c.values)
            WriteRaw(value);
        StartEditor();
        if (c.bDefault) {
            ExpectDefaultFont();
        } else {
            EXPECT_STREQ(g_state.lfEditor.lfFaceName, c.lpszFace);
            EXPECT_EQ(g_state.lfEditor.lfHeight, c.nHeight);
            EXPECT_EQ(g_state.lfEditor.lfWeight, c.nWeight);
            EXPECT_EQ(g_state.lfEditor.lfCharSet, c.nCharSet);
            EXPECT_EQ(g_state.fDefaultFont, 0);
        }
        // Holds for each case, also for height 0 and for the names that fall back to the default.
        ExpectReadableFontOnTheControl();
    }
}

// Picks a face and a size in the Font dialog and presses OK.
void ChooseInFontDialog(HWND hwndDialog, const wchar_t *lpszFace, const wchar_t *lpszSize)
{
    struct {
        int nId;
        // The face goes first, because the dialog refills its list of sizes when the face changes.
        const wchar_t *lpszItem;
    } picks[] = {{cmb1, lpszFace}, {cmb3, lpszSize}};
    for (const auto &pick : picks) {
        HWND hwndCombo = GetDlgItem(hwndDialog, pick.nId);
        // Searches the whole list from its start for the exact text, so "Tahoma" can't match a
        // longer name that begins with it.
        LRESULT nItem = SendMessageW(hwndCombo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)pick.lpszItem);
        SendMessageW(hwndCombo, CB_SETCURSEL, nItem, 0);
        // CB_SETCURSEL sends no notification, so the dialog must be told by hand; otherwise it
        // would go on using its earlier choice.
        SendMessageW(hwndDialog, WM_COMMAND, MAKEWPARAM(pick.nId, CBN_SELCHANGE), (LPARAM)hwndCombo);
    }
    driver::PressButton(hwndDialog, IDOK);
}

TEST_F(EditorFontTest, FontDialogChoiceGoesToTheControlToWordWrapAndIsStored)
{
    // Kept so that the test can check below that this font was deleted after the change.
    HFONT hDefault = g_state.hFont;
    // Starts as true, so the check below fails if the dialog never came up.
    bool bEffects = true;
    driver::DialogAnswerer answerer;
    answerer.Then(L"Font", [&](HWND hwndDialog) {
        // No effects (strike-out, underline, colour) are offered.
        HWND hwndStrikeOut = GetDlgItem(hwndDialog, chx1);
        bEffects = hwndStrikeOut && IsWindowVisible(hwndStrikeOut);
        ChooseInFontDialog(hwndDialog, L"Tahoma", L"20");
    });
    // The answerer must be running before the command is sent: the Font dialog is modal, and
    // Command doesn't return until it has been closed.
    answerer.Start();
    Command(IDM_VIEW_FONT);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].hwndOwner, Main());
    EXPECT_FALSE(bEffects);

    EXPECT_STREQ(g_state.lfEditor.lfFaceName, L"Tahoma");
    // Remembered and not written as a number, because it depends on the screen's resolution: at 96
    // pixels per inch 20 points give -27.
    const LONG nHeight = g_state.lfEditor.lfHeight;
    EXPECT_LT(nHeight, -20) << "20 points are more than 20 pixels";
    EXPECT_NE(g_state.hFont, hDefault);
    // GetObjectType returns 0 for a handle that is no longer a GDI object.
    EXPECT_EQ(GetObjectType(hDefault), 0u) << "the font it replaced is deleted";
    EXPECT_EQ(g_state.fDefaultFont, 1) << "the dialog does not change it";
    ExpectReadableFontOnTheControl();

    // Word wrap's new control gets the same font.
    Command(IDM_VIEW_WORDWRAP);
    ExpectReadableFontOnTheControl();
    EXPECT_STREQ(FontOf((HFONT)SendMessageW(g_state.hwndEdit, WM_GETFONT, 0, 0)).lfFaceName, L"Tahoma");

    // Stored at close as chosen, the face too, though the run began with
    // the default; the next start uses it.
    CloseEditor();
    DWORD dwType = 0;
    EXPECT_EQ(ReadSettingString(L"FontName", &dwType), L"Tahoma");
    EXPECT_EQ(dwType, (DWORD)REG_SZ);
    // Read while no editor is running, so the value is the one written at close. The start that
    // follows must then load the same height.
    DWORD dw = 0;
    EXPECT_TRUE(fixture::ReadSettingDword(L"Height", &dw));
    EXPECT_EQ((LONG)dw, nHeight);
    StartEditor();
    EXPECT_STREQ(g_state.lfEditor.lfFaceName, L"Tahoma");
    EXPECT_EQ(g_state.lfEditor.lfHeight, nHeight);
    EXPECT_EQ(g_state.fDefaultFont, 0);
    ExpectReadableFontOnTheControl();
}

// Sizes typed into the Font dialog, beyond both ends of its list, down to
// 1 point and up to 1638 (the range the Windows dialog takes): each is the
// editor font for the session and, stored at close, the default of the next
// start.
TEST_F(EditorFontTest, AnySizeTheFontDialogGivesIsKeptAcrossRestarts)
{
    HDC hdc = GetDC(nullptr);
    // The vertical pixels per inch, needed to turn points into the pixel height the dialog should
    // return.
    const int nLogPixelsY = GetDeviceCaps(hdc, LOGPIXELSY);
    ReleaseDC(nullptr, hdc);
    for (int nPoints : {4, 160, 1, 1638}) {
        SCOPED_TRACE(nPoints);
        const std::wstring size = std::to_wstring(nPoints);
        driver::DialogAnswerer answerer;
        // The face is picked from the list, but these sizes are typed, since the list need not
        // contain them.
        answerer.Then(L"Font", [&](HWND hwndDialog) {
            HWND hwndFace = GetDlgItem(hwndDialog, cmb1);
            SendMessageW(hwndFace, CB_SETCURSEL,
                         SendMessageW(hwndFace, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"Tahoma"), 0);
            SendMessageW(hwndDialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), (LPARAM)hwndFace);
            // Typed into the size field, character by character.
            HWND hwndSize = FindWindowExW(GetDlgItem(hwndDialog, cmb3), nullptr, L"Edit", nullptr);
            SetWindowTextW(hwndSize, L"");
            for (wchar_t ch : size) {
                // A position far beyond the end puts the caret behind the last digit, so "160" is
                // typed in order.
                SendMessageW(hwndSize, EM_SETSEL, 0x7FFF, 0x7FFF);
                SendMessageW(hwndSize, WM_CHAR, ch, 1);
            }
            driver::PressButton(hwndDialog, IDOK);
        });
        answerer.Start();
        Command(IDM_VIEW_FONT);
        ASSERT_EQ(answerer.Finish().size(), 1u);
        // A point is 1/72 inch. At 96 pixels per inch, 4, 160, 1 and 1638 points become -5, -213,
        // -1 and -2184; MulDiv rounds to the nearest pixel.
        const LONG nHeight = -MulDiv(nPoints, nLogPixelsY, 72);
        EXPECT_STREQ(g_state.lfEditor.lfFaceName, L"Tahoma");
        EXPECT_EQ(g_state.lfEditor.lfHeight, nHeight) << "the dialog gave another height";
        EXPECT_EQ(FontOf((HFONT)SendMessageW(g_state.hwndEdit, WM_GETFONT, 0, 0)).lfHeight, nHeight);
        // Closing stores the height and starting loads it, so the checks that follow cover the
        // registry value, the loaded font and the control.
        RestartEditor();
        DWORD dw = 0;
        EXPECT_TRUE(fixture::ReadSettingDword(L"Height", &dw));
        EXPECT_EQ((LONG)dw, nHeight);
        EXPECT_STREQ(g_state.lfEditor.lfFaceName, L"Tahoma");
        EXPECT_EQ(g_state.lfEditor.lfHeight, nHeight) << "the next start lost the size";
        EXPECT_EQ(FontOf((HFONT)SendMessageW(g_state.hwndEdit, WM_GETFONT, 0, 0)).lfHeight, nHeight);
        EXPECT_EQ(g_state.fDefaultFont, 0);
    }
}

// Another face is chosen before Cancel is pressed, so a choice that was taken over in spite of the
// cancel would show in the checks below.
TEST_F(EditorFontTest, CancellingTheFontDialogChangesNothing)
{
    HFONT hFont = g_state.hFont;
    const LOGFONTW lfBefore = g_state.lfEditor;
    driver::DialogAnswerer answerer;
    answerer.Then(L"Font", [](HWND hwndDialog) {
        HWND hwndCombo = GetDlgItem(hwndDialog, cmb1);
        SendMessageW(hwndCombo, CB_SETCURSEL,
                     SendMessageW(hwndCombo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"Tahoma"), 0);
        SendMessageW(hwndDialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), (LPARAM)hwndCombo);
        driver::PressButton(hwndDialog, IDCANCEL);
    });
    answerer.Start();
    Command(IDM_VIEW_FONT);
    ASSERT_EQ(answerer.Finish().size(), 1u);
    EXPECT_EQ(g_state.hFont, hFont);
    // Compares the complete structure, including the bytes behind the face name's terminator, so
    // even a rewrite with equal visible values could be noticed.
    EXPECT_EQ(memcmp(&g_state.lfEditor, &lfBefore, sizeof(lfBefore)), 0);
    EXPECT_EQ((HFONT)SendMessageW(g_state.hwndEdit, WM_GETFONT, 0, 0), hFont);
}

TEST_F(EditorFontTest, NothingIsStoredWhenTheCloseIsCancelled)
{
    // Unsaved text makes the close ask a question first, and the answerer cancels it.
    TypeText(L"unsaved");
    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam", IDCANCEL);
    answerer.Start();
    // Sent and not posted, so the question has been answered by the time this returns.
    SendMessageW(Main(), WM_CLOSE, 0, 0);
    ASSERT_EQ(answerer.Finish().size(), 1u);
    Pump();
    EXPECT_TRUE(IsWindow(Main()));
    // The window is still there and the settings key was never created, so the font is stored only
    // once the close goes ahead.
    EXPECT_FALSE(SettingsKeyExists());
    EXPECT_FALSE(fixture::SettingExists(L"FontName"));
}

} // namespace
