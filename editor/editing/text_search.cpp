// The candidate search of Find and Replace over a text buffer, and its
// exact pre-test.
//
// The locale comparison costs about a quarter of a microsecond a call under
// Wine, so one call per position makes a search over 10 MB last seconds.
// FindInText asks it only where a cheap test cannot tell the answer. The
// test rests on the sort keys of the thread's locale, the one lstrcmpW and
// lstrcmpiW compare in: two strings that compare equal (with or without case)
// have the same primary weights, in the same order.
//
// - Two strings that are the same character for character compare equal
//   under any comparison: a candidate identical to the search text is a hit.
// - Each character of a table of ranges (Latin, the combining marks, Greek,
//   Cyrillic, general punctuation) is read once from its own sort key: a
//   "key" character has exactly one primary weight; an "empty" one has none
//   (ignorable characters, combining marks, and those the comparison weighs
//   apart, such as the hyphen, the apostrophe and the dashes); anything else
//   (an expansion such as the ae ligature, a malformed key, a character
//   outside the table) is left to the locale comparison.
// - Characters that share a primary weight share a group; so do a letter and
//   whatever the locale makes of it when another letter or a mark follows (a
//   contraction such as Czech "ch", Danish "aa", or Swedish a with a ring
//   mark). A candidate that begins with a key character begins with a weight
//   of that character's group, so it cannot equal a search text whose first
//   primary weight (read from the search text's own sort key) lies in
//   another group, or is a weight no character of the table has; nor, when
//   the search text has no primary weight at all, can any candidate that
//   begins with a key character.
// - Every other character (Arabic, Hebrew, the Indic scripts, kana, the CJK
//   ideographs, Hangul, the surrogates of emoji...) is read from its own
//   sort key a block of 256 at a time, the first time a search meets one of
//   the block: it gives no primary weight, or a key of two to four bytes, or
//   it is left to the locale comparison. The block's characters are weighed
//   in pairs with what may follow them (their own block, the combining
//   marks, the variation selectors, the kana voicing marks; a high surrogate
//   with every low one), and one whose pairs do not weigh as its key
//   followed by theirs is left to the locale comparison too. A candidate
//   that begins with such a character with a key begins with that key, so
//   it cannot equal a search text whose primary weights do not begin so.
// - Where the locale has no contraction of two letters, every character with
//   a key gives exactly that key wherever it stands (unless a mark follows a
//   letter of the table in a locale where marks make other letters), and the
//   empty ones give none: the keys of a candidate's characters, read from its
//   start, must then spell the search text's primary weights, and the first
//   that does not (or one too many, or too few at the end) decides that the
//   candidate differs.
//
// Everything else, including every candidate that may be a hit without being
// identical, is compared by the locale exactly as the reference scan does.
// The table is read at the first search, and again when the thread's locale
// has changed since (a few milliseconds; a block of other characters, a few
// more when the search first meets it).
#include "editing/text_search.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The ranges whose characters are read: Latin, its extensions, the IPA,
// spacing modifiers, combining marks, Greek and Cyrillic; the combining
// mark supplement, Latin and Greek with marks, general punctuation.
constexpr struct {
    WCHAR chFirst;
    WCHAR chLast;
} kRanges[] = {
    {0x0001, 0x052F},
    {0x1DC0, 0x206F},
};
constexpr DWORD kTableSize = 0x2070;

// Values of the character table below 3; from 0x200 on, a primary weight
// (its two bytes, high first: no byte of a weight is 0 or 1).
constexpr WORD kOther = 0; // the locale comparison decides
constexpr WORD kEmpty = 1; // gives no primary weight
constexpr WORD kMark = 2;  // gives none, only an accent to the character before
constexpr WORD kFirstWeight = 0x200;

struct SearchKeys {
    BOOL bReady;
    LCID lcid;
    DWORD nGeneration; // changes with every derivation
    BOOL bWalk;        // no contraction found: each key character gives its own weight...
    BOOL bMarksCompose; // ...unless a mark that follows it makes another letter of it
    WORD rgWeight[kTableSize]; // the character's own weight, or kOther, kEmpty or kMark
    WORD rgGroup[kTableSize];  // the weight that stands for its group
    BYTE rgKnown[0x10000 / 8]; // weights seen while deriving, by group
    WORD rgGroupOf[0x10000];   // the group of each known weight
    // The characters outside the table, read a block of 256 at a time the
    // first time a search meets one of the block (ReadWideBlock).
    BYTE rgWideRead[256];      // the block has been read
    BYTE rgWideLength[0x10000]; // of the character's key: kWideNone, 2 to 4 bytes, or kWideOther
    DWORD rgWideKey[0x10000];  // the key's bytes, the first one highest
};

constexpr BYTE kWideNone = 0;     // gives no primary weight
constexpr BYTE kWideOther = 0xFF; // the locale comparison decides
// Its key (FF FF) holds only where nothing precedes it: the kana prolonged
// sound mark and the iteration marks repeat the weight before them.
constexpr BYTE kWideFirstOnly = 0xFE;

SearchKeys g_keys;

// The primary weights of a sort key: its bytes up to the first separator 1.
std::string PrimaryOf(const BYTE *pKey, int cbKey)
{
    std::string primary;
    for (int i = 0; i < cbKey && pKey[i] > 1; ++i)
        primary += (char)pKey[i];
    return primary;
}

// The sort key of pch[0, cch), or an empty string when it cannot be made.
std::string SortKeyOf(LCID lcid, LPCWSTR pch, int cch)
{
    std::string key((size_t)cch * 16 + 64, '\0');
    int cb = LCMapStringW(lcid, LCMAP_SORTKEY, pch, cch, (LPWSTR)&key[0], (int)key.size());
    key.resize(cb > 0 ? (size_t)cb : 0);
    return key;
}

std::string PrimaryWeights(LCID lcid, LPCWSTR pch, int cch)
{
    std::string key = SortKeyOf(lcid, pch, cch);
    return PrimaryOf((const BYTE *)key.data(), (int)key.size());
}

// What one character gives on its own: kOther, kEmpty, kMark or its weight. Its
// key must be well formed: a single terminating 0, and none or exactly one
// weight before the first separator.
WORD ReadCharacter(LCID lcid, WCHAR ch)
{
    BYTE rgKey[64];
    int cb = LCMapStringW(lcid, LCMAP_SORTKEY, &ch, 1, (LPWSTR)rgKey, (int)sizeof(rgKey));
    if (cb < 2 || rgKey[cb - 1] != 0 || memchr(rgKey, 0, (size_t)cb - 1))
        return kOther;
    int cbPrimary = 0;
    while (cbPrimary < cb && rgKey[cbPrimary] > 1)
        ++cbPrimary;
    if (cbPrimary == 0)
        return rgKey[1] > 1 ? kMark : kEmpty;
    if (cbPrimary == 2)
        return (WORD)(rgKey[0] << 8 | rgKey[1]);
    return kOther;
}

inline WORD WeightAt(const std::string &primary, size_t i)
{
    return (WORD)((BYTE)primary[i] << 8 | (BYTE)primary[i + 1]);
}

inline void AppendWeight(std::string *pPrimary, WORD w)
{
    if (w >= kFirstWeight) {
        *pPrimary += (char)(w >> 8);
        *pPrimary += (char)(w & 0xFF);
    }
}

inline BOOL IsKnown(const SearchKeys &k, WORD w)
{
    return (k.rgKnown[w >> 3] >> (w & 7)) & 1;
}

// Groups of weights while they are derived: each weight's parent, a weight
// standing for itself at the root.
struct Groups {
    std::vector<WORD> rgParent;

    Groups() : rgParent(0x10000)
    {
        for (DWORD w = 0; w < 0x10000; ++w)
            rgParent[w] = (WORD)w;
    }
    WORD Find(WORD w)
    {
        while (rgParent[w] != w) {
            rgParent[w] = rgParent[rgParent[w]];
            w = rgParent[w];
        }
        return w;
    }
    void Join(WORD a, WORD b)
    {
        a = Find(a);
        b = Find(b);
        if (a != b)
            rgParent[a < b ? b : a] = a < b ? a : b;
    }
};

void MarkKnown(SearchKeys *pKeys, WORD w)
{
    pKeys->rgKnown[w >> 3] |= (BYTE)(1 << (w & 7));
}

// A pair that the locale weighs otherwise than its two characters apart: it
// starts a contraction, or the mark makes another letter of the letter
// before it. Whatever a string beginning with the pair (or with the pair and
// one more letter) begins with joins the first character's group.
void NoteContraction(SearchKeys *pKeys, Groups *pGroups, WCHAR chFirst, WCHAR chSecond)
{
    const WORD wFirst = pKeys->rgWeight[chFirst];
    if (wFirst >= kFirstWeight && pKeys->rgWeight[chSecond] == kMark)
        pKeys->bMarksCompose = TRUE;
    else
        pKeys->bWalk = FALSE;
    if (wFirst < kFirstWeight)
        return;
    WCHAR sz[3] = {chFirst, chSecond, L'\0'};
    for (int nThird = -1; nThird < 52; ++nThird) {
        int cch = 2;
        if (nThird >= 0) {
            sz[2] = (WCHAR)(nThird < 26 ? L'A' + nThird : L'a' + nThird - 26);
            cch = 3;
        }
        std::string primary = PrimaryWeights(pKeys->lcid, sz, cch);
        if (primary.size() >= 2) {
            WORD w = WeightAt(primary, 0);
            MarkKnown(pKeys, w);
            pGroups->Join(wFirst, w);
        }
    }
}

// Reads every character of the table under lcid and the contractions that
// begin with an ASCII letter followed by a letter or a mark, and joins the
// groups that they make.
void DeriveKeys(SearchKeys *pKeys, LCID lcid)
{
    ZeroMemory(pKeys, sizeof(*pKeys));
    pKeys->lcid = lcid;
    pKeys->bWalk = TRUE;
    for (const auto &range : kRanges)
        for (DWORD ch = range.chFirst; ch <= range.chLast; ++ch) {
            pKeys->rgWeight[ch] = ReadCharacter(lcid, (WCHAR)ch);
            if (pKeys->rgWeight[ch] >= kFirstWeight)
                MarkKnown(pKeys, pKeys->rgWeight[ch]);
        }
    Groups groups;

    // A letter with marks whose sort key begins otherwise than its base
    // letter's: the base followed by those marks may be weighed as it is.
    for (const auto &range : kRanges)
        for (DWORD ch = range.chFirst; ch <= range.chLast; ++ch) {
            WCHAR szParts[8];
            WCHAR chSelf = (WCHAR)ch;
            int cch = FoldStringW(MAP_COMPOSITE, &chSelf, 1, szParts, (int)(sizeof(szParts) / sizeof(szParts[0])));
            if (cch < 2 || szParts[0] >= kTableSize || pKeys->rgWeight[szParts[0]] < kFirstWeight)
                continue;
            const WORD wBase = pKeys->rgWeight[szParts[0]];
            std::string primary = PrimaryWeights(lcid, &chSelf, 1);
            if (primary.size() == 2 && WeightAt(primary, 0) == wBase)
                continue; // the marks only add accents
            pKeys->bMarksCompose = TRUE;
            if (primary.size() != 2)
                pKeys->bWalk = FALSE;
            if (primary.size() >= 2 && WeightAt(primary, 0) != wBase) {
                MarkKnown(pKeys, WeightAt(primary, 0));
                groups.Join(wBase, WeightAt(primary, 0));
            }
        }

    // Contractions: each ASCII letter x in one string "x y1 x y2 ..." with
    // every letter y of ASCII, Latin-1 and Latin Extended-A, every combining
    // mark, the hyphens, the apostrophes and the soft hyphen, which also puts
    // each y before an x. Only when that string's weights are not those of its
    // characters one by one are the pairs looked at one at a time.
    std::vector<WCHAR> rgSecond = {L'-', L'\'', 0x00AD, 0x2010, 0x2019};
    for (DWORD ch = L'A'; ch < 0x370; ++ch) {
        BOOL bLetterOrMark = (ch <= L'Z' || (ch >= L'a' && ch <= L'z') || (ch >= 0xC0 && ch < 0x180) || ch >= 0x300);
        if (bLetterOrMark && pKeys->rgWeight[ch] != kOther)
            rgSecond.push_back((WCHAR)ch);
    }
    rgSecond.erase(std::remove_if(rgSecond.begin(), rgSecond.end(),
                                  [pKeys](WCHAR y) { return pKeys->rgWeight[y] == kOther; }),
                   rgSecond.end());
    std::wstring text;
    std::string expected;
    for (int nLetter = 0; nLetter < 52; ++nLetter) {
        const WCHAR x = (WCHAR)(nLetter < 26 ? L'A' + nLetter : L'a' + nLetter - 26);
        text.clear();
        expected.clear();
        for (WCHAR y : rgSecond) {
            text += x;
            text += y;
            AppendWeight(&expected, pKeys->rgWeight[x]);
            AppendWeight(&expected, pKeys->rgWeight[y]);
        }
        if (PrimaryWeights(lcid, text.data(), (int)text.size()) == expected)
            continue;
        for (WCHAR y : rgSecond) {
            const WCHAR rgPairs[2][2] = {{x, y}, {y, x}};
            for (const auto &pair : rgPairs) {
                std::string alone;
                AppendWeight(&alone, pKeys->rgWeight[pair[0]]);
                AppendWeight(&alone, pKeys->rgWeight[pair[1]]);
                if (PrimaryWeights(lcid, pair, 2) != alone)
                    NoteContraction(pKeys, &groups, pair[0], pair[1]);
            }
        }
    }

    for (DWORD w = kFirstWeight; w < 0x10000; ++w)
        if (IsKnown(*pKeys, (WORD)w))
            pKeys->rgGroupOf[w] = groups.Find((WORD)w);
    for (DWORD ch = 0; ch < kTableSize; ++ch) {
        WORD w = pKeys->rgWeight[ch];
        pKeys->rgGroup[ch] = w >= kFirstWeight ? pKeys->rgGroupOf[w] : w;
    }
    pKeys->bReady = TRUE;
}

SearchKeys &Keys()
{
    static DWORD s_nGeneration = 0;
    LCID lcid = GetThreadLocale();
    if (!g_keys.bReady || g_keys.lcid != lcid) {
        DeriveKeys(&g_keys, lcid);
        g_keys.nGeneration = ++s_nGeneration;
    }
    return g_keys;
}

// Whether the character table above holds the character.
inline BOOL InTable(WCHAR ch)
{
    return ch <= kRanges[0].chLast || (ch >= kRanges[1].chFirst && ch <= kRanges[1].chLast);
}

inline WORD GroupOf(const SearchKeys &k, WCHAR ch)
{
    return InTable(ch) ? k.rgGroup[ch] : kOther;
}

// What one character outside the table gives on its own: no primary weight,
// a key of two to four bytes, kWideFirstOnly for the marks whose weight is
// that of the letter before them (FF FF alone), or (a longer key, such as
// an expansion, or a malformed one) kWideOther.
void ReadWideCharacter(SearchKeys *pKeys, WCHAR ch)
{
    pKeys->rgWideLength[ch] = kWideOther;
    BYTE rgKey[64];
    int cb = LCMapStringW(pKeys->lcid, LCMAP_SORTKEY, &ch, 1, (LPWSTR)rgKey, (int)sizeof(rgKey));
    if (cb < 2 || rgKey[cb - 1] != 0 || memchr(rgKey, 0, (size_t)cb - 1))
        return;
    int cbPrimary = 0;
    while (cbPrimary < cb && rgKey[cbPrimary] > 1)
        ++cbPrimary;
    if (cbPrimary == 0) {
        pKeys->rgWideLength[ch] = kWideNone;
        return;
    }
    if (cbPrimary < 2 || cbPrimary > 4)
        return;
    DWORD dwKey = 0;
    for (int i = 0; i < cbPrimary; ++i)
        dwKey = dwKey << 8 | rgKey[i];
    pKeys->rgWideKey[ch] = dwKey;
    pKeys->rgWideLength[ch] = dwKey == 0xFFFF ? kWideFirstOnly : (BYTE)cbPrimary;
}

// The primary weights of one character as the walk adds them: FALSE for a
// character the locale comparison must decide. bFirst: nothing precedes it.
inline BOOL AppendKeyOf(const SearchKeys &k, WCHAR ch, std::string *pPrimary, BOOL bFirst = FALSE)
{
    if (InTable(ch)) {
        WORD w = k.rgWeight[ch];
        if (w == kOther)
            return FALSE;
        AppendWeight(pPrimary, w);
        return TRUE;
    }
    BYTE cb = k.rgWideLength[ch];
    if (cb == kWideFirstOnly && bFirst)
        cb = 2;
    if (cb == kWideOther || cb == kWideFirstOnly)
        return FALSE;
    for (int i = cb - 1; i >= 0; --i)
        *pPrimary += (char)(BYTE)(k.rgWideKey[ch] >> (8 * i));
    return TRUE;
}

// Characters that may follow a letter of any script and change it: the
// combining marks, the variation selectors, the kana voicing marks.
constexpr struct {
    WCHAR chFirst;
    WCHAR chLast;
} kFollowers[] = {
    {0x0300, 0x036F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x3099, 0x309A}, {0xFF9E, 0xFF9F},
};

// Reads the keys of the block's characters outside the table, then checks
// each against what may follow it: the characters of its own block and the
// followers above (a high surrogate: every low one; a low one: every high
// one too, the start of the next pair). A character whose pairs do not weigh
// as its key followed by theirs (a contraction, a letter that a mark makes
// another, a reordering) is left to the locale comparison. The pairs are
// weighed in one string first, and one character at a time only when that
// string shows a difference.
void ReadWideBlock(SearchKeys *pKeys, DWORD nBlock)
{
    const DWORD chBlock = nBlock << 8;
    for (DWORD ch = chBlock; ch <= chBlock + 0xFF; ++ch)
        if (ch && !InTable((WCHAR)ch))
            ReadWideCharacter(pKeys, (WCHAR)ch);
    pKeys->rgWideRead[nBlock] = 1;
    std::vector<WCHAR> rgFirst, rgSecond;
    for (DWORD ch = chBlock; ch <= chBlock + 0xFF; ++ch)
        if (ch && !InTable((WCHAR)ch) && pKeys->rgWideLength[ch] != kWideOther &&
            pKeys->rgWideLength[ch] != kWideFirstOnly)
            rgFirst.push_back((WCHAR)ch);
    auto AddSeconds = [pKeys, &rgSecond](DWORD chFirst, DWORD chLast) {
        for (DWORD ch = chFirst; ch <= chLast; ++ch) {
            // A block not read yet: its characters' own keys, unchecked.
            if (!InTable((WCHAR)ch) && !pKeys->rgWideRead[ch >> 8])
                ReadWideCharacter(pKeys, (WCHAR)ch);
            std::string ignored;
            if (AppendKeyOf(*pKeys, (WCHAR)ch, &ignored))
                rgSecond.push_back((WCHAR)ch);
        }
    };
    const BOOL bHigh = chBlock >= 0xD800 && chBlock < 0xDC00;
    const BOOL bLow = chBlock >= 0xDC00 && chBlock < 0xE000;
    if (bHigh) {
        AddSeconds(0xDC00, 0xDFFF);
    } else {
        AddSeconds(chBlock, chBlock + 0xFF);
        if (bLow)
            AddSeconds(0xD800, 0xDBFF);
    }
    for (const auto &range : kFollowers)
        AddSeconds(range.chFirst, range.chLast);

    std::wstring text;
    std::string expected;
    auto AddPairs = [pKeys, &rgSecond, &text, &expected](WCHAR x) {
        for (WCHAR y : rgSecond) {
            text += x;
            text += y;
            AppendKeyOf(*pKeys, x, &expected);
            AppendKeyOf(*pKeys, y, &expected);
        }
    };
    // A mark that holds its key only first is weighed at the start of a
    // string of its own with each follower.
    for (DWORD ch = chBlock; ch <= chBlock + 0xFF; ++ch) {
        if (ch == 0 || InTable((WCHAR)ch) || pKeys->rgWideLength[ch] != kWideFirstOnly)
            continue;
        for (WCHAR y : rgSecond) {
            const WCHAR rgPair[2] = {(WCHAR)ch, y};
            std::string alone;
            AppendKeyOf(*pKeys, (WCHAR)ch, &alone, TRUE);
            AppendKeyOf(*pKeys, y, &alone);
            if (PrimaryWeights(pKeys->lcid, rgPair, 2) != alone) {
                pKeys->rgWideLength[ch] = kWideOther;
                break;
            }
        }
    }
    // A few first characters a string, so that the strings stay small.
    constexpr size_t kFirstsAString = 16;
    for (size_t nStart = 0; nStart < rgFirst.size(); nStart += kFirstsAString) {
        const size_t nEnd = std::min(rgFirst.size(), nStart + kFirstsAString);
        text.clear();
        expected.clear();
        for (size_t i = nStart; i < nEnd; ++i)
            AddPairs(rgFirst[i]);
        if (PrimaryWeights(pKeys->lcid, text.data(), (int)text.size()) == expected)
            continue;
        for (size_t i = nStart; i < nEnd; ++i) {
            text.clear();
            expected.clear();
            AddPairs(rgFirst[i]);
            if (PrimaryWeights(pKeys->lcid, text.data(), (int)text.size()) != expected)
                pKeys->rgWideLength[rgFirst[i]] = kWideOther;
        }
    }
}

inline void EnsureWideRead(SearchKeys &k, WCHAR ch)
{
    if (!k.rgWideRead[ch >> 8])
        ReadWideBlock(&k, ch >> 8);
}

// What the pre-test knows of one search text.
struct FindPlan {
    DWORD nGeneration;
    std::wstring find;
    BOOL bKeyed;         // the text's sort key could be made
    std::string primary; // its primary weights
    // The group of the text's first primary weight (the weight itself when
    // no character of the table gives it); kOther when it is not known
    // (nothing is decided by the first character), kEmpty when the text has
    // no primary weight at all.
    WORD wFirstGroup;
    BOOL bWalk; // the candidates' weights may be followed one for one
    // Whether a candidate that begins with the character may be a hit: 0
    // not yet known, else one of the two below.
    BYTE rgFirst[0x10000];
};
constexpr BYTE kMayBegin = 1;
constexpr BYTE kCannotBegin = 2;
constexpr BYTE kGivesNoWeight = 3; // may begin one, and gives no primary weight itself
// Cannot begin one, but only where nothing precedes it (kWideFirstOnly).
constexpr BYTE kCannotBeginFirst = 4;

FindPlan g_plan;

void MakePlan(FindPlan *pPlan, const SearchKeys &k, LPCWSTR lpszFind, DWORD n)
{
    pPlan->nGeneration = k.nGeneration;
    pPlan->find.assign(lpszFind, n);
    pPlan->bKeyed = FALSE;
    pPlan->primary.clear();
    pPlan->wFirstGroup = kOther;
    pPlan->bWalk = FALSE;
    ZeroMemory(pPlan->rgFirst, sizeof(pPlan->rgFirst));
    if (n == 0)
        return;
    std::string key = SortKeyOf(k.lcid, lpszFind, (int)n);
    if (key.empty())
        return;
    pPlan->bKeyed = TRUE;
    pPlan->primary = PrimaryOf((const BYTE *)key.data(), (int)key.size());
    const std::string &primary = pPlan->primary;
    if (primary.empty()) {
        pPlan->wFirstGroup = kEmpty;
    } else if (primary.size() >= 2) {
        WORD w = WeightAt(primary, 0);
        pPlan->wFirstGroup = IsKnown(k, w) ? k.rgGroupOf[w] : w;
    }
    pPlan->bWalk = k.bWalk;
}

// Whether a candidate that begins with ch may equal the search text. One of
// the table's key characters begins it with a weight of its group; a
// character outside it, with its own key (its block checked that nothing
// that may follow it changes that).
BYTE FirstVerdict(SearchKeys &k, FindPlan *pPlan, WCHAR ch)
{
    BYTE v = kMayBegin;
    if (InTable(ch)) {
        WORD g = k.rgGroup[ch];
        if (g == kEmpty || g == kMark)
            v = kGivesNoWeight;
        else if (g >= kFirstWeight && pPlan->wFirstGroup != kOther && g != pPlan->wFirstGroup)
            v = kCannotBegin;
    } else {
        EnsureWideRead(k, ch);
        BYTE cb = k.rgWideLength[ch];
        if (cb == kWideNone) {
            v = kGivesNoWeight;
        } else if (cb != kWideOther && pPlan->bKeyed) {
            std::string own;
            AppendKeyOf(k, ch, &own, TRUE);
            if (pPlan->primary.compare(0, own.size(), own) != 0)
                v = cb == kWideFirstOnly ? kCannotBeginFirst : kCannotBegin;
        }
    }
    pPlan->rgFirst[ch] = v;
    return v;
}

enum Decision { DECIDED_NO, DECIDED_HIT, UNDECIDED };

// Where the locale has no contraction, each character gives its own key
// wherever it stands (a table letter with a mark after it aside, where
// marks make other letters): the keys of the candidate's characters, read
// from its start, must then spell the search text's primary weights, and
// the first that does not (or one too many, or too few at the end) decides
// that the candidate differs.
Decision DecideCandidate(LPCWSTR pCandidate, LPCWSTR lpszFind, DWORD n, SearchKeys &k, const FindPlan &plan)
{
    if (plan.bWalk) {
        const BYTE *pPrimary = (const BYTE *)plan.primary.data();
        const size_t cbPrimary = plan.primary.size();
        size_t nAt = 0; // the bytes of the primary weights spelled so far
        DWORD i = 0;
        for (; i < n; ++i) {
            const WCHAR ch = pCandidate[i];
            if (InTable(ch)) {
                const WORD w = k.rgWeight[ch];
                if (w == kOther)
                    break;
                if (w < kFirstWeight)
                    continue;
                // A mark after it may make it another letter.
                if (k.bMarksCompose && i + 1 < n && GroupOf(k, pCandidate[i + 1]) == kMark)
                    break;
                if (nAt + 2 > cbPrimary || pPrimary[nAt] != (BYTE)(w >> 8) || pPrimary[nAt + 1] != (BYTE)w)
                    return DECIDED_NO;
                nAt += 2;
                continue;
            }
            EnsureWideRead(k, ch);
            BYTE cb = k.rgWideLength[ch];
            if (cb == kWideFirstOnly && i == 0)
                cb = 2;
            if (cb == kWideOther || cb == kWideFirstOnly)
                break;
            if (nAt + cb > cbPrimary)
                return DECIDED_NO;
            const DWORD dwKey = k.rgWideKey[ch];
            for (int j = 0; j < cb; ++j)
                if (pPrimary[nAt + j] != (BYTE)(dwKey >> (8 * (cb - 1 - j))))
                    return DECIDED_NO;
            nAt += cb;
        }
        if (i == n && nAt < cbPrimary)
            return DECIDED_NO;
    }
    return memcmp(pCandidate, lpszFind, n * sizeof(WCHAR)) == 0 ? DECIDED_HIT : UNDECIDED;
}

// The first candidate position, or FALSE when there is none.
BOOL FirstCandidate(DWORD nLength, DWORD n, DWORD nFrom, BOOL bDown, DWORD *pnFirst)
{
    if ((ULONGLONG)nFrom + n <= nLength) {
        *pnFirst = nFrom;
        return TRUE;
    }
    if (bDown || nLength < n)
        return FALSE;
    *pnFirst = nLength - n;
    return TRUE;
}

} // namespace

BOOL CandidateMatches(LPWSTR pText, LPCWSTR lpszFind, DWORD n, BOOL bMatchCase)
{
    WCHAR chSaved = pText[n];
    pText[n] = L'\0';
    int nResult = bMatchCase ? lstrcmpW(pText, lpszFind) : lstrcmpiW(pText, lpszFind);
    pText[n] = chSaved;
    return nResult == 0;
}

BOOL ScanInText(LPWSTR pText, DWORD nLength, LPCWSTR lpszFind, DWORD nFrom, BOOL bDown, BOOL bMatchCase,
                DWORD *pnHit)
{
    DWORD n = (DWORD)lstrlenW(lpszFind);
    DWORD c;
    if (!FirstCandidate(nLength, n, nFrom, bDown, &c))
        return FALSE;
    const DWORD nLast = nLength - n;
    for (;;) {
        if (CandidateMatches(pText + c, lpszFind, n, bMatchCase)) {
            *pnHit = c;
            return TRUE;
        }
        if (bDown ? c == nLast : c == 0)
            return FALSE;
        c = bDown ? c + 1 : c - 1;
    }
}

BOOL FindInText(LPWSTR pText, DWORD nLength, LPCWSTR lpszFind, DWORD nFrom, BOOL bDown, BOOL bMatchCase,
                DWORD *pnHit)
{
    DWORD n = (DWORD)lstrlenW(lpszFind);
    DWORD c;
    if (!FirstCandidate(nLength, n, nFrom, bDown, &c))
        return FALSE;
    SearchKeys &k = Keys();
    FindPlan &plan = g_plan;
    if (plan.nGeneration != k.nGeneration || plan.find.size() != n ||
        memcmp(plan.find.data(), lpszFind, n * sizeof(WCHAR)) != 0)
        MakePlan(&plan, k, lpszFind, n);
    const DWORD nLast = nLength - n;
    const BYTE *rgFirst = plan.rgFirst;
    const BOOL bSkipsWeightless = plan.bWalk && n >= 2;
    for (;;) {
        // Most positions end here: a character that cannot begin a hit.
        // Going down, the terminating null (never "cannot") ends the run.
        if (bDown) {
            // So is one that gives no weight before one that cannot begin a
            // hit, where the walk would read them so.
            const WCHAR *p = pText + c;
            for (;;) {
                const BYTE v0 = rgFirst[p[0]];
                if (v0 == kCannotBegin || (v0 == kGivesNoWeight && bSkipsWeightless && rgFirst[p[1]] == kCannotBegin))
                    ++p;
                else
                    break;
            }
            c = (DWORD)(p - pText);
            if (c > nLast)
                return FALSE;
        } else {
            while (c > 0 && rgFirst[pText[c]] == kCannotBegin)
                --c;
        }
        WCHAR ch = pText[c];
        BYTE v = rgFirst[ch];
        if (!v)
            v = FirstVerdict(k, &plan, ch);
        // A candidate that begins with characters that give no weight is
        // weighed from the first that does (as the walk reads it).
        if (v == kGivesNoWeight && plan.bWalk) {
            for (DWORD i = 1; i < n && v == kGivesNoWeight; ++i) {
                WCHAR chNext = pText[c + i];
                v = rgFirst[chNext];
                if (!v)
                    v = FirstVerdict(k, &plan, chNext);
                // Its key holds first only: the walk decides.
                if (!InTable(chNext) && k.rgWideLength[chNext] == kWideFirstOnly)
                    v = kMayBegin;
            }
        }
        if (v != kCannotBegin && v != kCannotBeginFirst) {
            Decision d = DecideCandidate(pText + c, lpszFind, n, k, plan);
            if (d == DECIDED_HIT || (d == UNDECIDED && CandidateMatches(pText + c, lpszFind, n, bMatchCase))) {
                *pnHit = c;
                return TRUE;
            }
        }
        if (bDown ? c == nLast : c == 0)
            return FALSE;
        bDown ? ++c : --c;
    }
}
