// The candidate search over a text buffer: the fast search against the plain
// per-position scan, hit for hit, over a corpus of the characters where a
// locale comparison is not a plain character comparison (case pairs in ASCII
// and Cyrillic, control characters, the soft hyphen, combining marks,
// ligatures, full-width letters, tabs, hyphens and apostrophes), in both
// directions and both case modes. ctest runs it under the default locale and
// under Russian, Czech, Danish and Hungarian ones (whose sorting has
// contractions: Czech "ch", Danish "aa" sorting as the letter \x00E5,
// Hungarian "cs" and "dzs"), a Swedish one (where a letter and a mark make
// another letter), Lithuanian and Estonian ones, where y sorts as i and w
// as v, and English, Japanese, Chinese and Korean ones. The corpus also
// holds Arabic, Hebrew, Devanagari, Chinese, kana, kanji, Hangul and emoji
// text with what compares specially there: marks, presentation forms,
// ligatures, full- and half-width forms, kana with voicing marks, the
// prolonged sound and iteration marks, conjoining jamo, surrogate pairs,
// variation selectors, joiners and other ignorable characters.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/text_search.h"

namespace {

std::wstring Hex(const std::wstring &text)
{
    std::wstring out;
    wchar_t sz[8];
    for (wchar_t ch : text) {
        if (ch >= 0x20 && ch < 0x7F) {
            out += ch;
        } else {
            wsprintfW(sz, L"<%04X>", ch);
            out += sz;
        }
    }
    return out;
}

std::string Narrow(const std::wstring &text)
{
    std::wstring hex = Hex(text);
    return std::string(hex.begin(), hex.end());
}

// Pseudo-random words of the given alphabet (a surrogate pair is one
// letter), blanks and punctuation between.
std::wstring Words(const wchar_t *lpszLetters, size_t cch, unsigned seed)
{
    std::vector<std::wstring> letters;
    for (const wchar_t *p = lpszLetters; *p; ++p) {
        size_t n = IS_HIGH_SURROGATE(p[0]) && IS_LOW_SURROGATE(p[1]) ? 2 : 1;
        letters.push_back(std::wstring(p, n));
        p += n - 1;
    }
    const size_t nLetters = letters.size();
    std::wstring text;
    while (text.size() < cch) {
        seed = seed * 1103515245u + 12345u;
        size_t nWord = 1 + (seed >> 16) % 9;
        for (size_t i = 0; i < nWord; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += letters[(seed >> 16) % nLetters];
        }
        seed = seed * 1103515245u + 12345u;
        static const wchar_t *const rgpszGaps[] = {L" ", L" ", L" ", L", ", L".\r\n", L"-", L"'", L"\t", L" \x2014 "};
        text += rgpszGaps[(seed >> 16) % (sizeof(rgpszGaps) / sizeof(rgpszGaps[0]))];
    }
    return text;
}

// The pieces where a locale comparison differs from comparing characters.
const wchar_t *const kTricky[] = {
    L"abc ABC Abc aBC abcд ABCД",
    L"жук ЖУК Жук жУк ёж Ёж еж ЕЖ е\x0308ж Е\x0308Ж йод Йод и\x0306од И\x0306од",
    L"a\x0001" L"b a\x001F" L"b \x0001\x0002 x\x0007y",
    L"a\x00AD" L"b ab \x00AD \x00AD\x00AD" L"ab\x00AD co\x00ADop",
    L"e\x0301 \x00E9 E\x0301 \x00C9 a\x0308 \x00E4 o\x0302\x0301",
    L"\x00E6 ae AE \x00C6 \x0153 oe \x00DF ss SS \xFB01 fi \x0133 ij",
    L"\xFF21\xFF22 AB ab \xFF41\xFF42 \xFF11 1 \x3000",
    L"a\tb a\t\tb \tab",
    L"(a) \"a\" a. a, a; a: a! a? .a ,a ;a :a !a ?a \"a (a )a  a\r\na\ra\na",
    L"co-op coop co\x2010op co\x2011op -a a- --",
    L"it's its it\x2019s ''s '",
    L"ch cH Ch CH c h chh hch cz cs ccs cscs dzs aa \x00E5 a\x030A",
    L"\x0130 i I \x0131 \x00CF \x0069\x0307",
    L"1\x00B2 12 \x0661\x0662 \x00BD",
    // Same length, equal only through an ignorable or a composition.
    L"\x0451\x00AD \x0401\x00AD \x0439\x00AD \x0419\x00AD \x00E9\x00AD \x00E6\x00AD \x00AD" L"ab \x00ADЖ",
    // Letters that some locales sort as another one, with marks after them.
    L"W\x0301 V\x0300 w v Vv vW y\x0300i iy\x0300 yi iy y i \x00FD \x00ED ij \x0133",
    L"aa\x00AD \x00E5\x00AD AA \x00C5 Aa a\x030A\x00AD \x00E4 a\x0308 \x00F5 \x00FC \x0161 s\x030C cs ch dz dzs",
    // Texts that begin with a hyphen, an apostrophe, an accented letter,
    // a guillemet or a dash, and what they may equal.
    L"-based based - based -Based --x \x2010x \x00AD-x 'tis tis 'Tis '\x00ADtis \x2019tis",
    L"\x00E9t\x00E9 \x00C9T\x00C9 ete e\x0301te\x0301 \x00E9t\x00E9 \x00E8te \x0439\x043E\x0434 \x0419\x041E\x0414",
    L"\x00ABquote\x00BB \x00AB quote \x00BB \x00AB\x00AD \x2014 dash \x2014" L"dash -dash \x2013 dash dash\x2014",
    // Arabic: harakat, the lam-alef ligature, the tatweel.
    L"\x0643\x062A\x0627\x0628 \x0643\x0650\x062A\x064E\x0627\x0628 \x0644\x0627 \xFEFB \x0644\x0640\x0627 \x0661\x0662 12",
    // Hebrew: points, a presentation form.
    L"\x05E9\x05DC\x05D5\x05DD \x05E9\x05B8\x05C1\x05DC\x05D5\x05B9\x05DD \xFB2A \x05E9\x05C1 \x05D0\x05B7 \xFB2E",
    // Devanagari: a letter with a nukta and its own form, a conjunct, signs.
    L"\x0915\x093F\x0924\x093E\x092C \x0958 \x0915\x093C \x0915\x094D\x0937 \x0939\x093F\x0928\x094D\x0926\x0940 \x0966\x0967",
    // Chinese: simplified and traditional, full-width punctuation.
    L"\x6F22\x5B57 \x6C49\x5B57 \x4E2D\x6587 \x4E2D\x6587\x5B57 \xFF08\x6F22\xFF09 \x3002\xFF0C \xF900 \x8C48",
    // Japanese: kana in both forms and half width, a voicing mark apart and
    // composed, the prolonged sound and iteration marks, kanji.
    L"\x3072\x3089\x304C\x306A \x30D2\x30E9\x30AC\x30CA \xFF8B\xFF97\xFF76\xFF9E\xFF85 \x304B\x3099 \x304C \x30AB\x30FC "
    L"\x3042\x30FC \x3042\x3042 \x3042\x309D \x3044\x309E \x65E5\x672C\x8A9E \x3005 \x4EBA\x3005",
    // Korean: syllables, the same as conjoining jamo, compatibility jamo.
    L"\xD55C\xAD6D\xC5B4 \x1112\x1161\x11AB \xD55C \x3131\x314F \xAC00\xAC01 \x1100\x1161\x11A8 \x1100\x1161",
    // Emoji: pairs, a modifier, a variation selector, joiners.
    L"\xD83E\xDD93zebra \xD83E\xDD93 \xD83D\xDE00\xD83D\xDE00 \x2764\xFE0F \x2764 \xD83D\xDC4D\xD83C\xDFFD \xD83D\xDC4D "
    L"\xD83D\xDC68\x200D\xD83D\xDC69 \xD83E\xDD93\x200Bzebra \xD83E\xDD92",
    // Ignorable characters and width forms among plain letters.
    L"\x200B" L"ab a\x200B" L"b \xFEFF" L"ab a\x200D" L"b \xFF41\xFF42 \xFF21\xFF22 \x2060x x\x2060 \x180E" L"ab",
};

std::wstring MakeCorpus()
{
    std::wstring text;
    for (const wchar_t *lpsz : kTricky) {
        text += lpsz;
        text += L"\r\n";
    }
    text += Words(L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 600, 7);
    text += Words(L"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", 600, 11);
    text += Words(L"\x0627\x0628\x062A\x062B\x062C\x062D\x062E\x062F\x0644\x0645\x0646\x0650\x064E", 200, 13);
    text += Words(L"\x05D0\x05D1\x05D2\x05D3\x05D4\x05D5\x05E9\x05DC\x05DD\x05B8", 200, 17);
    text += Words(L"\x0915\x0916\x0917\x0924\x0928\x092C\x093F\x093E\x094D\x093C\x0940", 200, 19);
    text += Words(L"\x6F22\x5B57\x6C49\x4E2D\x6587\x65E5\x672C\x8A9E\x4EBA\x3005", 200, 23);
    text += Words(L"\x3042\x3044\x304B\x304C\x3099\x30AB\x30AC\x30FC\x309D\xFF76\xFF9E", 200, 29);
    text += Words(L"\xD55C\xAD6D\xC5B4\xAC00\xAC01\x1100\x1161\x11A8\x3131", 200, 31);
    // Emoji among letters: pairs, a skin tone, a variation selector, a joiner.
    text += Words(L"\xD83E\xDD93\xD83D\xDE00\xD83D\xDC4D\xD83C\xDFFD\x2764\xFE0F\x200D\xD83E\xDD92zebra", 200, 37);
    text += L"\r\nend";
    return text;
}

// Search texts: chosen ones, every short piece of the tricky lines, and
// pieces of the generated words in both cases.
std::vector<std::wstring> MakeSearchTexts(const std::wstring &corpus)
{
    std::vector<std::wstring> texts = {
        L"a", L"A", L"ab", L"AB", L"abc", L"ABC", L"abcд", L"жук", L"ЖУК", L"ё", L"е", L"Ё", L"е\x0308", L"й",
        L"и\x0306", L"Й", L"ёж", L"еж", L"\x00AD", L"a\x00AD" L"b", L"ab\x00AD", L"\x00AD" L"a", L"coop", L"co-op",
        L"co\x00ADop", L"\x00E6", L"ae", L"AE", L"\x00C6", L"oe", L"\x0153", L"ss", L"\x00DF", L"fi", L"\xFB01",
        L"\xFF21", L"A\xFF22", L"\xFF41", L"1", L"\xFF11", L"\t", L"a\tb", L"-", L"--", L"'", L"it's", L"\x2019",
        L"e\x0301", L"\x00E9", L"\x00C9", L"\x0001", L"a\x0001" L"b", L"ch", L"CH", L"h", L"c", L"cs", L"cscs",
        L"ccs", L"aa", L"\x00E5", L"i", L"I", L"\x0130", L"\x0131", L"\r\n", L"\r", L" ", L"end", L"nd\r",
        L"\x0307", L"\x0301", L"zzzz", L"(a)", L"\"a\"", L". a", L",a", L" a", L"a ", L"\r\na", L"a\r", L"?", L"(", L"\x0451\x00AD", L"\x0439\x00AD", L"\x0401\x00AD", L"\x00E6\x00AD",
        L"\x00E9\x00AD", L"e\x0301", L"E\x0301", L"\x00AD" L"ab", L"\x00ADЖ", L"\x00ADж", L"ЖУ\x00AD",
        // The pairs that compare equal in Estonian and in Lithuanian.
        L"W\x0301", L"V\x0300", L"w", L"v", L"y\x0300i", L"iy\x0300", L"y", L"yi", L"aa", L"AA", L"\x00C5",
        // Leading characters that the locale's comparison weighs apart.
        L"-based", L"-Based", L"- based", L"-", L"--", L"-x", L"'tis", L"'Tis", L"'", L"'t", L"\x2019tis",
        L"\x00E9t\x00E9", L"\x00C9t\x00E9", L"\x00E9", L"\x00E8te", L"\x0439\x043E\x0434", L"\x0419\x041E",
        L"\x00ABquote", L"\x00AB quote", L"\x00AB", L"\x2014 dash", L"\x2014" L"dash", L"\x2014", L"\x2014 ",
        L"\x2013 dash",
        // Other scripts, and what may equal them there.
        L"\x0643\x062A\x0627\x0628", L"\x0644\x0627", L"\xFEFB", L"\x05E9\x05DC\x05D5\x05DD", L"\xFB2A", L"\x0958",
        L"\x0915\x093C", L"\x0915\x094D", L"\x6F22\x5B57", L"\x6C49\x5B57", L"\x5B57", L"\x3072\x3089\x304C\x306A",
        L"\x30D2\x30E9\x30AC\x30CA", L"\x304C", L"\x304B\x3099", L"\x30AB\x30FC", L"\x3042\x30FC", L"\x3042\x3042",
        L"\x3042\x309D", L"\x30FC", L"\x309D", L"\xFF76\xFF9E", L"\x30AC", L"\xD55C", L"\x1112\x1161\x11AB",
        L"\xD55C\xAD6D", L"\x1100\x1161", L"\xAC00", L"\xD83E\xDD93zebra", L"\xD83E\xDD93", L"\xD83E", L"\xDD93",
        L"\x2764", L"\x2764\xFE0F", L"\xFE0F", L"\xD83D\xDC4D", L"\xD83C\xDFFD", L"\x200B", L"ab", L"\x200B" L"ab",
        L"\xFF41\xFF42", L"\xFF21", L"\x2060x", L"zebra",
    };
    // Each text of the list also with a soft hyphen before and after it.
    for (size_t i = 0, nListed = texts.size(); i < nListed; ++i) {
        texts.push_back(L"\x00AD" + texts[i]);
        texts.push_back(texts[i] + L"\x00AD");
    }
    for (const wchar_t *lpsz : kTricky) {
        std::wstring line = lpsz;
        for (size_t i = 0; i < line.size(); ++i)
            for (size_t n = 1; n <= 3 && i + n <= line.size(); ++n)
                if (i % 2 == 0 || n == 1)
                    texts.push_back(line.substr(i, n));
    }
    unsigned seed = 99;
    for (int k = 0; k < 40; ++k) {
        seed = seed * 1103515245u + 12345u;
        size_t i = (seed >> 8) % corpus.size();
        size_t n = 1 + (seed >> 4) % 8;
        std::wstring piece = corpus.substr(i, n);
        texts.push_back(piece);
        std::wstring upper = piece;
        CharUpperBuffW(&upper[0], (DWORD)upper.size());
        texts.push_back(upper);
    }
    return texts;
}

struct Differences {
    int nCount = 0;
    int nHits = 0;
    std::string first;

    void Check(BOOL bPlain, DWORD nPlain, BOOL bFast, DWORD nFast, const std::wstring &find, DWORD nFrom, BOOL bDown,
               BOOL bMatchCase)
    {
        if (bPlain)
            ++nHits;
        if (bPlain == bFast && (!bPlain || nPlain == nFast))
            return;
        if (++nCount > 20)
            return;
        first += "  [" + Narrow(find) + "] from " + std::to_string(nFrom) + (bDown ? " down" : " up") +
                 (bMatchCase ? " match case" : " any case") + ": plain " +
                 (bPlain ? std::to_string(nPlain) : std::string("none")) + ", fast " +
                 (bFast ? std::to_string(nFast) : std::string("none")) + "\n";
    }
};

// One search by both methods, from nFrom, recorded; returns the plain hit.
BOOL Both(std::wstring &text, const std::wstring &find, DWORD nFrom, BOOL bDown, BOOL bMatchCase, Differences *pDiff,
          DWORD *pnHit)
{
    DWORD nPlain = ~0u, nFast = ~0u;
    BOOL bPlain = ScanInText(&text[0], (DWORD)text.size(), find.c_str(), nFrom, bDown, bMatchCase, &nPlain);
    BOOL bFast = FindInText(&text[0], (DWORD)text.size(), find.c_str(), nFrom, bDown, bMatchCase, &nFast);
    pDiff->Check(bPlain, nPlain, bFast, nFast, find, nFrom, bDown, bMatchCase);
    *pnHit = nPlain;
    return bPlain;
}

TEST(TextSearchTest, RunsUnderTheLocaleItWasRegisteredFor)
{
    const char *pszLocale = getenv("LC_ALL");
    const struct {
        const char *pszName;
        LCID lcid;
    } locales[] = {{"ru_RU.UTF-8", 0x0419}, {"cs_CZ.UTF-8", 0x0405}, {"da_DK.UTF-8", 0x0406},
                   {"hu_HU.UTF-8", 0x040E}, {"sv_SE.UTF-8", 0x041D}, {"lt_LT.UTF-8", 0x0427},
                   {"et_EE.UTF-8", 0x0425}, {"en_US.UTF-8", 0x0409}, {"ja_JP.UTF-8", 0x0411},
                   {"zh_CN.UTF-8", 0x0804}, {"ko_KR.UTF-8", 0x0412}};
    for (const auto &l : locales) {
        if (pszLocale && strcmp(pszLocale, l.pszName) == 0) {
            EXPECT_EQ(GetUserDefaultLCID(), l.lcid);
            EXPECT_EQ(GetThreadLocale(), l.lcid);
            return;
        }
    }
    GTEST_SKIP() << "default locale: nothing to check";
}

// Each search chain walks every candidate position once: going down from 0
// and on from one character after each hit, going up from the end and on
// from one character before each hit. Starts near the end test the range
// rule. Both methods must give the same hit at every step.
TEST(TextSearchTest, FastSearchFindsWhatThePlainScanFinds)
{
    std::wstring corpus = MakeCorpus();
    const std::wstring original = corpus;
    const DWORD nLength = (DWORD)corpus.size();
    Differences diff;
    for (const std::wstring &find : MakeSearchTexts(corpus)) {
        const DWORD n = (DWORD)find.size();
        for (BOOL bMatchCase = FALSE; bMatchCase <= TRUE; ++bMatchCase) {
            DWORD nHit = 0;
            for (DWORD nFrom = 0; Both(corpus, find, nFrom, TRUE, bMatchCase, &diff, &nHit);)
                nFrom = nHit + 1;
            for (DWORD nFrom = nLength; Both(corpus, find, nFrom, FALSE, bMatchCase, &diff, &nHit) && nHit > 0;)
                nFrom = nHit - 1;
            for (DWORD nFrom : {nLength - n + 1, nLength - 1, nLength}) {
                Both(corpus, find, nFrom, TRUE, bMatchCase, &diff, &nHit);
                Both(corpus, find, nFrom, FALSE, bMatchCase, &diff, &nHit);
            }
        }
    }
    EXPECT_EQ(diff.nCount, 0) << "searches where the two methods differ:\n" << diff.first;
    EXPECT_GT(diff.nHits, 1000) << "the corpus gave too few hits to compare";
    EXPECT_TRUE(corpus == original) << "the buffer was not put back";
}

struct SearchCase {
    const wchar_t *lpszText;
    const wchar_t *lpszFind;
    DWORD nFrom;
    BOOL bDown;
    BOOL bMatchCase;
    int nExpected; // -1: not found
};

// The range rule and the plain cases, for both methods.
const SearchCase kCases[] = {
    {L"aaaa", L"aa", 0, TRUE, TRUE, 0},
    {L"aaaa", L"aa", 1, TRUE, TRUE, 1},
    {L"aaaa", L"aa", 2, TRUE, TRUE, 2},
    {L"aaaa", L"aa", 3, TRUE, TRUE, -1},     // would run past the end
    {L"aaaa", L"aa", 3, FALSE, TRUE, 2},     // going up it starts at L - n
    {L"aaaa", L"aa", 1, FALSE, TRUE, 1},
    {L"a", L"aa", 0, FALSE, TRUE, -1},       // text shorter than the search text
    {L"abcд", L"abc", 0, TRUE, TRUE, 0},
    {L"xxABC", L"abc", 0, TRUE, FALSE, 2},
    {L"xxABC", L"abc", 0, TRUE, TRUE, -1},
    {L"ЖУК жук", L"жук", 0, TRUE, TRUE, 4},
    {L"ЖУК жук", L"жук", 0, TRUE, FALSE, 0},
    {L"ЖУК жук", L"жук", 6, FALSE, FALSE, 4},
    {L"", L"a", 0, TRUE, FALSE, -1},
    {L"", L"a", 0, FALSE, FALSE, -1},
    {L"-based", L"-based", 0, TRUE, TRUE, 0},
    {L"x \x00ABquote\x00BB", L"\x00ABquote", 0, TRUE, TRUE, 2},
    {L"x \x2014 dash", L"\x2014 dash", 0, TRUE, FALSE, 2},
    {L"x \x6C49\x5B57 \x6F22\x5B57", L"\x6F22\x5B57", 0, TRUE, TRUE, 5},
    {L"ab\xD83E\xDD92 \xD83E\xDD93zebra", L"\xD83E\xDD93zebra", 0, TRUE, FALSE, 5},
    {L"\xD55C\xAD6D \xD55C", L"\xD55C", 4, FALSE, TRUE, 3},
};

// Pairs that are equal under one locale's comparison only: where that
// locale runs, the fast search must find them as the plain scan does.
struct LocaleCase {
    LCID lcid;
    const wchar_t *lpszText;
    const wchar_t *lpszFind;
    BOOL bMatchCase;
};

const LocaleCase kLocaleCases[] = {
    {0x0425, L"W\x0301", L"V\x0300", TRUE},   // Estonian: w sorts as v
    {0x0425, L"xW\x0301", L"V\x0300", FALSE},
    {0x0427, L"y\x0300i", L"iy\x0300", TRUE}, // Lithuanian: y sorts as i
    {0x0427, L"xY\x0300I", L"iy\x0300", FALSE},
};

TEST(TextSearchTest, FindsWhatTheRunningLocaleCallsEqual)
{
    int nRun = 0;
    for (const LocaleCase &c : kLocaleCases) {
        if (GetThreadLocale() != c.lcid)
            continue;
        SCOPED_TRACE(Narrow(std::wstring(c.lpszText) + L" / " + c.lpszFind));
        std::wstring text = c.lpszText;
        DWORD nPlain = ~0u, nFast = ~0u;
        BOOL bPlain = ScanInText(&text[0], (DWORD)text.size(), c.lpszFind, 0, TRUE, c.bMatchCase, &nPlain);
        BOOL bFast = FindInText(&text[0], (DWORD)text.size(), c.lpszFind, 0, TRUE, c.bMatchCase, &nFast);
        EXPECT_TRUE(bPlain) << "this locale no longer calls them equal";
        EXPECT_TRUE(bFast);
        EXPECT_EQ(nFast, nPlain);
        ++nRun;
    }
    if (!nRun)
        GTEST_SKIP() << "no pair of this locale";
}

TEST(TextSearchTest, TableOfPlainCases)
{
    for (const SearchCase &c : kCases) {
        for (int nMethod = 0; nMethod < 2; ++nMethod) {
            SCOPED_TRACE(Narrow(std::wstring(c.lpszText) + L" / " + c.lpszFind + L" from " +
                                std::to_wstring(c.nFrom) + (nMethod ? L" fast" : L" plain")));
            std::wstring text = c.lpszText;
            text.reserve(text.size() + 1);
            DWORD nHit = ~0u;
            BOOL bFound = (nMethod ? FindInText : ScanInText)(&text[0], (DWORD)text.size(), c.lpszFind, c.nFrom,
                                                               c.bDown, c.bMatchCase, &nHit);
            if (c.nExpected < 0) {
                EXPECT_FALSE(bFound);
            } else {
                EXPECT_TRUE(bFound);
                EXPECT_EQ(nHit, (DWORD)c.nExpected);
            }
        }
    }
}

} // namespace
