// The undo history against a simple model of it: seeded random sequences of
// real inputs (typed characters, Enter, Tab, Backspace, Delete, the word
// keys, Cut, Paste, Delete, caret moves and selections, Time/Date, Replace,
// Replace All, Undo and Redo) sent as messages to the real main window and
// edit control. After every operation the text and the number of steps to
// undo and to redo equal the model's; at the end Undo down to the bottom
// gives the starting text exactly and Redo up to the top the final one.
//
// The model keeps the text, a stack of whole texts for Undo and one for
// Redo, and the grouping rules of a run (typing, Backspace, Delete) written
// out plainly. It reads the selection from the control before each
// operation, as the user sees it.
#include <windows.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base.h"
#include "editing/editing.h"
#include "history/history.h"
#include "find_replace_report.h"
#include "main_window_fixture.h"
#include "resource.h"

namespace {

using fixture::MainWindowTest;

void PutClipboardText(const std::wstring &text)
{
    ASSERT_TRUE(fixture::PutClipboardText(text));
}

// ------------------------------------------------------------ the model --

bool IsBreakChar(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

bool IsWordChar(wchar_t c)
{
    return (c >= 0xD800 && c <= 0xDFFF) || c == L'_' || IsCharAlphaNumericW(c);
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == 0x00A0 || c == 0x3000;
}

bool IsHigh(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLow(wchar_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// A run is broken between p and x at a line break and at the first blank
// or punctuation after a letter; never inside a surrogate pair.
bool Breaks(wchar_t p, wchar_t x)
{
    if (IsHigh(p) && IsLow(x))
        return false;
    return IsBreakChar(x) || (IsWordChar(p) && !IsWordChar(x));
}

// 0 blank, 1 word, 2 other, 3 line break: the classes the word keys step over.
int ClassOf(wchar_t c)
{
    if (IsBreakChar(c))
        return 3;
    if (IsBlank(c))
        return 0;
    return IsWordChar(c) ? 1 : 2;
}

enum Run { RUN_NONE, RUN_TYPE, RUN_BACK, RUN_DEL };

struct Model {
    std::wstring text;
    std::vector<std::wstring> undo;
    std::vector<std::wstring> redo;
    Run run = RUN_NONE;
    size_t runPos = 0;     // typing: the caret after the run; Backspace, Delete: where the run deletes
    wchar_t runChar = 0;   // Backspace: first character the run removed; Delete: last one

    bool InsidePair(size_t i) const
    {
        if (i == 0 || i >= text.size())
            return false;
        return (text[i - 1] == L'\r' && text[i] == L'\n') || (IsHigh(text[i - 1]) && IsLow(text[i]));
    }
    // The selection as the editor widens it: no pair is split.
    void Widen(size_t *s, size_t *e) const
    {
        if (*s == *e) {
            if (InsidePair(*s))
                *s = *e = *s + 1;
            return;
        }
        if (InsidePair(*s))
            --*s;
        if (InsidePair(*e))
            ++*e;
    }
    void NewStep(Run kind)
    {
        undo.push_back(text);
        redo.clear();
        run = kind;
    }
    void Replace(size_t s, size_t e, const std::wstring &with, Run kind = RUN_NONE)
    {
        if (s == e && with.empty())
            return;
        NewStep(kind);
        text.replace(s, e - s, with);
    }
    void Type(size_t s, size_t e, const std::wstring &in)
    {
        bool join = run == RUN_TYPE && s == e && s == runPos && s > 0 && !Breaks(text[s - 1], in[0]);
        if (!join)
            NewStep(RUN_TYPE);
        text.replace(s, e - s, in);
        runPos = s + in.size();
    }
    size_t UnitBefore(size_t s) const
    {
        if (s >= 2 && ((text[s - 2] == L'\r' && text[s - 1] == L'\n') || (IsHigh(text[s - 2]) && IsLow(text[s - 1]))))
            return s - 2;
        return s - 1;
    }
    size_t UnitAfter(size_t s) const
    {
        if (s + 1 < text.size() && ((text[s] == L'\r' && text[s + 1] == L'\n') || (IsHigh(text[s]) && IsLow(text[s + 1]))))
            return s + 2;
        return s + 1;
    }
    void Backspace(size_t s, size_t e)
    {
        if (s != e)
            return Replace(s, e, L"");
        if (s == 0)
            return;
        size_t a = UnitBefore(s);
        bool join = run == RUN_BACK && s == runPos && !Breaks(text[s - 1], runChar);
        if (!join)
            NewStep(RUN_BACK);
        runChar = text[a];
        runPos = a;
        text.erase(a, s - a);
    }
    void Delete(size_t s, size_t e)
    {
        if (s != e)
            return Replace(s, e, L"");
        if (s >= text.size())
            return;
        size_t b = UnitAfter(s);
        bool join = run == RUN_DEL && s == runPos && !Breaks(runChar, text[s]);
        if (!join)
            NewStep(RUN_DEL);
        runChar = text[b - 1];
        runPos = s;
        text.erase(s, b - s);
    }
    size_t WordBefore(size_t p) const
    {
        if (p == 0)
            return 0;
        if (ClassOf(text[p - 1]) == 3)
            return p >= 2 && text[p - 1] == L'\n' && text[p - 2] == L'\r' ? p - 2 : p - 1;
        while (p > 0 && ClassOf(text[p - 1]) == 0)
            --p;
        if (p == 0 || ClassOf(text[p - 1]) == 3)
            return p;
        int c = ClassOf(text[p - 1]);
        while (p > 0 && ClassOf(text[p - 1]) == c)
            --p;
        return p;
    }
    size_t WordAfter(size_t p) const
    {
        size_t n = text.size();
        if (p >= n)
            return n;
        if (ClassOf(text[p]) == 3)
            return text[p] == L'\r' && p + 1 < n && text[p + 1] == L'\n' ? p + 2 : p + 1;
        int c = ClassOf(text[p]);
        if (c != 0)
            while (p < n && ClassOf(text[p]) == c)
                ++p;
        while (p < n && ClassOf(text[p]) == 0)
            ++p;
        return p;
    }
    // Nothing to undo (or redo) leaves a run open.
    bool Undo()
    {
        if (undo.empty())
            return false;
        run = RUN_NONE;
        redo.push_back(text);
        text = undo.back();
        undo.pop_back();
        return true;
    }
    bool Redo()
    {
        if (redo.empty())
            return false;
        run = RUN_NONE;
        undo.push_back(text);
        text = redo.back();
        redo.pop_back();
        return true;
    }
};

// ------------------------------------------------------------ the inputs --

const wchar_t *const kStartTexts[] = {
    L"",
    L"one two\r\nthree\tfour, five.\r\n",
    L"\x0434\x043e\x043c \x0434\x043e\x043c\x0430\r\nab ab\rab\nab \xD83D\xDE00x\xD83D\xDE00\r\n\r\n",
    L"a\tb\r\n\xD83D\xDE00\xD83D\xDE01 ab,ab;ab\n\n\r\r\x043f\x0440\x0438\x0432\x0435\x0442!",
};

// What the model types, one entry per keystroke (a pair is two WM_CHARs).
const wchar_t *const kTyped[] = {
    L"a", L"b", L"x", L"\x0434", L"\x043e", L" ", L" ", L",", L".", L"!", L"\t", L"\xD83D\xDE00", L"_", L"7",
};

const wchar_t *const kFinds[] = {L"ab", L"\x0434\x043e", L"a", L"b "};
const wchar_t *const kReplaces[] = {L"", L"Z", L"ab", L"\x0416\xD83D\xDE00", L"\r\n"};
const wchar_t *const kClips[] = {L"clip", L"x\r\ny", L"\xD83D\xDE01", L" \x0434 "};

class HistoryDifferentialTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Every run rule but the pause: the model has no clock.
        SetHistoryPause(INFINITE);
    }
    void TearDown() override
    {
        SetHistoryPause(1000);
        MainWindowTest::TearDown();
    }

    void Sel(size_t *s, size_t *e)
    {
        DWORD nStart, nEnd;
        GetSelection(&nStart, &nEnd);
        *s = nStart;
        *e = nEnd;
    }

    // One random operation on the editor and on the model; its name goes
    // into *pName.
    void Step(std::mt19937 &rng, Model &m, std::wstring &clip, std::string *pName)
    {
        auto pick = [&](size_t n) { return (size_t)(rng() % n); };
        size_t s, e;
        Sel(&s, &e);
        m.Widen(&s, &e);
        switch (pick(20)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            std::wstring in = kTyped[pick(dimof(kTyped))];
            *pName = "type";
            TypeText(in.c_str());
            // A pair is typed as two characters: the second always joins.
            m.Type(s, e, in);
            break;
        }
        case 5:
            *pName = "enter";
            PressKey(VK_RETURN);
            m.Type(s, e, L"\r\n");
            break;
        case 6:
            *pName = "backspace";
            PressKey(VK_BACK);
            m.Backspace(s, e);
            break;
        case 7:
            *pName = "delete";
            PressKey(VK_DELETE);
            m.Delete(s, e);
            break;
        case 8:
            *pName = "ctrl+backspace";
            PressKey(VK_BACK, true);
            m.Replace(s == e ? m.WordBefore(s) : s, e, L"");
            break;
        case 9:
            *pName = "ctrl+delete";
            PressKey(VK_DELETE, true);
            m.Replace(s, s == e ? m.WordAfter(s) : e, L"");
            break;
        case 10:
            *pName = "cut";
            PressKey('X', true);
            if (s != e)
                clip = m.text.substr(s, e - s);
            m.Replace(s, e, L"");
            break;
        case 11:
            *pName = "paste";
            if (pick(3) == 0) {
                clip = kClips[pick(dimof(kClips))];
                PutClipboardText(clip);
            }
            PressKey('V', true);
            m.Replace(s, e, clip);
            break;
        case 12:
            *pName = "menu delete";
            Command(IDM_EDIT_DELETE);
            m.Replace(s, e, L"");
            break;
        case 13:
        case 14: {
            *pName = "select";
            size_t n = m.text.size() + 1;
            size_t a = pick(n), b = pick(4) == 0 ? a : pick(n);
            Select((DWORD)a, (DWORD)b);
            m.run = RUN_NONE;
            break;
        }
        case 15: {
            *pName = "arrow";
            const WORD keys[] = {VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_UP, VK_DOWN};
            PressKey(keys[pick(dimof(keys))], false, pick(2) == 0);
            m.run = RUN_NONE;
            break;
        }
        case 16: {
            *pName = "time/date";
            size_t nBefore = m.text.size();
            PressKey(VK_F5);
            std::wstring now = EditText();
            size_t nInserted = now.size() + (e - s) - nBefore;
            ASSERT_GT(nInserted, 0u);
            m.Replace(s, e, now.substr(s, nInserted));
            break;
        }
        case 17:
        case 18: {
            const bool bAll = pick(2) == 0;
            *pName = bAll ? "replace all" : "replace";
            std::wstring find = kFinds[pick(dimof(kFinds))];
            std::wstring with = kReplaces[pick(dimof(kReplaces))];
            bool bSelected = s != e && m.text.compare(s, e - s, find) == 0;
            size_t hit = bSelected ? s : m.text.find(find, s);
            if (hit == std::wstring::npos) {
                *pName += " (none)"; // the not-found box would come up
                break;
            }
            SendFindReplaceReport(bAll ? FR_REPLACEALL : FR_REPLACE, find.c_str(), with.c_str());
            Pump();
            if (!bSelected && !bAll) {
                m.run = RUN_NONE; // the occurrence is only selected
                break;
            }
            std::wstring after = m.text.substr(0, hit);
            size_t from = hit;
            do {
                after += with;
                size_t next = bAll ? m.text.find(find, from + find.size()) : std::wstring::npos;
                size_t stop = next == std::wstring::npos ? m.text.size() : next;
                after += m.text.substr(from + find.size(), stop - from - find.size());
                from = next;
            } while (from != std::wstring::npos);
            m.NewStep(RUN_NONE);
            m.text = after;
            break;
        }
        default:
            if (pick(2) == 0) {
                *pName = "undo";
                PressKey('Z', true);
                m.Undo();
            } else {
                *pName = "redo";
                if (pick(2) == 0)
                    PressKey('Y', true);
                else
                    PressKey('Z', true, true);
                m.Redo();
            }
            break;
        }
    }

    void RunSeed(unsigned nSeed, int nOperations)
    {
        std::mt19937 rng(nSeed);
        Model m;
        m.text = kStartTexts[nSeed % dimof(kStartTexts)];
        SetEditText(m.text);
        Select(0, 0);
        const std::wstring start = m.text;
        std::wstring clip = L"clip";
        PutClipboardText(clip);
        std::ostringstream log;
        for (int i = 0; i < nOperations; ++i) {
            std::string name;
            Step(rng, m, clip, &name);
            log << " " << i << ":" << name;
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(EditText() == m.text)
                << "seed " << nSeed << ", after operation " << i << " (" << name << ")\n  editor: "
                << ::testing::PrintToString(EditText()) << "\n  model:  " << ::testing::PrintToString(m.text)
                << "\n  operations:" << log.str();
            ASSERT_EQ(GetUndoStepCount(), m.undo.size())
                << "seed " << nSeed << ", steps to undo after operation " << i << " (" << name << ")\n  operations:"
                << log.str();
            ASSERT_EQ(GetRedoStepCount(), m.redo.size())
                << "seed " << nSeed << ", steps to redo after operation " << i << " (" << name << ")\n  operations:"
                << log.str();
        }
        // Down to the bottom and up to the top, step by step. The top is the
        // last text, or the newest that an Undo at the end left to redo.
        const std::wstring final = m.redo.empty() ? m.text : m.redo.front();
        for (size_t i = 0; m.Undo(); ++i) {
            PressKey('Z', true);
            ASSERT_TRUE(EditText() == m.text) << "seed " << nSeed << ": Undo " << i + 1 << " to the bottom gave "
                                              << ::testing::PrintToString(EditText()) << "\n  model: "
                                              << ::testing::PrintToString(m.text);
        }
        EXPECT_FALSE(CanUndo()) << "seed " << nSeed;
        ASSERT_TRUE(EditText() == start) << "seed " << nSeed;
        for (size_t i = 0; m.Redo(); ++i) {
            PressKey('Y', true);
            ASSERT_TRUE(EditText() == m.text) << "seed " << nSeed << ": Redo " << i + 1 << " to the top gave "
                                              << ::testing::PrintToString(EditText()) << "\n  model: "
                                              << ::testing::PrintToString(m.text);
        }
        EXPECT_FALSE(CanRedo()) << "seed " << nSeed;
        ASSERT_TRUE(EditText() == final) << "seed " << nSeed;
    }
};

// The seed comes from VORKAM_HISTORY_SEED when it is set (to replay a failed
// run), else each run of the test takes new seeds and prints them.
TEST_F(HistoryDifferentialTest, RandomSessionsMatchTheModel)
{
    wchar_t szSeed[32] = L"";
    unsigned nFirst = GetEnvironmentVariableW(L"VORKAM_HISTORY_SEED", szSeed, 32) ? (unsigned)_wtoi(szSeed)
                                                                                   : (unsigned)GetTickCount();
    const int nSeeds = szSeed[0] ? 1 : 6;
    for (int k = 0; k < nSeeds; ++k) {
        unsigned nSeed = nFirst + (unsigned)k;
        SCOPED_TRACE(::testing::Message() << "seed " << nSeed << " (VORKAM_HISTORY_SEED=" << nSeed << " replays it)");
        RunSeed(nSeed, 350);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
