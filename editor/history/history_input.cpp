// The messages that change the edit control's text, taken before the control
// sees them: each edit is carried out through the control's own procedure
// and recorded, so the history follows every change. Typing, Backspace and
// Delete never split a surrogate pair or a CR LF; Ctrl+Backspace and
// Ctrl+Delete delete words; a Ctrl key combination never types a control
// character; the control's context menu is the editor's own, whose items
// run the editor's commands.
#include "history/history.h"

#include <windowsx.h>

#include "base/base.h"
#include "editing/editing.h"
#include "history/history_steps.h"
#include "resource.h"

namespace {

BOOL IsKeyDown(int vk)
{
    return GetKeyState(vk) < 0;
}

// The character at i of the locked text (of nLength characters); a null
// outside it.
WCHAR At(LPCWSTR pText, DWORD nLength, DWORD i)
{
    return i < nLength ? pText[i] : L'\0';
}

// Whether a position lies inside a pair that must stay whole: between CR
// and LF, or between the halves of a surrogate pair.
BOOL SplitsPair(LPCWSTR pText, DWORD nLength, DWORD nPos)
{
    if (nPos == 0 || nPos >= nLength)
        return FALSE;
    WCHAR chBefore = pText[nPos - 1];
    WCHAR chAfter = pText[nPos];
    return (chBefore == L'\r' && chAfter == L'\n') || (IS_HIGH_SURROGATE(chBefore) && IS_LOW_SURROGATE(chAfter));
}

// The selection, widened so that it splits no pair; an empty one inside a
// pair moves behind it. The control is given the widened selection.
void GetWholeSelection(DWORD *pnStart, DWORD *pnEnd)
{
    DWORD nStart = 0, nEnd = 0;
    CallEditProc(EM_GETSEL, (WPARAM)&nStart, (LPARAM)&nEnd);
    const DWORD nLength = GetControlTextLength();
    LPCWSTR pText = LockEditText();
    if (pText) {
        DWORD nNewStart = nStart, nNewEnd = nEnd;
        if (nStart == nEnd) {
            if (SplitsPair(pText, nLength, nStart))
                nNewStart = nNewEnd = nStart + 1;
        } else {
            if (SplitsPair(pText, nLength, nStart))
                --nNewStart;
            if (SplitsPair(pText, nLength, nEnd))
                ++nNewEnd;
        }
        if (nNewStart != nStart || nNewEnd != nEnd) {
            nStart = nNewStart;
            nEnd = nNewEnd;
            CallEditProc(EM_SETSEL, nStart, nEnd);
        }
    }
    UnlockEditText();
    *pnStart = nStart;
    *pnEnd = nEnd;
}

// Replaces [nStart, nEnd) by the terminated lpszText and records it. When
// the control refuses (no room to grow), the text stays as it was.
void EditRange(RunKind kind, DWORD nStart, DWORD nEnd, LPCWSTR lpszText)
{
    const DWORD nBefore = GetControlTextLength();
    WCHAR *pRemoved = CopyControlText(nStart, nEnd - nStart);
    const DWORD nText = (DWORD)lstrlenW(lpszText);
    if (ReplaceInControl(nStart, nEnd, lpszText, nText)) {
        RecordEdit(kind, nStart, pRemoved, nEnd - nStart, lpszText, nText);
    } else if (GetControlTextLength() != nBefore) {
        // It let the old text go and took no new one: the old goes back.
        if (!pRemoved || !ReplaceInControl(nStart, nStart, pRemoved, nEnd - nStart))
            LoseHistory();
    }
    FreeText(pRemoved);
}

// Lets the control carry out a message that replaces the selection (a typed
// character, a paste) and records what it put in.
LRESULT EditAround(RunKind kind, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    DWORD nStart, nEnd;
    GetWholeSelection(&nStart, &nEnd);
    const DWORD nBefore = GetControlTextLength();
    WCHAR *pRemoved = nEnd > nStart ? CopyControlText(nStart, nEnd - nStart) : nullptr;
    BOOL bCopied = nEnd == nStart || pRemoved;
    LRESULT lResult = CallEditProc(uMsg, wParam, lParam);
    const DWORD nAfter = GetControlTextLength();
    if ((ULONGLONG)nAfter + (nEnd - nStart) < nBefore) {
        // More went than the selection: not a change this can describe.
        FreeText(pRemoved);
        LoseHistory();
        return lResult;
    }
    const DWORD nInserted = nAfter + (nEnd - nStart) - nBefore;
    if (nInserted == 0 && nEnd == nStart) {
        FreeText(pRemoved);
        return lResult; // nothing happened
    }
    // The control's own undo buffer is never used; it need not hold the text.
    CallEditProc(EM_EMPTYUNDOBUFFER, 0, 0);
    WCHAR chTyped[2] = {(WCHAR)wParam, L'\0'};
    WCHAR *pInserted = nullptr;
    const WCHAR *pKnown = nullptr;
    if (uMsg == WM_CHAR && nInserted == 1 && wParam != L'\r')
        pKnown = chTyped;
    else
        pKnown = pInserted = CopyControlText(nStart, nInserted);
    RecordEdit(kind, nStart, bCopied ? (pRemoved ? pRemoved : L"") : nullptr, nEnd - nStart, pKnown, nInserted);
    FreeText(pInserted);
    FreeText(pRemoved);
    return lResult;
}

void DeleteSelection(BOOL bCopyFirst)
{
    DWORD nStart, nEnd;
    GetWholeSelection(&nStart, &nEnd);
    if (nStart == nEnd)
        return;
    if (bCopyFirst)
        CallEditProc(WM_COPY, 0, 0);
    EditRange(RUN_NONE, nStart, nEnd, L"");
}

// The character class a word key steps over: blanks, letters and digits
// (a word), other characters, and line breaks.
enum CharClass { CLASS_BLANK, CLASS_WORD, CLASS_OTHER, CLASS_BREAK };

CharClass ClassOf(WCHAR ch)
{
    if (ch == L'\r' || ch == L'\n')
        return CLASS_BREAK;
    if (ch == L' ' || ch == L'\t' || ch == 0x00A0 || ch == 0x3000)
        return CLASS_BLANK;
    return IsWordCharacter(ch) ? CLASS_WORD : CLASS_OTHER;
}

// Ctrl+Backspace: from the caret back over blanks, then over the word (or
// the run of other characters) before them; at a line's start, the line
// break before it.
DWORD WordStartBefore(LPCWSTR pText, DWORD nPos)
{
    if (nPos == 0)
        return 0;
    if (ClassOf(pText[nPos - 1]) == CLASS_BREAK) {
        if (nPos >= 2 && pText[nPos - 1] == L'\n' && pText[nPos - 2] == L'\r')
            return nPos - 2;
        return nPos - 1;
    }
    while (nPos > 0 && ClassOf(pText[nPos - 1]) == CLASS_BLANK)
        --nPos;
    if (nPos == 0 || ClassOf(pText[nPos - 1]) == CLASS_BREAK)
        return nPos;
    CharClass run = ClassOf(pText[nPos - 1]);
    while (nPos > 0 && ClassOf(pText[nPos - 1]) == run)
        --nPos;
    return nPos;
}

// Ctrl+Delete: to the start of the next word, over the rest of the word (or
// run of other characters) at the caret and the blanks after it; at a
// line's end, the line break.
DWORD WordStartAfter(LPCWSTR pText, DWORD nLength, DWORD nPos)
{
    if (nPos >= nLength)
        return nLength;
    if (ClassOf(pText[nPos]) == CLASS_BREAK) {
        if (pText[nPos] == L'\r' && At(pText, nLength, nPos + 1) == L'\n')
            return nPos + 2;
        return nPos + 1;
    }
    CharClass run = ClassOf(pText[nPos]);
    if (run != CLASS_BLANK) {
        while (nPos < nLength && ClassOf(pText[nPos]) == run)
            ++nPos;
    }
    while (nPos < nLength && ClassOf(pText[nPos]) == CLASS_BLANK)
        ++nPos;
    return nPos;
}

// One character (a CR LF or a surrogate pair counting as one) before or
// after the caret.
DWORD UnitBefore(LPCWSTR pText, DWORD nPos)
{
    if (nPos >= 2 && ((pText[nPos - 2] == L'\r' && pText[nPos - 1] == L'\n') ||
                      (IS_HIGH_SURROGATE(pText[nPos - 2]) && IS_LOW_SURROGATE(pText[nPos - 1]))))
        return nPos - 2;
    return nPos - 1;
}

DWORD UnitAfter(LPCWSTR pText, DWORD nLength, DWORD nPos)
{
    if (nPos + 1 < nLength && ((pText[nPos] == L'\r' && pText[nPos + 1] == L'\n') ||
                               (IS_HIGH_SURROGATE(pText[nPos]) && IS_LOW_SURROGATE(pText[nPos + 1]))))
        return nPos + 2;
    return nPos + 1;
}

enum DeleteKind { DELETE_CHAR_BEFORE, DELETE_CHAR_AFTER, DELETE_WORD_BEFORE, DELETE_WORD_AFTER };

// Backspace, Delete and the word keys: the selection when there is one,
// else the character or the word before or after the caret.
void DeleteByKey(DeleteKind kind)
{
    DWORD nStart, nEnd;
    GetWholeSelection(&nStart, &nEnd);
    if (nStart != nEnd) {
        EditRange(RUN_NONE, nStart, nEnd, L"");
        return;
    }
    const DWORD nLength = GetControlTextLength();
    LPCWSTR pText = LockEditText();
    DWORD nFrom = nStart, nTo = nStart;
    if (pText) {
        switch (kind) {
        case DELETE_CHAR_BEFORE:
            if (nStart > 0)
                nFrom = UnitBefore(pText, nStart);
            break;
        case DELETE_CHAR_AFTER:
            if (nStart < nLength)
                nTo = UnitAfter(pText, nLength, nStart);
            break;
        case DELETE_WORD_BEFORE:
            nFrom = WordStartBefore(pText, nStart);
            break;
        case DELETE_WORD_AFTER:
            nTo = WordStartAfter(pText, nLength, nStart);
            break;
        }
    }
    UnlockEditText();
    if (nFrom == nTo)
        return;
    const RunKind run = kind == DELETE_CHAR_BEFORE ? RUN_BACKSPACE : kind == DELETE_CHAR_AFTER ? RUN_DELETE : RUN_NONE;
    EditRange(run, nFrom, nTo, L"");
}

// A typed character: the control types the printable ones, Tab and Enter;
// Backspace deletes; every other control character (what Ctrl key
// combinations produce, Ctrl+Backspace's DEL included) is dropped.
LRESULT OnChar(WPARAM wParam, LPARAM lParam)
{
    const WCHAR ch = (WCHAR)wParam;
    if (ch == L'\b') {
        // Ctrl+Backspace did its work on the key itself.
        if (!IsKeyDown(VK_CONTROL))
            DeleteByKey(DELETE_CHAR_BEFORE);
        return 0;
    }
    if ((ch < 0x20 && ch != L'\t' && ch != L'\r') || ch == 0x7F)
        return 0;
    return EditAround(RUN_TYPING, WM_CHAR, wParam, lParam);
}

BOOL OnKeyDown(WPARAM wParam, LRESULT *plResult)
{
    const BOOL bCtrl = IsKeyDown(VK_CONTROL);
    const BOOL bShift = IsKeyDown(VK_SHIFT);
    *plResult = 0;
    switch (wParam) {
    case VK_DELETE:
        if (bCtrl)
            DeleteByKey(DELETE_WORD_AFTER);
        else if (bShift)
            DeleteSelection(TRUE); // Shift+Delete cuts
        else
            DeleteByKey(DELETE_CHAR_AFTER);
        return TRUE;
    case VK_BACK:
        if (!bCtrl)
            return FALSE;
        DeleteByKey(DELETE_WORD_BEFORE);
        return TRUE;
    case VK_INSERT:
        if (!bShift || bCtrl)
            return FALSE; // Ctrl+Insert copies
        EditAround(RUN_NONE, WM_PASTE, 0, 0); // Shift+Insert pastes
        return TRUE;
    }
    if (wParam >= VK_PRIOR && wParam <= VK_DOWN)
        SealHistoryStep();
    return FALSE;
}

// Alt+Backspace undoes, as in the control; Alt+Shift+Backspace redoes.
BOOL OnSysKeyDown(WPARAM wParam, LPARAM lParam)
{
    if (wParam != VK_BACK || !(lParam & (1 << 29)))
        return FALSE;
    SendMessageW(GetMainWindow(), WM_COMMAND, MAKEWPARAM(IsKeyDown(VK_SHIFT) ? IDM_EDIT_REDO : IDM_EDIT_UNDO, 0), 0);
    return TRUE;
}

// The context menu's items: the editor's own commands.
struct ContextItem {
    UINT nId; // 0 a separator
    LPCWSTR lpszText;
};

const ContextItem kContextMenu[] = {
    {IDM_EDIT_UNDO, L"&Undo"}, {IDM_EDIT_REDO, L"&Redo"},  {0, nullptr},
    {IDM_EDIT_CUT, L"Cu&t"},   {IDM_EDIT_COPY, L"&Copy"},  {IDM_EDIT_PASTE, L"&Paste"},
    {IDM_EDIT_DELETE, L"&Delete"}, {0, nullptr},           {IDM_EDIT_SELECTALL, L"Select &All"},
};

BOOL IsContextItemEnabled(UINT nId)
{
    DWORD nStart = 0, nEnd = 0;
    CallEditProc(EM_GETSEL, (WPARAM)&nStart, (LPARAM)&nEnd);
    switch (nId) {
    case IDM_EDIT_UNDO: return CanUndo();
    case IDM_EDIT_REDO: return CanRedo();
    case IDM_EDIT_CUT:
    case IDM_EDIT_COPY:
    case IDM_EDIT_DELETE: return nStart != nEnd;
    case IDM_EDIT_PASTE: return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
    case IDM_EDIT_SELECTALL: return GetControlTextLength() > 0;
    }
    return FALSE;
}

void ShowContextMenu(HWND hwnd, LPARAM lParam)
{
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (lParam == -1) {
        // From the keyboard: at the caret.
        GetCaretPos(&pt);
        ClientToScreen(hwnd, &pt);
    }
    HMENU hMenu = CreatePopupMenu();
    if (!hMenu)
        return;
    for (const ContextItem &item : kContextMenu) {
        if (!item.nId)
            AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(hMenu, MF_STRING | (IsContextItemEnabled(item.nId) ? MF_ENABLED : MF_GRAYED), item.nId,
                        item.lpszText);
    }
    SetFocus(hwnd);
    UINT nId = (UINT)TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, pt.x, pt.y, 0, hwnd,
                                    nullptr);
    DestroyMenu(hMenu);
    if (nId)
        SendMessageW(GetMainWindow(), WM_COMMAND, MAKEWPARAM(nId, 0), 0);
}

} // namespace

BOOL HistoryFilterMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT *plResult)
{
    if (hwnd != g_state.hwndEdit || IsHistoryBypassed())
        return FALSE;
    *plResult = 0;
    switch (uMsg) {
    case WM_CHAR:
        *plResult = OnChar(wParam, lParam);
        return TRUE;
    case WM_KEYDOWN:
        return OnKeyDown(wParam, plResult);
    case WM_SYSKEYDOWN:
        return OnSysKeyDown(wParam, lParam);
    case WM_SYSCHAR:
        return wParam == VK_BACK; // its key did the work; no beep
    case WM_CUT:
        DeleteSelection(TRUE);
        return TRUE;
    case WM_CLEAR:
        DeleteSelection(FALSE);
        return TRUE;
    case WM_PASTE:
        EditAround(RUN_NONE, WM_PASTE, wParam, lParam);
        return TRUE;
    case EM_REPLACESEL: {
        DWORD nStart, nEnd;
        GetWholeSelection(&nStart, &nEnd);
        EditRange(RUN_NONE, nStart, nEnd, lParam ? (LPCWSTR)lParam : L"");
        return TRUE;
    }
    case WM_UNDO:
    case EM_UNDO:
        UndoStep();
        *plResult = TRUE;
        return TRUE;
    case EM_CANUNDO:
        *plResult = CanUndo();
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
    case EM_SETHANDLE:
        EmptyHistory();
        return FALSE;
    case WM_SETTEXT:
        // A whole new text: what was before cannot be undone into it.
        *plResult = CallEditProc(uMsg, wParam, lParam);
        if (*plResult)
            EmptyHistory();
        return TRUE;
    case EM_SETSEL:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        SealHistoryStep();
        return FALSE;
    case WM_CONTEXTMENU:
        ShowContextMenu(hwnd, lParam);
        return TRUE;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_CHAR:
        // The platform's default handling: the composition in the input
        // method's own window, its result as WM_CHAR messages, typed here.
        *plResult = DefWindowProcW(hwnd, uMsg, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}
