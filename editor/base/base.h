// The editor's base: the process-wide state and what every feature may call,
// message boxes and bounded strings, the settings store, the status bar's
// panes, the main-window lookup and the bars' heights. Every other folder of
// the editor builds on this header; it includes no folder of the editor.
#pragma once

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <stddef.h>

// The text codec's own library header (its types name the document's
// encoding and line breaks); the codec has no window code and sits below base.
#include "codec/textcodec.h"

// Number of elements of a fixed-size array, for every count passed to Win32.
template <typename T, size_t N>
constexpr size_t dimof(T (&)[N])
{
    return N;
}

// The editor's process-wide state: one instance (g_state, defined in
// editor_state.cpp), written only on the editor's one thread.
struct EditorState {
    // Start-up
    HINSTANCE hInstance;
    HWND hwndMain;       // null while CreateWindowExW runs
    WCHAR szAppName[32]; // "Vorkam"
    HANDLE hHeap;

    // Main window
    UINT uFindReplaceMsg;
    UINT nDpi; // the window's DPI, which every size in pixels follows

    // Status bar
    HWND hwndStatus;
    int nCaretLine;   // from 1
    int nCaretColumn; // from 1

    // Toolbar
    HWND hwndToolbar;

    // View settings and window placement
    BOOL bShowStatus;
    BOOL bShowToolbar;
    BOOL bWordWrap;
    int nWindowPosX;
    int nWindowPosY;
    int nWindowPosDX;
    int nWindowPosDY;

    // Current document
    WCHAR szFileName[MAX_PATH]; // full path, or "Untitled"
    BOOL bHasFile;              // File > Save may write szFileName directly
    TextEncoding nEncoding;     // encoding of the next save
    LineBreakStyle nLineBreak;  // style of the next save: the file's, or chosen in Save As

    // Edit control
    HWND hwndEdit;
    WNDPROC pfnEditProc; // the control's procedure before subclassing
    int nCommCtlVersion; // (major << 16) | minor, -1 until asked

    // Editor font
    LOGFONTW lfEditor;
    HFONT hFont;
    int fDefaultFont;

    // Find and Replace: the open dialog, null when none, and its search text
    HWND hwndFindReplace;
    WCHAR szFindWhat[128];

    // The main window has had its first WM_SHOWWINDOW (the empty document
    // is started only then, never again)
    BOOL bFirstShowDone;
};

extern EditorState g_state;

// Sets every field to its value before the main window exists.
void InitEditorState();

// hwndMain, or while CreateWindowExW still runs (hwndMain is null then) the
// window that the edit control belongs to.
HWND GetMainWindow();
// Height of a bar's window when the bar is shown, else 0.
int GetBarHeight(HWND hwndBar, BOOL bShown);

// ------------------------------------------- message boxes and strings --

extern const WCHAR kErrorCaption[]; // "Vorkam - Error"

void ShowErrorId(UINT nId);
void ShowErrorText(LPCWSTR lpszText);
// The "Not enougth memory" error box.
void ShowOutOfMemory();
// Loads string nId and expands it into lpszOut (cchOut characters) with
// lpszInsert at "%1"; lpszOut is not written when the string is missing.
void LoadMessageWithName(UINT nId, LPCWSTR lpszInsert, LPWSTR lpszOut, size_t cchOut);
// Expands "%1" to rgpszArgs[0] (nothing when it or rgpszArgs is null) and
// every other "%<1-9 or A-Z>" to "?". The output is cut to cchOut - 1
// characters (never in the middle of a surrogate pair) and terminated.
void InsertArguments(LPCWSTR lpszTemplate, LPWSTR lpszOut, size_t cchOut, LPCWSTR const *rgpszArgs);
// String nId into lpszOut (cchOut characters); an empty text when missing.
void LoadStringOrEmpty(UINT nId, LPWSTR lpszOut, size_t cchOut);
// String nId with lpszName at "%1" in the error box of ShowErrorText.
void ShowErrorWithName(UINT nId, LPCWSTR lpszName);
// String nId with lpszName at "%1" in a box captioned with the program's
// name; returns the button pressed.
int ShowMessageWithName(HWND hwndOwner, UINT nId, LPCWSTR lpszName, UINT uType);

// ----------------------------------------------------------------- DPI --

// Sizes in pixels are written for this DPI (100%) and scaled to the window's.
constexpr UINT kDefaultDpi = 96;
// The screen's (system-wide) DPI, LOGPIXELSY of the screen; 96 without one.
UINT GetScreenDpi();
// The window's DPI (GetDpiForWindow), or the system's where the system has
// no DPI per window.
UINT GetWindowDpi(HWND hwnd);
// n pixels at 96 DPI, at nDpi; at the main window's DPI (g_state.nDpi).
int ScaleToDpi(int n, UINT nDpi);
int ScaleToWindowDpi(int n);
// GetSystemMetrics as it is at nDpi.
int GetMetricForDpi(int nIndex, UINT nDpi);
// The system's status-bar font (also that of tooltips) made for nDpi; null
// when there is none. The caller deletes it.
HFONT CreateStatusFontForDpi(UINT nDpi);

// ---------------------------------------------------------- status bar --

// The panes: 0 the messages, 1 the caret, then the zoom, the line-break
// style and the encoding, which keep their widths at the right edge.
enum StatusPane { PANE_MESSAGE, PANE_CARET, PANE_ZOOM, PANE_LINE_BREAK, PANE_ENCODING, kStatusPaneCount };

// The zoom of the displayed text, in percent (editing/zoom.cpp steps it).
constexpr int kZoomMinPercent = 10;
constexpr int kZoomMaxPercent = 500;
constexpr int kZoomDefaultPercent = 100;

HWND CreateStatusBar(HWND hwndParent);
void UpdateCaretPosition();
void ShowCaretPosition();
void RefreshCaretPane();
// The same for a caret known to stand at character nCaret (where the control
// was just told to put it), without asking the caret itself: the control
// places no caret while another window holds the keyboard focus.
void RefreshCaretPaneAt(DWORD nCaret);
void ShowDocumentInfo(DWORD nCharacters, int nLineBreak, int nEncoding);
// "Saved" with the document's encoding and line-break style, after a Save As
// that may have changed them.
void ShowSavedInfo();
void SetStatusText(LPCWSTR lpszText); // pane 0
void SetStatusTextId(UINT nId);       // pane 0, from the string table
// The document's encoding and line-break style (g_state.nEncoding and
// nLineBreak), set here only, so that their panes always show them.
void SetDocumentFormat(TextEncoding nEncoding, LineBreakStyle nLineBreak);
// The names of the Save As lists, which the panes show too: "" for an
// encoding or style that has none; BREAK_NONE, written as Windows style, is
// named so.
LPCWSTR EncodingName(int nEncoding);
LPCWSTR LineBreakName(int nLineBreak);
// "100%" and the like in the zoom pane.
void ShowZoomPane(int nPercent);
// Sets the panes' edges for the bar's width: the four right panes keep the
// width of their longest text, pane 0 has what is left (none in a window too
// narrow for them all).
void LayoutStatusPanes();
// The bar's font and its panes' widths for g_state.nDpi, then its height
// and edges.
void ApplyStatusBarDpi();

// ------------------------------------------------ modules loaded on use --

// The common dialogs and the shell, loaded on the first call of one of these
// (the first window needs neither); each fails as the platform's function of
// the same name without "OnDemand" does when its module cannot be had.
BOOL OnDemandChooseFontW(LPCHOOSEFONTW lpcf);
DWORD OnDemandCommDlgExtendedError();
HWND OnDemandFindTextW(LPFINDREPLACEW lpfr);
HWND OnDemandReplaceTextW(LPFINDREPLACEW lpfr);
short OnDemandGetFileTitleW(LPCWSTR lpszFile, LPWSTR lpszTitle, WORD cchTitle);
BOOL OnDemandGetOpenFileNameW(LPOPENFILENAMEW lpofn);
BOOL OnDemandGetSaveFileNameW(LPOPENFILENAMEW lpofn);
BOOL OnDemandPageSetupDlgW(LPPAGESETUPDLGW lppsd);
BOOL OnDemandPrintDlgW(LPPRINTDLGW lppd);
UINT OnDemandDragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);
void OnDemandDragFinish(HDROP hDrop);
int OnDemandSHCreateDirectoryExW(HWND hwnd, LPCWSTR lpszPath, const SECURITY_ATTRIBUTES *psa);
void OnDemandSHAddToRecentDocs(UINT uFlags, LPCVOID pv);
HINSTANCE OnDemandShellExecuteW(HWND hwnd, LPCWSTR lpszOperation, LPCWSTR lpszFile, LPCWSTR lpszParameters,
                                LPCWSTR lpszDirectory, INT nShowCmd);
// The user's local application-data folder; FALSE (and an empty text) when
// it cannot be had or does not fit.
BOOL GetLocalAppDataFolder(LPWSTR lpszOut, size_t cchOut);

// ------------------------------------------------------ settings store --

// The settings key under HKEY_CURRENT_USER.
extern const WCHAR kSettingsKey[]; // "SOFTWARE\\Tavo\\Vorkam\\1.0"

// A value of the settings key: its name, and its default, the value the
// editor takes while there is no settings key (and for the window's
// placement, also when one of its values is missing). The value names are
// those that stored settings already carry; they never change.
struct Setting {
    LPCWSTR lpszName;
    DWORD dwDefault;
    LPCWSTR lpszDefault = nullptr; // the default of a REG_SZ value
};

// The settings table: one row per value of the key, shared by the store
// and every feature that keeps a setting. A new setting is one new row.
namespace settings {
constexpr Setting kShowStatus = {L"ShowStatus", TRUE};
constexpr Setting kShowToolbar = {L"ShowToolbar", TRUE};
constexpr Setting kWordWrap = {L"WordWrap", FALSE};
// The window's placement, in screen coordinates.
constexpr Setting kWindowPosX = {L"nWindowPosX", 20};
constexpr Setting kWindowPosY = {L"nWindowPosY", 40};
constexpr Setting kWindowPosDX = {L"nWindowPosDX", 580};
constexpr Setting kWindowPosDY = {L"nWindowPosDY", 400};
// The editor font, a LOGFONTW's fields; the defaults are the built-in font.
constexpr Setting kFontName = {L"FontName", 0, L"Courier New"};
constexpr Setting kFontItalic = {L"Italic", FALSE};
constexpr Setting kFontHeight = {L"Height", (DWORD)-14};
constexpr Setting kFontWeight = {L"Weight", FW_NORMAL};
constexpr Setting kFontUnderline = {L"Underline", FALSE};
constexpr Setting kFontCharSet = {L"CharSet", DEFAULT_CHARSET};
constexpr Setting kFontStrikeOut = {L"StrikeOut", FALSE};
// The header and footer of printed pages, with their codes (Page Setup).
constexpr Setting kPageHeader = {L"PageHeader", 0, L"&f"};
constexpr Setting kPageFooter = {L"PageFooter", 0, L"Page &p"};
// The Find and Replace dialogs' Wrap around box.
constexpr Setting kWrapAround = {L"WrapAround", FALSE};
// The files opened or saved last, newest first (REG_MULTI_SZ).
constexpr Setting kRecentFiles = {L"RecentFiles", 0, L""};
// The memory the undo history may hold, in KB of text (64 MB).
constexpr Setting kUndoMemoryKB = {L"UndoMemoryKB", 64 * 1024};
} // namespace settings

BOOL SettingsKeyExists();
// Opens the key with KEY_ALL_ACCESS; FALSE when it does not exist.
BOOL OpenSettingsKey(HKEY *phKey);
// Creates (or opens) the key, non-volatile, KEY_ALL_ACCESS.
BOOL CreateSettingsKey(HKEY *phKey);
// TRUE only for a REG_DWORD of 1; FALSE when the key or the value is missing.
BOOL ReadFlagValue(const Setting &setting);
BOOL WriteFlagValue(const Setting &setting, BOOL fValue);
// FALSE when the key or the value is missing; a value of another type than
// REG_DWORD counts as read and leaves *pdwValue as it was.
BOOL ReadDwordValue(const Setting &setting, DWORD *pdwValue);
// A REG_SZ value into lpszOut (cchOut characters), cut where it is full
// (never inside a surrogate pair); FALSE, lpszOut untouched, when the key or
// the value is missing or of another type.
BOOL ReadStringValue(const Setting &setting, LPWSTR lpszOut, size_t cchOut);
BOOL WriteStringValue(const Setting &setting, LPCWSTR lpszValue);
// The stored placement into g_state; FALSE, g_state untouched, when a value
// is missing or the stored size is 0 by 0.
BOOL LoadWindowPos();
// The default placement of the settings table into g_state.
void SetDefaultWindowPos();
// The window's normal placement (also while it is maximized or minimized)
// into the settings key.
BOOL SaveWindowPos();

// ----------------------------------- system DLLs, files beside the program --

// Loads a DLL from the system folder only: a copy of the same name in the
// program's or the current folder must never be the one that runs.
HMODULE LoadSystemLibrary(LPCWSTR lpszName);

// The full path of the file lpszFileName in the folder of the program's own
// module, into lpszOut (cchOut characters). FALSE, with lpszOut empty, when
// the module's path cannot be read whole or the result does not fit.
BOOL GetPathBesideModule(LPCWSTR lpszFileName, LPWSTR lpszOut, size_t cchOut);
