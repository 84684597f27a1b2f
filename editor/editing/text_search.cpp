// The candidate search of Find and Replace over a text buffer, and its
// exact pre-test.
//
// The locale comparison costs about a quarter of a microsecond a call under
// Wine, so one call per position makes a search over 10 MB last seconds.
// FindInText asks it only where a cheap test cannot tell the answer:
//
// - Two strings that are the same character for character compare equal
//   under any comparison: a candidate identical to the search text is a hit.
// - "Key characters" are the ASCII letters and digits and the basic Cyrillic
//   alphabet (А to я, Ё and ё). None of them is ignorable, none expands, and
//   none is a combining mark, so a candidate whose first character is one of
//   them begins with that letter's own element (which a following combining
//   mark can only turn into an accented form of the same base letter). Two
//   key characters of different base letters (or, matching case, of
//   different case) therefore mean the candidate and the search text differ,
//   whatever follows. Й and Ё are И and Е with a combining mark, and Е, Ё, И
//   and Й share their base's key: such pairs go to the locale comparison.
// - Blanks, line breaks and the common punctuation marks (the "solid"
//   characters: blank, tab, CR, LF and , . ; : ! ? " ( )) are key characters
//   too, each a key of its own: they are not ignorable and weigh at the
//   first level, so a candidate that begins with one of them cannot equal a
//   search text that begins with another key. Hyphen and apostrophe, which
//   sorting treats apart, are not among them. Should the comparison of the
//   running platform ignore one of them, the first search finds that out and
//   they are all left to the locale comparison.
// - In locales whose sorting has no contractions among key characters (see
//   PrefixRuleHolds), a common prefix that is the same character for
//   character (or the same letter in another case, without match case) makes
//   the same elements in both strings, so two key characters of different
//   keys after it decide as well.
//
// Everything else, including every candidate that may be a hit without being
// identical, is compared by the locale exactly as the reference scan does.
#include "editing/text_search.h"

namespace {

// Keys of the characters below 0x460; 0 where the character is not a key
// character. Without match case the two cases of a letter share a key.
struct KeyTables {
    BYTE rgCase[0x460];
    BYTE rgNoCase[0x460];
};

const WCHAR kSolid[] = L" \t\r\n,.;:!?\"()";

// Whether the comparison sees every solid character: beside a letter, before
// and after it, it makes a difference in both case modes.
BOOL SolidCharactersWeigh()
{
    for (const WCHAR *p = kSolid; *p; ++p) {
        WCHAR szBefore[3] = {*p, L'a', L'\0'};
        WCHAR szAfter[3] = {L'a', *p, L'\0'};
        if (lstrcmpW(szBefore, L"a") == 0 || lstrcmpW(szAfter, L"a") == 0 || lstrcmpiW(szBefore, L"a") == 0 ||
            lstrcmpiW(szAfter, L"a") == 0)
            return FALSE;
    }
    return TRUE;
}

KeyTables MakeKeyTables()
{
    KeyTables t;
    ZeroMemory(&t, sizeof(t));
    BYTE nKey = 1;
    for (WCHAR ch = L'0'; ch <= L'9'; ++ch, ++nKey)
        t.rgCase[ch] = t.rgNoCase[ch] = nKey;
    for (WCHAR ch = L'a'; ch <= L'z'; ++ch, ++nKey) {
        t.rgCase[ch] = t.rgNoCase[ch] = nKey;
        t.rgNoCase[ch - L'a' + L'A'] = nKey;
    }
    for (WCHAR ch = L'A'; ch <= L'Z'; ++ch, ++nKey)
        t.rgCase[ch] = nKey;
    // Cyrillic: а (0x430) to я (0x44F), А (0x410) to Я (0x42F).
    for (WCHAR ch = 0x430; ch <= 0x44F; ++ch, ++nKey) {
        t.rgCase[ch] = t.rgNoCase[ch] = nKey;
        t.rgNoCase[ch - 0x20] = nKey;
    }
    for (WCHAR ch = 0x410; ch <= 0x42F; ++ch, ++nKey)
        t.rgCase[ch] = nKey;
    // й and Й (и and И with a breve), ё and Ё (е and Е with a diaeresis).
    t.rgCase[0x439] = t.rgCase[0x438];
    t.rgCase[0x419] = t.rgCase[0x418];
    t.rgNoCase[0x439] = t.rgNoCase[0x419] = t.rgNoCase[0x438];
    t.rgCase[0x451] = t.rgCase[0x435];
    t.rgCase[0x401] = t.rgCase[0x415];
    t.rgNoCase[0x451] = t.rgNoCase[0x401] = t.rgNoCase[0x435];
    if (SolidCharactersWeigh()) {
        for (const WCHAR *p = kSolid; *p; ++p, ++nKey)
            t.rgCase[*p] = t.rgNoCase[*p] = nKey;
    }
    return t;
}

const KeyTables &Keys()
{
    static const KeyTables s_keys = MakeKeyTables();
    return s_keys;
}

inline BYTE KeyOf(const BYTE *rgKey, WCHAR ch)
{
    return ch < 0x460 ? rgKey[ch] : 0;
}

// The lower-case form of a key character (the same letter in both cases).
inline WCHAR FoldOf(WCHAR ch)
{
    if (ch >= L'A' && ch <= L'Z')
        return (WCHAR)(ch + 0x20);
    if (ch >= 0x410 && ch <= 0x42F)
        return (WCHAR)(ch + 0x20);
    if (ch == 0x401)
        return 0x451;
    return ch;
}

BOOL IsPrefixLocale(LCID lcid)
{
    if (SORTIDFROMLCID(lcid) != SORT_DEFAULT)
        return FALSE;
    switch (PRIMARYLANGID(LANGIDFROMLCID(lcid))) {
    case LANG_ENGLISH:
    case LANG_RUSSIAN:
    case LANG_UKRAINIAN:
    case LANG_BULGARIAN:
    case LANG_GERMAN:
    case LANG_FRENCH:
    case LANG_ITALIAN:
    case LANG_PORTUGUESE:
        return TRUE;
    default:
        return FALSE;
    }
}

// Whether the sorting of the comparison's locale is known to have no
// contractions among key characters (as Czech "ch", Hungarian "cs" or
// Danish "aa" are), so that a common prefix lines both strings up.
BOOL PrefixRuleHolds()
{
    return IsPrefixLocale(GetThreadLocale()) && IsPrefixLocale(GetUserDefaultLCID());
}

enum Decision { DECIDED_NO, DECIDED_HIT, UNDECIDED };

Decision DecideCandidate(LPCWSTR pCandidate, LPCWSTR lpszFind, DWORD n, const BYTE *rgKey, BOOL bMatchCase,
                         BOOL bPrefixRule)
{
    BOOL bIdentical = TRUE;
    for (DWORD i = 0; i < n; ++i) {
        WCHAR x = pCandidate[i];
        WCHAR t = lpszFind[i];
        if (x == t)
            continue;
        BYTE kx = KeyOf(rgKey, x);
        BYTE kt = KeyOf(rgKey, t);
        if (kx && kt && kx != kt && (i == 0 || bPrefixRule))
            return DECIDED_NO;
        if (!bPrefixRule)
            return UNDECIDED;
        if (!bMatchCase && kx && kx == kt && FoldOf(x) == FoldOf(t)) {
            bIdentical = FALSE;
            continue;
        }
        return UNDECIDED;
    }
    return bIdentical ? DECIDED_HIT : UNDECIDED;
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
    const DWORD nLast = nLength - n;
    const BYTE *rgKey = bMatchCase ? Keys().rgCase : Keys().rgNoCase;
    const BOOL bPrefixRule = PrefixRuleHolds();
    const WCHAR t0 = n ? lpszFind[0] : L'\0';
    const BYTE k0 = KeyOf(rgKey, t0);
    const int nStep = bDown ? 1 : -1;
    for (;;) {
        // Most positions end here: a key character of another key.
        WCHAR x0 = pText[c];
        BYTE kx;
        if (x0 == t0 || !k0 || !(kx = KeyOf(rgKey, x0)) || kx == k0) {
            Decision d = DecideCandidate(pText + c, lpszFind, n, rgKey, bMatchCase, bPrefixRule);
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
