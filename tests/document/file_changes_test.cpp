// Files that another program changes while the editor holds them, on the
// real main window: what the editor says on activation and on a plain Save
// for each state of the document and of the file, one question at a time,
// and a question that waits for the prompt that is up.
#include "docs_support.h"

#include "document/document.h"
#include "resource.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace docs;

namespace {

const wchar_t kBox[] = L"Vorkam";
const wchar_t kReload[] = L"\n\nThis file has been changed by another program.\n\nDo you want to reload it?";
const wchar_t kReloadModified[] =
    L"\n\nThis file has been changed by another program, and the text here has changes that are not saved."
    L"\n\nDo you want to reload it? Reloading discards your changes.";
const wchar_t kOverwrite[] =
    L"\n\nThis file has been changed by another program since it was opened or saved here.\n\n"
    L"Do you want to replace the other program's version with this text? No saves this text under another name.";
const wchar_t kGone[] = L" was deleted or renamed by another program; Save writes it back";

// The editor becomes the active program again, as when the user switches
// back to it; the check runs from the message queue.
void Activate()
{
    SendMessageW(g_state.hwndMain, WM_ACTIVATEAPP, TRUE, 0);
    driver::PumpMessages(100);
}

// Runs the action answering the one box it brings up with the button; what
// came up.
std::vector<driver::DialogInfo> Answering(int nButton, const std::function<void()> &action)
{
    driver::DialogAnswerer answerer;
    answerer.Press(kBox, nButton);
    answerer.Start(5000);
    action();
    return answerer.Finish();
}

class FileChanges : public testing::Test {
protected:
    void TearDown() override { StopEditor(); }

    // The editor holds path, opened from the command line, with "old".
    void Hold(bool fModified)
    {
        Put(m_path, B("old\r\n"));
        ASSERT_TRUE(StartEditor((L"\"" + m_path + L"\"").c_str()));
        if (fModified)
            Type(L"mine ");
    }

    // Another program writes the file: other bytes, a later time.
    void ChangeOnDisk(const char *lpszText)
    {
        Put(m_path, B(lpszText));
        HANDLE hFile = CreateFileW(m_path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
        FILETIME ft;
        GetSystemTimeAsFileTime(&ft);
        ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
        t.QuadPart += 10ull * 1000 * 1000 * (60 + m_nChanges++);
        ft.dwLowDateTime = t.LowPart;
        ft.dwHighDateTime = t.HighPart;
        SetFileTime(hFile, nullptr, nullptr, &ft);
        CloseHandle(hFile);
    }

    Folder m_folder;
    std::wstring m_path = m_folder.Path(L"held.txt");
    std::wstring m_moved = m_folder.Path(L"moved.txt");
    int m_nChanges = 0;
};

enum Disk { CHANGED, DELETED, RENAMED, UNCHANGED };
enum Trigger { ACTIVATION, SAVE };

TEST_F(FileChanges, EachStateOfTextAndFileOnActivationAndSave)
{
    struct Case {
        bool fModified;
        Disk nDisk;
        Trigger nTrigger;
        const wchar_t *lpszQuestion; // after the path; null: no box
        int nAnswer;
        const wchar_t *lpszStatus;   // after the path, or the whole text
        const char *lpszText;        // the editor's afterwards
        const char *lpszDisk;        // the file's afterwards, null: none
        bool fModifiedAfter;
    };
    const Case cases[] = {
        {false, CHANGED, ACTIVATION, kReload, IDYES, nullptr, "other\r\n", "other\r\n", false},
        {true, CHANGED, ACTIVATION, kReloadModified, IDNO, L"Modified", "mine old\r\n", "other\r\n", true},
        {false, DELETED, ACTIVATION, nullptr, 0, kGone, "old\r\n", nullptr, true},
        {true, DELETED, ACTIVATION, nullptr, 0, kGone, "mine old\r\n", nullptr, true},
        {false, RENAMED, ACTIVATION, nullptr, 0, kGone, "old\r\n", nullptr, true},
        {true, RENAMED, ACTIVATION, nullptr, 0, kGone, "mine old\r\n", nullptr, true},
        {false, UNCHANGED, ACTIVATION, nullptr, 0, nullptr, "old\r\n", "old\r\n", false},
        {true, UNCHANGED, ACTIVATION, nullptr, 0, L"Modified", "mine old\r\n", "old\r\n", true},
        {false, CHANGED, SAVE, kOverwrite, IDYES, nullptr, "old\r\n", "old\r\n", false},
        {true, CHANGED, SAVE, kOverwrite, IDYES, nullptr, "mine old\r\n", "mine old\r\n", false},
        {false, DELETED, SAVE, nullptr, 0, nullptr, "old\r\n", "old\r\n", false},
        {true, DELETED, SAVE, nullptr, 0, nullptr, "mine old\r\n", "mine old\r\n", false},
        {false, RENAMED, SAVE, nullptr, 0, nullptr, "old\r\n", "old\r\n", false},
        {true, RENAMED, SAVE, nullptr, 0, nullptr, "mine old\r\n", "mine old\r\n", false},
        {false, UNCHANGED, SAVE, nullptr, 0, nullptr, "old\r\n", "old\r\n", false},
        {true, UNCHANGED, SAVE, nullptr, 0, nullptr, "mine old\r\n", "mine old\r\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fModified ? "modified" : "unmodified") << ", disk " << c.nDisk
                                        << (c.nTrigger == ACTIVATION ? ", activation" : ", Save"));
        DeleteFileW(m_moved.c_str());
        Hold(c.fModified);
        std::wstring before = EditText();
        if (c.nDisk == CHANGED)
            ChangeOnDisk("other\r\n");
        else if (c.nDisk == DELETED)
            DeleteFileW(m_path.c_str());
        else if (c.nDisk == RENAMED)
            MoveFileW(m_path.c_str(), m_moved.c_str());

        int nDefault = 0;
        driver::DialogAnswerer answerer;
        if (c.lpszQuestion)
            PressNotingDefault(answerer, kBox, c.nAnswer, &nDefault);
        answerer.Start(5000);
        if (c.nTrigger == ACTIVATION)
            Activate();
        else
            Command(IDM_FILE_SAVE);
        std::vector<driver::DialogInfo> seen = c.lpszQuestion ? answerer.Finish() : answerer.Stop();
        if (c.lpszQuestion) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].text, m_path + c.lpszQuestion);
            EXPECT_EQ(seen[0].hwndOwner, g_state.hwndMain);
            // With the user's changes at stake, the default keeps them.
            EXPECT_EQ(nDefault, c.lpszQuestion == kReload ? IDYES : c.lpszQuestion == kOverwrite ? IDCANCEL : IDNO);
        } else {
            EXPECT_TRUE(seen.empty());
            EXPECT_TRUE(ShowsNoDialog([] { driver::PumpMessages(200); }));
        }
        if (c.lpszStatus == kGone) {
            EXPECT_EQ(StatusText(), m_path + kGone);
        } else if (c.lpszStatus) {
            EXPECT_EQ(StatusText(), c.lpszStatus);
        }
        EXPECT_EQ(EditText(), std::wstring(c.lpszText, c.lpszText + strlen(c.lpszText)));
        EXPECT_EQ(Modified(), c.fModifiedAfter);
        if (c.lpszDisk) {
            EXPECT_EQ(Get(m_path), B(c.lpszDisk));
        } else {
            EXPECT_FALSE(Exists(m_path));
        }
        if (c.nDisk == RENAMED) {
            EXPECT_EQ(Get(m_moved), B("old\r\n")) << "the renamed file is left alone";
        }
        EXPECT_EQ(Title(), L"held.txt - Vorkam");
        if (c.nTrigger == ACTIVATION && c.nDisk != UNCHANGED && c.nDisk != CHANGED) {
            // Told once: a second activation says nothing more, and a
            // plain Save writes the text back to the same path.
            SetStatusText(L"");
            Activate();
            EXPECT_EQ(StatusText(), L"");
            EXPECT_TRUE(ShowsNoDialog([] { Command(IDM_FILE_SAVE); }));
            EXPECT_EQ(Get(m_path), B(c.lpszText));
        }
        StopEditor();
    }
}

TEST_F(FileChanges, ReloadKeepsTheCaretLineAsFarAsTheNewTextGoesAndDetectsItsEncoding)
{
    Put(m_path, B("one\r\ntwo\r\nthree\r\nfour\r\n"));
    ASSERT_TRUE(StartEditor((L"\"" + m_path + L"\"").c_str()));
    int nLineThree = (int)SendMessageW(g_state.hwndEdit, EM_LINEINDEX, 2, 0);
    SendMessageW(g_state.hwndEdit, EM_SETSEL, nLineThree + 2, nLineThree + 2);
    ChangeOnDisk("\xEF\xBB\xBFuno\r\ndos\r\ntres \xC3\xA9\r\n");
    ASSERT_EQ(Answering(IDYES, Activate).size(), 1u);
    EXPECT_EQ(EditText(), L"uno\r\ndos\r\ntres \u00e9\r\n");
    EXPECT_EQ(g_state.nEncoding, ENCODING_UTF8);
    DWORD nStart = 0, nEnd = 0;
    SendMessageW(g_state.hwndEdit, EM_GETSEL, (WPARAM)&nStart, (LPARAM)&nEnd);
    EXPECT_EQ(SendMessageW(g_state.hwndEdit, EM_LINEFROMCHAR, nStart, 0), 2) << "the caret stays on line 3";
    EXPECT_FALSE(SendMessageW(g_state.hwndEdit, EM_CANUNDO, 0, 0)) << "nothing to undo into the old text";

    // Fewer lines than the caret's: the last one.
    SendMessageW(g_state.hwndEdit, EM_SETSEL, nStart, nStart);
    ChangeOnDisk("only\r\n");
    ASSERT_EQ(Answering(IDYES, Activate).size(), 1u);
    EXPECT_EQ(EditText(), L"only\r\n");
    SendMessageW(g_state.hwndEdit, EM_GETSEL, (WPARAM)&nStart, (LPARAM)&nEnd);
    EXPECT_EQ(SendMessageW(g_state.hwndEdit, EM_LINEFROMCHAR, nStart, 0), 1);
}

TEST_F(FileChanges, ChangesWhileTheQuestionIsUpGiveNoSecondAndNoWaitsForTheNextChange)
{
    Hold(false);
    ChangeOnDisk("first change\r\n");
    bool fSecondBox = true;
    driver::DialogAnswerer answerer;
    answerer.Then(kBox, [&](HWND hDlg) {
        // The file changes again and the user switches away and back.
        ChangeOnDisk("second change\r\n");
        SendMessageW(g_state.hwndMain, WM_ACTIVATEAPP, TRUE, 0);
        Sleep(300);
        fSecondBox = driver::FindThreadDialog(GetWindowThreadProcessId(hDlg, nullptr), kBox, {hDlg}) != nullptr;
        driver::PressButton(hDlg, IDNO);
    });
    answerer.Start(5000);
    Activate();
    EXPECT_EQ(answerer.Finish().size(), 1u);
    EXPECT_FALSE(fSecondBox) << "one question at a time";
    EXPECT_TRUE(ShowsNoDialog([] { Activate(); })) << "No holds for the file as it is now";
    EXPECT_EQ(EditText(), L"old\r\n");

    ChangeOnDisk("third change\r\n");
    EXPECT_EQ(Answering(IDYES, Activate).size(), 1u) << "a new change is asked about again";
    EXPECT_EQ(EditText(), L"third change\r\n");
}

TEST_F(FileChanges, QuestionWaitsForThePromptThatIsUp)
{
    Hold(true);
    ChangeOnDisk("other\r\n");
    bool fSecondBox = true;
    driver::DialogAnswerer answerer;
    answerer.Then(kBox, [&](HWND hDlg) {
        // Noticed while the save prompt is up.
        SendMessageW(g_state.hwndMain, WM_ACTIVATEAPP, TRUE, 0);
        Sleep(300);
        fSecondBox = driver::FindThreadDialog(GetWindowThreadProcessId(hDlg, nullptr), kBox, {hDlg}) != nullptr;
        driver::PressButton(hDlg, IDCANCEL);
    });
    answerer.Press(kBox, IDNO);
    answerer.Start(8000);
    Command(IDM_FILE_NEW);
    // Back in the message loop, nothing of the editor's is up any more.
    RunDueFileCheck();
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(fSecondBox) << "only the prompt while it is up";
    EXPECT_NE(seen[0].text.find(L"Do you want to save the changes?"), std::wstring::npos);
    EXPECT_EQ(seen[1].text, m_path + kReloadModified);
    EXPECT_EQ(EditText(), L"mine old\r\n");
}

TEST_F(FileChanges, SaveAfterNoAtReloadStillAsksAndNoThereSavesAs)
{
    Hold(false);
    ChangeOnDisk("other\r\n");
    ASSERT_EQ(Answering(IDNO, Activate).size(), 1u);

    std::vector<driver::DialogInfo> seen = Answering(IDCANCEL, [] { Command(IDM_FILE_SAVE); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, m_path + kOverwrite);
    EXPECT_EQ(Get(m_path), B("other\r\n")) << "Cancel writes nothing";

    std::wstring copy = m_folder.Path(L"copy.txt");
    driver::DialogAnswerer saveAs;
    saveAs.Press(kBox, IDNO);
    AnswerSaveAs(saveAs, copy);
    saveAs.Start(8000);
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(saveAs.Finish().size(), 2u);
    EXPECT_EQ(Get(m_path), B("other\r\n"));
    EXPECT_EQ(Get(copy), B("old\r\n"));
    EXPECT_EQ(Title(), L"copy.txt - Vorkam");
}

} // namespace
