// The current document as the user sees it: the title from the file's
// display name, the modified flag with its status text, and the empty
// document started when the window is first shown.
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

class DocumentStateTest : public MainWindowTest {};

TEST_F(DocumentStateTest, TitleShowsTheDisplayNameOfThePath)
{
    // The directory is dropped; the extension shows (the platform's file
    // title here keeps it).
    struct {
        const wchar_t *lpszPath;
        const wchar_t *lpszTitle;
    } cases[] = {
        {L"Untitled", L"Untitled - Vorkam"},
        {L"C:\\Documents\\notes.txt", L"notes.txt - Vorkam"},
        {L"Z:\\tmp\\a b\\\x0416\x0443\x043A.log", L"\x0416\x0443\x043A.log - Vorkam"},
        {L"C:\\x\\README", L"README - Vorkam"},
        // Names the platform's file title refuses: the part after the last
        // backslash, slash or colon.
        {L"C:\\Docs\\[2024] plan.txt", L"[2024] plan.txt - Vorkam"},
        {L"C:\\[old]\\notes.txt", L"notes.txt - Vorkam"},
        {L"C:\\x\\a]b.txt", L"a]b.txt - Vorkam"},
        {L"C:\\x\\star*.txt", L"star*.txt - Vorkam"},
        {L"Z:/tmp/[a]/b[1].txt", L"b[1].txt - Vorkam"},
        {L"C:[x].txt", L"[x].txt - Vorkam"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.lpszPath)));
        UpdateTitle(c.lpszPath);
        EXPECT_EQ(Title(), c.lpszTitle);
    }
}

TEST_F(DocumentStateTest, LongTitlesAreCutAt259Characters)
{
    // A file name of 240 characters gives a title of 240 + 9 characters,
    // shown whole; one of 255 would make 264 and is cut to 259.
    const std::wstring name240(240, L'n');
    UpdateTitle((L"C:\\d\\" + name240).c_str());
    EXPECT_EQ(Title(), name240 + L" - Vorkam");
    const std::wstring name255(255, L'm');
    UpdateTitle((L"C:\\d\\" + name255).c_str());
    std::wstring title = Title();
    EXPECT_EQ(title.size(), 259u);
    EXPECT_EQ(title, (name255 + L" - Vorkam").substr(0, 259));
}

TEST_F(DocumentStateTest, SetModifiedSetsTheFlagAndTheStatusText)
{
    SetModified(TRUE);
    EXPECT_TRUE(IsModified());
    EXPECT_EQ(StatusText(0), L"Modified");
    SetModified(FALSE);
    EXPECT_FALSE(IsModified());
    EXPECT_EQ(StatusText(0), L"Saved");
    // Typing after a save marks the document again.
    TypeText(L"x");
    EXPECT_TRUE(IsModified());
    EXPECT_EQ(StatusText(0), L"Modified");
}

TEST_F(DocumentStateTest, FileNewEmptiesTheDocumentAndUndoBringsItBack)
{
    TypeText(L"old text");
    UpdateTitle(L"C:\\some\\file.txt");
    g_state.bHasFile = TRUE;
    g_state.nEncoding = ENCODING_UTF8;
    g_state.nLineBreak = BREAK_UNIX;
    SetModified(FALSE); // nothing to ask about
    PressKey('N', true);
    EXPECT_EQ(EditText(), L"");
    EXPECT_EQ(Title(), L"Untitled - Vorkam");
    EXPECT_STREQ(g_state.szFileName, L"Untitled");
    EXPECT_FALSE(g_state.bHasFile);
    EXPECT_FALSE(IsModified());
    EXPECT_EQ(StatusText(0), L"New file created");
    // The encoding of the previous document stays; its line breaks do not:
    // a new document is written in Windows style.
    EXPECT_EQ(g_state.nEncoding, ENCODING_UTF8);
    EXPECT_EQ(g_state.nLineBreak, BREAK_NONE);
    // Emptying was an ordinary edit.
    PressKey('Z', true);
    EXPECT_EQ(EditText(), L"old text");
    EXPECT_TRUE(IsModified());
}

TEST_F(DocumentStateTest, HidingAndShowingTheWindowKeepsTheDocument)
{
    TypeText(L"unsaved work");
    ShowWindow(Main(), SW_HIDE);
    Pump();
    ShowWindow(Main(), SW_SHOW);
    Pump();
    EXPECT_EQ(EditText(), L"unsaved work");
    EXPECT_TRUE(IsModified());
    EXPECT_EQ(StatusText(0), L"Modified");
}

} // namespace
