// Inside the editing folder only: Replace All at once (replace_all.cpp),
// which Find and Replace (find_replace.cpp) calls.
#pragma once

#include <windows.h>

// The selection [nStart, nEnd) is an occurrence of lpszFind. It and every
// hit after it, each searched from the end of the one before, are replaced
// by lpszReplace in one new text that the control takes in place of its
// own: the caret after the last replacement, the document modified and the
// change reported as the control reports its own. The view stays, with the
// caret scrolled into it when bSearched (a search selected the occurrence)
// or there were further hits, as the searches of the hit-by-hit loop would.
// FALSE, with nothing changed, when there is no memory for the new text or
// the control does not take it.
BOOL ReplaceAllAtOnce(LPCWSTR lpszFind, LPCWSTR lpszReplace, BOOL bMatchCase, DWORD nStart, DWORD nEnd,
                      BOOL bSearched);
