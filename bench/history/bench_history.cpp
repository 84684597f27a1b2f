// The undo history in the editor's real edit control:
//   - Undo, and Redo, of a Replace All of 100,000 hits in a 10 MB text,
//     each against one SetWindowTextW of the Replace All's result into a
//     plain EDIT control of the same size, style and font (the control's own
//     cost of taking such a text). Goal: each at most 1.2x.
//   - The time of one typed character (WM_CHAR, in the middle of the text,
//     words and blanks, so that steps begin and end as they do for a user)
//     in a 1 MB and a 10 MB document, with the history on against the same
//     with it off (every message straight to the control). Goal: at most
//     1.05x.
// Every comparison alternates its sides within each round.
//
//   bench_history.exe [rounds]   (default 5, at least 5)
#include "base/base.h"
#include "bench_editor.h"
#include "editing/editing.h"
#include "history/history.h"
#include "shell/shell.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

using bench::ControlText;
using bench::CreatePlainEdit;
using bench::Pump;
using bench::SetText;
using bench::Side;

namespace {

constexpr double kUndoGoal = 1.2;    // Undo or Redo over SetWindowTextW, at most
constexpr double kTypingGoal = 1.05; // a key with the history over one without, at most
constexpr int kKeysPerRound = 400;

// Lines of words of 1 to 9 letters, blanks between them, CR LF after about
// 70 characters, with nHits of lpszMark spread evenly.
std::wstring MakeText(size_t cch, const wchar_t *lpszMark, size_t nHits)
{
    const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz\x0434\x043e\x043c";
    const size_t nMarkEvery = nHits ? cch / nHits : cch + 1;
    std::wstring text;
    text.reserve(cch + 200);
    unsigned seed = 2027;
    size_t nNextMark = nMarkEvery, nLine = 0;
    while (text.size() < cch) {
        seed = seed * 1103515245u + 12345u;
        size_t nWord = 1 + (seed >> 16) % 9;
        for (size_t i = 0; i < nWord; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += kLetters[(seed >> 16) % (dimof(kLetters) - 1)];
        }
        if (nHits && text.size() >= nNextMark) {
            text += L' ';
            text += lpszMark;
            nNextMark += nMarkEvery;
        }
        if (text.size() - nLine > 70) {
            text += L"\r\n";
            nLine = text.size();
        } else {
            text += L' ';
        }
    }
    return text;
}

// Undo and Redo of one Replace All of 100,000 hits in 10 MB.
bool CompareUndoRedo(HWND hwndPlain, int nRounds, bool *pbGoalMet)
{
    const wchar_t kMark[] = L"marker";
    const wchar_t kReplace[] = L"MARK!";
    const std::wstring text = MakeText(10u << 20, kMark, 100000);
    SetText(g_state.hwndEdit, text);
    double tReplace = bench::Timed([&] {
        ReplaceAllText(kMark, kReplace, TRUE, FALSE);
        UpdateWindow(g_state.hwndEdit);
    });
    const std::wstring result = ControlText(g_state.hwndEdit);
    size_t nHits = (text.size() - result.size()) / (wcslen(kMark) - wcslen(kReplace));
    printf("\nUndo and Redo of Replace All: %u hits in %u characters (the Replace All took %.1f ms); the step "
           "holds %u KB\n",
           (unsigned)nHits, (unsigned)text.size(), tReplace * 1000, (unsigned)(GetHistoryBytes() / 1024));
    bool bRight = GetUndoStepCount() == 1;
    std::vector<Side> sides = {
        {"Undo of Replace All",
         [&] {
             if (CanRedo())
                 RedoStep();
             Pump();
             double t = bench::Timed([&] {
                 UndoStep();
                 UpdateWindow(g_state.hwndEdit);
             });
             if ((size_t)GetWindowTextLengthW(g_state.hwndEdit) != text.size())
                 bRight = false;
             return t;
         }},
        {"Redo of Replace All",
         [&] {
             if (CanUndo())
                 UndoStep();
             Pump();
             double t = bench::Timed([&] {
                 RedoStep();
                 UpdateWindow(g_state.hwndEdit);
             });
             if ((size_t)GetWindowTextLengthW(g_state.hwndEdit) != result.size())
                 bRight = false;
             return t;
         }},
        {"SetWindowTextW into a plain EDIT",
         [&] {
             SetText(hwndPlain, L"");
             return bench::Timed([&] {
                 SetWindowTextW(hwndPlain, result.c_str());
                 UpdateWindow(hwndPlain);
             });
         }},
    };
    bench::RunRounds(&sides, nRounds);
    for (const Side &side : sides)
        bench::PrintSide(side);
    *pbGoalMet = bench::PrintRatio(sides[0], sides[2], kUndoGoal, true) && *pbGoalMet;
    *pbGoalMet = bench::PrintRatio(sides[1], sides[2], kUndoGoal, true) && *pbGoalMet;
    // Both ways exactly.
    if (CanRedo())
        RedoStep();
    bRight = bRight && ControlText(g_state.hwndEdit) == result;
    UndoStep();
    bRight = bRight && ControlText(g_state.hwndEdit) == text;
    if (!bRight)
        printf("    TEXTS WRONG: Undo or Redo did not give the text before or after the Replace All\n");
    return bRight;
}

// The seconds of one typed character, kKeysPerRound of them in the middle
// of the text: words of five letters and a blank.
double TypeKeys(BOOL bHistory)
{
    SetHistoryEnabled(bHistory);
    DWORD nMiddle = (DWORD)GetWindowTextLengthW(g_state.hwndEdit) / 2;
    SendMessageW(g_state.hwndEdit, EM_SETSEL, nMiddle, nMiddle);
    Pump();
    const wchar_t kKeys[] = L"words ";
    double t = bench::Timed([&] {
        for (int i = 0; i < kKeysPerRound; ++i)
            SendMessageW(g_state.hwndEdit, WM_CHAR, kKeys[i % 6], 1);
    });
    Pump();
    return t / kKeysPerRound;
}

void CompareTyping(size_t nMegabytes, int nRounds, bool *pbGoalMet)
{
    SetHistoryEnabled(TRUE);
    SetText(g_state.hwndEdit, MakeText(nMegabytes << 20, L"", 0));
    printf("\nTyping into %u MB: one WM_CHAR, %d a round\n", (unsigned)nMegabytes, kKeysPerRound);
    std::vector<Side> sides = {
        {"a key with the history", [] { return TypeKeys(TRUE); }},
        {"a key without the history", [] { return TypeKeys(FALSE); }},
    };
    bench::RunRounds(&sides, nRounds);
    for (const Side &side : sides)
        bench::PrintSide(side);
    *pbGoalMet = bench::PrintRatio(sides[0], sides[1], kTypingGoal, true) && *pbGoalMet;
    SetHistoryEnabled(TRUE);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int nRounds = argc > 1 ? _wtoi(argv[1]) : 5;
    if (nRounds <= 0)
        return 2;
    if (!bench::OpenEditorWindow())
        return 1;
    HWND hwndPlain = CreatePlainEdit();
    if (!hwndPlain) {
        fprintf(stderr, "cannot create the plain EDIT control\n");
        return 1;
    }
    printf("the undo history, %d rounds, sides alternating within each round\n", bench::Rounds(nRounds));
    bool bGoalMet = true;
    bool bRight = CompareUndoRedo(hwndPlain, nRounds, &bGoalMet);
    for (size_t nMegabytes : {1, 10})
        CompareTyping(nMegabytes, nRounds, &bGoalMet);
    printf("\ngoals (Undo and Redo at most %.1fx SetWindowTextW, a key at most %.2fx without the history): %s\n",
           kUndoGoal, kTypingGoal, bGoalMet ? "met" : "NOT MET");
    SetText(g_state.hwndEdit, L"");
    DestroyWindow(GetParent(hwndPlain));
    DestroyWindow(g_state.hwndMain);
    Pump();
    return bRight ? 0 : 1;
}
