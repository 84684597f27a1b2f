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
// The full path of the file the text belongs to: the bound file's, also
// after a failed save to it unbound the document (so that the next Save
// asks for a name). Null for a text that has had no file.
LPCWSTR GetDocumentPath();

// ------------------------------------------------------ load and save --

// Loads with the encoding found from the file (READ_AUTODETECT).
BOOL LoadFile(LPCWSTR lpszPath);
// Loads reading the file as nChoice, READ_AUTODETECT or a TextEncoding.
BOOL LoadFileAs(LPCWSTR lpszPath, int nChoice);
// Loads the document's own file again as found on disk (READ_AUTODETECT),
// without the time stamp that opening a .LOG document adds.
BOOL ReloadFile(LPCWSTR lpszPath);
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
// Opens the file as File > Open does once a file is chosen: the save
// prompt first, then the load, and the document bound to it.
void OpenDocumentFile(HWND hwnd, LPCWSTR lpszPath);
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

// ------------------------------------------------ the document's file --

// The size and last-write time of the document's file as of its last load
// or save.
struct DocumentFileStamp {
    BOOL bKnown;
    ULONGLONG nFileSize;
    FILETIME ftWrite;
    BOOL bHasId; // the file's index on its volume is known (from an open file)
    ULONGLONG nFileIndex;
};
BOOL GetFileStamp(HANDLE hFile, DocumentFileStamp *pStamp);
BOOL GetPathStamp(LPCWSTR lpszPath, DocumentFileStamp *pStamp);


// Who hears of the document's text and file being replaced, written or let
// go: the recovery copies, a floor above, set when the main window is made.
// Each entry may be null.
struct DocumentListener {
    void (*pfnReplaced)(const DocumentFileStamp *pStamp); // New or a load; null stamp: no file
    void (*pfnSaved)(LPCWSTR lpszPath);                   // written to lpszPath
    void (*pfnLetGo)();                                   // No at the save prompt
};
void SetDocumentListener(const DocumentListener *pListener);
// The document's own files tell the listener through these.
void TellDocumentReplaced(LPCWSTR lpszPath, const DocumentFileStamp *pStamp);
void TellDocumentSaved(LPCWSTR lpszPath);
void TellTextLetGo();

// ------------------------------------- files changed by another program --

// The document's file as of its last load or save (file_changes.cpp): the
// file at lpszPath with the stamp just read (both null for none), or with
// the stamp read from the path now. It counts while the document is bound
// to that path.
void RememberDocumentFile(LPCWSTR lpszPath, const DocumentFileStamp *pStamp);
void RememberDocumentPath(LPCWSTR lpszPath);
// The editor became the active program (WM_ACTIVATEAPP): the file is looked
// at, from the message queue (WM_CHECK_DOCUMENT_FILE), once no dialog or
// prompt of the editor's is up.
const UINT WM_CHECK_DOCUMENT_FILE = WM_APP + 0x53;
void OnEditorActivated();
// Looks at the file when that is due and nothing of the editor's is up;
// the message loop calls it after each message.
void RunDueFileCheck();
// Before a plain Save: IDYES to write, IDNO to save under another name
// instead, IDCANCEL to write nothing. Asks only when the file on disk is no
// longer the one loaded or saved.
int ConfirmPlainSave();

// ------------------------------------------------------- recent files --

// The File menu's list of files opened or saved last (recent_files.cpp).
const UINT kRecentFilesShown = 9;
// Reads the list from the settings and shows it on the File menu.
void LoadRecentFiles();
// The file was opened or saved: first on the list, in the settings and in
// the shell's recent documents.
void AddRecentFile(LPCWSTR lpszPath);
// The menu entry nIndex (from 0) was chosen.
void OpenRecentFile(HWND hwnd, size_t nIndex);
