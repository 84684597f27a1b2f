// SendMail hands one message to the user's mail program through Simple MAPI,
// with the program's compose dialog. MAPI's failures are told to the user in
// a box, in the user's language, from the string table. The error report of
// the assertion dialog (report.cpp) hands its mail over the same way, but
// tells its failures itself.
#include "diagcore.h"

#define VKDIAG_API
#include "VkDiag.h"

#include "resource.h"
#include "simplemapi.h"

#include <limits.h>
#include <strsafe.h>

namespace {

// Name, subject and attachment texts are cut to 517 characters, the address
// to 518; their ANSI forms live in 520-byte buffers of which a conversion
// may use 518 bytes, terminator included.
const size_t kTextCut = 517;
const size_t kAddressCut = 518;
const int kAnsiBytes = 520;
const int kAnsiLimit = 518;

} // namespace

UINT FailureTextId(ULONG nResult)
{
    static const UINT ids[] = {
        0,                          // SUCCESS_SUCCESS
        0,                          // MAPI_USER_ABORT
        IDS_MAPI_FAILURE,           // MAPI_E_FAILURE
        0,                          // MAPI_E_LOGON_FAILURE
        IDS_MAPI_DISK_FULL,         // MAPI_E_DISK_FULL
        IDS_MAPI_NO_MEMORY,         // MAPI_E_INSUFFICIENT_MEMORY
        IDS_MAPI_ACCESS_DENIED,     // MAPI_E_ACCESS_DENIED
        IDS_MAPI_OTHER_ERROR,       // 7 has no text of its own
        IDS_MAPI_TOO_MANY_SESSIONS, // MAPI_E_TOO_MANY_SESSIONS
        IDS_MAPI_TOO_MANY_FILES,    // MAPI_E_TOO_MANY_FILES
        IDS_MAPI_TOO_MANY_RECIPS,   // MAPI_E_TOO_MANY_RECIPIENTS
        IDS_MAPI_ATTACH_NOT_FOUND,  // MAPI_E_ATTACHMENT_NOT_FOUND
        IDS_MAPI_ATTACH_OPEN,       // MAPI_E_ATTACHMENT_OPEN_FAILURE
        IDS_MAPI_ATTACH_WRITE,      // MAPI_E_ATTACHMENT_WRITE_FAILURE
        IDS_MAPI_UNKNOWN_RECIP,     // MAPI_E_UNKNOWN_RECIPIENT
        IDS_MAPI_BAD_RECIPTYPE,     // MAPI_E_BAD_RECIPTYPE
        IDS_MAPI_NO_MESSAGES,       // MAPI_E_NO_MESSAGES
        IDS_MAPI_INVALID_MESSAGE,   // MAPI_E_INVALID_MESSAGE
        IDS_MAPI_TEXT_TOO_LARGE,    // MAPI_E_TEXT_TOO_LARGE
        IDS_MAPI_INVALID_SESSION,   // MAPI_E_INVALID_SESSION
        IDS_MAPI_TYPE_UNSUPPORTED,  // MAPI_E_TYPE_NOT_SUPPORTED
        IDS_MAPI_AMBIGUOUS_RECIP,   // MAPI_E_AMBIGUOUS_RECIPIENT
        IDS_MAPI_MESSAGE_IN_USE,    // MAPI_E_MESSAGE_IN_USE
        IDS_MAPI_NETWORK_FAILURE,   // MAPI_E_NETWORK_FAILURE
        IDS_MAPI_OTHER_ERROR,       // MAPI_E_INVALID_EDITFIELDS
        IDS_MAPI_INVALID_RECIPS,    // MAPI_E_INVALID_RECIPS
    };
    return nResult < ARRAYSIZE(ids) ? ids[nResult] : IDS_MAPI_OTHER_ERROR;
}

namespace {

// The ANSI form of at most cchCut characters of lpszText.
void CutToAnsi(LPCWSTR lpszText, size_t cchCut, LPSTR lpszAnsi)
{
    WCHAR szCut[kAddressCut + 1];
    StringCchCopyNW(szCut, ARRAYSIZE(szCut), lpszText, cchCut);
    WideToAnsi(szCut, lpszAnsi, kAnsiLimit);
}

// The buffers one SendMail call allocates; all released together.
struct BodyBuffers {
    LPWSTR lpszCopy = nullptr;
    LPSTR lpszAnsi = nullptr;
    ~BodyBuffers()
    {
        if (lpszCopy)
            HeapFree(GetProcessHeap(), 0, lpszCopy);
        if (lpszAnsi)
            HeapFree(GetProcessHeap(), 0, lpszAnsi);
    }
};

// SendMail's failure box: string 2 and the failure's own text, captioned as
// a mail error in the user's language. Its owner is the parent, or none
// when that is no window.
void ShowMailFailure(HWND hwndParent, UINT idSecond)
{
    WCHAR szFirst[128] = L"";
    WCHAR szSecond[128] = L"";
    WCHAR szCaption[128] = L"";
    LoadDiagString(IDS_MAIL_ERROR, szFirst, ARRAYSIZE(szFirst));
    LoadDiagString(idSecond, szSecond, ARRAYSIZE(szSecond));
    LoadDiagString(IDS_MAIL_CAPTION, szCaption, ARRAYSIZE(szCaption));
    WCHAR szText[130];
    FormatString(szText, sizeof(szText), L"%s\n%s", szFirst, szSecond);
    MessageBoxW(IsWindow(hwndParent) ? hwndParent : nullptr, szText, szCaption,
                MB_OK | MB_ICONHAND | MB_TASKMODAL | MB_TOPMOST);
}

// Refuses one argument: its debugger line, and the failure box's text.
bool Reject(LPCWSTR lpszLine, UINT idText, UINT *pidStopped, bool *pbRejected)
{
    OutputDebugStringW(lpszLine);
    *pidStopped = idText;
    *pbRejected = true;
    return false;
}

// Everything SendMail does once Mapi32.dll is loaded, up to the call of
// MAPISendMail; the caller frees the library. False when it stopped before
// the call (the reason is on the debugger output, its text's id in
// *pidStopped, and *pbRejected set when an argument was refused), else true
// with MAPI's result in *pnResult.
bool SendWithMapi(HMODULE hMapi, HWND hwndParent, LPCWSTR lpszToAddress, LPCWSTR lpszToName, LPCWSTR lpszSubject,
                  LPCWSTR lpszBody, LPCWSTR lpszAttachment, ULONG *pnResult, UINT *pidStopped, bool *pbRejected)
{
    *pidStopped = 0;
    LPMAPISENDMAIL pfnSendMail = (LPMAPISENDMAIL)(void *)GetProcAddress(hMapi, "MAPISendMail");
    if (!pfnSendMail) {
        OutputDebugStringW(L"SendMail: Cannot get procedure address.\n");
        *pidStopped = IDS_NO_MAIL_PROGRAM;
        return false;
    }

    MapiMessage message = {};
    MapiRecipDesc recipient = {};
    MapiFileDesc attachment = {};
    char szPathA[kAnsiBytes] = "";
    char szFileA[kAnsiBytes] = "";
    char szNameA[kAnsiBytes] = "";
    char szAddressA[kAnsiBytes] = "";
    char szSubjectA[kAnsiBytes] = "";

    bool bAttach = lpszAttachment && *lpszAttachment;
    if (bAttach) {
        LPCWSTR lpszFileName = lpszAttachment;
        for (LPCWSTR p = lpszAttachment; *p; ++p)
            if (*p == L'\\')
                lpszFileName = p + 1;
        CutToAnsi(lpszAttachment, kTextCut, szPathA);
        CutToAnsi(lpszFileName, kTextCut, szFileA);
        attachment.flFlags = 0;
        attachment.nPosition = (ULONG)-1;
        attachment.lpszPathName = szPathA;
        attachment.lpszFileName = szFileA;
        attachment.lpFileType = nullptr;
    }

    if (!lpszToName)
        return Reject(L"SendMail: lpszToName is invalid string.\n", IDS_MAPI_INVALID_RECIPS, pidStopped, pbRejected);
    if (!lpszToAddress)
        return Reject(L"SendMail: lpszToAddress is invalid string.\n", IDS_MAPI_INVALID_RECIPS, pidStopped, pbRejected);
    if (*lpszToName) {
        CutToAnsi(lpszToName, kTextCut, szNameA);
        recipient.lpszName = szNameA;
    }
    CutToAnsi(lpszToAddress, kAddressCut, szAddressA);
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszAddress = szAddressA; // passed as it stands, no "SMTP:" prefix
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    message.nFileCount = bAttach ? 1 : 0;
    message.lpFiles = bAttach ? &attachment : nullptr;

    if (!lpszSubject)
        return Reject(L"SendMail: lpszSubject is invalid string.\n", IDS_MAPI_INVALID_MESSAGE, pidStopped, pbRejected);
    if (*lpszSubject) {
        CutToAnsi(lpszSubject, kTextCut, szSubjectA);
        message.lpszSubject = szSubjectA;
    }

    BodyBuffers body;
    if (lpszBody && *lpszBody) {
        // 2n + 10 bytes hold the text in any code page of up to two bytes
        // per character; a length whose size does not fit is out of memory.
        size_t n = wcslen(lpszBody);
        *pidStopped = IDS_MAPI_NO_MEMORY;
        if (n > (size_t)(INT_MAX - 10) / 2) {
            OutputDebugStringW(L"SendMail: Out of memory.\n");
            return false;
        }
        SIZE_T cb = 2 * n + 10;
        body.lpszCopy = (LPWSTR)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb);
        if (!body.lpszCopy) {
            OutputDebugStringW(L"SendMail: Out of memory.\n");
            return false;
        }
        CopyMemory(body.lpszCopy, lpszBody, n * sizeof(WCHAR));
        body.lpszAnsi = (LPSTR)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb);
        if (!body.lpszAnsi) {
            OutputDebugStringW(L"SendMail: Out of memory\n");
            return false;
        }
        *pidStopped = 0;
        WideToAnsi(body.lpszCopy, body.lpszAnsi, (int)(2 * n + 2));
        message.lpszNoteText = body.lpszAnsi;
    }

    // A handle that is no window (one already destroyed, say) would own the
    // mail program's dialog.
    if (hwndParent && !IsWindow(hwndParent))
        return Reject(L"SendMail: hwndParent is not a window.\n", IDS_MAPI_FAILURE, pidStopped, pbRejected);

    // The parent stays busy while the mail program's dialog is up. Without a
    // parent there is nothing to make busy, and the caller's own focus and
    // activation are left alone.
    if (hwndParent) {
        SetCapture(hwndParent);
        SetFocus(nullptr);
        EnableWindow(hwndParent, FALSE);
    }
    ULONG nResult = pfnSendMail(0, (ULONG_PTR)hwndParent, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    if (nResult == SUCCESS_SUCCESS) {
        OutputDebugStringW(L"SendMail: Successed.\n");
    } else if (nResult == MAPI_USER_ABORT) {
        OutputDebugStringW(L"SendMail: User canceled sending message.\n");
    } else {
        WCHAR szLine[64];
        FormatString(szLine, sizeof(szLine), L"SendMail: MAPISendMail failed and return:  0x%X.\n", nResult);
        OutputDebugStringW(szLine);
    }
    if (hwndParent) {
        ReleaseCapture();
        EnableWindow(hwndParent, TRUE);
        SetActiveWindow(nullptr);
        SetActiveWindow(hwndParent);
        SetFocus(hwndParent);
    }
    *pnResult = nResult;
    return true;
}

} // namespace

MailOutcome HandToMailProgram(HWND hwndParent, LPCWSTR lpszToAddress, LPCWSTR lpszToName, LPCWSTR lpszSubject,
                              LPCWSTR lpszBody, LPCWSTR lpszAttachment)
{
    MailOutcome outcome = {false, 0, IDS_NO_MAIL_PROGRAM, false};
    HMODULE hMapi = LoadSystemLibrary(L"Mapi32.dll");
    if (!hMapi) {
        OutputDebugStringW(L"SendMail: Cannot load Mapi32.dll.");
        return outcome;
    }
    outcome.bCalled = SendWithMapi(hMapi, hwndParent, lpszToAddress, lpszToName, lpszSubject, lpszBody,
                                   lpszAttachment, &outcome.nResult, &outcome.idStopped, &outcome.bRejected);
    FreeLibrary(hMapi);
    return outcome;
}

extern "C" int __cdecl SendMail(HWND hwndParent, const wchar_t *lpszToAddress, const wchar_t *lpszToName,
                                const wchar_t *lpszSubject, const wchar_t *lpszBody, const wchar_t *lpszAttachment)
{
    // The mail program's dialog and the failure box run modal loops.
    HeldQuit quit;
    MailOutcome outcome =
        HandToMailProgram(hwndParent, lpszToAddress, lpszToName, lpszSubject, lpszBody, lpszAttachment);
    if (!outcome.bCalled) {
        // A refused argument is told; a machine without a mail program is
        // not: the caller can tell that from the debugger line.
        if (outcome.bRejected)
            ShowMailFailure(hwndParent, outcome.idStopped);
        return 0;
    }
    // Cancelling and a failed log-on count as success and are not told.
    if (FailureTextId(outcome.nResult) == 0)
        return 1;
    ShowMailFailure(hwndParent, FailureTextId(outcome.nResult));
    return 0;
}
