// The rules of the undo history on the real main window: what one step is,
// the word keys, where Undo and Redo leave the selection, when their menu
// items are grayed, the memory budget, and which document changes empty the
// history and which keep it.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base.h"
#include "docs_support.h"
#include "document/document.h"
#include "editing/editing.h"
#include "history/history.h"
#include "find_replace_report.h"
#include "main_window_fixture.h"
#include "recovery/recovery.h"
#include "resource.h"
#include "test_files.h"

namespace {

using fixture::MainWindowTest;

class HistoryRulesTest : public MainWindowTest {
protected:
    // Text, and the caret at the '|' in it (which is not part of the text).
    void Start(const std::wstring &marked)
    {
        size_t nCaret = marked.find(L'|');
        std::wstring text = marked;
        if (nCaret != std::wstring::npos)
            text.erase(nCaret, 1);
        else
            nCaret = text.size();
        SetEditText(text);
        Select((DWORD)nCaret, (DWORD)nCaret);
    }
    std::pair<DWORD, DWORD> Sel()
    {
        DWORD nStart, nEnd;
        GetSelection(&nStart, &nEnd);
        return {nStart, nEnd};
    }
    void Undo() { PressKey('Z', true); }
    void Redo() { PressKey('Y', true); }
};

// What one step is: each case starts from a text with the caret at '|',
// makes its inputs, and says how many steps there are and what the first
// Undo gives back.
TEST_F(HistoryRulesTest, WhatOneStepIs)
{
    enum Input { TYPE_, ENTER, BACK, DEL, LEFT, SELECT_03, PASTE_EM, F5 };
    struct In {
        Input kind;
        const wchar_t *lpszText;
    };
    const struct {
        const char *lpszName;
        const wchar_t *lpszStart;
        std::vector<In> inputs;
        DWORD nSteps;
        const wchar_t *lpszAfterUndo;
    } cases[] = {
        {"a typed word is one step", L"|", {{TYPE_, L"hello"}}, 1, L""},
        {"a blank after a letter starts a step", L"|", {{TYPE_, L"hello world"}}, 2, L"hello"},
        {"punctuation after a letter starts a step", L"|", {{TYPE_, L"one, two"}}, 2, L"one"},
        {"blanks after blanks stay", L"|", {{TYPE_, L"a  ,b"}}, 2, L"a"},
        {"a line break starts a step", L"|", {{TYPE_, L"ab"}, {ENTER, nullptr}, {TYPE_, L"cd"}}, 2, L"ab"},
        {"a surrogate pair joins a word", L"|", {{TYPE_, L"x\xD83D\xDE00y"}}, 1, L""},
        {"moving the caret starts a step", L"ab|", {{TYPE_, L"c"}, {LEFT, nullptr}, {TYPE_, L"d"}}, 2, L"abc"},
        {"typing over a selection is one step with what follows", L"abc def",
         {{SELECT_03, nullptr}, {TYPE_, L"xyz"}}, 1, L"abc def"},
        {"Backspace run", L"hello world|", {{BACK, nullptr}, {BACK, nullptr}, {BACK, nullptr}}, 1, L"hello world"},
        {"Backspace run breaks where a word ends", L"hello world|",
         {{BACK, nullptr}, {BACK, nullptr}, {BACK, nullptr}, {BACK, nullptr}, {BACK, nullptr}, {BACK, nullptr},
          {BACK, nullptr}},
         2, L"hello"},
        {"Delete run", L"|hello world", {{DEL, nullptr}, {DEL, nullptr}, {DEL, nullptr}}, 1, L"hello world"},
        {"Delete run breaks where a word ends", L"|ab cd", {{DEL, nullptr}, {DEL, nullptr}, {DEL, nullptr}}, 2,
         L" cd"},
        {"Backspace after typing is a step of its own", L"|", {{TYPE_, L"ab"}, {BACK, nullptr}}, 2, L"ab"},
        {"each replacement of the selection is a step", L"|",
         {{PASTE_EM, L"one"}, {PASTE_EM, L"two"}}, 2, L"one"},
        {"Time/Date is one step", L"x|", {{F5, nullptr}}, 1, L"x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        Start(c.lpszStart);
        for (const In &in : c.inputs) {
            switch (in.kind) {
            case TYPE_: TypeText(in.lpszText); break;
            case ENTER: PressKey(VK_RETURN); break;
            case BACK: PressKey(VK_BACK); break;
            case DEL: PressKey(VK_DELETE); break;
            case LEFT: PressKey(VK_LEFT); break;
            case SELECT_03: Select(0, 3); break;
            case PASTE_EM: SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)in.lpszText); break;
            case F5: PressKey(VK_F5); break;
            }
        }
        EXPECT_EQ(GetUndoStepCount(), c.nSteps);
        Undo();
        EXPECT_EQ(EditText(), c.lpszAfterUndo);
    }
}

// A pause of a second ends a run of typing.
TEST_F(HistoryRulesTest, APauseStartsAStep)
{
    TypeText(L"ab");
    Sleep(1200);
    TypeText(L"cd");
    EXPECT_EQ(GetUndoStepCount(), 2u);
    Undo();
    EXPECT_EQ(EditText(), L"ab");
}

// Ctrl+Backspace and Ctrl+Delete: text with the caret at '|' (or the
// selection between two '|'), the key, the text after it; each is one
// step that Undo takes back whole. No control character is typed.
TEST_F(HistoryRulesTest, WordKeys)
{
    const struct {
        const wchar_t *lpszStart;
        WORD vk;
        const wchar_t *lpszAfter;
    } cases[] = {
        {L"one two  |", VK_BACK, L"one "},
        {L"one two|", VK_BACK, L"one "},
        {L"one tw|o", VK_BACK, L"one o"},
        {L"a, b...|", VK_BACK, L"a, b"},
        {L"one\r\n|two", VK_BACK, L"onetwo"},
        {L"one\n|two", VK_BACK, L"onetwo"},
        {L"one\r\n  |two", VK_BACK, L"one\r\ntwo"},
        {L"a \xD83D\xDE00\xD83D\xDE00|", VK_BACK, L"a "},
        {L"\x0434\x043e\x043c \x0434\x043e\x043c|", VK_BACK, L"\x0434\x043e\x043c "},
        {L"|", VK_BACK, L""},
        {L"|one two", VK_DELETE, L"two"},
        {L"o|ne two", VK_DELETE, L"otwo"},
        {L"one|  two", VK_DELETE, L"onetwo"},
        {L"one|\r\ntwo", VK_DELETE, L"onetwo"},
        {L"one|...two", VK_DELETE, L"onetwo"},
        {L"one|", VK_DELETE, L"one"},
        {L"|one| two", VK_DELETE, L" two"},
        {L"one |two|", VK_BACK, L"one "},
    };
    for (const auto &c : cases) {
        std::wstring marked = c.lpszStart;
        SCOPED_TRACE(::testing::PrintToString(marked) + (c.vk == VK_BACK ? " Ctrl+Backspace" : " Ctrl+Delete"));
        size_t nFirst = marked.find(L'|');
        marked.erase(nFirst, 1);
        size_t nSecond = marked.find(L'|');
        if (nSecond != std::wstring::npos)
            marked.erase(nSecond, 1);
        else
            nSecond = nFirst;
        SetEditText(marked);
        Select((DWORD)nFirst, (DWORD)nSecond);
        PressKey(c.vk, true);
        EXPECT_EQ(EditText(), c.lpszAfter);
        if (marked != c.lpszAfter) {
            EXPECT_EQ(GetUndoStepCount(), 1u);
            Undo();
            EXPECT_EQ(EditText(), marked);
        }
    }
    // Ctrl with a letter that is no command types nothing.
    SetEditText(L"x");
    Select(1, 1);
    for (WORD vk : {(WORD)'B', (WORD)'E', (WORD)'Q', (WORD)VK_RETURN, (WORD)'2'})
        PressKey(vk, true);
    EXPECT_EQ(EditText(), L"x");
    EXPECT_EQ(GetUndoStepCount(), 0u);
}

// Backspace and Delete take a surrogate pair or a CR LF whole.
TEST_F(HistoryRulesTest, PairsAreNeverSplit)
{
    Start(L"a\xD83D\xDE00|b");
    PressKey(VK_BACK);
    EXPECT_EQ(EditText(), L"ab");
    Start(L"a|\xD83D\xDE00");
    PressKey(VK_DELETE);
    EXPECT_EQ(EditText(), L"a");
    Start(L"a\r\n|b");
    PressKey(VK_BACK);
    EXPECT_EQ(EditText(), L"ab");
    // A selection that ends inside a pair takes the whole pair.
    SetEditText(L"a\xD83D\xDE00" L"b");
    Select(0, 2);
    PressKey(VK_DELETE);
    EXPECT_EQ(EditText(), L"b");
    Undo();
    EXPECT_EQ(EditText(), L"a\xD83D\xDE00" L"b");
}

// After Undo the text that came back is selected; after Redo the caret
// stands after what was put in. The caret pane follows.
TEST_F(HistoryRulesTest, SelectionAfterUndoAndRedo)
{
    Start(L"abc def|");
    Select(0, 3);
    TypeText(L"xy");
    EXPECT_EQ(EditText(), L"xy def");
    Undo();
    EXPECT_EQ(EditText(), L"abc def");
    EXPECT_EQ(Sel(), std::make_pair(0ul, 3ul));
    Redo();
    EXPECT_EQ(EditText(), L"xy def");
    EXPECT_EQ(Sel(), std::make_pair(2ul, 2ul));
    EXPECT_EQ(StatusText(1), L"Line 1, Column 3");
    // Undo of a typed text leaves the caret where it was typed.
    Start(L"ab\r\ncd|");
    TypeText(L"ef");
    Undo();
    EXPECT_EQ(Sel(), std::make_pair(6ul, 6ul));
    EXPECT_EQ(StatusText(1), L"Line 2, Column 3");
    EXPECT_TRUE(IsModified());
}

// Undo and Redo are grayed when there is nothing to undo or to redo; a new
// edit after an Undo drops what could have been redone.
TEST_F(HistoryRulesTest, GrayedStates)
{
    EXPECT_TRUE(IsGrayed(IDM_EDIT_UNDO));
    EXPECT_TRUE(IsGrayed(IDM_EDIT_REDO));
    TypeText(L"one two");
    EXPECT_FALSE(IsGrayed(IDM_EDIT_UNDO));
    EXPECT_TRUE(IsGrayed(IDM_EDIT_REDO));
    Undo();
    EXPECT_FALSE(IsGrayed(IDM_EDIT_UNDO));
    EXPECT_FALSE(IsGrayed(IDM_EDIT_REDO));
    Undo();
    EXPECT_EQ(EditText(), L"");
    EXPECT_TRUE(IsGrayed(IDM_EDIT_UNDO));
    EXPECT_FALSE(IsGrayed(IDM_EDIT_REDO));
    PressKey('Z', true, true); // Ctrl+Shift+Z redoes too
    EXPECT_EQ(EditText(), L"one");
    TypeText(L"!");
    EXPECT_TRUE(IsGrayed(IDM_EDIT_REDO));
    Redo();
    EXPECT_EQ(EditText(), L"one!");
}

// The messages of other programs (and of the control's own keys) reach the
// history too: WM_UNDO and EM_UNDO undo a step, EM_CANUNDO answers for
// it, Alt+Backspace undoes, and the control's own undo buffer is not used.
TEST_F(HistoryRulesTest, UndoMessagesFromAnyone)
{
    TypeText(L"one two three");
    SendMessageW(g_state.hwndEdit, WM_UNDO, 0, 0);
    EXPECT_EQ(EditText(), L"one two");
    EXPECT_TRUE(SendMessageW(g_state.hwndEdit, EM_CANUNDO, 0, 0));
    SendMessageW(g_state.hwndEdit, EM_UNDO, 0, 0);
    EXPECT_EQ(EditText(), L"one");
    PostMessageW(g_state.hwndEdit, WM_SYSKEYDOWN, VK_BACK, 1 | (1 << 29));
    Pump();
    EXPECT_EQ(EditText(), L"");
    EXPECT_FALSE(SendMessageW(g_state.hwndEdit, EM_CANUNDO, 0, 0));
}

// The input method's results come as typed characters: one step, as typing.
TEST_F(HistoryRulesTest, InputMethodResultsAreTyped)
{
    for (wchar_t ch : {L'\x65E5', L'\x672C'}) {
        SendMessageW(g_state.hwndEdit, WM_IME_CHAR, ch, 1);
        Pump();
    }
    EXPECT_EQ(EditText(), L"\x65E5\x672C");
    EXPECT_EQ(GetUndoStepCount(), 1u);
    Undo();
    EXPECT_EQ(EditText(), L"");
}

// The control's context menu is the editor's own: its Undo and Redo are the
// history's. A helper thread answers the menu by its letters once it shows.
DWORD WINAPI AnswerContextMenu(LPVOID pParam)
{
    const wchar_t chKey = (wchar_t)(UINT_PTR)pParam;
    for (int i = 0; i < 300; ++i) {
        HWND hwndMenu = FindWindowW(L"#32768", nullptr);
        if (hwndMenu && IsWindowVisible(hwndMenu)) {
            PostMessageW(g_state.hwndMain, WM_CHAR, chKey, 1);
            return 0;
        }
        Sleep(10);
    }
    return 1;
}

TEST_F(HistoryRulesTest, ContextMenuUndoesAndRedoes)
{
    TypeText(L"one two");
    for (wchar_t chKey : {L'u', L'r', L'u'}) {
        HANDLE hThread = CreateThread(nullptr, 0, AnswerContextMenu, (LPVOID)(UINT_PTR)chKey, 0, nullptr);
        ASSERT_NE(hThread, nullptr);
        SendMessageW(g_state.hwndEdit, WM_CONTEXTMENU, (WPARAM)g_state.hwndEdit, MAKELPARAM(10, 10));
        Pump();
        WaitForSingleObject(hThread, 5000);
        DWORD dwCode = 1;
        GetExitCodeThread(hThread, &dwCode);
        CloseHandle(hThread);
        ASSERT_EQ(dwCode, 0u) << "no context menu showed";
    }
    EXPECT_EQ(EditText(), L"one");
    EXPECT_EQ(GetRedoStepCount(), 1u);
}

// The budget (UndoMemoryKB): the oldest steps go first; a single step
// larger than the budget is kept alone.
TEST_F(HistoryRulesTest, MemoryBudget)
{
    fixture::WriteSettingDword(L"UndoMemoryKB", 64);
    RestartEditor();
    ASSERT_EQ(GetHistoryBudget(), 64u * 1024);
    const std::wstring chunk(10000, L'a'); // 20 KB of text a step
    for (const wchar_t *lpszMark : {L"1", L"2", L"3", L"4"})
        SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)(chunk + lpszMark).c_str());
    EXPECT_EQ(GetUndoStepCount(), 3u) << "three steps fit";
    EXPECT_LE(GetHistoryBytes(), GetHistoryBudget());
    for (int i = 0; i < 5; ++i)
        Undo();
    EXPECT_EQ(EditText(), chunk + L"1") << "the oldest step went first";
    // One step over the budget (80 KB) is kept, alone.
    SetEditText(L"");
    const std::wstring big(40000, L'b');
    TypeText(L"x");
    SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)big.c_str());
    EXPECT_EQ(GetUndoStepCount(), 1u);
    Undo();
    EXPECT_EQ(EditText(), L"x");
    Redo();
    EXPECT_TRUE(EditText() == L"x" + big);
}

// Replace All is one step that holds its hits, not the text; its Undo and
// Redo give the texts exactly, with differing hit texts (no match case).
TEST_F(HistoryRulesTest, ReplaceAllIsOneCompactStep)
{
    const std::wstring piece = L"Cat and a dog, and a longer line of words around them, ";
    std::wstring text;
    for (int i = 0; i < 2000; ++i)
        text += (i % 3 ? piece : L"cAT\r\n");
    SetEditText(text);
    Select(0, 0);
    SendFindReplaceReport(FR_REPLACEALL, L"cat", L"\xD83D\xDE00!", FALSE); // without match case
    Pump();
    const std::wstring replaced = EditText();
    ASSERT_EQ(replaced.find(L"at"), std::wstring::npos);
    EXPECT_EQ(GetUndoStepCount(), 1u);
    EXPECT_LT(GetHistoryBytes(), text.size()) << "the step holds less than half a copy of the text";
    Undo();
    EXPECT_TRUE(EditText() == text);
    // Selected: from the first hit to the end of the last.
    EXPECT_EQ(Sel(), std::make_pair(0ul, (unsigned long)(text.size() - piece.size() + 3)));
    Redo();
    EXPECT_TRUE(EditText() == replaced);
    EXPECT_TRUE(IsModified());
}

// The history is emptied where the document is replaced (Open, a drop, a
// restore) and kept by Save, Save As and Word wrap.
TEST_F(HistoryRulesTest, EmptiedOrKept)
{
    docs::Folder folder;
    const std::wstring path = folder.Path(L"doc.txt");
    docs::Put(path, docs::B("file text"));
    const std::wstring saved = folder.Path(L"saved.txt");
    const std::wstring savedAs = folder.Path(L"saved as.txt");
    const struct {
        const char *lpszName;
        bool bKept;
    } cases[] = {{"Open", false}, {"drop", false}, {"restore", false}, {"Save", true}, {"Save As", true},
                 {"Word wrap", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        SetEditText(L"");
        SetModified(FALSE);
        TypeText(L"typed");
        ASSERT_EQ(GetUndoStepCount(), 1u);
        const std::string name = c.lpszName;
        if (name == "Open") {
            SetModified(FALSE);
            driver::DialogAnswerer answerer;
            docs::AnswerOpen(answerer, path);
            answerer.Start();
            Command(IDM_FILE_OPEN);
            answerer.Finish();
        } else if (name == "drop") {
            SetModified(FALSE);
            SendMessageW(Main(), WM_DROPFILES, (WPARAM)docs::MakeDrop({path}), 0);
            Pump();
        } else if (name == "restore") {
            RecoveryHeader header = {};
            header.nLength = 8;
            const std::wstring copy = folder.Path(L"copy.vkr");
            HANDLE hFile = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
            ASSERT_TRUE(WriteRecoveryFile(hFile, &header, L"restored", nullptr));
            CloseHandle(hFile);
            ASSERT_TRUE(RestoreRecoveryFile(copy.c_str()));
        } else if (name == "Save") {
            wcscpy(g_state.szFileName, saved.c_str());
            g_state.bHasFile = TRUE;
            Command(IDM_FILE_SAVE);
        } else if (name == "Save As") {
            driver::DialogAnswerer answerer;
            docs::AnswerSaveAs(answerer, savedAs);
            answerer.Start();
            Command(IDM_FILE_SAVEAS);
            answerer.Finish();
        } else {
            Command(IDM_VIEW_WORDWRAP);
        }
        EXPECT_EQ(CanUndo(), c.bKept);
        EXPECT_EQ(IsGrayed(IDM_EDIT_UNDO), !c.bKept);
        if (c.bKept) {
            Undo();
            EXPECT_EQ(EditText(), L"");
        }
    }
}

} // namespace
