// Recovery copies of unsaved text: the recovery file, the writer that keeps
// the copy while the editor runs, and the start-up question about copies
// left behind. Builds on the document (its text, file and binding) and the
// floors below it; the shell starts and ends it.
#pragma once

#include <windows.h>

#include "document/document.h"

// While the document has unsaved changes its text is kept in a recovery file
// of this editor's own in %LOCALAPPDATA%\Vorkam\Recovery (or the folder that
// VORKAM_RECOVERY_DIR names), written on a worker thread about 2 s after the
// last change and at least every 30 s while changes go on. A running editor
// holds its lock file there, so the next start tells copies left behind by
// an editor that is gone from those of one that runs.

// What a recovery file records besides the text.
struct RecoveryHeader {
    DWORD nEncoding;  // a TextEncoding value
    DWORD nLineBreak; // a LineBreakStyle value
    DWORD nSelStart;
    DWORD nSelEnd;
    BOOL bHasFile;          // bound to szPath
    WCHAR szPath[MAX_PATH]; // empty when not bound
    BOOL bHasStamp;         // the file's size and last-write time at load are known
    ULONGLONG nFileSize;
    FILETIME ftFileWrite;
    FILETIME ftKept; // UTC, when the copy was taken
    DWORD nLength;   // UTF-16 units of the text
};

const DWORD kRecoveryFormatVersion = 1;
const DWORD kRecoveryMaxUnits = 0x3FFFFFFF;

enum RecoveryFileResult {
    RECOVERY_FILE_OK,
    RECOVERY_FILE_CANNOT_OPEN, // missing or not readable
    RECOVERY_FILE_LOCKED,      // another program holds it
    RECOVERY_FILE_BAD,         // torn, corrupt, empty or not a recovery file
    RECOVERY_FILE_VERSION,     // a recovery file of another format version
    RECOVERY_FILE_NO_MEMORY,   // no room for its text
};

// Writes the whole recovery file (header, text, trailer) to the open file;
// FALSE on a short write, or as soon as *pnCancel (when not null) is set.
BOOL WriteRecoveryFile(HANDLE hFile, const RecoveryHeader *pHeader, const WCHAR *pText,
                       const volatile LONG *pnCancel);
// For the tests: called before each piece of text WriteRecoveryFile writes
// (a slow disk played on the writer's thread); null for none.
void SetRecoveryWriteHook(void (*pfnHook)());
// Reads and checks a recovery file whole. With ppText, *ppText gets its text,
// terminated, from the process heap (the caller frees it); without, the text
// is only checked. Anything but RECOVERY_FILE_OK hands back no text.
RecoveryFileResult ReadRecoveryFile(LPCWSTR lpszPath, RecoveryHeader *pHeader, WCHAR **ppText);

// The folder of the recovery files into lpszOut (cchOut characters).
BOOL GetRecoveryFolder(LPWSTR lpszOut, size_t cchOut);

// Posted by the writer thread to the main window when a copy is done or
// the buffer for one is ready; the wParam is a RecoveryWriteResult.
const UINT WM_RECOVERY_WRITTEN = WM_APP + 0x52;
enum RecoveryWriteResult {
    RECOVERY_WRITE_DONE,
    RECOVERY_WRITE_DROPPED, // the copy was let go while it was written
    RECOVERY_WRITE_FAILED,
    RECOVERY_BUFFER_READY,  // the buffer for the next copy is there
    RECOVERY_NO_BUFFER,     // no memory for it: written from the control
};

// The edit control reported a change (EN_CHANGE): the copy is due in 2 s.
void OnRecoveryTextChanged();
// The writer's report, on the editor's thread.
void OnRecoveryWritten(WPARAM nResult);
// Takes the copy now when the document is modified, else removes it.
void KeepRecoveryCopy();
// The user let the text go (No at the save prompt): the copy goes. Should
// the document still be modified afterwards, a new copy follows.
void RecoveryTextLetGo();
// The document was replaced (New, a load); pStamp is the loaded file's, null
// for none. The copy of the old text goes.
void RecoveryDocumentReplaced(const DocumentFileStamp *pStamp);
// The document was written to lpszPath: the copy goes, and the file's new
// size and time are those a later copy records.
void RecoveryDocumentSaved(LPCWSTR lpszPath);
// Makes this feature hear of the document's changes (SetDocumentListener).
void StartRecovery();
// Normal exit: the writer stops, this editor's files leave the folder.
void EndRecovery();
// This editor's copy and lock, for the tests; empty before the first copy.
BOOL GetRecoveryCopyPath(LPWSTR lpszOut, size_t cchOut);
// TRUE when the file lies in the recovery folder itself.
BOOL IsInRecoveryFolder(LPCWSTR lpszPath);
// Makes the recovery file at lpszPath this editor's own copy (the text has
// just been restored from it; a file outside the recovery folder is left
// alone and copied instead) and takes the document's file stamp from it.
void AdoptRecoveryFile(LPCWSTR lpszPath, const RecoveryHeader *pHeader);

// Start-up: asks about each copy left behind by an editor that is gone,
// newest first, unless the command line asks for printing or a restore
// (the /r switch: that file is restored here, ProcessCommandLine leaves it).
// The first restored goes into this window when the line names no file,
// every further one into a new Vorkam started with /r.
void OfferRecoveredDocuments(LPCWSTR lpszCmdLine);
// Brings the document back from the recovery file (the /r switch): TRUE when
// the whole text is the document now. Shows its own error.
BOOL RestoreRecoveryFile(LPCWSTR lpszPath);
// The question about one copy: IDC_RECOVERY_RESTORE, IDC_RECOVERY_DELETE or
// IDCANCEL (keep for later).
INT_PTR AskAboutRecoveredText(HWND hwndOwner, const RecoveryHeader *pHeader);
