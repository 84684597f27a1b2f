// Keys pressed while the Find dialog has the keyboard focus go to the
// dialog (the message loop hands them to IsDialogMessageW first), not to the
// editor's accelerators: Enter searches, F3 does nothing, Tab moves within
// the dialog, Esc closes it. A dialog brought back to the front by Find... or
// Replace... has its search text selected in the focused field, so typing
// replaces it.
#include <windows.h>

#include <dlgs.h>

#include <gtest/gtest.h>

#include "base/base.h"
#include "editing/editing.h"
#include "main_window_fixture.h"
#include "resource.h"

namespace {

using fixture::MainWindowTest;

class FindKeysTest : public MainWindowTest {
protected:
    // A key posted to the focused window, dispatched as the editor's loop
    // does it.
    void PressFocusedKey(WORD vk)
    {
        HWND hwndFocus = GetFocus();
        ASSERT_NE(hwndFocus, nullptr);
        PressKeyIn(hwndFocus, vk);
    }

    void TypeFocused(const wchar_t *lpszText)
    {
        for (const wchar_t *p = lpszText; *p; ++p)
            PostMessageW(GetFocus(), WM_CHAR, *p, 1);
        Pump();
    }

    // The field has the focus and its whole text (nLength characters) is
    // selected.
    void ExpectFieldFocusedAndSelected(HWND hwndField, DWORD nLength, const char *pszWhich)
    {
        EXPECT_EQ(GetFocus(), hwndField) << pszWhich;
        DWORD nStart = 1, nEnd = 0;
        SendMessageW(hwndField, EM_GETSEL, (WPARAM)&nStart, (LPARAM)&nEnd);
        EXPECT_EQ(nStart, 0u) << pszWhich;
        EXPECT_EQ(nEnd, nLength) << pszWhich;
    }

    void FocusField(HWND hDlg)
    {
        SetActiveWindow(hDlg);
        SetFocus(GetDlgItem(hDlg, edt1));
        Pump();
        ASSERT_EQ(GetFocus(), GetDlgItem(hDlg, edt1));
    }
};

TEST_F(FindKeysTest, EnterF3TabAndEscGoToTheDialog)
{
    SetEditText(L"one two one two");
    Select(0, 0);
    Command(IDM_SEARCH_FIND);
    HWND hDlg = g_state.hwndFindReplace;
    ASSERT_NE(hDlg, nullptr);
    SetDlgItemTextW(hDlg, edt1, L"two");
    FocusField(hDlg);

    PressFocusedKey(VK_RETURN);
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    EXPECT_EQ(nStart, 4u) << "Enter is the dialog's Find Next";
    EXPECT_EQ(nEnd, 7u);

    FocusField(hDlg);
    PressFocusedKey(VK_F3);
    GetSelection(&nStart, &nEnd);
    EXPECT_EQ(nStart, 4u) << "F3 in the dialog is not Find Next";
    EXPECT_EQ(nEnd, 7u);

    PressFocusedKey(VK_TAB);
    HWND hwndFocus = GetFocus();
    EXPECT_NE(hwndFocus, GetDlgItem(hDlg, edt1));
    EXPECT_EQ(GetAncestor(hwndFocus, GA_ROOT), hDlg) << "Tab moves within the dialog";
    EXPECT_EQ(EditText(), L"one two one two");

    PressFocusedKey(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(hDlg)) << "Esc closes the dialog";
    EXPECT_EQ(g_state.hwndFindReplace, nullptr);
    EXPECT_EQ(EditText(), L"one two one two");
}

// Each Enter is the dialog's Find Next: the hits are stepped through and
// none is typed over. F3 from the text leaves the focus in the text.
TEST_F(FindKeysTest, EnterPressedAgainFindsTheNextHitAndKeepsTheText)
{
    SetEditText(L"aaaa");
    Select(0, 0);
    SetFocus(g_state.hwndEdit);
    PressKey('F', true);
    HWND hDlg = g_state.hwndFindReplace;
    ASSERT_NE(hDlg, nullptr);
    HWND hwndField = GetDlgItem(hDlg, edt1);
    ASSERT_EQ(GetFocus(), hwndField);
    TypeFocused(L"aa");

    PressFocusedKey(VK_RETURN);
    DWORD nStart, nEnd;
    GetSelection(&nStart, &nEnd);
    EXPECT_EQ(nStart, 0u);
    EXPECT_EQ(nEnd, 2u);
    EXPECT_EQ(GetAncestor(GetFocus(), GA_ROOT), hDlg) << "the focus stays in the dialog";

    PressFocusedKey(VK_RETURN);
    EXPECT_EQ(EditText(), L"aaaa") << "the second Enter searched, it typed nothing";
    GetSelection(&nStart, &nEnd);
    EXPECT_EQ(nStart, 1u);
    EXPECT_EQ(nEnd, 3u);
    EXPECT_EQ(GetAncestor(GetFocus(), GA_ROOT), hDlg);

    PressFocusedKey(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(hDlg));
    EXPECT_EQ(GetFocus(), g_state.hwndEdit) << "closing the dialog gives the focus to the text";

    PressKey(VK_F3);
    GetSelection(&nStart, &nEnd);
    EXPECT_EQ(nStart, 2u) << "F3 from the text";
    EXPECT_EQ(nEnd, 4u);
    EXPECT_EQ(GetFocus(), g_state.hwndEdit);
    EXPECT_EQ(EditText(), L"aaaa");
}

TEST_F(FindKeysTest, NewAndBroughtBackDialogsSelectTheirTextSoTypingReplacesIt)
{
    SetEditText(L"abc hello");
    for (WORD nCommand : {IDM_SEARCH_FIND, IDM_SEARCH_REPLACE}) {
        SCOPED_TRACE(nCommand);
        // New: its initial text is the selection.
        Select(0, 3);
        Command(nCommand);
        HWND hDlg = g_state.hwndFindReplace;
        ASSERT_NE(hDlg, nullptr);
        HWND hwndField = GetDlgItem(hDlg, edt1);
        ASSERT_EQ(fixture::WindowText(hwndField), L"abc");
        ExpectFieldFocusedAndSelected(hwndField, 3, "a new dialog");
        TypeFocused(L"hi");
        EXPECT_EQ(fixture::WindowText(hwndField), L"hi");
        SetWindowTextW(hwndField, L"abc");
        // Back to the document, the field's caret at its start, then the
        // same command again.
        SendMessageW(hwndField, EM_SETSEL, 0, 0);
        SetActiveWindow(Main());
        SetFocus(g_state.hwndEdit);
        Pump();
        ASSERT_EQ(GetFocus(), g_state.hwndEdit);
        Command(nCommand);
        ASSERT_EQ(g_state.hwndFindReplace, hDlg);
        ExpectFieldFocusedAndSelected(hwndField, 3, "brought back");
        TypeFocused(L"hello");
        EXPECT_EQ(fixture::WindowText(hwndField), L"hello");
    }
}

} // namespace
