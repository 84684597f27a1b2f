// Loading a file into the edit control and saving the control's text to a
// file. The callers (File commands, command line, dropped files) bind the
// document to the path afterwards; nothing here touches the name or title.
#include "document/document.h"

#include "base/base.h"
#include "editing/editing.h"
#include "history/history.h"
#include "resource.h"

#include <wchar.h>

namespace {

const WCHAR kLogMark[] = L".LOG";
const WCHAR kReplacementCharacter = 0xFFFD;

// A question or notice about the file, with its path at %1; returns the
// button pressed.
int ShowFileMessage(UINT nId, LPCWSTR lpszPath, UINT uType)
{
    return ShowMessageWithName(g_state.hwndMain, nId, lpszPath, uType | MB_APPLMODAL);
}

// Reads and decodes the file as nChoice; *pfRewrites tells whether a save
// would write other bytes than it holds, *pStamp the file's size and time as
// read.
BOOL ReadFileAt(LPCWSTR lpszPath, int nChoice, TextFileContent *pContent, BOOL *pfRewrites, DocumentFileStamp *pStamp)
{
    HANDLE hFile = CreateFileW(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL fOk = ReadTextFileAs(hFile, nChoice, pContent);
    *pfRewrites = fOk && SaveWouldRewriteBytes(hFile, pContent);
    GetFileStamp(hFile, pStamp);
    CloseHandle(hFile);
    return fOk;
}

// The control would end the text at its first U+0000 and a later save would
// cut the file there; each one is shown as the replacement character instead.
DWORD ReplaceNullCharacters(WCHAR *pText, DWORD nCount)
{
    DWORD nReplaced = 0;
    for (DWORD i = 0; i < nCount; ++i) {
        if (pText[i] == 0) {
            pText[i] = kReplacementCharacter;
            ++nReplaced;
        }
    }
    return nReplaced;
}

// Makes the text the control's whole text. When the control does not take
// all of it (out of room for it), its old text stays and so does the
// document's modified state, which setting a text clears.
BOOL PutTextIntoControl(LPCWSTR lpszText, DWORD nCount)
{
    HWND hwndEdit = g_state.hwndEdit;
    LRESULT fWasModified = SendMessageW(hwndEdit, EM_GETMODIFY, 0, 0);
    SetWindowTextW(hwndEdit, lpszText);
    if ((DWORD)GetWindowTextLengthW(hwndEdit) == nCount)
        return TRUE;
    SendMessageW(hwndEdit, EM_SETMODIFY, fWasModified, 0);
    return FALSE;
}

BOOL IsLogDocument()
{
    WCHAR szStart[sizeof(kLogMark) / sizeof(kLogMark[0])] = L"";
    int nRead = GetWindowTextW(g_state.hwndEdit, szStart, dimof(szStart));
    return nRead == (int)dimof(kLogMark) - 1 && wcscmp(szStart, kLogMark) == 0;
}

BOOL LoadIntoEditor(LPCWSTR lpszPath, int nChoice, BOOL fStampLog)
{
    TextFileContent content = {};
    BOOL fRewrites = FALSE;
    DocumentFileStamp stamp = {};
    if (!ReadFileAt(lpszPath, nChoice, &content, &fRewrites, &stamp)) {
        ShowErrorWithName(IDS_CANNOT_OPEN, lpszPath);
        return FALSE;
    }
    DWORD nNulls = ReplaceNullCharacters(content.lpszText, content.nCount);
    if (!PutTextIntoControl(content.lpszText, content.nCount)) {
        HeapFree(GetCodecHeap(), 0, content.lpszText);
        ShowErrorWithName(IDS_CANNOT_OPEN, lpszPath);
        return FALSE;
    }

    SetDocumentFormat(content.nEncoding, content.nLineBreak);
    SetModified(FALSE);
    TellDocumentReplaced(lpszPath, &stamp);
    SendMessageW(g_state.hwndEdit, EM_EMPTYUNDOBUFFER, 0, 0);
    SetFocus(g_state.hwndEdit);
    ShowDocumentInfo(content.nCount, g_state.nLineBreak, g_state.nEncoding);
    // A save must not change bytes the user was not told about.
    LoadFindings found = {nNulls > 0, fRewrites, content.fOddByteDropped, content.fMixedBreaks, content.nLineBreak};
    ShowLoadNotice(lpszPath, &found, content.nEncoding, content.lpszText, content.nCount);
    HeapFree(GetCodecHeap(), 0, content.lpszText);
    if (fStampLog && IsLogDocument())
        StampLog();
    return TRUE;
}

// ANSI keeps only what the code page holds: the user decides whether the
// other characters may go. The text is locked only for the check, not while
// the question's box runs its message loop.
BOOL MayWriteInEncoding(LPCWSTR lpszPath)
{
    if (g_state.nEncoding != ENCODING_ANSI)
        return TRUE;
    DWORD nLength = (DWORD)GetWindowTextLengthW(g_state.hwndEdit);
    LPCWSTR pText = LockEditText();
    BOOL fLoses = pText && TextLosesCharactersInAnsi(pText, nLength);
    UnlockEditText();
    if (!fLoses)
        return TRUE;
    return ShowFileMessage(IDS_ANSI_LOSES_CHARACTERS, lpszPath, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}

// Writes from the control's own buffer, the locked text, and never from a
// copy: a large document must not need a second copy of itself (and then
// its converted bytes) in a 32-bit address space. The writer converts a few
// MB at a time, line breaks in the document's style.
BOOL SaveFromEditor(LPCWSTR lpszPath)
{
    if (!MayWriteInEncoding(lpszPath))
        return FALSE;
    DWORD nLength = (DWORD)GetWindowTextLengthW(g_state.hwndEdit);
    LPCWSTR pText = LockEditText();
    BOOL fOk = pText && WriteTextToPath(lpszPath, g_state.nEncoding, pText, nLength, g_state.nLineBreak);
    UnlockEditText();
    if (fOk)
        TellDocumentSaved(lpszPath);
    else
        ShowErrorWithName(IDS_CANNOT_SAVE, lpszPath);
    return fOk;
}

} // namespace

BOOL LoadFile(LPCWSTR lpszPath)
{
    return LoadFileAs(lpszPath, READ_AUTODETECT);
}

BOOL LoadFileAs(LPCWSTR lpszPath, int nChoice)
{
    ModalScope modal; // its error box and notice
    HCURSOR hcurPrevious = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    BOOL fOk = LoadIntoEditor(lpszPath, nChoice, TRUE);
    SetCursor(hcurPrevious);
    return fOk;
}

BOOL ReloadFile(LPCWSTR lpszPath)
{
    ModalScope modal;
    HCURSOR hcurPrevious = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    BOOL fOk = LoadIntoEditor(lpszPath, READ_AUTODETECT, FALSE);
    SetCursor(hcurPrevious);
    return fOk;
}

BOOL SaveFile(LPCWSTR lpszPath)
{
    ModalScope modal; // the ANSI question and the error box
    HCURSOR hcurPrevious = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    BOOL fOk = SaveFromEditor(lpszPath);
    SetCursor(hcurPrevious);
    return fOk;
}

void StampLog()
{
    HWND hwndEdit = g_state.hwndEdit;
    int nLength = GetWindowTextLengthW(hwndEdit);
    SendMessageW(hwndEdit, EM_SETSEL, (WPARAM)nLength, (LPARAM)-1);
    HistoryGroup group; // the stamp is one step
    SendMessageW(hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)L"\r\n");
    InsertTimeDate();
    SendMessageW(hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)L"\r\n");
}
