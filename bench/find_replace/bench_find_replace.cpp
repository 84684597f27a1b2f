// Find and Replace All on 1 MB and 10 MB texts of English and of Russian
// words, in the editor's real edit control:
//   - a search that finds nothing and one whose only hit is at the very end,
//     from the start down, by the fast search and by the plain per-position
//     scan, both over the control's locked buffer (as SearchText runs them);
//   - Replace All of one hit per thousand characters (10,000 in 10 MB), at
//     once, against one SetWindowTextW of the same text; on 1 MB also the
//     hit-by-hit loop with the plain scan (the reference semantics, far too
//     slow for 10 MB) and with the fast search, checked to give the same text.
// Medians of the rounds; the plain scan of 10 MB runs once.
//
//   bench_find_replace.exe [rounds] [stepwise]   (default 5 rounds; stepwise 1
//                                                 adds the hit-by-hit loops,
//                                                 over a minute each)
#include "base/base.h"
#include "bench_editor.h"
#include "editing/editing.h"
#include "editing/text_search.h"
#include "shell/shell.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using bench::Now;
using bench::Pump;
using bench::Median;

namespace {

double Time(int nRounds, const std::function<void()> &setup, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < nRounds; ++i) {
        setup();
        double t0 = Now();
        run();
        times.push_back(Now() - t0);
    }
    return Median(times);
}

// Words of 1 to 9 letters of the alphabet, blanks and punctuation between,
// lines of about 70 characters ended by CR LF; every nMarkEvery characters
// the word lpszMark.
std::wstring MakeText(const wchar_t *lpszLetters, size_t cch, const wchar_t *lpszMark, size_t nMarkEvery)
{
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
            text += (seed >> 16) % 7 ? L" " : L", ";
        }
    }
    return text;
}

void SetText(const std::wstring &text)
{
    SetWindowTextW(g_state.hwndEdit, text.c_str());
    SendMessageW(g_state.hwndEdit, EM_SETSEL, 0, 0);
    SetModified(FALSE);
    Pump();
}

// One search over the control's locked buffer from the start down.
BOOL SearchBuffer(BOOL bFast, LPCWSTR lpszFind, DWORD *pnHit)
{
    DWORD nLength = GetEditTextLength();
    LPWSTR pText = LockEditText();
    BOOL bFound = (bFast ? FindInText : ScanInText)(pText, nLength, lpszFind, 0, TRUE, FALSE, pnHit);
    UnlockEditText();
    return bFound;
}

// The hit-by-hit Replace All with the plain scan: EM_REPLACESEL, then the
// next search from the caret.
void ReplaceAllPlain(LPCWSTR lpszFind, LPCWSTR lpszReplace)
{
    DWORD n = (DWORD)wcslen(lpszFind);
    for (;;) {
        DWORD nStart, nEnd, nHit;
        GetEditSelection(&nStart, &nEnd);
        DWORD nLength = GetEditTextLength();
        LPWSTR pText = LockEditText();
        BOOL bFound = ScanInText(pText, nLength, lpszFind, nStart, TRUE, FALSE, &nHit);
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
    const wchar_t *lpszAbsent;  // a word the text does not hold
    const wchar_t *lpszMark;    // the word Replace All replaces
    const wchar_t *lpszReplace;
};

void RunLanguage(const Language &lang, size_t nMegabytes, int nRounds, bool bStepwise)
{
    const size_t cch = nMegabytes << 20;
    const std::wstring text = MakeText(lang.lpszLetters, cch, lang.lpszMark, 1000);
    const std::wstring textEnd = text + L" " + lang.lpszAbsent;
    printf("\n%s, %u MB (%u characters)\n", lang.pszName, (unsigned)nMegabytes, (unsigned)text.size());

    // Find: not found, and found at the end.
    const int nPlainRounds = nMegabytes >= 10 ? 1 : 3;
    for (int nCase = 0; nCase < 2; ++nCase) {
        const std::wstring &t = nCase ? textEnd : text;
        SetText(t);
        DWORD nHit = 0;
        BOOL bFast = FALSE, bPlain = FALSE;
        DWORD nFastHit = 0, nPlainHit = 0;
        double tFast = Time(nRounds, [] {}, [&] { bFast = SearchBuffer(TRUE, lang.lpszAbsent, &nFastHit); });
        double tPlain = Time(nPlainRounds, [] {}, [&] { bPlain = SearchBuffer(FALSE, lang.lpszAbsent, &nPlainHit); });
        nHit = nPlainHit;
        bool bAgree = bFast == bPlain && (!bFast || nFastHit == nPlainHit);
        bool bRight = nCase ? (bPlain && nHit == text.size() + 1) : !bPlain;
        printf("  find, %-14s fast %8.1f ms   plain %9.1f ms   %6.1fx faster%s\n",
               nCase ? "found at end:" : "not found:", tFast * 1000, tPlain * 1000, tPlain / tFast,
               bAgree && bRight ? "" : "   RESULTS DIFFER");
    }

    // Replace All against SetWindowTextW.
    size_t nHits = 0;
    for (size_t i = text.find(lang.lpszMark); i != std::wstring::npos; i = text.find(lang.lpszMark, i + 1))
        ++nHits;
    double tSet = Time(nRounds, [] { SetText(L""); }, [&] {
        SetWindowTextW(g_state.hwndEdit, text.c_str());
        UpdateWindow(g_state.hwndEdit);
    });
    std::wstring atOnce;
    double tAll = Time(nRounds, [&] { SetText(text); }, [&] {
        ReplaceAllText(lang.lpszMark, lang.lpszReplace, FALSE, FALSE);
        UpdateWindow(g_state.hwndEdit);
    });
    int nLength = GetWindowTextLengthW(g_state.hwndEdit);
    atOnce.resize((size_t)nLength + 1);
    GetWindowTextW(g_state.hwndEdit, &atOnce[0], nLength + 1);
    atOnce.resize((size_t)nLength);
    size_t nExpected = text.size() + nHits * (wcslen(lang.lpszReplace) - wcslen(lang.lpszMark));
    printf("  Replace All of %u hits at once %8.1f ms, SetWindowTextW %8.1f ms: %5.2f of it (goal 2 or less)%s\n",
           (unsigned)nHits, tAll * 1000, tSet * 1000, tAll / tSet, atOnce.size() == nExpected ? "" : "   WRONG LENGTH");
    if (nMegabytes >= 10 || !bStepwise)
        return;
    double tStep = Time(1, [&] { SetText(text); }, [&] {
        ReplaceAllText(lang.lpszMark, lang.lpszReplace, FALSE, TRUE);
        UpdateWindow(g_state.hwndEdit);
    });
    std::wstring stepwise(atOnce.size() + 1, L'\0');
    GetWindowTextW(g_state.hwndEdit, &stepwise[0], (int)stepwise.size());
    stepwise.resize(atOnce.size());
    double tPlain = Time(1, [&] { SetText(text); }, [&] {
        ReplaceAllPlain(lang.lpszMark, lang.lpszReplace);
        UpdateWindow(g_state.hwndEdit);
    });
    std::wstring plain(atOnce.size() + 1, L'\0');
    GetWindowTextW(g_state.hwndEdit, &plain[0], (int)plain.size());
    plain.resize(atOnce.size());
    printf("  Replace All hit by hit: fast search %8.1f ms, plain scan %8.1f ms; at once is %.0fx faster "
           "than the plain loop%s\n",
           tStep * 1000, tPlain * 1000, tPlain / tAll, stepwise == atOnce && plain == atOnce ? "" : "   TEXTS DIFFER");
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
    printf("find and Replace All, user locale %04lx, case-insensitive searches\n", GetUserDefaultLCID());
    const Language rgLanguages[] = {
        {"English", L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZetaoinshr", L"zebrafish", L"marker",
         L"MARK!"},
        {"Russian", L"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯоеаинтср",
         L"жирафчик", L"метка", L"МЕТКА!"},
    };
    for (size_t nMegabytes : {1, 10})
        for (const Language &lang : rgLanguages)
            RunLanguage(lang, nMegabytes, nRounds, bStepwise);
    SetText(L"");
    DestroyWindow(g_state.hwndMain);
    Pump();
    return 0;
}
