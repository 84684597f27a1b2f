// Documents and files: the current document and its title, loading and
// saving it, the File commands with their dialogs and save prompt, the command
// line and dropped files. The codec these build on is in textcodec.h.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "textcodec.h"

// ---------------------------------------------------- document and title --

// Sets "<display name> - Vorkam" as the main window's title.
void UpdateTitle(LPCWSTR lpszPath);
// Sets the edit control's modify flag and shows "Modified" or "Saved".
void SetModified(BOOL fModified);

// ------------------------------------------------------ load and save --

BOOL LoadFile(LPCWSTR lpszPath);
BOOL SaveFile(LPCWSTR lpszPath);
void StampLog();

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
BOOL GetOpenPath(HWND hwndOwner, LPWSTR lpszPath);
BOOL GetSavePath(HWND hwndOwner, LPWSTR lpszPath);
UINT_PTR CALLBACK SaveAsHookProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// ------------------------------------------- command line, dropped files --

void ProcessCommandLine(LPCWSTR lpszCmdLine);
void OnDropFiles(HDROP hDrop);
BOOL FileExists(LPCWSTR lpszName);
int PromptCreateFile(LPCWSTR lpszName);
