// Cut, Copy and Paste through the real clipboard, and the Paste item's
// enabled state from the clipboard's formats.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "editing/editing.h"
#include "document/document.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

namespace {

using fixture::MainWindowTest;

bool OpenClipboardRetrying(HWND hwnd)
{
    for (int i = 0; i < 100; ++i) {
        if (OpenClipboard(hwnd))
            return true;
        Sleep(10);
    }
    return false;
}

void PutText(const std::wstring &text)
{
    ASSERT_TRUE(OpenClipboardRetrying(nullptr));
    EmptyClipboard();
    HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(hMem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(hMem);
    SetClipboardData(CF_UNICODETEXT, hMem);
    CloseClipboard();
}

void PutBitmapOnly()
{
    ASSERT_TRUE(OpenClipboardRetrying(nullptr));
    EmptyClipboard();
    HDC hdc = GetDC(nullptr);
    HBITMAP hbm = CreateCompatibleBitmap(hdc, 8, 8);
    ReleaseDC(nullptr, hdc);
    SetClipboardData(CF_BITMAP, hbm);
    CloseClipboard();
}

void EmptyTheClipboard()
{
    ASSERT_TRUE(OpenClipboardRetrying(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboardRetrying(nullptr))
        return L"<cannot open>";
    HANDLE hData = GetClipboardData(CF_UNICODETEXT);
    if (hData) {
        text = (const wchar_t *)GlobalLock(hData);
        GlobalUnlock(hData);
    }
    CloseClipboard();
    return text;
}

class ClipboardTest : public MainWindowTest {};

TEST_F(ClipboardTest, PasteIsEnabledOnlyWithTextOnTheClipboard)
{
    PutBitmapOnly();
    EXPECT_TRUE(IsGrayed(IDM_EDIT_PASTE)) << "bitmap only";
    EmptyTheClipboard();
    EXPECT_TRUE(IsGrayed(IDM_EDIT_PASTE)) << "empty clipboard";
    PutText(L"some text");
    EXPECT_FALSE(IsGrayed(IDM_EDIT_PASTE)) << "Unicode text offers CF_TEXT too";
    // While another window holds the clipboard open, Paste is grayed.
    ASSERT_TRUE(OpenClipboardRetrying(nullptr));
    EXPECT_TRUE(IsGrayed(IDM_EDIT_PASTE)) << "clipboard held open";
    CloseClipboard();
}

TEST_F(ClipboardTest, CutCopyPasteFromTheKeyboardAndTheMenu)
{
    TypeText(L"Hello \x0416world");
    Select(6, 12);
    SetModified(FALSE);
    PressKey('C', true);
    EXPECT_EQ(ClipboardText(), L"\x0416world");
    EXPECT_FALSE(IsModified()) << "Copy changes nothing";
    PressKey('X', true);
    EXPECT_EQ(EditText(), L"Hello ");
    EXPECT_TRUE(IsModified());
    Select(0, 0);
    SetModified(FALSE);
    PressKey('V', true);
    EXPECT_EQ(EditText(), L"\x0416worldHello ");
    EXPECT_TRUE(IsModified());
    EXPECT_EQ(StatusText(0), L"Modified");
    // The menu commands do the same.
    Select(0, 6);
    Command(IDM_EDIT_CUT);
    EXPECT_EQ(EditText(), L"Hello ");
    Select(6, 6);
    Command(IDM_EDIT_PASTE);
    EXPECT_EQ(EditText(), L"Hello \x0416world");
    Select(0, 5);
    Command(IDM_EDIT_COPY);
    EXPECT_EQ(ClipboardText(), L"Hello");
    // And Undo takes the last paste back.
    PressKey('Z', true);
    EXPECT_EQ(EditText(), L"Hello ");
}

TEST_F(ClipboardTest, PasteWithNothingToPasteStillMarksModified)
{
    EmptyTheClipboard();
    SetEditText(L"text");
    SetModified(FALSE);
    Command(IDM_EDIT_PASTE);
    EXPECT_EQ(EditText(), L"text");
    EXPECT_TRUE(IsModified());
    EXPECT_EQ(StatusText(0), L"Modified");
}

} // namespace
