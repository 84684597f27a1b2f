// The status bar: the message pane, the caret pane, and at the right edge
// the zoom, the document's line-break style and its encoding. The caret pane
// is kept current through the edit control's notifications and the control's
// subclass (editing) that watches navigation keys, mouse clicks and the
// program's own moves of the caret; the format panes by SetDocumentFormat,
// the only writer of the document's encoding and style. The right panes are
// as wide as their longest texts in the bar's font, which follows the
// window's DPI.
#include "base/base.h"

#include <commctrl.h>
#include <strsafe.h>

#include "resource.h"

namespace {

// The entries of the Save As lists, in TextEncoding and LineBreakStyle order.
const LPCWSTR kEncodingNames[] = {L"ANSI", L"Unicode", L"Unicode Big Endian", L"UTF-8", L"UTF-8 without BOM"};
static_assert(sizeof(kEncodingNames) / sizeof(kEncodingNames[0]) == kEncodingCount, "one name per encoding");
const LPCWSTR kLineBreakNames[] = {L"Windows (CR LF)", L"Unix (LF)", L"Mac (CR)"};
static_assert(sizeof(kLineBreakNames) / sizeof(kLineBreakNames[0]) == kLineBreakStyleCount, "one name per style");

// Room around a pane's text, in pixels at 96 DPI: the pane's borders and
// the margins the bar draws its text with.
const int kPanePadding = 16;

HFONT g_hStatusFont = nullptr;              // the bar's font at g_state.nDpi
int g_rgnPaneWidths[kStatusPaneCount] = {}; // of the right panes, at that DPI

void SetPaneText(int nPane, LPCWSTR lpszText)
{
    if (g_state.hwndStatus)
        SendMessageW(g_state.hwndStatus, SB_SETTEXTW, nPane, (LPARAM)lpszText);
}

void FormatCaretPane(LPWSTR lpszPane, size_t cbPane, int nLine, int nColumn)
{
    WCHAR szLine[64];
    WCHAR szColumn[64];
    LoadStringOrEmpty(IDS_LINE, szLine, dimof(szLine));
    LoadStringOrEmpty(IDS_COLUMN, szColumn, dimof(szColumn));
    StringCbPrintfW(lpszPane, cbPane, L"%s %d, %s %d", szLine, nLine, szColumn, nColumn);
}

void FormatZoomPane(LPWSTR lpszPane, size_t cbPane, int nPercent)
{
    StringCbPrintfW(lpszPane, cbPane, L"%d%%", nPercent);
}

int TextWidth(HDC hdc, LPCWSTR lpszText)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32W(hdc, lpszText, lstrlenW(lpszText), &size);
    return size.cx;
}

int WidestName(HDC hdc, const LPCWSTR *rgpszNames, size_t nNames)
{
    int nWidest = 0;
    for (size_t i = 0; i < nNames; ++i) {
        int nWidth = TextWidth(hdc, rgpszNames[i]);
        nWidest = nWidth > nWidest ? nWidth : nWidest;
    }
    return nWidest;
}

// Each right pane as wide as the longest text it shows, in the bar's font:
// the caret of a long document, the largest zoom, the longest names.
void MeasurePanes(HWND hwndStatus)
{
    HDC hdc = GetDC(hwndStatus);
    if (!hdc)
        return;
    HFONT hFont = (HFONT)SendMessageW(hwndStatus, WM_GETFONT, 0, 0);
    HGDIOBJ hOldFont = hFont ? SelectObject(hdc, hFont) : nullptr;
    WCHAR szSample[32];
    FormatCaretPane(szSample, sizeof(szSample), 9999999, 99999);
    g_rgnPaneWidths[PANE_CARET] = TextWidth(hdc, szSample);
    FormatZoomPane(szSample, sizeof(szSample), kZoomMaxPercent);
    g_rgnPaneWidths[PANE_ZOOM] = TextWidth(hdc, szSample);
    g_rgnPaneWidths[PANE_LINE_BREAK] = WidestName(hdc, kLineBreakNames, dimof(kLineBreakNames));
    g_rgnPaneWidths[PANE_ENCODING] = WidestName(hdc, kEncodingNames, dimof(kEncodingNames));
    if (hOldFont)
        SelectObject(hdc, hOldFont);
    ReleaseDC(hwndStatus, hdc);
    for (int nPane = PANE_CARET; nPane < kStatusPaneCount; ++nPane)
        g_rgnPaneWidths[nPane] += ScaleToWindowDpi(kPanePadding);
}

} // namespace

HWND CreateStatusBar(HWND hwndParent)
{
    HWND hwndStatus = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, L"", hwndParent, IDC_STATUSBAR);
    if (!hwndStatus) {
        ShowErrorId(IDS_NO_WINDOW);
        return nullptr;
    }
    g_state.hwndStatus = hwndStatus;
    ApplyStatusBarDpi();
    SetStatusText(L"For Help, press F1");
    RefreshCaretPane();
    ShowZoomPane(kZoomDefaultPercent);
    SetDocumentFormat(g_state.nEncoding, g_state.nLineBreak);
    return hwndStatus;
}

void ApplyStatusBarDpi()
{
    HWND hwndStatus = g_state.hwndStatus;
    if (!hwndStatus)
        return;
    HFONT hFont = CreateStatusFontForDpi(g_state.nDpi ? g_state.nDpi : kDefaultDpi);
    if (hFont) {
        SendMessageW(hwndStatus, WM_SETFONT, (WPARAM)hFont, TRUE);
        if (g_hStatusFont)
            DeleteObject(g_hStatusFont);
        g_hStatusFont = hFont;
    }
    MeasurePanes(hwndStatus);
    // The bar takes the height of its new font.
    SendMessageW(hwndStatus, WM_SIZE, 0, 0);
    LayoutStatusPanes();
}

void LayoutStatusPanes()
{
    HWND hwndStatus = g_state.hwndStatus;
    if (!hwndStatus)
        return;
    RECT rc = {0, 0, 0, 0};
    GetClientRect(hwndStatus, &rc);
    int nRightPanes = 0;
    for (int nPane = PANE_CARET; nPane < kStatusPaneCount; ++nPane)
        nRightPanes += g_rgnPaneWidths[nPane];
    int nMessageWidth = rc.right - nRightPanes;
    int rgnRightEdges[kStatusPaneCount];
    rgnRightEdges[PANE_MESSAGE] = nMessageWidth > 0 ? nMessageWidth : 0;
    for (int nPane = PANE_CARET; nPane < kStatusPaneCount; ++nPane)
        rgnRightEdges[nPane] = rgnRightEdges[nPane - 1] + g_rgnPaneWidths[nPane];
    // The last pane reaches the bar's right end, whatever is left of it.
    rgnRightEdges[kStatusPaneCount - 1] = -1;
    SendMessageW(hwndStatus, SB_SETPARTS, dimof(rgnRightEdges), (LPARAM)rgnRightEdges);
}

LPCWSTR EncodingName(int nEncoding)
{
    return nEncoding >= 0 && nEncoding < kEncodingCount ? kEncodingNames[nEncoding] : L"";
}

LPCWSTR LineBreakName(int nLineBreak)
{
    if (nLineBreak == BREAK_NONE)
        return kLineBreakNames[BREAK_WINDOWS];
    return nLineBreak >= 0 && nLineBreak < kLineBreakStyleCount ? kLineBreakNames[nLineBreak] : L"";
}

void SetDocumentFormat(TextEncoding nEncoding, LineBreakStyle nLineBreak)
{
    g_state.nEncoding = nEncoding;
    g_state.nLineBreak = nLineBreak;
    SetPaneText(PANE_LINE_BREAK, LineBreakName(nLineBreak));
    SetPaneText(PANE_ENCODING, EncodingName(nEncoding));
}

void ShowZoomPane(int nPercent)
{
    WCHAR szPane[16];
    FormatZoomPane(szPane, sizeof(szPane), nPercent);
    SetPaneText(PANE_ZOOM, szPane);
}

void SetStatusText(LPCWSTR lpszText)
{
    SetPaneText(PANE_MESSAGE, lpszText);
}

void SetStatusTextId(UINT nId)
{
    WCHAR szText[64];
    LoadStringOrEmpty(nId, szText, dimof(szText));
    SetStatusText(szText);
}

namespace {

// Client point of a character, as EM_POSFROMCHAR gives it (signed 16 bits).
POINT PointOfCharacter(HWND hwndEdit, DWORD nChar)
{
    LRESULT nPos = SendMessageW(hwndEdit, EM_POSFROMCHAR, nChar, 0);
    POINT pt = {(short)LOWORD(nPos), (short)HIWORD(nPos)};
    return pt;
}

LRESULT LineOfCharacter(HWND hwndEdit, DWORD nChar)
{
    return SendMessageW(hwndEdit, EM_LINEFROMCHAR, nChar, 0);
}

LRESULT FirstCharacterOfLine(HWND hwndEdit, LRESULT nLine)
{
    return SendMessageW(hwndEdit, EM_LINEINDEX, (WPARAM)nLine, 0);
}

// TRUE when the caret stands at the selection's end rather than its start.
BOOL CaretAtSelectionEnd(HWND hwndEdit, DWORD nStart, DWORD nEnd)
{
    // Ends on two lines: the control names the caret's line itself (line -1
    // of EM_LINEINDEX), wherever the view is.
    LRESULT nStartLine = LineOfCharacter(hwndEdit, nStart);
    LRESULT nEndLine = LineOfCharacter(hwndEdit, nEnd);
    if (nStartLine != nEndLine) {
        LRESULT nCaretLineStart = SendMessageW(hwndEdit, EM_LINEINDEX, (WPARAM)-1, 0);
        if (nCaretLineStart == FirstCharacterOfLine(hwndEdit, nEndLine))
            return TRUE;
        if (nCaretLineStart == FirstCharacterOfLine(hwndEdit, nStartLine))
            return FALSE;
    }
    POINT ptCaret = {0, 0};
    GetCaretPos(&ptCaret);
    RECT rcClient = {0, 0, 0, 0};
    GetClientRect(hwndEdit, &rcClient);
    LRESULT nHit = -1;
    if (PtInRect(&rcClient, ptCaret))
        nHit = SendMessageW(hwndEdit, EM_CHARFROMPOS, 0, MAKELPARAM(ptCaret.x, ptCaret.y));
    if (nHit != -1) {
        // The end nearer to the character under the caret. EM_CHARFROMPOS
        // gives that character's index in 16 bits only, so both ends are
        // compared in those 16 bits; the distances are then right for texts
        // of any length.
        WORD nIndex = LOWORD(nHit);
        WORD nToStart = (WORD)(nIndex - (WORD)nStart);
        WORD nToEnd = (WORD)(nIndex - (WORD)nEnd);
        unsigned nDistStart = nToStart < 0x8000 ? nToStart : 0x10000u - nToStart;
        unsigned nDistEnd = nToEnd < 0x8000 ? nToEnd : 0x10000u - nToEnd;
        return nDistEnd < nDistStart;
    }
    // The caret is scrolled out of view, where no character lies under it,
    // and both ends are on one line: the control still places the caret
    // where it places the character at the caret's end, and the end lies
    // right of the start. (The end's own point cannot be asked for: at the
    // end of the text EM_POSFROMCHAR has none.)
    return ptCaret.x > PointOfCharacter(hwndEdit, nStart).x;
}

} // namespace

namespace {

// The caret's line and column from its character; the column is counted
// from the start of the line that holds it, so it is never below 1.
void SetCaretPositionFrom(HWND hwndEdit, DWORD nPos)
{
    LRESULT nLine = LineOfCharacter(hwndEdit, nPos);
    LRESULT nLineStart = FirstCharacterOfLine(hwndEdit, nLine);
    g_state.nCaretLine = (int)nLine + 1;
    g_state.nCaretColumn = (int)((LRESULT)nPos - nLineStart) + 1;
}

} // namespace

void UpdateCaretPosition()
{
    HWND hwndEdit = g_state.hwndEdit;
    if (!hwndEdit) {
        g_state.nCaretLine = 1;
        g_state.nCaretColumn = 1;
        return;
    }
    DWORD nStart = 0;
    DWORD nEnd = 0;
    SendMessageW(hwndEdit, EM_GETSEL, (WPARAM)&nStart, (LPARAM)&nEnd);
    // The caret stands at one end of the selection.
    DWORD nPos = nStart;
    if (nStart != nEnd && CaretAtSelectionEnd(hwndEdit, nStart, nEnd))
        nPos = nEnd;
    SetCaretPositionFrom(hwndEdit, nPos);
}

void ShowCaretPosition()
{
    WCHAR szPane[32];
    FormatCaretPane(szPane, sizeof(szPane), g_state.nCaretLine, g_state.nCaretColumn);
    SetPaneText(PANE_CARET, szPane);
}

void RefreshCaretPane()
{
    UpdateCaretPosition();
    ShowCaretPosition();
}

void RefreshCaretPaneAt(DWORD nCaret)
{
    if (!g_state.hwndEdit) {
        RefreshCaretPane();
        return;
    }
    SetCaretPositionFrom(g_state.hwndEdit, nCaret);
    ShowCaretPosition();
}

namespace {

// The texts of an encoding and a line-break style; empty for values that
// name none.
void LoadDocumentTexts(int nLineBreak, int nEncoding, LPWSTR lpszEncoding, LPWSTR lpszStyle, int cchEach)
{
    static const UINT rgnEncodingIds[] = {IDS_ENCODING_ANSI, IDS_ENCODING_UNICODE, IDS_ENCODING_UNICODE_BE,
                                          IDS_ENCODING_UTF8, IDS_ENCODING_UTF8_NO_BOM};
    static const UINT rgnStyleIds[] = {IDS_STYLE_WINDOWS, IDS_STYLE_UNIX, IDS_STYLE_MAC};
    lpszEncoding[0] = L'\0';
    lpszStyle[0] = L'\0';
    if (nEncoding >= 0 && (size_t)nEncoding < dimof(rgnEncodingIds))
        LoadStringOrEmpty(rgnEncodingIds[nEncoding], lpszEncoding, cchEach);
    if (nLineBreak >= 0 && (size_t)nLineBreak < dimof(rgnStyleIds))
        LoadStringOrEmpty(rgnStyleIds[nLineBreak], lpszStyle, cchEach);
}

} // namespace

void ShowDocumentInfo(DWORD nCharacters, int nLineBreak, int nEncoding)
{
    WCHAR szEncoding[64] = L"";
    WCHAR szStyle[64] = L"";
    WCHAR szLabel[64] = L"";
    LoadDocumentTexts(nLineBreak, nEncoding, szEncoding, szStyle, (int)dimof(szEncoding));
    LoadStringOrEmpty(IDS_CHARACTERS, szLabel, dimof(szLabel));
    WCHAR szInfo[128];
    StringCbPrintfW(szInfo, sizeof(szInfo), L"%s, %s, %s %u", szEncoding, szStyle, szLabel, (unsigned)nCharacters);
    SetStatusText(szInfo);
}

void ShowSavedInfo()
{
    WCHAR szSaved[64] = L"";
    WCHAR szEncoding[64] = L"";
    WCHAR szStyle[64] = L"";
    LoadStringOrEmpty(IDS_SAVED, szSaved, dimof(szSaved));
    LoadDocumentTexts(g_state.nLineBreak, g_state.nEncoding, szEncoding, szStyle, (int)dimof(szEncoding));
    WCHAR szInfo[128];
    StringCbPrintfW(szInfo, sizeof(szInfo), L"%s, %s, %s", szSaved, szEncoding, szStyle);
    SetStatusText(szInfo);
}
