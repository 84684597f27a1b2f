// Find and Replace All on 1 MB and 10 MB texts of English and of Russian
// words (blanks, commas, hyphens, apostrophes, guillemets and dashes between
// them), in the editor's real edit control, both case modes:
//   - find: the fast search against the plain per-position scan, both over
//     the control's locked buffer (as SearchText runs them), from the start
//     down to a hit at the very end. On 1 MB, search texts that begin with a
//     letter, a hyphen, an apostrophe, an accented letter, a guillemet and a
//     dash, and one the text does not hold; on 10 MB the first of them.
//     Goal: the fast search at least 10x faster than the plain scan, each.
//   - Replace All of one hit per thousand characters (10,000 in 10 MB), at
//     once, against one SetWindowTextW of the result's size into a plain EDIT
//     control of the same size, style and font (the floor: the control's own
//     cost of taking the text). Goal: at most 2x. On 1 MB, with stepwise 1,
//     also the hit-by-hit loop with the plain scan (the reference semantics,
//     far too slow for 10 MB) and with the fast search, checked to give the
//     same text.
// Every comparison alternates its sides within each round.
//
//   bench_find_replace.exe [rounds] [stepwise]   (default 5 rounds, at least 5;
//                                                 stepwise 1 adds the hit-by-hit
//                                                 loops, minutes more)
#include "base/base.h"
#include "bench_editor.h"
#include "editing/editing.h"
#include "editing/text_search.h"
#include "shell/shell.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

using bench::ControlText;
using bench::CreatePlainEdit;
using bench::Now;
using bench::Pump;
using bench::SetText;
using bench::Side;

namespace {

constexpr double kFindGoal = 10.0;   // the plain scan's time over the fast search's, at least
constexpr double kReplaceGoal = 2.0; // Replace All over SetWindowTextW, at most

// Words of 1 to 9 letters of the alphabet, with blanks, commas, hyphens,
// apostrophes, guillemets and dashes between them, lines of about 70
// characters ended by CR LF; every nMarkEvery characters the word lpszMark.
std::wstring MakeText(const wchar_t *lpszLetters, size_t cch, const wchar_t *lpszMark, size_t nMarkEvery)
{
    static const wchar_t *const rgpszGaps[] = {L" ", L" ", L" ", L" ", L" ", L" ", L", ", L"-", L"'", L" \x00AB",
                                               L"\x00BB ", L" \x2014 "};
    size_t nLetters = wcslen(lpszLetters);
    std::wstring text;
    text.reserve(cch + 200);
    unsigned seed = 2024;
    size_t nNextMark = nMarkEvery, nLine = 0;
    while (text.size() < cch) {
        seed = seed * 1103515245u + 12345u;
        size_t nWord = 1 + (seed >> 16) % 9;
        for (size_t i = 0; i < nWord; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += lpszLetters[(seed >> 16) % nLetters];
        }
        if (text.size() >= nNextMark) {
            text += L' ';
            text += lpszMark;
            nNextMark += nMarkEvery;
        }
        if (text.size() - nLine > 70) {
            text += L"\r\n";
            nLine = text.size();
        } else {
            seed = seed * 1103515245u + 12345u;
            text += rgpszGaps[(seed >> 16) % (sizeof(rgpszGaps) / sizeof(rgpszGaps[0]))];
        }
    }
    return text;
}

// One search over the control's locked buffer from the start down.
BOOL SearchBuffer(BOOL bFast, LPCWSTR lpszFind, BOOL bMatchCase, DWORD *pnHit)
{
    DWORD nLength = GetEditTextLength();
    LPWSTR pText = LockEditText();
    BOOL bFound = (bFast ? FindInText : ScanInText)(pText, nLength, lpszFind, 0, TRUE, bMatchCase, pnHit);
    UnlockEditText();
    return bFound;
}

// The hit-by-hit Replace All with the plain scan: EM_REPLACESEL, then the
// next search from the caret.
void ReplaceAllPlain(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase)
{
    DWORD n = (DWORD)wcslen(lpszFind);
    for (;;) {
        DWORD nStart, nEnd, nHit;
        GetEditSelection(&nStart, &nEnd);
        DWORD nLength = GetEditTextLength();
        LPWSTR pText = LockEditText();
        BOOL bFound = ScanInText(pText, nLength, lpszFind, nStart, TRUE, bMatchCase, &nHit);
        UnlockEditText();
        if (!bFound)
            return;
        SendMessageW(g_state.hwndEdit, EM_SETSEL, nHit, nHit + n);
        SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)lpszReplace);
    }
}

struct Language {
    const char *pszName;
    const wchar_t *lpszLetters;
    const wchar_t *lpszMark;    // the word Replace All replaces
    const wchar_t *lpszReplace;
    // Search texts the text does not hold; the first is also searched on
    // 10 MB, the last is not appended to the text (not found).
    const wchar_t *rglpszFinds[7];
};

const char *ModeName(BOOL bMatchCase)
{
    return bMatchCase ? "match case" : "any case";
}

// Find lpszFind (appended after the text when bAppend) by both methods,
// alternating; false when they disagree or miss the hit at the end.
bool CompareFind(const std::wstring &text, const wchar_t *lpszFind, bool bAppend, int nRounds, bool *pbGoalMet)
{
    const std::wstring t = bAppend ? text + L" " + lpszFind : text;
    SetText(g_state.hwndEdit, t);
    bool bRight = true;
    for (BOOL bMatchCase = TRUE; bMatchCase >= FALSE; --bMatchCase) {
        std::vector<Side> sides;
        for (BOOL bFast = TRUE; bFast >= FALSE; --bFast)
            sides.push_back({bFast ? "fast search" : "plain scan", [&, bFast, bMatchCase] {
                                 DWORD nHit = 0;
                                 BOOL bFound = FALSE;
                                 double tSearch =
                                     bench::Timed([&] { bFound = SearchBuffer(bFast, lpszFind, bMatchCase, &nHit); });
                                 if (bAppend ? !bFound || nHit != text.size() + 1 : bFound != FALSE)
                                     bRight = false;
                                 return tSearch;
                             }});
        bench::RunRounds(&sides, nRounds);
        std::wstring find = lpszFind;
        char szFind[64];
        WideCharToMultiByte(CP_UTF8, 0, find.c_str(), -1, szFind, (int)sizeof(szFind), nullptr, nullptr);
        printf("  find \"%s\", %s, %s\n", szFind, ModeName(bMatchCase), bAppend ? "the hit at the end" : "not found");
        for (const Side &side : sides)
            bench::PrintSide(side);
        *pbGoalMet = bench::PrintRatio(sides[1], sides[0], kFindGoal, false) && *pbGoalMet;
    }
    if (!bRight)
        printf("    RESULTS WRONG: a method missed the hit at the end or found one that is not there\n");
    return bRight;
}

bool CompareReplaceAll(const Language &lang, const std::wstring &text, HWND hwndPlain, int nRounds, bool bStepwise,
                       bool *pbGoalMet)
{
    size_t nHits = 0;
    for (size_t i = text.find(lang.lpszMark); i != std::wstring::npos; i = text.find(lang.lpszMark, i + 1))
        ++nHits;
    const size_t nExpected = text.size() + nHits * wcslen(lang.lpszReplace) - nHits * wcslen(lang.lpszMark);
    bool bRight = true;
    for (BOOL bMatchCase = TRUE; bMatchCase >= FALSE; --bMatchCase) {
        std::wstring result;
        std::vector<Side> sides = {
            {"Replace All at once",
             [&, bMatchCase] {
                 SetText(g_state.hwndEdit, text);
                 double t = bench::Timed([&] {
                     ReplaceAllText(lang.lpszMark, lang.lpszReplace, bMatchCase, FALSE);
                     UpdateWindow(g_state.hwndEdit);
                 });
                 result = ControlText(g_state.hwndEdit);
                 if (result.size() != nExpected)
                     bRight = false;
                 return t;
             }},
            {"SetWindowTextW into a plain EDIT",
             [&] {
                 SetText(hwndPlain, L"");
                 return bench::Timed([&] {
                     SetWindowTextW(hwndPlain, result.empty() ? text.c_str() : result.c_str());
                     UpdateWindow(hwndPlain);
                 });
             }},
        };
        if (bStepwise) {
            sides.push_back({"hit by hit, fast search", [&, bMatchCase] {
                                 SetText(g_state.hwndEdit, text);
                                 double t = bench::Timed([&] {
                                     ReplaceAllText(lang.lpszMark, lang.lpszReplace, bMatchCase, TRUE);
                                     UpdateWindow(g_state.hwndEdit);
                                 });
                                 if (ControlText(g_state.hwndEdit) != result)
                                     bRight = false;
                                 return t;
                             }});
            sides.push_back({"hit by hit, plain scan", [&, bMatchCase] {
                                 SetText(g_state.hwndEdit, text);
                                 double t = bench::Timed([&] {
                                     ReplaceAllPlain(lang.lpszMark, lang.lpszReplace, bMatchCase);
                                     UpdateWindow(g_state.hwndEdit);
                                 });
                                 if (ControlText(g_state.hwndEdit) != result)
                                     bRight = false;
                                 return t;
                             }});
        }
        bench::RunRounds(&sides, nRounds);
        printf("  Replace All of %u hits, %s\n", (unsigned)nHits, ModeName(bMatchCase));
        for (const Side &side : sides)
            bench::PrintSide(side);
        *pbGoalMet = bench::PrintRatio(sides[0], sides[1], kReplaceGoal, true) && *pbGoalMet;
        if (bStepwise)
            printf("    at once is %.0fx faster than the plain loop\n", sides[3].Median() / sides[0].Median());
    }
    if (!bRight)
        printf("    TEXTS WRONG: a Replace All gave another length than expected, or the ways differ\n");
    return bRight;
}

bool RunLanguage(const Language &lang, size_t nMegabytes, HWND hwndPlain, int nRounds, bool bStepwise,
                 bool *pbGoalMet)
{
    const std::wstring text = MakeText(lang.lpszLetters, nMegabytes << 20, lang.lpszMark, 1000);
    printf("\n%s, %u MB (%u characters)\n", lang.pszName, (unsigned)nMegabytes, (unsigned)text.size());
    bool bRight = true;
    size_t nFinds = 0;
    while (nFinds < 7 && lang.rglpszFinds[nFinds])
        ++nFinds;
    for (size_t i = 0; i < (nMegabytes >= 10 ? 1 : nFinds); ++i)
        bRight = CompareFind(text, lang.rglpszFinds[i], i + 1 < nFinds, nRounds, pbGoalMet) && bRight;
    bRight = CompareReplaceAll(lang, text, hwndPlain, nRounds, bStepwise && nMegabytes < 10, pbGoalMet) && bRight;
    return bRight;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int nRounds = argc > 1 ? _wtoi(argv[1]) : 5;
    bool bStepwise = argc > 2 && _wtoi(argv[2]) != 0;
    if (nRounds <= 0)
        return 2;
    if (!bench::OpenEditorWindow())
        return 1;
    HWND hwndPlain = CreatePlainEdit();
    if (!hwndPlain) {
        fprintf(stderr, "cannot create the plain EDIT control\n");
        return 1;
    }
    // The first search reads the locale's sort keys; timed on its own.
    double tFirst = bench::Timed([] {
        WCHAR szText[] = L"abc";
        DWORD nHit;
        FindInText(szText, 3, L"b", 0, TRUE, TRUE, &nHit);
    });
    printf("find and Replace All, user locale %04lx, %d rounds, sides alternating within each round; the first "
           "search of the run (reading the locale's sort keys) took %.1f ms\n",
           GetUserDefaultLCID(), bench::Rounds(nRounds), tFirst * 1000);
    const Language rgLanguages[] = {
        {"English", L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZetaoinshr", L"marker", L"MARK!",
         {L"zebrafish", L"-zebra", L"'zebra", L"\x00E9lan vital", L"\x00ABzebra\x00BB", L"\x2014 zebra", L"zebrafish"}},
        {"Russian", L"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯоеаинтср", L"метка",
         L"МЕТКА!",
         {L"жирафчик", L"-жираф", L"'жираф", L"\x0451жикимо", L"\x00ABжираф\x00BB", L"\x2014 жираф", L"жирафчик"}},
    };
    bool bRight = true, bGoalMet = true;
    for (size_t nMegabytes : {1, 10})
        for (const Language &lang : rgLanguages)
            bRight = RunLanguage(lang, nMegabytes, hwndPlain, nRounds, bStepwise, &bGoalMet) && bRight;
    printf("\ngoals (find at least %.0fx the plain scan, Replace All at most %.0fx SetWindowTextW): %s\n", kFindGoal,
           kReplaceGoal, bGoalMet ? "met" : "NOT MET");
    SetText(g_state.hwndEdit, L"");
    DestroyWindow(GetParent(hwndPlain));
    DestroyWindow(g_state.hwndMain);
    Pump();
    return bRight ? 0 : 1;
}
