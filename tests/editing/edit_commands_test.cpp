// The Edit commands from the menu and from their keys, the enabled state of
// the Edit and Search menu items, and direct access to the text buffer.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "document/document.h"
#include "editing/editing.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

namespace {

using fixture::MainWindowTest;

// Builds the expected stamp in the user's locale: the time, one space, the long date. It has to
// follow the format of the Time/Date command exactly, since the tests compare whole strings.
std::wstring TimeDateText(const SYSTEMTIME &st)
{
    wchar_t szTime[256] = L"", szDate[256] = L"";
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, szTime, 256);
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, szDate, 256);
    return std::wstring(szTime) + L" " + szDate;
}

// The local time as one number in FILETIME units of 100 ns, so that moments can be compared and
// stepped through. It is local and not UTC because the stamp shows local time.
ULONGLONG Now()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

// True when the text is the time and date of some second between the two
// moments (the command takes the local time once, somewhere in between).
bool IsTimeDateBetween(const std::wstring &text, ULONGLONG nFrom, ULONGLONG nTo)
{
    // One second in units of 100 ns.
    const ULONGLONG nSecond = 10000000;
    // Starts at the whole second that contains nFrom. With nFrom at 5.9 s and nTo at 6.1 s it
    // tries 5 and 6; stepping from 5.9 itself would go on to 6.9 and miss second 6.
    for (ULONGLONG t = nFrom - nFrom % nSecond; t <= nTo; t += nSecond) {
        // FILETIME has its low half first; the first cast drops the upper 32 bits.
        FILETIME ft = {(DWORD)t, (DWORD)(t >> 32)};
        SYSTEMTIME st;
        FileTimeToSystemTime(&ft, &st);
        if (TimeDateText(st) == text)
            return true;
    }
    return false;
}

class EditCommandsTest : public MainWindowTest {};

TEST_F(EditCommandsTest, EditControlHasItsStylesAndTheDefaultFont)
{
    HWND hwndEdit = g_state.hwndEdit;
    wchar_t szClass[32] = L"";
    GetClassNameW(hwndEdit, szClass, 32);
    EXPECT_EQ(_wcsicmp(szClass, L"Edit"), 0);
    EXPECT_EQ(GetDlgCtrlID(hwndEdit), IDC_EDIT);
    // ES_NOHIDESEL: a hit found from the Find dialog shows while the dialog
    // keeps the focus.
    const DWORD dwExpected = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL |
                             ES_MULTILINE | ES_NOHIDESEL;
    EXPECT_EQ((DWORD)GetWindowLongW(hwndEdit, GWL_STYLE) & ~(DWORD)(WS_TABSTOP | WS_GROUP), dwExpected);
    EXPECT_TRUE(GetWindowLongW(hwndEdit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(GetWindowLongPtrW(hwndEdit, GWLP_WNDPROC), (LONG_PTR)EditSubclassProc);
    // The built-in default font, set on the control.
    EXPECT_STREQ(g_state.lfEditor.lfFaceName, L"Courier New");
    EXPECT_EQ(g_state.lfEditor.lfHeight, -14);
    EXPECT_EQ(g_state.lfEditor.lfWeight, FW_NORMAL);
    EXPECT_EQ(g_state.lfEditor.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(g_state.lfEditor.lfPitchAndFamily, FF_ROMAN | DEFAULT_PITCH);
    EXPECT_EQ(g_state.fDefaultFont, 1);
    EXPECT_EQ((HFONT)SendMessageW(hwndEdit, WM_GETFONT, 0, 0), g_state.hFont);
}

TEST_F(EditCommandsTest, TypingMarksTheDocumentModified)
{
    TypeText(L"Hello, \x0416");
    EXPECT_EQ(EditText(), L"Hello, \x0416");
    EXPECT_TRUE(IsModified());
    EXPECT_EQ(StatusText(0), L"Modified");
    EXPECT_EQ(Title(), L"Untitled - Vorkam");
}

// With the caret at 2..2 and an empty undo buffer, none of the three commands has anything to work
// on. The text stays the same, yet each command sets the modified flag and the status text.
TEST_F(EditCommandsTest, UndoCutDeleteMarkModifiedEvenWhenNothingChanges)
{
    const WORD rgnCommands[] = {IDM_EDIT_UNDO, IDM_EDIT_CUT, IDM_EDIT_DELETE};
    for (WORD nId : rgnCommands) {
        SCOPED_TRACE(nId);
        SetEditText(L"text");
        Select(2, 2);
        // Makes sure Undo has nothing to take back.
        SendMessageW(g_state.hwndEdit, EM_EMPTYUNDOBUFFER, 0, 0);
        SetModified(FALSE);
        // Starting from "Saved" proves that the "Modified" below comes from this command and not
        // from the round before.
        ASSERT_EQ(StatusText(0), L"Saved");
        Command(nId);
        EXPECT_EQ(EditText(), L"text");
        EXPECT_TRUE(IsModified());
        EXPECT_EQ(StatusText(0), L"Modified");
    }
}

TEST_F(EditCommandsTest, DeleteRemovesTheSelectionFromMenuAndCtrlDelete)
{
    SetEditText(L"one two three");
    // 3..7 is " two" with its leading space, which leaves "one three"; 3..9 is then " three", up
    // to the end.
    Select(3, 7);
    Command(IDM_EDIT_DELETE);
    EXPECT_EQ(EditText(), L"one three");
    Select(3, 9);
    PressKey(VK_DELETE, true);
    EXPECT_EQ(EditText(), L"one");
    // The plain Delete key is the control's own: the next character goes.
    Select(0, 0);
    PressKey(VK_DELETE);
    EXPECT_EQ(EditText(), L"ne");
}

TEST_F(EditCommandsTest, SelectAllSelectsEverythingAndChangesNothingElse)
{
    const std::wstring text = L"line one\r\nline two\r\n";
    TypeText(L"x");
    SetEditText(text);
    SetModified(FALSE);
    // A marker text: a command that refreshed the status bar would overwrite it.
    SetStatusText(L"before");
    Command(IDM_EDIT_SELECTALL);
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    EXPECT_EQ(nStart, 0u);
    // The selection ends at the real length, 20 here, with each line break counted as two
    // characters.
    EXPECT_EQ(nEnd, text.size());
    EXPECT_FALSE(IsModified());
    EXPECT_EQ(StatusText(0), L"before");
    // Ctrl+A does the same.
    Select(0, 0);
    PressKey('A', true);
    GetSelection(&nStart, &nEnd);
    EXPECT_EQ(nEnd, text.size());
    EXPECT_EQ(EditText(), text);
    EXPECT_FALSE(IsModified());
}

// "Stamp: " is 7 characters long, so 7..10 covers the XXX and leaves the full stop behind it. One
// Undo must bring back the XXX, so removing the selection and inserting the stamp count as a
// single step.
TEST_F(EditCommandsTest, TimeDateReplacesTheSelectionAndCanBeUndone)
{
    SetEditText(L"Stamp: XXX.");
    Select(7, 10);
    // The two moments enclose the command, so the test also passes when the second changes while
    // it runs.
    ULONGLONG nBefore = Now();
    PressKey(VK_F5);
    ULONGLONG nAfter = Now();
    std::wstring text = EditText();
    // The prefix and the full stop make 8 characters. Stopping here when nothing was inserted also
    // keeps the size() - 8 below from going under zero.
    ASSERT_GT(text.size(), 8u);
    EXPECT_EQ(text.substr(0, 7), L"Stamp: ");
    EXPECT_EQ(text.back(), L'.');
    EXPECT_TRUE(IsTimeDateBetween(text.substr(7, text.size() - 8), nBefore, nAfter))
        << ::testing::PrintToString(text);
    EXPECT_TRUE(IsModified());
    EXPECT_EQ(StatusText(0), L"Modified");
    PressKey('Z', true);
    EXPECT_EQ(EditText(), L"Stamp: XXX.");
}

TEST_F(EditCommandsTest, MenuItemsFollowSelectionUndoAndSearchText)
{
    // Long text: selections beyond position 65,535 count in full.
    SetEditText(std::wstring(70000, L'a'));
    struct {
        // The values are picked against 16-bit arithmetic. 65536..65537 begins at low word 0, and
        // 65535 and 131071 share the low word 0xFFFF, so a comparison of low words alone would
        // call that selection empty. The last pair runs backwards, and 131071 lies beyond the
        // 70,000 characters.
        DWORD nStart, nEnd;
    } selections[] = {{0, 0}, {0, 1}, {69990, 69990}, {69990, 70000}, {65536, 65537}, {65535, 131071}, {70000, 0}};
    for (const auto &sel : selections) {
        SCOPED_TRACE(::testing::Message() << sel.nStart << ".." << sel.nEnd);
        Select(sel.nStart, sel.nEnd);
        DWORD nStart, nEnd;
        GetSelection(&nStart, &nEnd);
        // Taken from the control and not from the table, because the control may clip or reorder
        // the positions it was given.
        bool bEmpty = nStart == nEnd;
        EXPECT_EQ(IsGrayed(IDM_EDIT_CUT), bEmpty);
        EXPECT_EQ(IsGrayed(IDM_EDIT_COPY), bEmpty);
        EXPECT_EQ(IsGrayed(IDM_EDIT_DELETE), bEmpty);
    }
    // Undo: grayed until there is something to undo.
    SetEditText(L"");
    EXPECT_TRUE(IsGrayed(IDM_EDIT_UNDO));
    TypeText(L"a");
    EXPECT_FALSE(IsGrayed(IDM_EDIT_UNDO));
    // Find Next: only with a search text.
    EXPECT_TRUE(IsGrayed(IDM_SEARCH_FINDNEXT));
    // Written straight into the shared state, without the Find dialog, and emptied again after the
    // check.
    wcscpy(g_state.szFindWhat, L"abc");
    EXPECT_FALSE(IsGrayed(IDM_SEARCH_FINDNEXT));
    g_state.szFindWhat[0] = L'\0';
    // Select All, Word wrap and Find are always enabled; every other item is
    // left as it is.
    HMENU hMenu = GetMenu(Main());
    const UINT rgnAlways[] = {IDM_EDIT_SELECTALL, IDM_VIEW_WORDWRAP, IDM_SEARCH_FIND};
    const UINT rgnUntouched[] = {IDM_FILE_NEW, IDM_FILE_SAVE, IDM_EDIT_TIMEDATE, IDM_SEARCH_REPLACE,
                                 IDM_SEARCH_GOTO, IDM_VIEW_FONT, IDM_HELP_ABOUT};
    // Grayed by hand first, so that finding them enabled below proves that something enabled them.
    for (UINT nId : rgnAlways)
        EnableMenuItem(hMenu, nId, MF_BYCOMMAND | MF_GRAYED);
    // These are tested both ways: enabled now they must stay enabled, and grayed in the next loop
    // they must stay grayed.
    for (UINT nId : rgnUntouched)
        EXPECT_FALSE(IsGrayed(nId)) << nId;
    for (UINT nId : rgnUntouched)
        EnableMenuItem(hMenu, nId, MF_BYCOMMAND | MF_GRAYED);
    for (UINT nId : rgnAlways)
        EXPECT_FALSE(IsGrayed(nId)) << nId;
    for (UINT nId : rgnUntouched)
        EXPECT_TRUE(IsGrayed(nId)) << nId;
}

// Each id is sent as a menu command. Text, selection, modified flag, status, title and the list of
// windows must all be as before, so a command with any of these side effects is caught. The flag
// starts as TRUE, which shows a command that clears it.
TEST_F(EditCommandsTest, UnknownAndNotYetBuiltCommandsDoNothing)
{
    SetEditText(L"keep me");
    Select(2, 4);
    SetModified(TRUE);
    // Comparing the whole list also catches a window that has no owner or title.
    const std::vector<HWND> windowsBefore = driver::ThreadWindows();
    const WORD rgnIds[] = {0, 2, 3, 999, 40010, 40016, 40028, 40100, 65535};
    for (WORD nId : rgnIds) {
        SCOPED_TRACE(nId);
        EXPECT_EQ(SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(nId, 0), 0), 0);
        Pump();
        EXPECT_EQ(EditText(), L"keep me");
        DWORD nStart, nEnd;
        GetSelection(&nStart, &nEnd);
        EXPECT_EQ(nStart, 2u);
        EXPECT_EQ(nEnd, 4u);
        EXPECT_TRUE(IsModified());
        EXPECT_EQ(StatusText(0), L"Modified");
        EXPECT_EQ(Title(), L"Untitled - Vorkam");
        EXPECT_EQ(driver::ThreadWindows(), windowsBefore) << "a window came up";
    }
}

TEST_F(EditCommandsTest, TextBufferAccess)
{
    SetEditText(L"abc\r\ndef");
    // The length counts characters and not bytes: 3 + 2 + 3, with the line break as two.
    EXPECT_EQ(GetEditTextLength(), 8u);
    // The pointer is used only between the lock and the unlock, and the control gets no input
    // until it is unlocked.
    LPWSTR pText = LockEditText();
    ASSERT_NE(pText, nullptr);
    EXPECT_STREQ(pText, L"abc\r\ndef");
    UnlockEditText();
    // The control goes on working after the access.
    TypeText(L"!");
    // Setting the text has left the caret at the start, so the typed character lands in front.
    EXPECT_EQ(EditText(), L"!abc\r\ndef");
    EXPECT_EQ(GetEditTextLength(), 9u);
    SetEditText(L"");
    EXPECT_EQ(GetEditTextLength(), 0u);

    // The values are compared with the major version in the high word, so 0x60000 is version 6.0
    // and 0x40000 is version 4.0.
    int nVersion = GetCommonControlsVersion();
    EXPECT_NE(nVersion, 0x60000) << "the classic common controls are in use";
    EXPECT_GE(nVersion, 0x40000);
    EXPECT_EQ(GetCommonControlsVersion(), nVersion);
}

// The copy stops at the end of the selection, at a line break or when the buffer is full,
// whichever comes first. In "one\r\ntwo", 1..7 gives "ne", while 3..7 begins right at the line
// break and gives an empty string, as does a selection of no length.
TEST_F(EditCommandsTest, CopySelectionLineTakesTheFirstLineOfTheSelection)
{
    const std::wstring longLine(200, L'x');
    struct {
        std::wstring text;
        DWORD nStart, nEnd;
        std::wstring expected;
    } cases[] = {
        {L"find me here", 5, 7, L"me"},
        {L"one\r\ntwo", 1, 7, L"ne"},
        {L"one\r\ntwo", 3, 7, L""},
        {L"one\r\ntwo", 2, 2, L""},
        {L"ab" + longLine, 2, 202, std::wstring(127, L'x')},
        {L"\x0416\x0443\x043A", 0, 3, L"\x0416\x0443\x043A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text.substr(0, 20)));
        SetEditText(c.text);
        Select(c.nStart, c.nEnd);
        // CopySelectionLine is given no size, so a caller's buffer must hold at least 128
        // characters. The case of 200 letters fills this one: 127 letters and the terminator.
        wchar_t szLine[128] = L"";
        CopySelectionLine(szLine);
        EXPECT_EQ(std::wstring(szLine), c.expected);
    }
}

} // namespace
