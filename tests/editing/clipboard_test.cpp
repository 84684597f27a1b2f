// Cut, Copy and Paste through the real clipboard, and the Paste item's
// enabled state from the clipboard's formats.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "editing/editing.h"
#include "document/document.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

namespace {

using fixture::MainWindowTest;

using fixture::OpenClipboardRetrying;

void PutBitmapOnly()
{
    ASSERT_TRUE(OpenClipboardRetrying(nullptr));
    EmptyClipboard();
    HDC hdc = GetDC(nullptr);
    HBITMAP hbm = CreateCompatibleBitmap(hdc, 8, 8);
    ReleaseDC(nullptr, hdc);
    // The clipboard takes over the bitmap as well. Windows can derive other picture formats from
    // it, but no text format.
    SetClipboardData(CF_BITMAP, hbm);
    CloseClipboard();
}

void EmptyTheClipboard()
{
    ASSERT_TRUE(OpenClipboardRetrying(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

// Gives an empty string when the clipboard offers no text, and a marker in angle brackets when it
// can't be opened.
std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboardRetrying(nullptr))
        return L"<cannot open>";
    HANDLE hData = GetClipboardData(CF_UNICODETEXT);
    if (hData) {
        // The text is copied before the unlock, because the block still belongs to the clipboard
        // and may go once it is closed.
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
    ASSERT_TRUE(fixture::PutClipboardText(L"some text"));
    EXPECT_FALSE(IsGrayed(IDM_EDIT_PASTE)) << "Unicode text offers CF_TEXT too";
    // While another window holds the clipboard open, Paste is grayed.
    ASSERT_TRUE(OpenClipboardRetrying(nullptr));
    EXPECT_TRUE(IsGrayed(IDM_EDIT_PASTE)) << "clipboard held open";
    CloseClipboard();
}

TEST_F(ClipboardTest, CutCopyPasteFromTheKeyboardAndTheMenu)
{
    TypeText(L"Hello \x0416world");
    // "Hello " takes positions 0 to 5, so 6..12 is the second word with its Cyrillic letter, which
    // a trip through an ANSI code page could lose.
    Select(6, 12);
    // Typing has set the flag; clearing it lets the next checks tell Copy from Cut.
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
    // Copy leaves the control's undo record alone, so the Undo below still refers to the paste.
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

// A long text pasted into a new document, and into the control that Word
// wrap makes, arrives whole, without the EN_MAXTEXT box.
TEST_F(ClipboardTest, LongTextPastesWholeIntoANewDocument)
{
    std::wstring text;
    for (int i = 0; text.size() < 100000; ++i)
        text += std::wstring(58, (wchar_t)(L'a' + i % 26)) + L"\r\n";
    text.resize(100000);
    ASSERT_TRUE(fixture::PutClipboardText(text));
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound == 0 ? "new document" : "after Word wrap");
        if (nRound == 1) {
            SetEditText(L"");
            Command(IDM_VIEW_WORDWRAP);
        }
        driver::DialogAnswerer answerer; // a regression shows the EN_MAXTEXT box
        answerer.Press(L"Vorkam 1.0.3 BUG!!", IDOK).Start(1500);
        PressKey('V', true);
        EXPECT_TRUE(answerer.Finish().empty());
        std::wstring pasted = EditText();
        EXPECT_EQ(pasted.size(), text.size());
        EXPECT_TRUE(pasted == text) << "the pasted text differs";
        EXPECT_TRUE(IsModified());
    }
}

} // namespace
