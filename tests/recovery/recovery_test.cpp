// Recovery copies on the real main window: the copy that typing leaves in the
// recovery folder, its removal when the text is saved, let go or the editor
// closes, and the start-up question about copies an editor that is gone left
// behind (Restore, Delete, Keep for later). An editor that is gone is played
// by a copy of a real session's recovery file under another name, with no
// lock file held for it.
#include "docs_support.h"

#include "recovery/recovery.h"
#include "editing/editing.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace docs;

namespace {

// Caption of the start-up question. StartAnswering finds the dialog by it, and the printing test
// uses it to show that the question did not come.
const wchar_t kQuestion[] = L"Recover unsaved text";
// Points the editor at the test's own recovery folder. It is set before the editor starts, so that
// copies from real use are neither offered nor touched.
const wchar_t kFolderVariable[] = L"VORKAM_RECOVERY_DIR";

// Gives each test a recovery folder of its own and the steps to play an editor that is gone.
// SessionLeavingBehind runs a first session, duplicates its copy under another name and closes it;
// StartAnswering then starts a second session and presses buttons on the questions. The sessions
// run in this process and share g_state, so one has to be stopped before the next starts.
class Recovery : public testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryW(m_dir.c_str(), nullptr);
        SetEnvironmentVariableW(kFolderVariable, m_dir.c_str());
    }
    // A failed ASSERT leaves a test early with the editor still open. It is stopped before the
    // variable is removed, so that its clean-up still concerns the test's folder.
    void TearDown() override
    {
        if (g_state.hwndMain && IsWindow(g_state.hwndMain))
            StopEditor();
        SetEnvironmentVariableW(kFolderVariable, nullptr);
    }

    // Names of the files in the recovery folder that match the pattern, without folders. They are
    // sorted because FindNextFileW promises no order and some tests compare whole lists. A missing
    // folder gives an empty list, the same as an empty one.
    std::vector<std::wstring> Files(const wchar_t *lpszPattern = L"*") const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE hFind = FindFirstFileW((m_dir + L"\\" + lpszPattern).c_str(), &data);
        if (hFind == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(data.cFileName);
        } while (FindNextFileW(hFind, &data));
        FindClose(hFind);
        std::sort(names.begin(), names.end());
        return names;
    }

    // An empty result means that GetRecoveryCopyPath gave no path. CopyText turns that into "<no
    // copy>", so callers can poll without a check of their own.
    std::wstring OwnCopy() const
    {
        wchar_t szPath[MAX_PATH];
        return GetRecoveryCopyPath(szPath, MAX_PATH) ? szPath : L"";
    }

    // Pumps the editor until its copy holds the text (at most nMs).
    bool WaitForCopyOf(const std::wstring &text, DWORD nMs = 6000)
    {
        // The unsigned difference of two tick counts stays right when the counter wraps: from
        // 0xFFFFFFF0 to 0x00000010 gives 32 ms.
        DWORD dwStart = GetTickCount();
        do {
            driver::PumpMessages(50);
            // The path is asked for anew in each round, since the editor may have no copy yet when
            // the wait begins. A missing or unreadable copy just counts as not equal.
            if (CopyText(OwnCopy()) == text)
                return true;
        } while (GetTickCount() - dwStart < nMs);
        return false;
    }

    // Returns the text of a copy, or a bracketed word that no test types, so a failed comparison
    // also tells what went wrong. The header is filled in only on success; callers that want it
    // first wait until the copy holds the expected text.
    static std::wstring CopyText(const std::wstring &path, RecoveryHeader *pHeader = nullptr)
    {
        if (path.empty())
            return L"<no copy>";
        RecoveryHeader header;
        WCHAR *pText = nullptr;
        if (ReadRecoveryFile(path.c_str(), &header, &pText) != RECOVERY_FILE_OK)
            return L"<unreadable>";
        std::wstring text(pText, header.nLength);
        HeapFree(GetProcessHeap(), 0, pText);
        if (pHeader)
            *pHeader = header;
        return text;
    }

    // The running editor's copy, left behind as if that editor were gone.
    std::wstring LeaveBehind(const wchar_t *lpszName = L"gone")
    {
        // The new name has no .lock file beside it, which is what makes the copy look abandoned.
        // It also keeps the file out of the session's own clean-up at exit.
        std::wstring orphan = m_dir + L"\\" + lpszName + L".vkr";
        EXPECT_TRUE(CopyFileW(OwnCopy().c_str(), orphan.c_str(), FALSE));
        return orphan;
    }

    // A session that types text into a document and leaves its copy behind.
    std::wstring SessionLeavingBehind(const wchar_t *lpszCmdLine, const wchar_t *lpszTyped,
                                      const wchar_t *lpszName = L"gone")
    {
        EXPECT_TRUE(StartEditor(lpszCmdLine));
        Type(lpszTyped);
        // Read back from the edit control because the typed words join the text of a file named on
        // the command line, and the copy holds both.
        std::wstring text = EditText();
        EXPECT_TRUE(WaitForCopyOf(text));
        // Has to come before StopEditor, which takes the session's own copy away.
        std::wstring orphan = LeaveBehind(lpszName);
        StopEditor();
        return orphan;
    }

    // Starts the editor, answering the recovery questions with the buttons.
    std::vector<driver::DialogInfo> StartAnswering(const std::vector<int> &answers, const wchar_t *lpszCmdLine = L"")
    {
        // Answers are used in order. A positive number is a button of the recovery question; a
        // negative one is a button of the confirmation that follows Delete, so
        // {IDC_RECOVERY_DELETE, -IDNO} presses Delete and then No. The returned list tells how
        // many dialogs came and what they said.
        driver::DialogAnswerer answerer;
        for (int nId : answers) {
            if (nId == -IDYES || nId == -IDNO)
                answerer.Press(L"Vorkam", -nId); // the confirmation of Delete
            else
                answerer.Press(kQuestion, nId);
        }
        // Has to run before StartEditor, because the questions come up during the start and would
        // otherwise wait with nobody to press a button.
        answerer.Start(8000);
        EXPECT_TRUE(StartEditor(lpszCmdLine));
        return answerer.Finish();
    }

    // Holds the documents, with the recovery folder as a subfolder, so files put here do not show
    // up in Files(). It is declared first because m_dir is made from it.
    Folder m_files;
    std::wstring m_dir = m_files.Path(L"recovery");
};

TEST_F(Recovery, TypingKeepsACopyAfterAPauseAndTheEditorsLock)
{
    ASSERT_TRUE(StartEditor());
    EXPECT_TRUE(Files().empty()) << "nothing is made before the text changes";
    Type(L"first words");
    // 300 ms is well short of the 2 s pause that releases a copy.
    driver::PumpMessages(300);
    EXPECT_TRUE(Files(L"*.vkr").empty()) << "the copy waits for a pause in the typing";
    ASSERT_TRUE(WaitForCopyOf(L"first words"));
    EXPECT_EQ(Files(L"*.lock").size(), 1u);
    RecoveryHeader header;
    CopyText(OwnCopy(), &header);
    EXPECT_FALSE(header.bHasFile);
    // The caret stands behind "first words", which is 5 + 1 + 5 = 11 characters.
    EXPECT_EQ(header.nSelStart, 11u);
    // Each change re-arms: the copy follows the text.
    Type(L" and more");
    EXPECT_TRUE(WaitForCopyOf(L"first words and more"));
}

// Something that reads the copy (a virus scanner, a backup, this suite's own
// polling) when the next copy is moved over it only puts that copy off: it
// comes as soon as the reader lets go, with no failure shown.
TEST_F(Recovery, AReaderHoldingTheCopyOnlyDelaysTheNextOne)
{
    ASSERT_TRUE(StartEditor());
    Type(L"first");
    ASSERT_TRUE(WaitForCopyOf(L"first"));
    // The handle shares reading, writing and deleting, as a considerate reader would, so the delay
    // does not come from an exclusive lock.
    HANDLE hReader = CreateFileW(OwnCopy().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hReader, INVALID_HANDLE_VALUE);
    Type(L" second");
    driver::PumpMessages(3000); // past the pause: the writer meets the reader
    CloseHandle(hReader);
    // Nothing is typed after the handle closes, so the copy has to come from the editor trying
    // again on its own.
    EXPECT_TRUE(WaitForCopyOf(L"first second", 4000));
    EXPECT_NE(StatusText(), L"Recovery copy not written");
}

TEST_F(Recovery, TypingWithoutAPauseIsKeptWithinThirtySeconds)
{
    ASSERT_TRUE(StartEditor());
    // A key every second: never the pause of 2 s, yet a copy comes.
    DWORD dwStart = GetTickCount();
    // Zero means no copy so far; the first copy seen sets it and ends the loop.
    DWORD dwFirstCopy = 0;
    for (int i = 0; i < 34 && !dwFirstCopy; ++i) {
        Type(L"k");
        driver::PumpMessages(1000);
        if (!Files(L"*.vkr").empty())
            dwFirstCopy = GetTickCount() - dwStart;
    }
    ASSERT_NE(dwFirstCopy, 0u) << "no copy in 34 s of steady typing";
    // The lower bound rules out a copy made by the 2 s pause or by the first key. The upper bound
    // leaves 3 s over the thirty, since the folder is looked at only once a second and the writer
    // needs some time too.
    EXPECT_GE(dwFirstCopy, 10000u) << "each key puts the copy off";
    EXPECT_LE(dwFirstCopy, 33000u);
}

// Walks one editor through the ways a copy ends: save, No at the prompt, and exit. Cancel is the
// counter-example in between. Each stage types again and waits for a new copy, so an empty folder
// afterwards means that a copy was removed and not that none was made.
TEST_F(Recovery, CopyGoesOnSaveOnNoAtThePromptAndAtExit)
{
    std::wstring path = m_files.Path(L"saved.txt");
    Put(path, B("old"));
    ASSERT_TRUE(StartEditor((L"\"" + path + L"\"").c_str()));
    Type(L"new ");
    ASSERT_TRUE(WaitForCopyOf(L"new old"));
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(Get(path), B("new old"));
    EXPECT_TRUE(Files(L"*.vkr").empty()) << "saved: the copy goes";
    // Longer than the 2 s pause, so a copy still pending from before the save would have appeared
    // by now.
    driver::PumpMessages(2500);
    EXPECT_TRUE(Files(L"*.vkr").empty()) << "an unmodified document gets no copy";

    Type(L"x");
    ASSERT_TRUE(WaitForCopyOf(EditText()));
    {
        driver::DialogAnswerer answerer;
        answerer.Press(L"Vorkam", IDNO);
        answerer.Start();
        Command(IDM_FILE_NEW);
        // Exactly one dialog: the prompt did come, so the copy went because of the answer.
        EXPECT_EQ(answerer.Finish().size(), 1u);
    }
    EXPECT_TRUE(Files(L"*.vkr").empty()) << "No at the prompt: the copy goes";
    driver::PumpMessages(2500);
    EXPECT_TRUE(Files(L"*.vkr").empty());

    Type(L"y");
    ASSERT_TRUE(WaitForCopyOf(L"y"));
    {
        driver::DialogAnswerer answerer;
        answerer.Press(L"Vorkam", IDCANCEL);
        answerer.Start();
        Command(IDM_FILE_NEW);
        answerer.Finish();
    }
    EXPECT_EQ(CopyText(OwnCopy()), L"y") << "Cancel keeps the text and its copy";

    StopEditor();
    // Without a pattern the list takes in the .lock file as well.
    EXPECT_TRUE(Files().empty()) << "a normal exit leaves the folder empty";
}

TEST_F(Recovery, LoadingAnotherFileReplacesTheCopy)
{
    std::wstring other = m_files.Path(L"other.txt");
    Put(other, B("other"));
    ASSERT_TRUE(StartEditor());
    Type(L"draft");
    ASSERT_TRUE(WaitForCopyOf(L"draft"));
    driver::DialogAnswerer answerer;
    // No lets the draft go, so that the dropped file can load.
    answerer.Press(L"Vorkam", IDNO);
    answerer.Start();
    SendMessageW(g_state.hwndMain, WM_DROPFILES, (WPARAM)MakeDrop({other}), 0);
    answerer.Finish();
    EXPECT_EQ(EditText(), L"other");
    // The loaded file is unmodified and has no copy, and the draft's copy may not stay behind to
    // be offered at the next start.
    EXPECT_TRUE(Files(L"*.vkr").empty());
}

TEST_F(Recovery, RestoreBringsBackTextFileEncodingCaretAsModified)
{
    std::wstring path = m_files.Path(L"notes.txt");
    // UTF-8 without a mark, Unix line breaks: both come back and are kept
    // by the save.
    Put(path, B("on disk \xD0\x96\nline2"));
    std::wstring orphan = SessionLeavingBehind((L"\"" + path + L"\"").c_str(), L"typed \x0416 ");
    ASSERT_TRUE(Exists(orphan));

    std::vector<driver::DialogInfo> seen = StartAnswering({IDC_RECOVERY_RESTORE});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].text.find(path), std::wstring::npos) << "the question names the file";
    EXPECT_EQ(seen[0].hwndOwner, g_state.hwndMain) << "the main window owns the question";
    // The edit control holds CR LF even though the file has bare LF; the save at the end turns the
    // breaks back. The bytes D0 96 are the UTF-8 form of U+0416.
    EXPECT_EQ(EditText(), L"typed \x0416 on disk \x0416\r\nline2");
    EXPECT_EQ(Title(), L"notes.txt - Vorkam");
    EXPECT_TRUE(Modified());
    EXPECT_EQ(StatusText(), L"Modified");
    EXPECT_EQ(g_state.nEncoding, ENCODING_UTF8_NO_BOM);
    EXPECT_EQ(g_state.nLineBreak, BREAK_UNIX);
    EXPECT_EQ(FormatPanes(), L"Unix (LF), UTF-8 without BOM");
    EXPECT_TRUE(g_state.bHasFile);
    DWORD nStart = 0, nEnd = 0;
    GetEditSelection(&nStart, &nEnd);
    // "typed", a blank, U+0416 and a blank are 8 characters, so the caret is at offset 8. The
    // status bar counts from 1 and shows column 9.
    EXPECT_EQ(nStart, 8u);
    EXPECT_EQ(nEnd, 8u);
    EXPECT_EQ(fixture::StatusPaneText(1), L"Line 1, Column 9") << "the caret pane shows the restored caret";
    EXPECT_EQ(Get(path), B("on disk \xD0\x96\nline2")) << "nothing is written before a save";
    EXPECT_FALSE(Exists(orphan)) << "the restored copy is this editor's own now";
    // The text passes from one copy to the other: the orphan is gone, yet the editor's own copy
    // already holds it, so a second crash would not lose it.
    EXPECT_EQ(CopyText(OwnCopy()), L"typed \x0416 on disk \x0416\r\nline2");

    Command(IDM_FILE_SAVE);
    // The new letter is written as UTF-8 without a mark and the break as a bare LF, so the
    // restored format was used and not a default.
    EXPECT_EQ(Get(path), B("typed \xD0\x96 on disk \xD0\x96\nline2"));
    StopEditor();
    EXPECT_TRUE(Files().empty());
}

TEST_F(Recovery, UntitledLogAndWordWrappedDocumentsComeBackExactly)
{
    std::wstring log = m_files.Path(L"diary.txt");
    Put(log, B(".LOG\r\nentry"));
    // Opened with File > Open, the stamp alone makes a ".LOG" document
    // modified: it gets a copy without any typing.
    ASSERT_TRUE(StartEditor());
    {
        driver::DialogAnswerer answerer;
        AnswerOpen(answerer, log);
        answerer.Start();
        Command(IDM_FILE_OPEN);
        answerer.Finish();
    }
    std::wstring stamped = EditText();
    // The file alone has 4 + 2 + 5 = 11 characters, so a longer text shows that the stamp was
    // added.
    ASSERT_GT(stamped.size(), 12u);
    ASSERT_TRUE(WaitForCopyOf(stamped));
    std::wstring orphanLog = LeaveBehind(L"log");
    StopEditor();

    // This session has to answer for the log's copy before it can go on, and it stays open to make
    // the second one.
    EXPECT_EQ(StartAnswering({IDCANCEL}).size(), 1u) << "the log's copy is kept for later";
    Command(IDM_VIEW_WORDWRAP);
    // 500 characters without a blank or a break wrap over several lines on the screen. Those soft
    // breaks may not get into the copy, which has to equal this string exactly.
    std::wstring longLine(500, L'w');
    Type(longLine.c_str());
    ASSERT_TRUE(WaitForCopyOf(longLine));
    LeaveBehind(L"wrapped");
    StopEditor();

    // Newest first: the wrapped one, then the log.
    std::vector<driver::DialogInfo> seen = StartAnswering({IDC_RECOVERY_RESTORE, IDCANCEL});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].text.find(L"Untitled"), std::wstring::npos);
    EXPECT_NE(seen[1].text.find(log), std::wstring::npos);
    EXPECT_EQ(EditText(), longLine);
    EXPECT_EQ(Title(), L"Untitled - Vorkam");
    EXPECT_FALSE(g_state.bHasFile);
    StopEditor();
    // The restored copy became the editor's own and went at exit; the one answered with Keep for
    // later is still there.
    EXPECT_EQ(Files(L"*.vkr"), std::vector<std::wstring>{L"log.vkr"}) << "kept for later";

    seen = StartAnswering({IDC_RECOVERY_RESTORE});
    ASSERT_EQ(seen.size(), 1u);
    // The text starts with .LOG, so opening it like a file would stamp it again. The restore has
    // to put back just what the copy holds.
    EXPECT_EQ(EditText(), stamped) << "no second stamp on a restore";
    EXPECT_EQ(Title(), L"diary.txt - Vorkam");
}

TEST_F(Recovery, RestoreSwitchAsksNothingAndLeavesAFileOutsideTheFolder)
{
    std::wstring orphan = SessionLeavingBehind(L"", L"switched");
    std::wstring outside = m_files.Path(L"backup.vkr");
    // Moves the copy out of the recovery folder, so only the path on the command line can lead to
    // it.
    ASSERT_TRUE(MoveFileW(orphan.c_str(), outside.c_str()));
    Bytes bytes = Get(outside);

    // Another copy left behind is not asked about by a /r start.
    SessionLeavingBehind(L"", L"other");
    // The start runs inside ShowsNoDialog, so a question about the other copy, which still lies in
    // the folder, would fail the check.
    EXPECT_TRUE(ShowsNoDialog([&] { StartEditor((L"/r \"" + outside + L"\"").c_str()); }));
    EXPECT_EQ(EditText(), L"switched");
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Get(outside), bytes) << "a file outside the recovery folder is the user's: it stays";
    EXPECT_EQ(CopyText(OwnCopy()), L"switched") << "the restored text has a copy of its own";
    StopEditor();
    // Checked again after the exit, since closing removes the editor's own copy and may not take
    // the user's file with it.
    EXPECT_EQ(Get(outside), bytes);

    // A torn file: an error, an empty document, the file untouched.
    std::wstring torn = m_files.Path(L"torn.vkr");
    // Keeps the first half of the bytes.
    Put(torn, Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2));
    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam - Error", IDOK);
    answerer.Start(8000);
    ASSERT_TRUE(StartEditor((L"/r \"" + torn + L"\"").c_str()));
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].text.find(L"Cannot restore"), std::wstring::npos) << seen[0].text;
    EXPECT_EQ(EditText(), L"");
    EXPECT_FALSE(Modified());
    EXPECT_EQ(Get(torn).size(), bytes.size() / 2);
}

// The three starts work on the same orphan: the first two have to leave it in place for the next
// one, and only Delete confirmed with Yes removes it.
TEST_F(Recovery, DeleteAsksOnceMoreKeepForLaterChangesNothing)
{
    std::wstring orphan = SessionLeavingBehind(L"", L"only copy");

    std::vector<driver::DialogInfo> seen = StartAnswering({IDCANCEL});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(EditText(), L"");
    EXPECT_FALSE(Modified());
    EXPECT_TRUE(Exists(orphan));
    StopEditor();

    seen = StartAnswering({IDC_RECOVERY_DELETE, -IDNO});
    ASSERT_EQ(seen.size(), 2u);
    // The confirmation shows the text about to be lost, so the user can recognise it.
    EXPECT_NE(seen[1].text.find(L"only copy"), std::wstring::npos);
    EXPECT_TRUE(Exists(orphan)) << "No at the second question keeps it";
    StopEditor();

    seen = StartAnswering({IDC_RECOVERY_DELETE, -IDYES});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(Exists(orphan));
    EXPECT_EQ(EditText(), L"");
    StopEditor();
    EXPECT_TRUE(Files().empty());
}

TEST_F(Recovery, ChangedFileIsToldAndSaveWritesTheRestoredText)
{
    std::wstring path = m_files.Path(L"shared.txt");
    Put(path, B("base"));
    SessionLeavingBehind((L"\"" + path + L"\"").c_str(), L"mine ");
    // The new content has 19 bytes against 4, so the file differs from the recorded one in size
    // too, even if both writes got the same time.
    Put(path, B("someone else's text"));

    std::vector<driver::DialogInfo> seen = StartAnswering({IDC_RECOVERY_RESTORE});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].text.find(L"has changed on disk"), std::wstring::npos) << seen[0].text;
    EXPECT_EQ(EditText(), L"mine base");
    Command(IDM_FILE_SAVE);
    // The save puts the restored text over the other content; the warning in the question was the
    // notice.
    EXPECT_EQ(Get(path), B("mine base"));
}

// Puts three copies that may not be offered side by side: one cut short, one whose editor still
// runs, and one held open by another program. The last two become available when their handles
// close, while the torn one stays out.
TEST_F(Recovery, CopiesInUseTornOrLockedAreNeitherOfferedNorDeleted)
{
    std::wstring good = SessionLeavingBehind(L"", L"whole");
    Bytes bytes = Get(good);
    ASSERT_GT(bytes.size(), 20u);
    std::wstring torn = m_dir + L"\\torn.vkr";
    // Three bytes are missing at the end, so the text itself may be complete and only the close of
    // the file is not.
    Put(torn, Bytes(bytes.begin(), bytes.end() - 3));
    // A running editor's copy: its lock is held.
    std::wstring inUse = m_dir + L"\\running.vkr";
    CopyFileW(good.c_str(), inUse.c_str(), FALSE);
    // The lock belongs to running.vkr by its base name. It is opened with no sharing, as a running
    // editor's lock would be.
    HANDLE hLock = CreateFileW((m_dir + L"\\running.lock").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hLock, INVALID_HANDLE_VALUE);
    // A copy another program holds.
    std::wstring held = m_dir + L"\\held.vkr";
    CopyFileW(good.c_str(), held.c_str(), FALSE);
    HANDLE hHeld = CreateFileW(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    // The good copy served only as the source; left in place, it would be offered and spoil the
    // check for no dialog.
    DeleteFileW(good.c_str());

    EXPECT_TRUE(ShowsNoDialog([] { StartEditor(); }));
    EXPECT_NE(StatusText().find(L"cannot be read"), std::wstring::npos) << StatusText();
    StopEditor();
    EXPECT_TRUE(Exists(torn));
    EXPECT_TRUE(Exists(inUse));
    EXPECT_TRUE(Exists(held));
    // Closing the handle does not delete running.lock. What marks a copy as in use is that the
    // lock is held, not that the file exists.
    CloseHandle(hLock);
    CloseHandle(hHeld);

    // The lock let go: now that copy is one left behind.
    std::vector<driver::DialogInfo> seen = StartAnswering({IDCANCEL, IDCANCEL});
    // The two are running.vkr and held.vkr; torn.vkr is still not offered.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Recovery, FolderThatCannotBeMadeShowsOneStatusMessageAndNoBox)
{
    // A file where the folder should be.
    std::wstring blocked = m_files.Path(L"blocked");
    Put(blocked, B("x"));
    // A path below a plain file cannot be created as a folder. The value replaces the one from
    // SetUp and has to be set before the editor starts.
    SetEnvironmentVariableW(kFolderVariable, (blocked + L"\\recovery").c_str());
    ASSERT_TRUE(StartEditor());
    EXPECT_TRUE(ShowsNoDialog([] {
        Type(L"text");
        driver::PumpMessages(2600);
    }));
    EXPECT_EQ(StatusText(), L"Recovery copy not written");
    Type(L" more");
    driver::PumpMessages(2600);
    // Another 2.6 s have passed since the second typing, so the editor had time for a second
    // failure. The ordinary message in its place shows that the first one was not repeated.
    EXPECT_EQ(StatusText(), L"Modified") << "told once, not again while typing";
    EXPECT_EQ(EditText(), L"text more");
}

TEST_F(Recovery, SnapshotDuringFindAndReplaceAllLeavesTheirResults)
{
    ASSERT_TRUE(StartEditor());
    Type(L"cat dog cat dog cat");
    ShowFindDialog(1);
    ASSERT_NE(g_state.hwndFindReplace, nullptr);
    // Puts the caret at the start, so the first hit is the "dog" at 4 to 7 and not one behind the
    // typed text.
    SendMessageW(g_state.hwndEdit, EM_SETSEL, 0, 0);
    ASSERT_TRUE(SearchText(L"dog", TRUE, FALSE));
    DWORD nStart = 0, nEnd = 0;
    GetEditSelection(&nStart, &nEnd);
    // The snapshot is taken while the hit is selected, so the selection read before and after
    // would differ if reading the text had moved it.
    ASSERT_TRUE(WaitForCopyOf(L"cat dog cat dog cat"));
    DWORD nStartAfter = 0, nEndAfter = 0;
    GetEditSelection(&nStartAfter, &nEndAfter);
    EXPECT_EQ(nStartAfter, 4u);
    EXPECT_EQ(nEndAfter, 7u);
    EXPECT_TRUE(SearchText(L"dog", TRUE, FALSE));
    GetEditSelection(&nStart, &nEnd);
    // The words start at 0, 4, 8, 12 and 16, so the next "dog" after the one at 4 is at 12. A
    // search position reset by the snapshot would find 4 again.
    EXPECT_EQ(nStart, 12u) << "Find Next goes on from where it was";

    SendMessageW(g_state.hwndEdit, EM_SETSEL, 0, 0);
    ReplaceAllText(L"cat", L"bird", FALSE, FALSE);
    std::wstring replaced = L"bird dog bird dog bird";
    EXPECT_EQ(EditText(), replaced);
    ASSERT_TRUE(WaitForCopyOf(replaced));
    EXPECT_EQ(EditText(), replaced);
    DestroyWindow(g_state.hwndFindReplace);
}

TEST_F(Recovery, TenMegabyteDocumentIsKeptWhole)
{
    ASSERT_TRUE(StartEditor());
    AppendLines(10u << 20, L'm');
    Type(L"!");
    std::wstring text = EditText();
    // 10u << 20 is 10,485,760 characters, about 20 MB in memory as UTF-16.
    ASSERT_GT(text.size(), 10u << 20);
    ASSERT_TRUE(WaitForCopyOf(text, 20000));
    std::wstring orphan = LeaveBehind();
    StopEditor();
    StartAnswering({IDC_RECOVERY_RESTORE});
    EXPECT_TRUE(EditText() == text);
}

// A disk that stalls the writer on the copy's first piece of text for longer
// than the editor waits for the writer at exit.
const DWORD kStallMs = 12000;
// Set by the hook once the writer is inside the stall; the test waits for it before it closes the
// window.
HANDLE g_hStalling = nullptr;
// Counts the hook's calls. The writer's thread raises it, hence the interlocked increment.
volatile LONG g_nPieces = 0;

// Only the first call stalls; later pieces pass without delay. The event is set before the sleep,
// so the test can act while the writer is stuck and does not learn of it afterwards.
void StallOnFirstPiece()
{
    if (InterlockedIncrement(&g_nPieces) == 1) {
        SetEvent(g_hStalling);
        Sleep(kStallMs);
    }
}

TEST_F(Recovery, ExitWhileTheWriterStallsLeavesItsBufferAndNoTemporaryFile)
{
    ASSERT_TRUE(StartEditor());
    // Large enough that the writer's buffer is a mapping of its own, which
    // freeing unmaps: a writer still reading it would fault.
    AppendLines(4u << 20, L's');
    // A manual-reset event stays signalled after a wait. With an auto-reset one the loop below
    // would use up the signal and the check after it would fail.
    g_hStalling = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_nPieces = 0;
    // Installed only when the event and the counter are ready, since the hook uses both as soon as
    // a copy is written.
    SetRecoveryWriteHook(StallOnFirstPiece);
    KeepRecoveryCopy();
    DWORD dwStart = GetTickCount();
    // A wait of 0 ms only looks at the event; the time goes into pumping messages, so the window
    // keeps working in the meantime.
    while (WaitForSingleObject(g_hStalling, 0) != WAIT_OBJECT_0 && GetTickCount() - dwStart < 10000)
        driver::PumpMessages(50);
    ASSERT_EQ(WaitForSingleObject(g_hStalling, 0), (DWORD)WAIT_OBJECT_0) << "the writer never started the copy";
    // The copy in progress goes under a .tmp name, and this shows that there is one to clean up
    // when the window closes.
    EXPECT_EQ(Files(L"*.tmp").size(), 1u);

    // Starts at 99, so that the 0 expected below has to come from the closing and not from the
    // initial value.
    WPARAM nQuitCode = 99;
    fixture::CloseEditorWindow(nullptr, &nQuitCode);
    EXPECT_EQ(nQuitCode, 0u);
    // The stalled piece ends, the writer finds its copy unwanted and ends.
    dwStart = GetTickCount();
    // The window is gone, so there is nothing to pump and plain sleeping will do. The limit is the
    // stall of 12 s plus 5 s for the writer to finish and delete its file.
    while (!Files().empty() && GetTickCount() - dwStart < kStallMs + 5000)
        Sleep(100);
    // The hook goes before the event is closed, because it would otherwise signal a handle that is
    // no longer valid.
    SetRecoveryWriteHook(nullptr);
    CloseHandle(g_hStalling);
    EXPECT_EQ(Files(), std::vector<std::wstring>()) << "nothing of this editor's stays in the folder";
}

TEST_F(Recovery, CopyAfterAFailedSaveKeepsTheFileTheTextBelongsTo)
{
    std::wstring path = m_files.Path(L"kept.txt");
    Put(path, B("kept"));
    ASSERT_TRUE(StartEditor((L"\"" + path + L"\"").c_str()));
    Type(L"more ");
    // The attribute makes the file refuse to be opened for writing, which is how the save is made
    // to fail.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    {
        driver::DialogAnswerer answerer;
        answerer.Press(L"Vorkam - Error", IDOK);
        answerer.Start();
        Command(IDM_FILE_SAVE);
        ASSERT_EQ(answerer.Finish().size(), 1u) << "the save was meant to fail";
    }
    Type(L"!");
    // The caret stayed behind "more " after the failed save, so the "!" lands between it and
    // "kept".
    ASSERT_TRUE(WaitForCopyOf(L"more !kept"));
    RecoveryHeader header;
    CopyText(OwnCopy(), &header);
    // A failed save may not cut the tie to the file: without the path in the copy, the restored
    // text would come back as untitled.
    ASSERT_TRUE(header.bHasFile) << "the copy records the text as untitled";
    EXPECT_EQ(std::wstring(header.szPath), path);
    LeaveBehind();
    StopEditor();
    // Writable again, so that the save after the restore can succeed.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    std::vector<driver::DialogInfo> seen = StartAnswering({IDC_RECOVERY_RESTORE});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].text.find(path), std::wstring::npos) << "the question names the file";
    EXPECT_EQ(EditText(), L"more !kept");
    EXPECT_EQ(Title(), L"kept.txt - Vorkam");
    EXPECT_TRUE(Modified());
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(Get(path), B("more !kept"));
}

TEST_F(Recovery, FileOnTheCommandLineStillAsksFirstAndPrintingAsksNothing)
{
    std::wstring orphan = SessionLeavingBehind(L"", L"left");
    std::wstring named = m_files.Path(L"named.txt");
    Put(named, B("named"));

    std::vector<driver::DialogInfo> seen = StartAnswering({IDCANCEL}, (L"\"" + named + L"\"").c_str());
    EXPECT_EQ(seen.size(), 1u);
    // Keep for later lets the start go on to the named file, so the question only comes first and
    // does not replace the document.
    EXPECT_EQ(EditText(), L"named");
    StopEditor();

    driver::DialogAnswerer answerer;
    // No caption is given for this dialog, so the answer alone does not tell which one it met; the
    // loop below checks the captions.
    answerer.Press(nullptr, IDCANCEL); // the Print dialog
    answerer.Start(8000);
    ASSERT_TRUE(StartEditor((L"/p \"" + named + L"\"").c_str()));
    seen = answerer.Finish();
    for (const driver::DialogInfo &info : seen)
        EXPECT_NE(info.caption, kQuestion);
    // Printing also leaves the copy in the folder, where the next ordinary start can offer it.
    EXPECT_TRUE(Exists(orphan));
}

} // namespace
