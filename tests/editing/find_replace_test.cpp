// Find, Find Next, Replace and Replace All through the real Find and Replace
// dialogs on the editor's main window: hits, directions, the range rules, the
// not-found notice, the dialogs' initial state and switching between them,
// the fields' length and the initial text's last character, Replace All at
// once against the hit-by-hit loop, in the editor with word wrap off and on,
// and when memory runs short. The search state lives
// for the whole run of the program: ctest runs each case in a process of its
// own.
#include <windows.h>

#include <dlgs.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base.h"
#include "dialog_driver.h"
#include "editing/editing.h"
#include "main_window_fixture.h"
#include "resource.h"

namespace {

using fixture::MainWindowTest;

void WriteSlot(void **ppfnSlot, void *pfn)
{
    DWORD dwOld;
    if (VirtualProtect(ppfnSlot, sizeof(void *), PAGE_READWRITE, &dwOld)) {
        *ppfnSlot = pfn;
        VirtualProtect(ppfnSlot, sizeof(void *), dwOld, &dwOld);
    }
}

// The import slot of hModule that holds pszName (from kernelbase or
// kernel32), set to pfnHook, the function it held in *ppfnReal; null when
// there is none.
void **HookImport(HMODULE hModule, const char *pszName, void *pfnHook, void **ppfnReal)
{
    void *rgpfnReal[2] = {};
    const wchar_t *rgpszExporters[] = {L"kernelbase.dll", L"kernel32.dll"};
    for (int i = 0; i < 2; ++i) {
        HMODULE h = GetModuleHandleW(rgpszExporters[i]);
        rgpfnReal[i] = h ? (void *)GetProcAddress(h, pszName) : nullptr;
    }
    if (!hModule)
        return nullptr;
    BYTE *pBase = (BYTE *)hModule;
    const IMAGE_NT_HEADERS *pNt = (const IMAGE_NT_HEADERS *)(pBase + ((const IMAGE_DOS_HEADER *)pBase)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return nullptr;
    for (const IMAGE_IMPORT_DESCRIPTOR *pDesc = (const IMAGE_IMPORT_DESCRIPTOR *)(pBase + dir.VirtualAddress);
         pDesc->Name; ++pDesc) {
        for (void **ppfn = (void **)(pBase + pDesc->FirstThunk); *ppfn; ++ppfn) {
            if (*ppfn == rgpfnReal[0] || *ppfn == rgpfnReal[1]) {
                *ppfnReal = *ppfn;
                WriteSlot(ppfn, pfnHook);
                return *ppfn == pfnHook ? ppfn : nullptr;
            }
        }
    }
    return nullptr;
}

// The edit control's module (user32, or comctl32 of version 6 under the
// manifest) calls LocalReAlloc through its import table; while a
// LocalGrowthFailure lives, every call there that would make the control's
// text buffer larger than it is fails, as when memory has run out. (Other
// blocks of the module, those of a message box's controls, still grow.)
class LocalGrowthFailure {
public:
    LocalGrowthFailure()
    {
        s_hText = (HLOCAL)SendMessageW(g_state.hwndEdit, EM_GETHANDLE, 0, 0);
        s_nFailures = 0;
        m_ppfnSlot = HookImport(EditModule(), "LocalReAlloc", (void *)FailingLocalReAlloc, (void **)&s_pfnReal);
    }
    ~LocalGrowthFailure()
    {
        if (m_ppfnSlot)
            WriteSlot(m_ppfnSlot, (void *)s_pfnReal);
    }
    LocalGrowthFailure(const LocalGrowthFailure &) = delete;
    LocalGrowthFailure &operator=(const LocalGrowthFailure &) = delete;

    bool Ok() const { return m_ppfnSlot != nullptr; }
    static LONG Failures() { return s_nFailures; }

private:
    typedef HLOCAL(WINAPI *LocalReAllocProc)(HLOCAL, SIZE_T, UINT);

    // The module of the control's own window procedure (the one the editor's
    // subclass passes messages on to).
    static HMODULE EditModule()
    {
        HMODULE hModule = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           (LPCWSTR)(void *)g_state.pfnEditProc, &hModule);
        return hModule;
    }

    static HLOCAL WINAPI FailingLocalReAlloc(HLOCAL hMem, SIZE_T cbBytes, UINT uFlags)
    {
        if (hMem && hMem == s_hText && !(uFlags & LMEM_MODIFY) && cbBytes > LocalSize(hMem)) {
            InterlockedIncrement(&s_nFailures);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return s_pfnReal(hMem, cbBytes, uFlags);
    }

    void **m_ppfnSlot = nullptr;
    static LocalReAllocProc s_pfnReal;
    static LONG s_nFailures;
    static HLOCAL s_hText;
};
HLOCAL LocalGrowthFailure::s_hText = nullptr;
LocalGrowthFailure::LocalReAllocProc LocalGrowthFailure::s_pfnReal = nullptr;
LONG LocalGrowthFailure::s_nFailures = 0;

// While one lives, every moveable block the editor's own code (linked into
// this program) asks LocalAlloc for fails, as when memory has run out: the
// block a new text is built in for the edit control.
class NewBlockFailure {
public:
    NewBlockFailure()
    {
        s_nFailures = 0;
        m_ppfnSlot =
            HookImport(GetModuleHandleW(nullptr), "LocalAlloc", (void *)FailingLocalAlloc, (void **)&s_pfnReal);
    }
    ~NewBlockFailure()
    {
        if (m_ppfnSlot)
            WriteSlot(m_ppfnSlot, (void *)s_pfnReal);
    }
    NewBlockFailure(const NewBlockFailure &) = delete;
    NewBlockFailure &operator=(const NewBlockFailure &) = delete;

    bool Ok() const { return m_ppfnSlot != nullptr; }
    static LONG Failures() { return s_nFailures; }

private:
    typedef HLOCAL(WINAPI *LocalAllocProc)(UINT, SIZE_T);

    static HLOCAL WINAPI FailingLocalAlloc(UINT uFlags, SIZE_T cbBytes)
    {
        if (uFlags & LMEM_MOVEABLE) {
            InterlockedIncrement(&s_nFailures);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return s_pfnReal(uFlags, cbBytes);
    }

    void **m_ppfnSlot = nullptr;
    static LocalAllocProc s_pfnReal;
    static LONG s_nFailures;
};
NewBlockFailure::LocalAllocProc NewBlockFailure::s_pfnReal = nullptr;
LONG NewBlockFailure::s_nFailures = 0;

struct Sel {
    DWORD nStart, nEnd;
    bool operator==(const Sel &o) const { return nStart == o.nStart && nEnd == o.nEnd; }
};

std::ostream &operator<<(std::ostream &os, const Sel &s)
{
    return os << s.nStart << "-" << s.nEnd;
}

class FindReplaceTest : public MainWindowTest {
protected:
    HWND Dialog() const { return g_state.hwndFindReplace; }

    HWND Open(int nKind)
    {
        Command(nKind ? IDM_SEARCH_FIND : IDM_SEARCH_REPLACE);
        return Dialog();
    }

    void Click(int nId)
    {
        HWND hwnd = Dialog();
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)GetDlgItem(hwnd, nId));
        Pump();
    }

    void SetField(int nId, const wchar_t *lpszText)
    {
        SetDlgItemTextW(Dialog(), nId, lpszText);
        Pump();
    }

    void SetChecked(int nId, bool bChecked)
    {
        SendDlgItemMessageW(Dialog(), nId, BM_SETCHECK, bChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    bool Checked(int nId) const { return SendDlgItemMessageW(Dialog(), nId, BM_GETCHECK, 0, 0) == BST_CHECKED; }

    void Up()
    {
        SetChecked(rad1, true);
        SetChecked(rad2, false);
    }

    Sel Selection() const
    {
        Sel s = {0, 0};
        GetSelection(&s.nStart, &s.nEnd);
        return s;
    }

    // Runs the action with every notice of the caption answered by OK;
    // returns the notices that came.
    std::vector<driver::DialogInfo> Notices(const std::function<void()> &action,
                                            const wchar_t *lpszCaption = L"Vorkam")
    {
        driver::DialogAnswerer answerer;
        for (int i = 0; i < 3; ++i)
            answerer.Press(lpszCaption, IDOK);
        answerer.Start();
        action();
        return answerer.Stop();
    }

    // One search from the dialog (Find Next) or by F3; the notices it raised.
    size_t FindFromDialog() { return Notices([this] { Click(IDOK); }).size(); }
    size_t PressF3() { return Notices([this] { PressKey(VK_F3); }).size(); }
};

// The dialog was opened with a text (so Find Next is enabled) and closed
// without a search: F3 asks for the text instead of searching nothing.
// First in the file: it needs the search state of a fresh process.
TEST_F(FindReplaceTest, FindNextBeforeAnySearchOpensTheFindDialog)
{
    SetEditText(L"abc abc");
    Select(0, 3);
    Open(0);
    Click(IDCANCEL);
    ASSERT_EQ(Dialog(), nullptr);
    ASSERT_FALSE(IsGrayed(IDM_SEARCH_FINDNEXT));
    Select(0, 0);
    EXPECT_EQ(PressF3(), 0u);
    EXPECT_EQ(Selection(), (Sel{0, 0}));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_NE(GetDlgItem(Dialog(), rad1), nullptr) << "a Find dialog";
}

TEST_F(FindReplaceTest, DownOverOverlappingHitsThenNotFoundOnceWithoutWrapping)
{
    SetEditText(L"aaaa");
    Select(0, 0);
    Open(1);
    SetField(edt1, L"aa");
    EXPECT_EQ(FindFromDialog(), 0u);
    EXPECT_EQ(Selection(), (Sel{0, 2}));
    EXPECT_EQ(PressF3(), 0u);
    EXPECT_EQ(Selection(), (Sel{1, 3}));
    EXPECT_EQ(PressF3(), 0u);
    EXPECT_EQ(Selection(), (Sel{2, 4}));
    std::vector<driver::DialogInfo> seen = Notices([this] { PressKey(VK_F3); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Cannot find \"aa\"");
    EXPECT_EQ(seen[0].hwndOwner, Main());
    EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_ASTERISK);
    EXPECT_EQ(Selection(), (Sel{2, 4})) << "the selection stays; no wrap-around";
}

TEST_F(FindReplaceTest, UpFromTheStartIsNotFoundAtOnceAndFromTheEndWalksBackToTheFirst)
{
    SetEditText(L"ab ab ab");
    Select(0, 0);
    Open(1);
    SetField(edt1, L"ab");
    Up();
    EXPECT_EQ(FindFromDialog(), 1u);
    EXPECT_EQ(Selection(), (Sel{0, 0}));

    Select(8, 8);
    const Sel rgExpected[] = {{6, 8}, {3, 5}, {0, 2}};
    for (const Sel &expected : rgExpected) {
        EXPECT_EQ(FindFromDialog(), 0u);
        EXPECT_EQ(Selection(), expected);
    }
    EXPECT_EQ(PressF3(), 1u) << "F3 keeps the direction Up";
    EXPECT_EQ(Selection(), (Sel{0, 2}));
}

TEST_F(FindReplaceTest, CaseAndCyrillicCaseAndATextFollowedByAnotherScript)
{
    const struct {
        const wchar_t *lpszText;
        const wchar_t *lpszFind;
        bool bMatchCase;
        int nStart; // -1: not found
    } cases[] = {
        {L"xx abc", L"ABC", false, 3},
        {L"xx abc", L"ABC", true, -1},
        {L"xx Жук", L"жУК", false, 3},
        {L"xx Жук", L"жук", true, -1},
        {L"ABC abc", L"abc", true, 4},
        {L"abcд", L"abc", true, 0},
    };
    Open(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.lpszText) + L" / " + c.lpszFind));
        SetEditText(c.lpszText);
        Select(0, 0);
        SetField(edt1, c.lpszFind);
        SetChecked(chx2, c.bMatchCase);
        EXPECT_EQ(FindFromDialog(), c.nStart < 0 ? 1u : 0u);
        if (c.nStart >= 0) {
            EXPECT_EQ(Selection(), (Sel{(DWORD)c.nStart, (DWORD)(c.nStart + wcslen(c.lpszFind))}));
        }
    }
}

TEST_F(FindReplaceTest, A127CharacterTextIsFoundTwiceByFindNext)
{
    std::wstring find;
    for (int i = 0; i < 127; ++i)
        find += (wchar_t)(L'a' + i % 26);
    SetEditText(find + L" " + find);
    Select(0, 127);
    Open(1);
    EXPECT_EQ(fixture::WindowText(GetDlgItem(Dialog(), edt1)), find) << "the selection's first line";
    Select(0, 0);
    EXPECT_EQ(FindFromDialog(), 0u);
    EXPECT_EQ(Selection(), (Sel{0, 127}));
    EXPECT_EQ(PressF3(), 0u);
    EXPECT_EQ(Selection(), (Sel{128, 255}));
}

TEST_F(FindReplaceTest, NewDialogsTickMatchCaseAndDownAndSwitchingKindsReplacesTheDialog)
{
    SetEditText(L"first line\r\nsecond");
    Select(0, 5);
    HWND hwndFind = Open(1);
    ASSERT_NE(hwndFind, nullptr);
    EXPECT_TRUE(IsWindowVisible(hwndFind));
    EXPECT_TRUE(Checked(chx2));
    EXPECT_TRUE(Checked(rad2));
    EXPECT_FALSE(Checked(rad1));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwndFind, chx1))) << "no whole-word box";
    EXPECT_EQ(fixture::WindowText(GetDlgItem(hwndFind, edt1)), L"first");

    // The user's choices stay while the same kind is asked for again.
    SetChecked(chx2, false);
    Up();
    SetField(edt1, L"typed");
    EXPECT_EQ(Open(1), hwndFind);
    EXPECT_EQ(fixture::WindowText(GetDlgItem(hwndFind, edt1)), L"typed");
    EXPECT_FALSE(Checked(chx2));

    // Replace while Find is open: Find goes, Replace comes, ticked anew,
    // with the first line of a selection spanning two lines.
    Select(6, 15);
    HWND hwndReplace = Open(0);
    ASSERT_NE(hwndReplace, nullptr);
    EXPECT_FALSE(IsWindow(hwndFind));
    EXPECT_NE(GetDlgItem(hwndReplace, psh2), nullptr) << "a Replace dialog";
    EXPECT_TRUE(Checked(chx2));
    EXPECT_EQ(fixture::WindowText(GetDlgItem(hwndReplace, edt1)), L"line");

    // And back: with an empty selection the last search text.
    SetField(edt1, L"second");
    Click(psh1); // a Replace that only selects the occurrence
    Select(0, 0);
    hwndFind = Open(1);
    EXPECT_FALSE(IsWindow(hwndReplace));
    EXPECT_EQ(driver::ThreadWindows().size(), 2u) << "the main window and one dialog";
    EXPECT_EQ(fixture::WindowText(GetDlgItem(hwndFind, edt1)), L"second");
    EXPECT_TRUE(Checked(rad2));

    // Closing the dialog clears the handle the message loop routes by.
    Click(IDCANCEL);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(IsWindow(hwndFind));
}

TEST_F(FindReplaceTest, ReplaceOnASelectionThatIsNotAHitOnlySelectsTheNextOne)
{
    SetEditText(L"one two one two");
    Select(0, 3);
    Open(0);
    SetField(edt1, L"two");
    SetField(edt2, L"2");
    Click(psh1);
    EXPECT_EQ(EditText(), L"one two one two");
    EXPECT_EQ(Selection(), (Sel{4, 7}));
    Click(psh1);
    EXPECT_EQ(EditText(), L"one 2 one two");
    EXPECT_EQ(Selection(), (Sel{10, 13})) << "the next occurrence is selected";
    EXPECT_TRUE(IsModified());
    // The last one: replaced, and the missing next one is not reported.
    EXPECT_EQ(Notices([this] { Click(psh1); }).size(), 0u);
    EXPECT_EQ(EditText(), L"one 2 one 2");
}

TEST_F(FindReplaceTest, ReplaceAllFromTheCaretDownAndNotFoundOnce)
{
    const struct {
        DWORD nCaret;
        const wchar_t *lpszExpected;
    } cases[] = {{0, L"aaaaaa"}, {1, L"aaaaa"}};
    Open(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nCaret);
        SetEditText(L"aaa");
        Select(c.nCaret, c.nCaret);
        SetModified(FALSE);
        SetField(edt1, L"a");
        SetField(edt2, L"aa");
        EXPECT_EQ(Notices([this] { Click(psh2); }).size(), 0u);
        EXPECT_EQ(EditText(), c.lpszExpected);
        DWORD nLength = (DWORD)wcslen(c.lpszExpected);
        EXPECT_EQ(Selection(), (Sel{nLength, nLength}));
        EXPECT_TRUE(IsModified());
        EXPECT_EQ(StatusText(0), L"Modified");
    }
    SetEditText(L"bbb");
    SetModified(FALSE);
    EXPECT_EQ(Notices([this] { Click(psh2); }).size(), 1u);
    EXPECT_EQ(EditText(), L"bbb");
    EXPECT_FALSE(IsModified());
}

TEST_F(FindReplaceTest, ReplaceAllIsOneUndoStepAndF3SearchesDownAfterIt)
{
    SetEditText(L"x cat cat x cat");
    Select(15, 15);
    Open(1);
    SetField(edt1, L"cat");
    Up();
    EXPECT_EQ(FindFromDialog(), 0u);
    EXPECT_EQ(Selection(), (Sel{12, 15}));
    Command(IDM_SEARCH_REPLACE);
    Select(0, 0);
    SetField(edt1, L"cat");
    SetField(edt2, L"dog");
    Click(psh2);
    EXPECT_EQ(EditText(), L"x dog dog x dog");
    EXPECT_EQ(Selection(), (Sel{15, 15}));

    Command(IDM_EDIT_UNDO);
    EXPECT_EQ(EditText(), L"x cat cat x cat") << "one Undo restores the text before Replace All";

    Select(0, 0);
    EXPECT_EQ(PressF3(), 0u);
    EXPECT_EQ(Selection(), (Sel{2, 5})) << "F3 searches down";
}

// The fields take no more than the program reads: typed, the search and
// replacement texts stop at 127 characters, and what Replace All searches
// for and inserts is what the fields show.
TEST_F(FindReplaceTest, TheFieldsTakeExactlyWhatTheProgramReads)
{
    const std::wstring prefix(127, L'a');
    SetEditText(L"<" + prefix + L">");
    Select(0, 0);
    Open(0);
    for (int nId : {edt1, edt2}) {
        HWND hwndField = GetDlgItem(Dialog(), nId);
        SetWindowTextW(hwndField, L"");
        for (int i = 0; i < 130; ++i)
            PostMessageW(hwndField, WM_CHAR, nId == edt1 ? L'a' : L'b', 1);
        Pump();
    }
    const std::wstring find = fixture::WindowText(GetDlgItem(Dialog(), edt1));
    const std::wstring replace = fixture::WindowText(GetDlgItem(Dialog(), edt2));
    EXPECT_EQ(find.size(), 127u);
    EXPECT_EQ(replace.size(), 127u);
    Click(psh2);
    EXPECT_EQ(EditText(), L"<" + replace + L">");
}

// A selection of 126 characters and an emoji (a surrogate pair) taken as
// the search text is cut before the pair, not between its halves, and
// Replace All then leaves the pair whole.
TEST_F(FindReplaceTest, AnInitialTextNeverEndsInHalfASurrogatePair)
{
    const std::wstring xs(126, L'x');
    const std::wstring emoji = L"\xD83D\xDE00";
    SetEditText(xs + emoji);
    Select(0, 128);
    Open(0);
    EXPECT_EQ(fixture::WindowText(GetDlgItem(Dialog(), edt1)), xs);
    SetField(edt2, L"y");
    Select(0, 0);
    Click(psh2);
    EXPECT_EQ(EditText(), L"y" + emoji);
}

// Replace All when memory runs short: the control cannot grow its buffer,
// or no block can be had for the new text, or both. Hits near both ends of
// the text, replaced by a longer or a shorter text. Replace All never asks
// the control to grow; a shorter replacement needs no new block either (it
// is made in the control's own); without a block for a longer one nothing
// changes, and the user is told once. So for Undo and Redo.
TEST_F(FindReplaceTest, ReplaceAllWhenMemoryRunsShort)
{
    std::wstring text(28000, L'x');
    text.replace(100, 3, L"cat");
    text.replace(27800, 3, L"cat");
    const std::wstring tiger(40, L't');
    const struct {
        bool bNoNewBlock;
        bool bControlCannotGrow;
        const wchar_t *lpszReplace;
        bool bReplaced;
    } cases[] = {
        {false, true, tiger.c_str(), true},
        {true, false, tiger.c_str(), false},
        {true, true, tiger.c_str(), false},
        {true, true, L"c", true},
    };
    Open(0);
    SetField(edt1, L"cat");
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.lpszReplace)) +
                     (c.bNoNewBlock ? " without a new block" : "") +
                     (c.bControlCannotGrow ? " and the control cannot grow" : ""));
        SetEditText(text);
        Select(0, 0);
        SetModified(FALSE);
        SetField(edt2, c.lpszReplace);
        std::vector<driver::DialogInfo> seen;
        {
            std::optional<NewBlockFailure> block;
            std::optional<LocalGrowthFailure> growth;
            if (c.bNoNewBlock) {
                block.emplace();
                ASSERT_TRUE(block->Ok()) << "no LocalAlloc import in this program";
            }
            if (c.bControlCannotGrow) {
                growth.emplace();
                ASSERT_TRUE(growth->Ok()) << "no LocalReAlloc import in the control's module";
            }
            seen = Notices([this] { Click(psh2); }, kErrorCaption);
            if (block) {
                EXPECT_EQ(NewBlockFailure::Failures() > 0, wcslen(c.lpszReplace) > 3) << "a new block asked for";
            }
            if (growth) {
                EXPECT_EQ(LocalGrowthFailure::Failures(), 0) << "the control was asked to grow";
            }
        }
        std::wstring expected = text;
        if (c.bReplaced) {
            expected.replace(27800, 3, c.lpszReplace);
            expected.replace(100, 3, c.lpszReplace);
        }
        ASSERT_TRUE(EditText() == expected) << EditText().size() << " characters";
        EXPECT_EQ(IsModified(), c.bReplaced);
        if (!c.bReplaced) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].text, L"Not enougth memory");
        } else {
            EXPECT_EQ(seen.size(), 0u);
            // Undo, then Redo, without a new block: where the text grows
            // back nothing changes and the user is told once; with the
            // block again, it goes through.
            const bool bUndoGrows = wcslen(c.lpszReplace) < 3;
            for (bool bUndo : {true, false}) {
                SCOPED_TRACE(bUndo ? "Undo" : "Redo");
                const WORD nCommand = bUndo ? IDM_EDIT_UNDO : IDM_EDIT_REDO;
                const bool bGrows = bUndo == bUndoGrows;
                {
                    NewBlockFailure block;
                    seen = Notices([this, nCommand] { Command(nCommand); }, kErrorCaption);
                }
                EXPECT_EQ(seen.size(), bGrows ? 1u : 0u);
                if (bGrows) {
                    ASSERT_TRUE(EditText() == (bUndo ? expected : text)) << "changed without memory";
                    Command(nCommand);
                }
                ASSERT_TRUE(EditText() == (bUndo ? text : expected));
            }
        }
        Command(IDM_EDIT_UNDO);
        ASSERT_TRUE(EditText() == text) << "Undo left " << EditText().size() << " characters";
    }
}

// Replace All at once gives what the hit-by-hit loop gives: text, selection
// modified state and view, over searches where hits overlap, the replacement
// contains the search text, the selection is or is not an occurrence, and
// the hits are many.
TEST_F(FindReplaceTest, ReplaceAllAtOnceEqualsTheStepwiseLoop)
{
    std::wstring many;
    for (int i = 0; i < 150; ++i)
        many += (i % 3) ? L"Alpha beta\r\n" : L"gamma ALPHA\r\n";
    const struct {
        std::wstring text;
        DWORD nStart, nEnd;
        const wchar_t *lpszFind;
        const wchar_t *lpszReplace;
        BOOL bMatchCase;
    } cases[] = {
        {L"aaaa", 0, 0, L"aa", L"b", TRUE},
        {L"aaaa", 1, 1, L"aa", L"aaa", TRUE},
        {L"abcabc", 3, 6, L"abc", L"x", TRUE},    // the selection is an occurrence
        {L"abcabc", 2, 4, L"abc", L"x", TRUE},    // it is not
        {L"ab AB aB", 0, 0, L"ab", L"", FALSE},
        {L"жук ЖУК", 0, 0, L"жук", L"жучок", FALSE},
        {L"a\r\nb\r\na", 0, 0, L"a", L"\r\n", TRUE},
        {many, 5, 5, L"alpha", L"omega", FALSE},
        {many, 0, 0, L"a", L"aa", TRUE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.lpszFind) + L" -> " + c.lpszReplace));
        std::wstring text[2];
        Sel sel[2];
        bool bModified[2];
        LRESULT nTopLine[2];
        for (int nWay = 0; nWay < 2; ++nWay) {
            SetEditText(c.text);
            SetModified(FALSE);
            Select(c.nStart, c.nEnd);
            Notices([&] { ReplaceAllText(c.lpszFind, c.lpszReplace, c.bMatchCase, nWay == 1); });
            Pump();
            text[nWay] = EditText();
            sel[nWay] = Selection();
            bModified[nWay] = IsModified();
            nTopLine[nWay] = SendMessageW(g_state.hwndEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
        }
        EXPECT_TRUE(text[0] == text[1]);
        EXPECT_EQ(sel[0], sel[1]);
        EXPECT_EQ(bModified[0], bModified[1]);
        EXPECT_EQ(nTopLine[0], nTopLine[1]) << "the view";
        EXPECT_NE(text[0], c.text);
    }
}

// Replace All from the Replace dialog, with word wrap off and on: the text,
// the caret after the last replacement and in view, the caret pane, the
// document modified; one Undo brings the text back and Redo the result;
// typed text goes into the new text and is undone on its own.
TEST_F(FindReplaceTest, ReplaceAllInTheEditorWithWordWrapOffAndOn)
{
    std::wstring text, expected;
    for (int i = 0; i < 300; ++i) {
        const std::wstring head = L"line " + std::to_wstring(i) + L": a ";
        const std::wstring tail = L" sat " + std::wstring((size_t)(i % 7) * 40, L'-') + L" ";
        text += head + L"cat" + tail + L"cat\r\n";
        expected += head + L"tiger" + tail + L"tiger\r\n";
    }
    const DWORD nLast = (DWORD)(expected.size() - 2); // after the last "tiger"
    Open(0);
    for (bool bWrap : {false, true}) {
        SCOPED_TRACE(bWrap ? "word wrap" : "no word wrap");
        if ((g_state.bWordWrap != FALSE) != bWrap)
            Command(IDM_VIEW_WORDWRAP);
        ASSERT_EQ(g_state.bWordWrap != FALSE, bWrap);
        HWND hwndEdit = g_state.hwndEdit;
        SetEditText(text);
        Select(0, 0);
        SetModified(FALSE);
        SetField(edt1, L"cat");
        SetField(edt2, L"tiger");
        EXPECT_EQ(Notices([this] { Click(psh2); }).size(), 0u);
        ASSERT_TRUE(EditText() == expected);
        EXPECT_EQ(Selection(), (Sel{nLast, nLast}));
        EXPECT_TRUE(IsModified());
        EXPECT_EQ(StatusText(0), L"Modified");
        RECT rc;
        GetClientRect(hwndEdit, &rc);
        LRESULT nPos = SendMessageW(hwndEdit, EM_POSFROMCHAR, nLast, 0);
        POINT pt = {(short)LOWORD(nPos), (short)HIWORD(nPos)};
        EXPECT_TRUE(nPos != -1 && PtInRect(&rc, pt)) << "the caret is out of view at " << pt.x << "," << pt.y;
        const std::wstring caretPane = StatusText(1);
        Select(0, 0);
        Select(nLast, nLast);
        EXPECT_EQ(caretPane, StatusText(1)) << "the caret pane after Replace All";

        Command(IDM_EDIT_UNDO);
        ASSERT_TRUE(EditText() == text) << "one Undo";
        Command(IDM_EDIT_REDO);
        ASSERT_TRUE(EditText() == expected) << "Redo";
        EXPECT_EQ(Selection(), (Sel{nLast, nLast})) << "the caret after the replaced text";

        Select(nLast, nLast);
        TypeText(L"!");
        std::wstring typed = expected;
        typed.insert(nLast, L"!");
        EXPECT_TRUE(EditText() == typed);
        Command(IDM_EDIT_UNDO);
        EXPECT_TRUE(EditText() == expected) << "the typing is a step of its own";
        Command(IDM_EDIT_UNDO);
        EXPECT_TRUE(EditText() == text);
    }
}

// Wrap around, from the dialog: a table of (direction, wrap, caret, text)
// against the selection, the status bar and the not-found box.
TEST_F(FindReplaceTest, WrapAroundGoesOnFromTheOtherEndAndSaysSo)
{
    const wchar_t kPassed[] = L"Search passed the end of the text";
    const struct {
        bool bDown;
        bool bWrap;
        const wchar_t *lpszText;
        Sel caret;  // the selection before the search
        Sel expected;
        bool bPassed;  // the status bar says the search passed the end
        size_t nNotices;
    } cases[] = {
        // "ab ab ab": the hits at 0, 3 and 6.
        {true, false, L"ab ab ab", {7, 7}, {7, 7}, false, 1},
        {true, true, L"ab ab ab", {7, 7}, {0, 2}, true, 0},
        {true, true, L"ab ab ab", {6, 8}, {0, 2}, true, 0},
        {true, true, L"ab ab ab", {2, 2}, {3, 5}, false, 0},
        {false, false, L"ab ab ab", {0, 0}, {0, 0}, false, 1},
        {false, true, L"ab ab ab", {0, 0}, {6, 8}, true, 0},
        {false, true, L"ab ab ab", {0, 2}, {6, 8}, true, 0},
        {false, true, L"ab ab ab", {4, 4}, {3, 5}, false, 0},
        // One hit, selected: found again, past the end.
        {true, true, L"x ab x", {2, 4}, {2, 4}, true, 0},
        {false, true, L"x ab x", {2, 4}, {2, 4}, true, 0},
        // Nowhere: the box, and the selection stays.
        {true, true, L"xyz xyz", {1, 2}, {1, 2}, false, 1},
        {false, true, L"xyz xyz", {5, 5}, {5, 5}, false, 1},
        // A text shorter than the search text.
        {false, true, L"a", {1, 1}, {1, 1}, false, 1},
    };
    Open(1);
    SetField(edt1, L"ab");
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.lpszText)) + (c.bDown ? " down" : " up") +
                     (c.bWrap ? " wrap" : "") + " from " + ::testing::PrintToString(c.caret));
        SetEditText(c.lpszText);
        Select(c.caret.nStart, c.caret.nEnd);
        SetStatusText(L"");
        SetChecked(IDC_FIND_WRAP, c.bWrap);
        SetChecked(rad1, !c.bDown);
        SetChecked(rad2, c.bDown);
        EXPECT_EQ(FindFromDialog(), c.nNotices);
        EXPECT_EQ(Selection(), c.expected);
        EXPECT_EQ(StatusText(0), c.bPassed ? kPassed : L"");
        EXPECT_EQ(EditText(), c.lpszText);
    }
}

// Shift+F3 searches up for the last search text and leaves the direction
// of F3 as it was; before any search (a dialog opened with a text and
// closed) it opens the Find dialog. Both take Wrap around as the dialog
// left it.
TEST_F(FindReplaceTest, FindPreviousSearchesUpAndF3KeepsItsDirection)
{
    SetEditText(L"ab ab ab");
    EXPECT_TRUE(IsGrayed(IDM_SEARCH_FINDPREV));
    Select(0, 2);
    Open(0);
    Click(IDCANCEL);
    ASSERT_FALSE(IsGrayed(IDM_SEARCH_FINDPREV));
    Select(0, 0);
    EXPECT_EQ(Notices([this] { PressKey(VK_F3, false, true); }).size(), 0u);
    EXPECT_EQ(Selection(), (Sel{0, 0}));
    ASSERT_NE(Dialog(), nullptr) << "Shift+F3 before any search opens Find";
    EXPECT_NE(GetDlgItem(Dialog(), rad1), nullptr);
    SetField(edt1, L"ab");
    EXPECT_EQ(FindFromDialog(), 0u);
    EXPECT_EQ(Selection(), (Sel{0, 2}));
    Click(IDCANCEL);
    EXPECT_FALSE(IsGrayed(IDM_SEARCH_FINDPREV));

    Select(8, 8);
    const auto PressShiftF3 = [this] { return Notices([this] { PressKey(VK_F3, false, true); }).size(); };
    EXPECT_EQ(PressShiftF3(), 0u);
    EXPECT_EQ(Selection(), (Sel{6, 8}));
    EXPECT_EQ(PressShiftF3(), 0u);
    EXPECT_EQ(Selection(), (Sel{3, 5}));
    EXPECT_EQ(PressF3(), 0u);
    EXPECT_EQ(Selection(), (Sel{6, 8})) << "F3 still searches down";

    Select(0, 2);
    EXPECT_EQ(PressShiftF3(), 1u) << "no wrap: nothing above the first";
    EXPECT_EQ(Selection(), (Sel{0, 2}));

    Open(1);
    SetChecked(IDC_FIND_WRAP, true);
    Click(IDCANCEL);
    EXPECT_EQ(PressShiftF3(), 0u);
    EXPECT_EQ(Selection(), (Sel{6, 8})) << "wrapped to the end";
    EXPECT_EQ(StatusText(0), L"Search passed the end of the text");
    EXPECT_EQ(PressF3(), 0u);
    EXPECT_EQ(Selection(), (Sel{0, 2})) << "F3 wraps too";
}

// Off at a first start; the choice is kept in the settings and comes back
// in the next run, in both dialogs.
TEST_F(FindReplaceTest, WrapAroundIsOffAtFirstAndKeptInTheSettings)
{
    SetEditText(L"ab ab");
    for (int nKind : {1, 0}) {
        SCOPED_TRACE(nKind);
        ASSERT_NE(Open(nKind), nullptr);
        HWND hwndWrap = GetDlgItem(Dialog(), IDC_FIND_WRAP);
        ASSERT_NE(hwndWrap, nullptr);
        EXPECT_TRUE(IsWindowVisible(hwndWrap));
        EXPECT_EQ(fixture::WindowText(hwndWrap), L"Wrap ar&ound");
        EXPECT_FALSE(Checked(IDC_FIND_WRAP)) << "off at a first start";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(Dialog(), chx1)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(Dialog(), chx2)));
        // Alt and a letter reach one control: the box takes no letter of
        // the buttons' (Replace All is Alt+A).
        std::wstring letters;
        for (HWND hwnd = GetWindow(Dialog(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
            std::wstring text = fixture::WindowText(hwnd);
            size_t i = text.find(L'&');
            if (!IsWindowVisible(hwnd) || i == std::wstring::npos || i + 1 >= text.size())
                continue;
            wchar_t ch = (wchar_t)(UINT_PTR)CharLowerW((LPWSTR)(UINT_PTR)text[i + 1]);
            EXPECT_EQ(letters.find(ch), std::wstring::npos) << "Alt+" << (char)ch << " twice";
            letters += ch;
        }
        Click(IDCANCEL);
    }
    EXPECT_FALSE(fixture::SettingExists(L"WrapAround"));

    Open(0);
    SetChecked(IDC_FIND_WRAP, true);
    Click(IDCANCEL);
    DWORD dwValue = 0;
    EXPECT_TRUE(fixture::ReadSettingDword(L"WrapAround", &dwValue));
    EXPECT_EQ(dwValue, 1u);

    RestartEditor();
    for (int nKind : {1, 0}) {
        SCOPED_TRACE(nKind);
        Open(nKind);
        EXPECT_TRUE(Checked(IDC_FIND_WRAP)) << "as the last run left it";
    }
    SetChecked(IDC_FIND_WRAP, false);
    Click(IDCANCEL);
    EXPECT_TRUE(fixture::ReadSettingDword(L"WrapAround", &dwValue));
    EXPECT_EQ(dwValue, 0u);
}

// With Wrap around, Replace All replaces in the whole text, as one Undo
// step; without, from the selection down.
TEST_F(FindReplaceTest, ReplaceAllWithWrapAroundReplacesTheWholeText)
{
    const struct {
        bool bWrap;
        DWORD nCaret;
        const wchar_t *lpszExpected;
    } cases[] = {
        {false, 3, L"a b x b x"},
        {true, 3, L"x b x b x"},
        {true, 9, L"x b x b x"},
        {true, 0, L"x b x b x"},
    };
    Open(0);
    SetField(edt1, L"a");
    SetField(edt2, L"x");
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.nCaret) + (c.bWrap ? " wrap" : ""));
        SetEditText(L"a b a b a");
        Select(c.nCaret, c.nCaret);
        SendMessageW(g_state.hwndEdit, EM_EMPTYUNDOBUFFER, 0, 0);
        SetChecked(IDC_FIND_WRAP, c.bWrap);
        EXPECT_EQ(Notices([this] { Click(psh2); }).size(), 0u);
        EXPECT_EQ(EditText(), c.lpszExpected);
        SendMessageW(g_state.hwndEdit, EM_UNDO, 0, 0);
        EXPECT_EQ(EditText(), L"a b a b a") << "one Undo step";
    }
    SetEditText(L"b b");
    Select(1, 1);
    EXPECT_EQ(Notices([this] { Click(psh2); }).size(), 1u);
    EXPECT_EQ(Selection(), (Sel{1, 1})) << "nothing to replace: the selection stays";
}

} // namespace
