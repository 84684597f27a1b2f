// The File commands that change which document the editor holds (New, Open,
// Save, Save As), the prompt that offers to save changes before a document
// is let go, and the empty document started when the main window first shows.
//
// A document is let go only when the user said No, or said Yes and the text
// was really written: a save that fails or whose Save As is cancelled cancels
// the pending action instead, and the document stays as it was.
#include "document/document.h"

#include "base/base.h"
#include "editing/editing.h"
#include "history/history.h"
#include "resource.h"

#include <strsafe.h>

namespace {

const WCHAR kUntitled[] = L"Untitled";

// Greater than 0 while a File command, a save or the save prompt runs. Their
// boxes and dialogs run message loops of their own, where a further close
// request or log-off query would otherwise ask again on top of them, and
// where the Find dialog must not change the text (the modal scope).
int g_nFileCommandsRunning = 0;

// The save prompt's last answer was No: the text is let go unsaved, and
// nothing of it stays to be undone.
BOOL g_bLetGoUnsaved = FALSE;

struct FileCommandScope {
    FileCommandScope() { ++g_nFileCommandsRunning; }
    ~FileCommandScope() { --g_nFileCommandsRunning; }
    FileCommandScope(const FileCommandScope &) = delete;
    FileCommandScope &operator=(const FileCommandScope &) = delete;
    ModalScope modal;
};

// After a failed save the next File > Save asks for a name again.
void MarkSaveFailed()
{
    g_state.bHasFile = FALSE;
    SetModified(TRUE);
}

// Yes saves and counts only when the text was written; No lets it go.
BOOL AnswerAllowsLettingGo(HWND hwnd, int nAnswer)
{
    if (nAnswer == IDYES)
        return FileSave(hwnd);
    if (nAnswer == IDNO) {
        TellTextLetGo();
        g_bLetGoUnsaved = TRUE;
    }
    return nAnswer == IDNO;
}

// The save prompt before the document is let go; TRUE when it may go. The
// answer holds for the text the prompt was shown for: should the text change
// before the prompt's call returns (a box opened inside the prompt's loop
// can let the user type after the answer), the user is asked again.
BOOL AskToLetGo(HWND hwnd)
{
    g_bLetGoUnsaved = FALSE;
    for (;;) {
        if (!SendMessageW(g_state.hwndEdit, EM_GETMODIFY, 0, 0))
            return TRUE;
        DWORD nChanges = GetTextChangeCount();
        if (!AnswerAllowsLettingGo(hwnd, PromptSaveChanges()))
            return FALSE;
        if (GetTextChangeCount() == nChanges)
            return TRUE;
    }
}

} // namespace

void OnFirstShow(HWND hwnd)
{
    SendMessageW(g_state.hwndEdit, WM_SETFONT, (WPARAM)g_state.hFont, FALSE);
    UpdateTitle(g_state.szFileName);
    g_state.bHasFile = FALSE;
    SetFocus(g_state.hwndEdit);
    FileNew(hwnd);
    RefreshCaretPane();
}

int PromptSaveChanges()
{
    return ShowMessageWithName(g_state.hwndMain, IDS_SAVE_CHANGES, g_state.szFileName,
                               MB_YESNOCANCEL | MB_ICONWARNING | MB_APPLMODAL);
}

BOOL QuerySaveChanges(HWND hwnd)
{
    // Asked again while a prompt, a save or its dialog is still up: not now.
    if (g_nFileCommandsRunning > 0)
        return FALSE;
    FileCommandScope scope;
    return AskToLetGo(hwnd);
}

void FileNew(HWND hwnd)
{
    FileCommandScope scope;
    if (!AskToLetGo(hwnd)) {
        SetFocus(g_state.hwndEdit);
        return;
    }
    // An ordinary edit: Undo right after New brings the old text back.
    OnEditSelectAll();
    SendMessageW(g_state.hwndEdit, WM_CLEAR, 0, 0);
    if (g_bLetGoUnsaved)
        EmptyHistory();
    StringCchCopyW(g_state.szFileName, dimof(g_state.szFileName), kUntitled);
    UpdateTitle(g_state.szFileName);
    SendMessageW(g_state.hwndEdit, EM_SETMODIFY, FALSE, 0);
    g_state.bHasFile = FALSE;
    // The encoding stays for the next Save As; a new document has no file's
    // line breaks to keep and is written in Windows style.
    SetDocumentFormat(g_state.nEncoding, BREAK_NONE);
    TellDocumentReplaced(nullptr, nullptr);
    SetStatusTextId(IDS_NEW_FILE);
    SetFocus(g_state.hwndEdit);
}

BOOL FileSave(HWND hwnd)
{
    FileCommandScope scope;
    BOOL fSaved = FALSE;
    // A file that another program changed since is not overwritten
    // without asking.
    int nWrite = g_state.bHasFile ? ConfirmPlainSave() : IDNO;
    if (nWrite == IDNO) {
        fSaved = FileSaveAs(hwnd);
    } else if (nWrite != IDYES) {
        // Cancel: nothing is written.
    } else if (SaveFile(g_state.szFileName)) {
        SetModified(FALSE);
        ShowSavedInfo();
        fSaved = TRUE;
    } else {
        MarkSaveFailed();
    }
    SetFocus(g_state.hwndEdit);
    return fSaved;
}

void FileOpen(HWND hwnd)
{
    FileCommandScope scope;
    WCHAR szPath[MAX_PATH];
    int nChoice = READ_AUTODETECT;
    if (GetOpenPath(hwnd, szPath, &nChoice) && AskToLetGo(hwnd) && LoadFileAs(szPath, nChoice))
        BindDocument(szPath);
    SetFocus(g_state.hwndEdit);
}

void OpenDocumentFile(HWND hwnd, LPCWSTR lpszPath)
{
    FileCommandScope scope;
    if (AskToLetGo(hwnd) && LoadFile(lpszPath))
        BindDocument(lpszPath);
    SetFocus(g_state.hwndEdit);
}

BOOL FileSaveAs(HWND hwnd)
{
    FileCommandScope scope;
    WCHAR szPath[MAX_PATH];
    BOOL fSaved = FALSE;
    if (GetSavePath(hwnd, szPath)) {
        if (SaveFile(szPath)) {
            BindDocument(szPath);
            SetModified(FALSE);
            ShowSavedInfo();
            fSaved = TRUE;
        } else {
            MarkSaveFailed();
        }
    }
    SetFocus(g_state.hwndEdit);
    return fSaved;
}
