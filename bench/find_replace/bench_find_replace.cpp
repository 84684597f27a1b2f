// Find and Replace All on 1 MB and 10 MB texts of English and of Russian
// words (blanks, commas, hyphens, apostrophes, guillemets and dashes between
// them), and on 1 MB texts of Greek, Arabic, Hebrew, Devanagari, Chinese,
// Japanese (kana and kanji), Korean and emoji among Latin letters, in the
// editor's real edit control, both case modes, under the user locale the
// run has (LC_ALL=ja_JP.UTF-8 and the like under Wine):
//   - find: the fast search against the plain per-position scan, both over
//     the control's locked buffer (as SearchText runs them), from the start
//     down to a hit at the very end. On 1 MB, search texts that begin with a
//     letter, a hyphen, an apostrophe, an accented letter, a guillemet and a
//     dash (English and Russian), a word of the text's own script, a Latin
//     word, a CJK one and one that begins with an emoji, and one the text
//     does not hold; on 10 MB the first of them. Goal: the fast search at
//     least 10x faster than the plain scan, each; 100x for a word of plain
//     letters that is not found. For each hit at the end, also the whole
//     Find Next as the user sees it: the search from the caret, the hit
//     selected, scrolled to and painted (SearchText), against the same with
//     the plain scan, shown without a goal (the control's part is the same
//     on both sides).
//   - Replace All of one hit per thousand characters (10,000 in 10 MB), at
//     once, against one SetWindowTextW of the result's size into a plain EDIT
//     control of the same size, style and font (the floor: the control's own
//     cost of taking the text). Goal: at most 2x. On 1 MB, with stepwise 1,
//     also the hit-by-hit loop with the plain scan (the reference semantics,
//     far too slow for 10 MB) and with the fast search, checked to give the
//     same text.
// Every comparison alternates its sides within each round.
//
//   bench_find_replace.exe [rounds] [stepwise] [language]
//       default 5 rounds, at least 5; stepwise 1 adds the hit-by-hit loops,
//       minutes more; a language's name (its start will do: "Jap") runs
//       that text only.
#include "base/base.h"
#include "bench_editor.h"
#include "editing/editing.h"
#include "editing/text_search.h"
#include "shell/shell.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

using bench::Now;
using bench::Pump;
using bench::Side;

namespace {

double g_tFindNext; // the time of the last FindNextFromStart

constexpr double kFindGoal = 10.0;   // the plain scan's time over the fast search's, at least
constexpr double kNotFoundGoal = 100.0; // the same for a word of plain letters not found
constexpr double kReplaceGoal = 2.0; // Replace All over SetWindowTextW, at most

// Words of 1 to 9 letters of the alphabet, with blanks, commas, hyphens,
// apostrophes, guillemets and dashes between them, lines of about 70
// characters ended by CR LF; every nMarkEvery characters the word lpszMark.
std::wstring MakeText(const wchar_t *lpszLetters, size_t cch, const wchar_t *lpszMark, size_t nMarkEvery)
{
    static const wchar_t *const rgpszGaps[] = {L" ", L" ", L" ", L" ", L" ", L" ", L", ", L"-", L"'", L" \x00AB",
                                               L"\x00BB ", L" \x2014 "};
    // A surrogate pair is one letter.
    std::vector<std::wstring> letters;
    for (const wchar_t *p = lpszLetters; *p; ++p) {
        if (IS_HIGH_SURROGATE(p[0]) && IS_LOW_SURROGATE(p[1])) {
            letters.push_back(std::wstring(p, 2));
            ++p;
        } else {
            letters.push_back(std::wstring(1, *p));
        }
    }
    const size_t nLetters = letters.size();
    std::wstring text;
    text.reserve(cch + 200);
    unsigned seed = 2024;
    size_t nNextMark = nMarkEvery, nLine = 0;
    while (text.size() < cch) {
        seed = seed * 1103515245u + 12345u;
        size_t nWord = 1 + (seed >> 16) % 9;
        for (size_t i = 0; i < nWord; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += letters[(seed >> 16) % nLetters];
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

void SetText(HWND hwndEdit, const std::wstring &text)
{
    SetWindowTextW(hwndEdit, text.c_str());
    SendMessageW(hwndEdit, EM_SETSEL, 0, 0);
    if (hwndEdit == g_state.hwndEdit)
        SetModified(FALSE);
    Pump();
}

std::wstring ControlText(HWND hwndEdit)
{
    int nLength = GetWindowTextLengthW(hwndEdit);
    std::wstring text((size_t)nLength + 1, L'\0');
    GetWindowTextW(hwndEdit, &text[0], nLength + 1);
    text.resize((size_t)nLength);
    return text;
}

// Find Next from the start as the user sees it: the search from the caret,
// the hit selected, scrolled into view and painted. The plain side does the
// same with the plain scan.
BOOL FindNextFromStart(BOOL bFast, LPCWSTR lpszFind, BOOL bMatchCase, DWORD *pnHit)
{
    SendMessageW(g_state.hwndEdit, EM_SETSEL, 0, 0);
    SendMessageW(g_state.hwndEdit, EM_SCROLLCARET, 0, 0);
    UpdateWindow(g_state.hwndEdit);
    BOOL bFound;
    double t = bench::Timed([&] {
        if (bFast) {
            bFound = SearchText(lpszFind, TRUE, bMatchCase);
        } else {
            DWORD nLength = GetEditTextLength();
            LPWSTR pText = LockEditText();
            DWORD nHit;
            bFound = ScanInText(pText, nLength, lpszFind, 0, TRUE, bMatchCase, &nHit);
            UnlockEditText();
            if (bFound) {
                SendMessageW(g_state.hwndEdit, EM_SETSEL, nHit, nHit + (DWORD)wcslen(lpszFind));
                SendMessageW(g_state.hwndEdit, EM_SCROLLCARET, 0, 0);
            }
        }
        UpdateWindow(g_state.hwndEdit);
    });
    DWORD nEnd = 0;
    GetEditSelection(pnHit, &nEnd);
    g_tFindNext = t;
    return bFound;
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

// A plain EDIT control of the editor control's size, style and font, in a
// window of its own at the screen's far corner (so that it does not cover
// the editor's).
HWND CreatePlainEdit()
{
    RECT rc;
    GetWindowRect(g_state.hwndEdit, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HWND hwndHolder = CreateWindowExW(0, L"Static", nullptr, WS_POPUP | WS_VISIBLE,
                                      GetSystemMetrics(SM_CXSCREEN) - cx, GetSystemMetrics(SM_CYSCREEN) - cy, cx, cy,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND hwndPlain = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", nullptr,
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE, 0, 0, cx, cy,
                                     hwndHolder, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwndPlain)
        return nullptr;
    SendMessageW(hwndPlain, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(hwndPlain, WM_SETFONT, (WPARAM)g_state.hFont, FALSE);
    Pump();
    return hwndPlain;
}

struct Language {
    const char *pszName;
    const wchar_t *lpszLetters;
    const wchar_t *lpszMark;    // the word Replace All replaces
    const wchar_t *lpszReplace;
    // Search texts the text does not hold; the first is also searched on
    // 10 MB, the last is not appended to the text (not found).
    const wchar_t *rglpszFinds[7];
    bool bLarge; // also on 10 MB
};

const char *ModeName(BOOL bMatchCase)
{
    return bMatchCase ? "match case" : "any case";
}

// Find lpszFind (appended after the text when bAppend) by both methods,
// alternating; false when they disagree or miss the hit at the end.
// Whether the search text is a word of plain letters (ASCII or Cyrillic).
bool IsPlainWord(const wchar_t *lpsz)
{
    for (; *lpsz; ++lpsz)
        if (!((*lpsz >= L'a' && *lpsz <= L'z') || (*lpsz >= 0x0430 && *lpsz <= 0x044F)))
            return false;
    return true;
}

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
        if (bAppend)
            for (BOOL bFast = TRUE; bFast >= FALSE; --bFast)
                sides.push_back({bFast ? "Find Next" : "Find Next, plain scan", [&, bFast, bMatchCase] {
                                     DWORD nHit = 0;
                                     if (!FindNextFromStart(bFast, lpszFind, bMatchCase, &nHit) ||
                                         nHit != text.size() + 1)
                                         bRight = false;
                                     return g_tFindNext;
                                 }});
        bench::RunRounds(&sides, nRounds);
        std::wstring find = lpszFind;
        char szFind[64];
        WideCharToMultiByte(CP_UTF8, 0, find.c_str(), -1, szFind, (int)sizeof(szFind), nullptr, nullptr);
        printf("  find \"%s\", %s, %s\n", szFind, ModeName(bMatchCase), bAppend ? "the hit at the end" : "not found");
        for (const Side &side : sides)
            bench::PrintSide(side);
        const double goal = !bAppend && IsPlainWord(lpszFind) ? kNotFoundGoal : kFindGoal;
        *pbGoalMet = bench::PrintRatio(sides[1], sides[0], goal, false) && *pbGoalMet;
        // No goal: selecting the hit, scrolling to it and painting are the
        // control's, the same on both sides.
        if (bAppend)
            printf("    Find Next as the user sees it: the plain scan's takes %.1fx as long (the selection, the scroll "
                   "and the paint %.1f ms of it)\n",
                   sides[3].Median() / sides[2].Median(), (sides[2].Median() - sides[0].Median()) * 1000);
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
    if (nMegabytes >= 10 && !lang.bLarge)
        return true;
    const std::wstring text = MakeText(lang.lpszLetters, nMegabytes << 20, lang.lpszMark, 1000);
    printf("\n%s, %u MB (%u characters)\n", lang.pszName, (unsigned)nMegabytes, (unsigned)text.size());
    // The first search that meets a block of characters outside the table
    // reads that block; timed once, before the rounds.
    SetText(g_state.hwndEdit, text);
    DWORD nHit;
    printf("  the first search over this text (reading the blocks of its characters) took %.1f ms\n",
           bench::Timed([&] { SearchBuffer(TRUE, lang.rglpszFinds[0], TRUE, &nHit); }) * 1000);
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
    std::string only;
    if (argc > 3)
        for (const wchar_t *p = argv[3]; *p; ++p)
            only += (char)*p;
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
         {L"zebrafish", L"-zebra", L"'zebra", L"\x00E9lan vital", L"\x00ABzebra\x00BB", L"\x2014 zebra", L"zebrafish"},
         true},
        {"Russian", L"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯоеаинтср", L"метка",
         L"МЕТКА!",
         {L"жирафчик", L"-жираф", L"'жираф", L"\x0451жикимо", L"\x00ABжираф\x00BB", L"\x2014 жираф", L"жирафчик"},
         true},
        // The other scripts: a word of their own, a Latin word, a CJK one and
        // one that begins with an emoji, each appended at the end; then a
        // word of plain letters that is not there.
        {"Greek", L"\x03B1\x03B2\x03B3\x03B4\x03B5\x03B6\x03B7\x03B8\x03B9\x03BA\x03BB\x03BC\x03BD\x03BF\x03C0\x03C1\x03C3\x03C4\x0391\x0392\x0393\x0394\x03AC\x03AD",
         L"\x03C3\x03B7\x03BC\x03B1", L"\x03A3\x0397\x039C\x0391!",
         {L"\x03B6\x03AD\x03B2\x03C1\x03B1", L"zebrafish", L"\x6F22\x5B57", L"\xD83E\xDD93zebra", L"zebrafish"}, false},
        {"Arabic", L"\x0627\x0628\x062A\x062B\x062C\x062D\x062E\x062F\x0630\x0631\x0632\x0633\x0634\x0635\x0639\x0641\x0642\x0643\x0644\x0645\x0646\x0647\x0648\x064A\x0650\x064E",
         L"\x0639\x0644\x0627\x0645\x0629", L"\x0639\x0644\x0627\x0645\x0627\x062A!",
         {L"\x0632\x0631\x0627\x0641\x0629", L"zebrafish", L"\x6F22\x5B57", L"\xD83E\xDD93zebra", L"zebrafish"}, false},
        {"Hebrew", L"\x05D0\x05D1\x05D2\x05D3\x05D4\x05D5\x05D6\x05D7\x05D8\x05D9\x05DB\x05DC\x05DE\x05E0\x05E1\x05E2\x05E4\x05E6\x05E7\x05E8\x05E9\x05EA\x05DD\x05DF",
         L"\x05E1\x05D9\x05DE\x05DF", L"\x05E1\x05D9\x05DE\x05E0\x05D9\x05DD!",
         {L"\x05D6\x05D1\x05E8\x05D4", L"zebrafish", L"\x6F22\x5B57", L"\xD83E\xDD93zebra", L"zebrafish"}, false},
        {"Devanagari", L"\x0915\x0916\x0917\x0918\x091A\x091C\x091F\x0921\x0924\x0926\x0928\x092A\x092C\x092E\x092F\x0930\x0932\x0935\x0938\x0939\x093E\x093F\x0940\x0941\x0947\x094D",
         L"\x091A\x093F\x0939\x094D\x0928", L"\x091A\x093F\x0939\x094D\x0928!",
         {L"\x091C\x093C\x0947\x092C\x094D\x0930\x093E", L"zebrafish", L"\x6F22\x5B57", L"\xD83E\xDD93zebra", L"zebrafish"}, false},
        {"Chinese", L"\x7684\x4E00\x662F\x4E0D\x4E86\x4EBA\x6211\x5728\x6709\x4ED6\x8FD9\x4E2D\x5927\x6765\x4E0A\x56FD\x4E2A\x5230\x8BF4\x4EEC\x4E3A\x5B50\x548C\x4F60\x5730\x51FA\x9053\x4E5F\x65F6\x5E74",
         L"\x6807\x8BB0", L"\x6A19\x8A18!",
         {L"\x6591\x9A6C", L"zebrafish", L"\x6F22\x5B57", L"\xD83E\xDD93zebra", L"zebrafish"}, false},
        {"Japanese", L"\x306E\x306B\x306F\x3092\x305F\x304C\x3067\x3066\x3068\x3057\x308C\x3055\x3042\x308B\x3044\x3046\x304B\x30FC\x30B9\x30C8\x30EB\x30F3\x30AF\x65E5\x672C\x4EBA\x5927\x5E74\x51FA\x4E2D\x5B50\x3005",
         L"\x5370\x3057", L"\x30DE\x30FC\x30AF!",
         {L"\x30B7\x30DE\x30A6\x30DE", L"zebrafish", L"\x6F22\x5B57", L"\xD83E\xDD93zebra", L"zebrafish"}, false},
        {"Korean", L"\xC774\xB294\xC758\xAC00\xC5D0\xB2E4\xD558\xACE0\xC744\xB97C\xC9C0\xD55C\xC11C\xAE30\xB3C4\xB85C\xC0AC\xB9AC\xC2DC\xC815\xC778\xB300\xC218\xC790\xC6B0\xBB38",
         L"\xD45C\xC2DC", L"\xD45C\xC2DC!",
         {L"\xC5BC\xB8E9\xB9D0", L"zebrafish", L"\x6F22\x5B57", L"\xD83E\xDD93zebra", L"zebrafish"}, false},
        {"emoji and Latin", L"\xD83D\xDE00\xD83D\xDE02\xD83D\xDC4D\xD83C\xDF89\xD83D\xDD25" L"abcdefghijklmnop",
         L"mark", L"MARK!",
         {L"\xD83E\xDD93zebra", L"zebrafish", L"\x6F22\x5B57", L"\xD83E\xDD92giraffe", L"zebrafish"}, false},
    };
    bool bRight = true, bGoalMet = true;
    for (size_t nMegabytes : {1, 10})
        for (const Language &lang : rgLanguages)
            if (std::string(lang.pszName).compare(0, only.size(), only) == 0)
                bRight = RunLanguage(lang, nMegabytes, hwndPlain, nRounds, bStepwise, &bGoalMet) && bRight;
    printf("\ngoals (find at least %.0fx the plain scan, Replace All at most %.0fx SetWindowTextW): %s\n", kFindGoal,
           kReplaceGoal, bGoalMet ? "met" : "NOT MET");
    SetText(g_state.hwndEdit, L"");
    DestroyWindow(GetParent(hwndPlain));
    DestroyWindow(g_state.hwndMain);
    Pump();
    return bRight ? 0 : 1;
}
