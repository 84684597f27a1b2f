// The routines and process-wide state that the files of VkDiag.dll share
// among themselves. Hosts see only VkDiag.h; the unit tests also use the
// pure routines declared here (formatter, base-name rule, placement).
#pragma once

#include <windows.h>

#include <stdarg.h>
#include <stddef.h>

// ---------------------------------------------------------------- text --

// Bounded formatted print into a buffer of cbDest bytes: %s (wide string,
// "(null)" for a null pointer), %d (int), %X (unsigned, upper-case hex) and
// %%. Output that does not fit is cut after cbDest / 2 - 1 characters and
// always terminated. S_OK when all of it fit; STRSAFE_E_INSUFFICIENT_BUFFER
// when it was cut; STRSAFE_E_INVALID_PARAMETER, with nothing written, for a
// null buffer or a capacity of 0 or above 2,147,483,647 characters.
HRESULT FormatString(LPWSTR lpszDest, size_t cbDest, LPCWSTR lpszFormat, ...);
HRESULT FormatStringV(LPWSTR lpszDest, size_t cbDest, LPCWSTR lpszFormat, va_list args);

// Characters of the base-name output buffer of GetFileName.
const int kFileNameChars = 260;

// The base name of lpszPath (after its last backslash, slash or colon) into
// lpszOut, kFileNameChars characters, cut to 259. 0 when a pointer is null.
int GetFileName(LPCWSTR lpszPath, LPWSTR lpszOut);

// Converts lpszText, terminator included, to the ANSI code page within
// cbDest bytes; a text too long for them is cut after the longest run of
// whole characters that fits with its terminator. Does nothing without a
// destination or with a limit of 0; a null text gives an empty one.
void WideToAnsi(LPCWSTR lpszText, LPSTR lpszDest, int cbDest);

// Characters a mailto: address may have, terminator included. Wine 8's
// shell crashes in ShellExecuteEx on addresses from about 990 characters
// on, and hands a program a command line of at most about 1,020; 900 stays
// below the first with room for a handler's command of 120 characters.
const size_t kMailtoChars = 901;

// "mailto:<address>?subject=<subject>&body=<body>" into cchUrl characters,
// each text as percent-encoded UTF-8 (every line break in the body, CR LF,
// a lone CR or a lone LF, as one CR LF). The body is cut, on a whole
// character, to what fits; *pbWhole, when given, tells whether all of it
// did. False, with an empty URL, when not even the address and subject fit.
bool BuildMailtoUrl(LPCWSTR lpszAddress, LPCWSTR lpszSubject, LPCWSTR lpszBody, LPWSTR lpszUrl, size_t cchUrl,
                    bool *pbWhole = nullptr);

// Whether ch is the first or the second half of a surrogate pair.
bool IsHighSurrogate(WCHAR ch);
bool IsLowSurrogate(WCHAR ch);

// The longest start of lpszText of at most cchMax units that does not end
// between the halves of a surrogate pair: its length.
size_t WholeCharacterCut(LPCWSTR lpszText, size_t cchMax);

// lpszText into lpszOut (room for cchMax characters and a terminator) when it
// has at most cchMax characters; otherwise its start, cut on a whole
// character, and "...", at most cchMax characters in all.
void ShortenText(LPCWSTR lpszText, size_t cchMax, LPWSTR lpszOut);

// Characters of each output of FitFields, terminator included.
const size_t kFieldChars = 512;

// The texts of a message's fields (a null one reads "(null)"), shortened so
// that together they have at most cchRoom characters: the first field
// first, down to no less than cchRoom / (2 * nFields) characters, then the
// next, and so on; each as ShortenText shortens it.
void FitFields(const LPCWSTR *ppszTexts, size_t nFields, size_t cchRoom, WCHAR (*pOut)[kFieldChars]);

// ----------------------------------------------------------- placement --

// Where a dialog of size cxDialog x cyDialog goes when centred on the owner
// rectangle and then kept inside a screen of cxScreen x cyScreen pixels.
POINT CenteredPosition(const RECT &rcOwner, int cxDialog, int cyDialog, int cxScreen, int cyScreen);

// ------------------------------------------------------------ the DLL --

// The library's own module handle, set by the entry point.
extern HINSTANCE hDllInstance;

// Loads a DLL from the system folder only: a copy of the same name planted
// in the current or the host's folder must not run inside the host.
HMODULE LoadSystemLibrary(LPCWSTR lpszName);

// The assertion being shown by AdvancedAssert; the e-mail report reads it.
struct AssertRecord {
    LPCWSTR lpszModule;
    LPCWSTR lpszFile;
    int nLine;
    LPCWSTR lpszFunction;
    LPCWSTR lpszExpression;
    int nHelp;
    LPCWSTR lpszMessage;
    HWND hwndOwner;
};
// The newest open AdvancedAssert call's record, for a debugger: no dialog
// reads it.
extern AssertRecord AssertInfo;

const int kBannerChars = 260;

// One AdvancedAssert call in progress: its record, its banner line and its
// thread. It lives on the call's stack; its dialog keeps a pointer to it
// and shows and mails only what it holds.
struct OpenAssertion {
    AssertRecord info;
    WCHAR szBanner[kBannerChars];
    DWORD dwThreadId;
    OpenAssertion *pNext;
};

// The call whose dialog hDlg is (null before WM_INITDIALOG).
const OpenAssertion *DialogCall(HWND hDlg);

// Which of Debug, Retry and Ignore ended the last dialog: IDABORT, IDRETRY or
// IDIGNORE (0 before any). Kept for debugging the library; no export returns it.
extern int nAssertButton;

// The language of the texts the library shows: Russian for a Russian user
// interface language, US English for every other.
LANGID DiagLanguage();

// Text nId of the string table in DiagLanguage() into cchOut characters,
// cut to fit; its length, 0 (and an empty text) when there is none.
int LoadDiagString(UINT nId, LPWSTR lpszOut, int cchOut);

// The owner for the library's boxes and dialog: the thread's active
// window, else the topmost visible top-level window of the thread, else of
// the process; null (the box centred on the screen) when it has none.
HWND ChooseOwnerWindow();

// While one lives, the calling thread's pending quit message (from
// PostQuitMessage) is held back, so that a box or dialog can run its modal
// loop during the host's shutdown; it is posted again, with its exit code,
// when the object goes.
struct HeldQuit {
    HeldQuit();
    ~HeldQuit();
    HeldQuit(const HeldQuit &) = delete;
    HeldQuit &operator=(const HeldQuit &) = delete;
    bool bHeld;
    int nExitCode;
};

INT_PTR ShowAssertDialog(OpenAssertion *pCall, LPCWSTR lpszMessage, HWND hwndOwner);
INT_PTR CALLBACK AssertDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
void CenterDialog(HWND hDlg);
void DrawBanner(HDC hdc, const RECT *prc, LPCWSTR lpszBanner);
LRESULT CALLBACK LinkLabelProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void DrawLinkLabel(HDC hdc);

// ---------------------------------------------------------------- mail --

// What became of one message handed to the mail program as SendMail hands
// it (the same steps, debugger lines and parent handling, but no box).
struct MailOutcome {
    bool bCalled;    // MAPISendMail was called and returned nResult
    ULONG nResult;
    UINT idStopped;  // else why not, as a string id
    bool bRejected;  // it stopped because an argument was refused
};
MailOutcome HandToMailProgram(HWND hwndParent, LPCWSTR lpszToAddress, LPCWSTR lpszToName, LPCWSTR lpszSubject,
                              LPCWSTR lpszBody, LPCWSTR lpszAttachment);

// The second line of SendMail's failure box for a MAPI result; 0 for the
// results that count as success and show no box (0, 1 and 3).
UINT FailureTextId(ULONG nResult);

// Mails a report about the assertion of the dialog whose link label
// hwndLabel is. When no mail program takes it, the report goes to the
// clipboard and to the shell's mailto: handler, and one box tells the user.
// 1 when the mail program took the report or the user cancelled it, else 0.
int SendErrorReport(HWND hwndLabel);
