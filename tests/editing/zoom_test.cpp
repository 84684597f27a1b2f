// View > Zoom on the real main window: the keys, the wheel and the menu step
// the zoom; the font on the edit control follows, its pane says the zoom,
// and the stored font, the Font dialog and the next start do not change.
#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/base.h"
#include "dialog_driver.h"
#include "editing/editing.h"
#include "main_window_fixture.h"
#include "resource.h"

namespace {

using fixture::MainWindowTest;

class ZoomTest : public MainWindowTest {
protected:
    // Ctrl with one turn of the wheel, posted where the mouse is: the edit
    // control (delta in WHEEL_DELTA units of 120), or the main window.
    void Wheel(int nDelta, bool bCtrl = true, HWND hwndTarget = nullptr)
    {
        POINT pt = {10, 10};
        ClientToScreen(g_state.hwndEdit, &pt);
        PostMessageW(hwndTarget ? hwndTarget : g_state.hwndEdit, WM_MOUSEWHEEL,
                     MAKEWPARAM(bCtrl ? MK_CONTROL : 0, (WORD)(short)nDelta), MAKELPARAM(pt.x, pt.y));
        Pump();
    }

    LONG ShownHeight() const
    {
        LOGFONTW lf = {};
        GetObjectW((HFONT)SendMessageW(g_state.hwndEdit, WM_GETFONT, 0, 0), sizeof(lf), &lf);
        return lf.lfHeight;
    }

    // The height the stored -14 has at the zoom and the window's DPI.
    static LONG HeightAt(int nPercent) { return MulDiv(-14, (int)g_state.nDpi * nPercent, 9600); }

    void ExpectZoom(int nPercent)
    {
        EXPECT_EQ(GetZoomPercent(), nPercent);
        EXPECT_EQ(StatusText(2), std::to_wstring(nPercent) + L"%");
        EXPECT_EQ(ShownHeight(), HeightAt(nPercent) ? HeightAt(nPercent) : -1);
        EXPECT_EQ(g_state.lfEditor.lfHeight, -14) << "the stored font keeps its height";
    }
};

TEST_F(ZoomTest, KeysWheelAndMenuStepTheZoomAndTheShownFont)
{
    ExpectZoom(100);
    const struct {
        const char *lpszInput;
        std::function<void()> input;
        int nPercent;
    } kSteps[] = {
        {"Ctrl+Plus", [this] { PressKey(VK_OEM_PLUS, true); }, 110},
        {"Ctrl+Shift+Plus", [this] { PressKey(VK_OEM_PLUS, true, true); }, 120},
        {"Ctrl+Numpad Plus", [this] { PressKey(VK_ADD, true); }, 130},
        {"Ctrl+wheel up", [this] { Wheel(WHEEL_DELTA); }, 140},
        {"Ctrl+wheel up to the main window", [this] { Wheel(WHEEL_DELTA, true, Main()); }, 150},
        {"half a notch", [this] { Wheel(WHEEL_DELTA / 2); }, 150},
        {"and the other half", [this] { Wheel(WHEEL_DELTA / 2); }, 160},
        {"two notches down at once", [this] { Wheel(-2 * WHEEL_DELTA); }, 140},
        {"the wheel without Ctrl", [this] { Wheel(-WHEEL_DELTA, false); }, 140},
        {"Ctrl+Minus", [this] { PressKey(VK_OEM_MINUS, true); }, 130},
        {"Ctrl+Numpad Minus", [this] { PressKey(VK_SUBTRACT, true); }, 120},
        {"Ctrl+0", [this] { PressKey('0', true); }, 100},
        {"View > Zoom > Zoom Out", [this] { Command(IDM_VIEW_ZOOMOUT); }, 90},
        {"Ctrl+wheel down", [this] { Wheel(-WHEEL_DELTA); }, 80},
        {"View > Zoom > Zoom In", [this] { Command(IDM_VIEW_ZOOMIN); }, 90},
        {"Ctrl+Numpad 0", [this] { PressKey(VK_NUMPAD0, true); }, 100},
        {"Minus without Ctrl types", [this] { PressKey(VK_OEM_MINUS); }, 100},
        {"View > Zoom > Restore Default Zoom", [this] {
             Command(IDM_VIEW_ZOOMIN);
             Command(IDM_VIEW_ZOOMRESET);
         }, 100},
    };
    for (const auto &step : kSteps) {
        SCOPED_TRACE(step.lpszInput);
        step.input();
        ExpectZoom(step.nPercent);
    }
}

// 10% and 500% are the ends: a step beyond them changes nothing, and the
// menu item that would take it is grayed.
TEST_F(ZoomTest, StopsAtTenAndFiveHundredPercent)
{
    for (int i = 0; i < 45; ++i)
        Command(IDM_VIEW_ZOOMIN);
    ExpectZoom(500);
    EXPECT_TRUE(IsGrayed(IDM_VIEW_ZOOMIN));
    EXPECT_FALSE(IsGrayed(IDM_VIEW_ZOOMOUT));
    PressKey(VK_OEM_PLUS, true);
    Wheel(WHEEL_DELTA);
    ExpectZoom(500);
    for (int i = 0; i < 55; ++i)
        Wheel(-WHEEL_DELTA);
    ExpectZoom(10);
    EXPECT_TRUE(IsGrayed(IDM_VIEW_ZOOMOUT));
    EXPECT_FALSE(IsGrayed(IDM_VIEW_ZOOMIN));
    EXPECT_FALSE(IsGrayed(IDM_VIEW_ZOOMRESET));
}

// The zoom is the screen's only: the Font dialog opens at the stored size,
// a font chosen there is stored at the size chosen, and the next start is
// at 100% with that font.
TEST_F(ZoomTest, FontDialogAndStoredFontKnowNoZoom)
{
    auto sizeInDialog = [this](const wchar_t *lpszNewSize) {
        std::wstring size;
        driver::DialogAnswerer answerer;
        answerer.Then(L"Font", [&](HWND hDlg) {
            HWND hwndSize = FindWindowExW(GetDlgItem(hDlg, cmb3), nullptr, L"Edit", nullptr);
            size = driver::WindowText(hwndSize);
            if (lpszNewSize) {
                // Typed, character by character, as the dialog reads it.
                SetWindowTextW(hwndSize, L"");
                for (const wchar_t *p = lpszNewSize; *p; ++p) {
                    SendMessageW(hwndSize, EM_SETSEL, 0x7FFF, 0x7FFF);
                    SendMessageW(hwndSize, WM_CHAR, *p, 1);
                }
            }
            driver::PressButton(hDlg, lpszNewSize ? IDOK : IDCANCEL);
        });
        answerer.Start();
        Command(IDM_VIEW_FONT);
        EXPECT_EQ(answerer.Finish().size(), 1u);
        return size;
    };
    const std::wstring atHundred = sizeInDialog(nullptr);
    for (int i = 0; i < 10; ++i)
        Command(IDM_VIEW_ZOOMIN);
    ExpectZoom(200);
    EXPECT_EQ(sizeInDialog(nullptr), atHundred) << "the dialog shows the size without the zoom";

    sizeInDialog(L"20");
    const LONG nChosen = g_state.lfEditor.lfHeight;
    EXPECT_EQ(nChosen, -MulDiv(20, 96, 72)) << "20 points, at 96 DPI as stored";
    EXPECT_EQ(ShownHeight(), MulDiv(nChosen, (int)g_state.nDpi * 200, 9600)) << "shown at the zoom";
    EXPECT_EQ(GetZoomPercent(), 200);

    RestartEditor();
    DWORD dwHeight = 0;
    EXPECT_TRUE(fixture::ReadSettingDword(L"Height", &dwHeight));
    EXPECT_EQ((LONG)dwHeight, nChosen) << "stored without the zoom";
    EXPECT_EQ(GetZoomPercent(), 100) << "each start is at 100%";
    EXPECT_EQ(StatusText(2), L"100%");
    EXPECT_EQ(ShownHeight(), MulDiv(nChosen, (int)g_state.nDpi, 96));
}

// A zoom step keeps the line at the top of the view and the caret in view,
// also when the caret is on the last line shown.
TEST_F(ZoomTest, TopLineAndCaretStayInView)
{
    std::wstring text;
    for (int i = 0; i < 300; ++i)
        text += L"line number " + std::to_wstring(i) + L" of the document\r\n";
    SetEditText(text);
    auto visibleLines = [] {
        RECT rc = {};
        SendMessageW(g_state.hwndEdit, EM_GETRECT, 0, (LPARAM)&rc);
        HDC hdc = GetDC(g_state.hwndEdit);
        HGDIOBJ hOld = SelectObject(hdc, (HFONT)SendMessageW(g_state.hwndEdit, WM_GETFONT, 0, 0));
        TEXTMETRICW tm = {};
        GetTextMetricsW(hdc, &tm);
        SelectObject(hdc, hOld);
        ReleaseDC(g_state.hwndEdit, hdc);
        return (rc.bottom - rc.top) / tm.tmHeight;
    };
    auto firstLine = [] { return (int)SendMessageW(g_state.hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0); };
    auto caretLine = [] { return (int)SendMessageW(g_state.hwndEdit, EM_LINEFROMCHAR, (WPARAM)-1, 0); };

    SendMessageW(g_state.hwndEdit, EM_LINESCROLL, 0, 100);
    ASSERT_EQ(firstLine(), 100);
    const DWORD nNear = (DWORD)SendMessageW(g_state.hwndEdit, EM_LINEINDEX, 102, 0) + 4;
    Select(nNear, nNear);
    PressKey(VK_OEM_PLUS, true);
    EXPECT_EQ(firstLine(), 100) << "the top line stays";
    EXPECT_EQ(caretLine(), 102);

    // The caret on the last line shown: zoomed in, it is still shown.
    const int nLast = firstLine() + visibleLines() - 1;
    const DWORD nAtLast = (DWORD)SendMessageW(g_state.hwndEdit, EM_LINEINDEX, nLast, 0);
    Select(nAtLast, nAtLast);
    for (int i = 0; i < 5; ++i) {
        Wheel(WHEEL_DELTA);
        const int nFirst = firstLine();
        EXPECT_GE(caretLine(), nFirst) << GetZoomPercent() << "%";
        EXPECT_LT(caretLine(), nFirst + visibleLines()) << GetZoomPercent() << "%";
    }
    // Zoomed out, the top line stays where it is.
    const int nTop = firstLine();
    PressKey(VK_OEM_MINUS, true);
    EXPECT_EQ(firstLine(), nTop);
    EXPECT_EQ(EditText(), text);
}

} // namespace
