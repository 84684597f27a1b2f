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
//   another group; nor, when the search text has no primary weight at all,
//   can any candidate that begins with a key character.
// - Where the locale has no contraction of two letters, every key character
//   gives exactly its own weight wherever it stands (unless a mark follows
//   it in a locale where marks make other letters), and the empty ones give
//   none: the key characters of a candidate, read from its start, must then
//   repeat the search text's primary weights one for one, and the first that
//   does not (or one too many) decides that the candidate differs.
//
// Everything else, including every candidate that may be a hit without being
// identical, is compared by the locale exactly as the reference scan does.
// The groups are read at the first search, and again when the thread's locale
// has changed since (a few milliseconds); each search text's weights are
// checked against its own sort key before the pre-test trusts them.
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
};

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

const SearchKeys &Keys()
{
    static DWORD s_nGeneration = 0;
    LCID lcid = GetThreadLocale();
    if (!g_keys.bReady || g_keys.lcid != lcid) {
        DeriveKeys(&g_keys, lcid);
        g_keys.nGeneration = ++s_nGeneration;
    }
    return g_keys;
}

inline WORD GroupOf(const SearchKeys &k, WCHAR ch)
{
    return ch < kTableSize ? k.rgGroup[ch] : kOther;
}

// What the pre-test knows of one search text. kMaxWeights bounds the
// weights it follows; a longer text is followed that far.
constexpr DWORD kMaxWeights = 128;

struct FindPlan {
    DWORD nGeneration;
    std::wstring find;
    // The group of the text's first primary weight; kOther when it is not
    // known (nothing is decided by the first character), kEmpty when the
    // text has no primary weight at all.
    WORD wFirstGroup;
    BOOL bWalk;     // the weights below may be followed one for one
    BOOL bComplete; // they are all of the text's weights
    DWORD nWeights;
    WORD rgGroups[kMaxWeights];
};

FindPlan g_plan;

void MakePlan(FindPlan *pPlan, const SearchKeys &k, LPCWSTR lpszFind, DWORD n)
{
    pPlan->nGeneration = k.nGeneration;
    pPlan->find.assign(lpszFind, n);
    pPlan->wFirstGroup = kOther;
    pPlan->bWalk = FALSE;
    pPlan->bComplete = TRUE;
    pPlan->nWeights = 0;
    if (n == 0)
        return;
    // The weights of the text's characters one by one, as far as the table
    // knows them.
    std::string perCharacter;
    for (DWORD i = 0; i < n; ++i) {
        WCHAR ch = lpszFind[i];
        WORD w = ch < kTableSize ? k.rgWeight[ch] : kOther;
        if (w == kEmpty || w == kMark)
            continue;
        if (w == kOther || pPlan->nWeights == kMaxWeights) {
            pPlan->bComplete = FALSE;
            break;
        }
        pPlan->rgGroups[pPlan->nWeights++] = k.rgGroup[ch];
        AppendWeight(&perCharacter, w);
    }
    std::string key = SortKeyOf(k.lcid, lpszFind, (int)n);
    if (key.empty())
        return;
    std::string primary = PrimaryOf((const BYTE *)key.data(), (int)key.size());
    if (primary.size() >= 2 && IsKnown(k, WeightAt(primary, 0)))
        pPlan->wFirstGroup = k.rgGroupOf[WeightAt(primary, 0)];
    else if (primary.empty() && pPlan->bComplete && pPlan->nWeights == 0)
        pPlan->wFirstGroup = kEmpty;
    BOOL bAgrees = pPlan->bComplete ? primary == perCharacter : primary.compare(0, perCharacter.size(), perCharacter) == 0;
    pPlan->bWalk = k.bWalk && bAgrees;
}

enum Decision { DECIDED_NO, DECIDED_HIT, UNDECIDED };

Decision DecideCandidate(LPCWSTR pCandidate, LPCWSTR lpszFind, DWORD n, const SearchKeys &k, const FindPlan &plan)
{
    if (plan.bWalk) {
        DWORD i = 0, nWeight = 0;
        for (; i < n; ++i) {
            WORD g = GroupOf(k, pCandidate[i]);
            if (g == kEmpty || g == kMark)
                continue;
            if (g == kOther)
                break;
            // A mark after it may make it another letter.
            if (k.bMarksCompose && i + 1 < n && GroupOf(k, pCandidate[i + 1]) == kMark)
                break;
            if (nWeight == plan.nWeights) {
                if (plan.bComplete)
                    return DECIDED_NO;
                break;
            }
            if (g != plan.rgGroups[nWeight])
                return DECIDED_NO;
            ++nWeight;
        }
        if (i == n && plan.bComplete && nWeight < plan.nWeights)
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
    const SearchKeys &k = Keys();
    if (g_plan.nGeneration != k.nGeneration || g_plan.find.size() != n ||
        memcmp(g_plan.find.data(), lpszFind, n * sizeof(WCHAR)) != 0)
        MakePlan(&g_plan, k, lpszFind, n);
    const FindPlan &plan = g_plan;
    const DWORD nLast = nLength - n;
    const WORD wFirst = plan.wFirstGroup;
    const int nStep = bDown ? 1 : -1;
    for (;;) {
        // Most positions end here: a key character of another group.
        WORD g = GroupOf(k, pText[c]);
        if (wFirst == kOther || g < kFirstWeight || g == wFirst) {
            Decision d = DecideCandidate(pText + c, lpszFind, n, k, plan);
            if (d == DECIDED_HIT || (d == UNDECIDED && CandidateMatches(pText + c, lpszFind, n, bMatchCase))) {
                *pnHit = c;
                return TRUE;
            }
        }
        if (bDown ? c == nLast : c == 0)
            return FALSE;
        c += nStep;
    }
}
