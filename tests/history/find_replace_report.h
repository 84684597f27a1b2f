// A report of the Find and Replace dialog, as the dialog sends it to the
// main window (the registered "commdlg_FindReplace" message), without the
// dialog: the history tests replace through the editor's own handling.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <wchar.h>

#include "base/base.h"

inline void SendFindReplaceReport(DWORD dwFlags, const wchar_t *lpszFind, const wchar_t *lpszReplace,
                                  BOOL bMatchCase = TRUE)
{
    static wchar_t szFind[128], szReplace[128];
    wcsncpy(szFind, lpszFind, 127);
    wcsncpy(szReplace, lpszReplace, 127);
    FINDREPLACEW fr = {};
    fr.lStructSize = sizeof(fr);
    fr.hwndOwner = g_state.hwndMain;
    fr.Flags = dwFlags | FR_DOWN | (bMatchCase ? FR_MATCHCASE : 0);
    fr.lpstrFindWhat = szFind;
    fr.wFindWhatLen = 128;
    fr.lpstrReplaceWith = szReplace;
    fr.wReplaceWithLen = 128;
    SendMessageW(g_state.hwndMain, g_state.uFindReplaceMsg, 0, (LPARAM)&fr);
}
