// Documents and files: the current document and its title, loading and
// saving it, the File commands with their dialogs and save prompt, the command
// line and dropped files. Builds on base and editing, and on the codec's
// library (codec/textcodec.h).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "codec/textcodec.h"

// ---------------------------------------------------- document and title --

// Sets "<display name> - Vorkam" as the main window's title.
void UpdateTitle(LPCWSTR lpszPath);
// Makes the file at lpszPath, just loaded or written, the document's (File
// commands, command line, drops): its full path, the title, and File > Save
// writes there.
void BindDocument(LPCWSTR lpszPath);

// ------------------------------------------------------ load and save --

// Loads with the encoding found from the file (READ_AUTODETECT).
BOOL LoadFile(LPCWSTR lpszPath);
// Loads reading the file as nChoice, READ_AUTODETECT or a TextEncoding.
BOOL LoadFileAs(LPCWSTR lpszPath, int nChoice);
// Saves in the document's encoding and line-break style.
BOOL SaveFile(LPCWSTR lpszPath);
void StampLog();

// TRUE when the text just read from the open file, written back in its
// encoding, would not give the file's bytes again, line breaks aside (bytes
// the encoding could not decode). Checked for UTF-8 and ANSI that were not
// decoded strictly; reads the file again from its start. FALSE when the
// check cannot be made (no memory, the file unreadable).
BOOL SaveWouldRewriteBytes(HANDLE hFile, const TextFileContent *pContent);
// What a load found that a plain save would write otherwise than the file has
// it.
struct LoadFindings {
    BOOL fNulls;               // null characters, shown as replacement characters
    BOOL fRewrites;            // bytes the encoding could not decode
    BOOL fOddByte;             // UTF-16 of an odd length: the last byte is in no unit
    BOOL fMixedBreaks;         // line breaks of more than one kind
    LineBreakStyle nLineBreak; // the style a save writes them all in
};
// The one notice after a load that says what a save would change, each
// finding in a paragraph of its own, with what the save writes for the
// document's encoding and its text as shown. Nothing when nothing was found.
void ShowLoadNotice(LPCWSTR lpszPath, const LoadFindings *pFound, TextEncoding nEncoding, const WCHAR *pText,
                    DWORD nCount);

// Writes the text to the path in nEncoding, its line breaks in nLineBreak's
// style. An existing file is replaced only once the whole new text has been
// written beside it; TRUE when the path now holds exactly the text. Shows
// nothing.
BOOL WriteTextToPath(LPCWSTR lpszPath, TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength,
                     LineBreakStyle nLineBreak = BREAK_WINDOWS);

// The attributes of a file just saved, from those it had before the save
// (INVALID_FILE_ATTRIBUTES when the save created it) and those it has now:
// the archive bit set, hidden, system and not-indexed as before.
DWORD AttributesAfterSave(DWORD dwBefore, DWORD dwNow);

// What became of a save whose replacement of the target failed.
enum ReplaceRecovery {
    RECOVERY_TARGET_KEPT, // the target is as it was, the temporary file gone
    RECOVERY_MOVED,       // the temporary file now is the target
    RECOVERY_TEMP_KEPT,   // neither: the temporary file, the one whole copy, stays
};
// After ReplaceFileW(lpszPath, lpszTemp, ...) failed with dwError, the whole
// new text in lpszTemp.
ReplaceRecovery RecoverFailedReplace(LPCWSTR lpszTemp, LPCWSTR lpszPath, DWORD dwError);

// ------------------------------------------------------- File commands --

void OnFirstShow(HWND hwnd);
int PromptSaveChanges();
// TRUE when the pending action (close, log-off, Open) may go ahead.
BOOL QuerySaveChanges(HWND hwnd);
void FileNew(HWND hwnd);
// TRUE when the document was written.
BOOL FileSave(HWND hwnd);
void FileOpen(HWND hwnd);
BOOL FileSaveAs(HWND hwnd);
// *pnChoice, when given, is what to read the file as: READ_AUTODETECT or
// the TextEncoding chosen in the dialog's list.
BOOL GetOpenPath(HWND hwndOwner, LPWSTR lpszPath, int *pnChoice = nullptr);
BOOL GetSavePath(HWND hwndOwner, LPWSTR lpszPath);
UINT_PTR CALLBACK SaveAsHookProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// ------------------------------------------- command line, dropped files --

// The command line taken apart: the print option and the file name, which
// points into the command line (cchName units, not terminated there).
struct CommandLineParts {
    BOOL fPrint;
    BOOL fRestore; // /r: the name is a recovery file to restore
    LPCWSTR lpszName; // null when the line names no file
    size_t cchName;
};
void ParseCommandLine(LPCWSTR lpszCmdLine, CommandLineParts *pParts);
// The name with ".txt" added (its first 255 units kept) when the part after
// its last backslash has no "."; FALSE, lpszOut untouched, otherwise.
BOOL MakeTxtName(LPCWSTR lpszName, LPWSTR lpszOut, size_t cchOut);

void ProcessCommandLine(LPCWSTR lpszCmdLine);
void OnDropFiles(HDROP hDrop);
BOOL FileExists(LPCWSTR lpszName);
int PromptCreateFile(LPCWSTR lpszName);

// ------------------------------------------------------ recovery copies --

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
// Reads and checks a recovery file whole. With ppText, *ppText gets its text,
// terminated, from the process heap (the caller frees it); without, the text
// is only checked. Anything but RECOVERY_FILE_OK hands back no text.
RecoveryFileResult ReadRecoveryFile(LPCWSTR lpszPath, RecoveryHeader *pHeader, WCHAR **ppText);

// The size and last-write time of the document's file when it was loaded.
struct DocumentFileStamp {
    BOOL bKnown;
    ULONGLONG nFileSize;
    FILETIME ftWrite;
};
BOOL GetFileStamp(HANDLE hFile, DocumentFileStamp *pStamp);
BOOL GetPathStamp(LPCWSTR lpszPath, DocumentFileStamp *pStamp);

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
// newest first, unless the command line asks for printing or a restore.
// The first restored goes into this window when the line names no file,
// every further one into a new Vorkam started with /r.
void OfferRecoveredDocuments(LPCWSTR lpszCmdLine);
// Brings the document back from the recovery file (the /r switch): TRUE when
// the whole text is the document now. Shows its own error.
BOOL RestoreRecoveryFile(LPCWSTR lpszPath);
// The question about one copy: IDC_RECOVERY_RESTORE, IDC_RECOVERY_DELETE or
// IDCANCEL (keep for later).
INT_PTR AskAboutRecoveredText(HWND hwndOwner, const RecoveryHeader *pHeader);
