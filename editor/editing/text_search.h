// The search over a text buffer that Find, Find Next and Replace use: the
// candidates of exactly the search text's length, tried one position at a
// time in the chosen direction and compared with the user locale's string
// comparison (lstrcmpW, or lstrcmpiW without match case). No window code.
#pragma once

#include <windows.h>

// Searches the text pText[0, nLength) (pText[nLength] is its terminating
// null) for lpszFind, whose length n is taken up to its null. Candidates start
// at nFrom and go on one position at a time towards the end (bDown) or the
// start, each being the n characters at its position compared as a string of
// their own. A start from which the candidate would run past the end of the
// text finds nothing going down; going up it starts at nLength - n instead,
// or finds nothing when the text is shorter than n. The first hit goes to
// *pnHit and the result is TRUE; FALSE without a hit.
//
// The buffer is written while the search runs (the character after a
// candidate is replaced by a null for its comparison and put back at once)
// and is as it was when the call returns.
//
// FindInText is the one the editor uses: a cheap exact pre-test decides most
// positions without the locale comparison and calls it only where the
// pre-test cannot tell. ScanInText calls the comparison at every position;
// it is the reference that FindInText must agree with, hit for hit.
BOOL FindInText(LPWSTR pText, DWORD nLength, LPCWSTR lpszFind, DWORD nFrom, BOOL bDown, BOOL bMatchCase,
                DWORD *pnHit);
BOOL ScanInText(LPWSTR pText, DWORD nLength, LPCWSTR lpszFind, DWORD nFrom, BOOL bDown, BOOL bMatchCase,
                DWORD *pnHit);

// The locale comparison of one candidate: the n characters at pText (n is
// lpszFind's length; pText[n] exists and is put back) against lpszFind.
BOOL CandidateMatches(LPWSTR pText, LPCWSTR lpszFind, DWORD n, BOOL bMatchCase);
