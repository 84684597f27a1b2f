// The File commands on the real main window: every change of the document's
// state, round trips through the Open and Save As dialogs in the four
// encodings, and the save prompt before a document is let go.
#include "docs_support.h"

#include "document/document.h"
#include "resource.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

using namespace docs;

namespace {

const wchar_t kPrompt[] = L"Vorkam";
const wchar_t kError[] = L"Vorkam - Error";

class FileCommands : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartEditor()); }
    void TearDown() override { StopEditor(); }

    // Opens the file through File > Open.
    void Open(const std::wstring &path) { OpenThroughDialog(path); }

    // File > Save As to the path, choosing the encoding entry (or leaving
    // the one listed). Returns the entry listed when the dialog opened.
    int SaveAs(const std::wstring &path, int nEncoding = -1)
    {
        int nListed = -1;
        driver::DialogAnswerer answerer;
        AnswerSaveAs(answerer, path, nEncoding, &nListed);
        answerer.Start();
        Command(IDM_FILE_SAVEAS);
        EXPECT_EQ(answerer.Finish().size(), 1u);
        return nListed;
    }

    Folder m_folder;
};

// New unbinds the document. Its clearing is an ordinary edit that Undo takes
// back, unless the save prompt's No let the text go: then nothing of it is
// left to undo.
TEST_F(FileCommands, StartsUntitledAndNewUnbindsKeepingUndoUnlessTheTextWasLetGo)
{
    EXPECT_EQ(Title(), L"Untitled - Vorkam");
    EXPECT_EQ(StatusText(), L"New file created");
    EXPECT_FALSE(Modified());

    std::wstring path = m_folder.Path(L"doc.txt");
    Put(path, Utf8Bom("first"));
    Open(path);
    Type(L"x");
    ASSERT_TRUE(Modified());

    driver::DialogAnswerer answerer;
    answerer.Press(kPrompt, IDNO);
    answerer.Start();
    Command(IDM_FILE_NEW);
    ASSERT_EQ(answerer.Finish().size(), 1u);
    EXPECT_EQ(EditText(), L"");
    EXPECT_EQ(Title(), L"Untitled - Vorkam");
    EXPECT_STREQ(g_state.szFileName, L"Untitled");
    EXPECT_FALSE(g_state.bHasFile);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(StatusText(), L"New file created");
    // The encoding stays for the next Save As.
    EXPECT_EQ(g_state.nEncoding, ENCODING_UTF8);

    Command(IDM_EDIT_UNDO);
    EXPECT_EQ(EditText(), L"") << "the text let go came back";

    // Unmodified, New asks nothing and Undo brings the text back. (The Undo
    // above marked the empty document modified.)
    SendMessageW(g_state.hwndEdit, EM_SETMODIFY, FALSE, 0);
    Open(path);
    ASSERT_FALSE(Modified());
    Command(IDM_FILE_NEW);
    EXPECT_EQ(EditText(), L"");
    Command(IDM_EDIT_UNDO);
    EXPECT_EQ(EditText(), L"first");
    EXPECT_TRUE(Modified());

    // The prompt now names the new document, not the old file.
    driver::DialogAnswerer again;
    again.Press(kPrompt, IDCANCEL);
    again.Start();
    Command(IDM_FILE_NEW);
    std::vector<driver::DialogInfo> seen = again.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].text.find(L"The text in the Untitled  file has changed."), std::wstring::npos) << seen[0].text;
    EXPECT_EQ(EditText(), L"first");
}

struct EncodingCase {
    TextEncoding nEncoding;
    Bytes file;          // what is on disk before
    const wchar_t *lpszText; // what the control shows
    const wchar_t *lpszStatus;
    Bytes saved;         // the file after typing "!" at the start and saving
};

// The save keeps the file's encoding and its line breaks.
const EncodingCase kEncodings[] = {
    {ENCODING_ANSI, {'a', '\n', 0xE9}, L"a\r\n\u00E9", L"Encoding: ANSI, Unix style, Characters:  4",
     {'!', 'a', '\n', 0xE9}},
    {ENCODING_UNICODE, {0xFF, 0xFE, 'a', 0, '\r', 0, 'b', 0}, L"a\r\nb", L"Encoding: Unicode, Mac style, Characters:  4",
     {0xFF, 0xFE, '!', 0, 'a', 0, '\r', 0, 'b', 0}},
    {ENCODING_UNICODE_BE, {0xFE, 0xFF, 0x04, 0x16, 0, '\r', 0, '\n'}, L"\u0416\r\n",
     L"Encoding: Unicode Big Endian, Windows style, Characters:  3",
     {0xFE, 0xFF, 0, '!', 0x04, 0x16, 0, '\r', 0, '\n'}},
    {ENCODING_UTF8, {0xEF, 0xBB, 0xBF, 0xD0, 0x96, '\n', 'z', '\n'}, L"\u0416\r\nz\r\n",
     L"Encoding: UTF-8, Unix style, Characters:  6", {0xEF, 0xBB, 0xBF, '!', 0xD0, 0x96, '\n', 'z', '\n'}},
    {ENCODING_UTF8_NO_BOM, {'c', 'a', 'f', 0xC3, 0xA9, '\r'}, L"caf\u00E9\r\n",
     L"Encoding: UTF-8 without BOM, Mac style, Characters:  6", {'!', 'c', 'a', 'f', 0xC3, 0xA9, '\r'}},
};

TEST_F(FileCommands, OpenAndSaveRoundTripInEveryEncoding)
{
    for (const EncodingCase &c : kEncodings) {
        SCOPED_TRACE(testing::Message() << "encoding " << c.nEncoding);
        std::wstring path = m_folder.Path(L"round" + std::to_wstring(c.nEncoding) + L".txt");
        Put(path, c.file);
        Open(path);
        EXPECT_EQ(EditText(), c.lpszText);
        EXPECT_EQ(StatusText(), c.lpszStatus);
        EXPECT_EQ(g_state.nEncoding, c.nEncoding);
        EXPECT_FALSE(Modified());
        EXPECT_TRUE(g_state.bHasFile);
        EXPECT_STREQ(g_state.szFileName, path.c_str());
        EXPECT_EQ(Title(), L"round" + std::to_wstring(c.nEncoding) + L".txt - Vorkam");
        // Opened, the file is closed again: another program may delete it.
        std::wstring moved = path + L".moved";
        EXPECT_TRUE(MoveFileW(path.c_str(), moved.c_str()));
        EXPECT_TRUE(MoveFileW(moved.c_str(), path.c_str()));

        SendMessageW(g_state.hwndEdit, EM_SETSEL, 0, 0);
        Type(L"!");
        EXPECT_TRUE(Modified());
        EXPECT_EQ(StatusText(), L"Modified");
        Command(IDM_FILE_SAVE);
        EXPECT_EQ(Get(path), c.saved);
        EXPECT_FALSE(Modified());
        // What was written: the encoding and the line breaks kept.
        std::wstring status = c.lpszStatus;
        EXPECT_EQ(StatusText(), L"Saved, " + status.substr(0, status.find(L", Characters")));
    }
}

TEST_F(FileCommands, SaveAsStartsAtTheDocumentsEncodingAndLaterSavesKeepTheChoice)
{
    std::wstring source = m_folder.Path(L"source.txt");
    Put(source, Utf8Bom("ab"));
    Open(source);

    const Bytes expected[] = {
        {'a', 'b'},
        {0xFF, 0xFE, 'a', 0, 'b', 0},
        {0xFE, 0xFF, 0, 'a', 0, 'b'},
        {0xEF, 0xBB, 0xBF, 'a', 'b'},
        {'a', 'b'},
    };
    const wchar_t *const rgpszStatus[] = {
        L"Saved, Encoding: ANSI, Windows style",
        L"Saved, Encoding: Unicode, Windows style",
        L"Saved, Encoding: Unicode Big Endian, Windows style",
        L"Saved, Encoding: UTF-8, Windows style",
        L"Saved, Encoding: UTF-8 without BOM, Windows style",
    };
    const wchar_t *const rgpszEncodings[] = {L"ANSI", L"Unicode", L"Unicode Big Endian", L"UTF-8",
                                             L"UTF-8 without BOM"};
    int nListedBefore = ENCODING_UTF8;
    for (int nEncoding :
         {ENCODING_UNICODE_BE, ENCODING_ANSI, ENCODING_UTF8_NO_BOM, ENCODING_UNICODE, ENCODING_UTF8}) {
        SCOPED_TRACE(testing::Message() << "encoding " << nEncoding);
        std::wstring path = m_folder.Path(L"as" + std::to_wstring(nEncoding) + L".txt");
        EXPECT_EQ(SaveAs(path, nEncoding), nListedBefore);
        EXPECT_EQ(Get(path), expected[nEncoding]);
        EXPECT_EQ(g_state.nEncoding, nEncoding);
        EXPECT_STREQ(g_state.szFileName, path.c_str());
        EXPECT_EQ(StatusText(), rgpszStatus[nEncoding]);
        EXPECT_EQ(FormatPanes(), std::wstring(L"Windows (CR LF), ") + rgpszEncodings[nEncoding]);
        // A later File > Save writes the same encoding.
        Put(path, B("scratch"));
        SaveOverAnotherProgramsChange();
        EXPECT_EQ(Get(path), expected[nEncoding]);
        nListedBefore = nEncoding;
    }

    // The list below the dialog's own controls: its label and the five
    // entries in the order of their values.
    std::wstring label;
    std::vector<std::wstring> entries;
    driver::DialogAnswerer look;
    look.Then(L"Save as", [&label, &entries](HWND hDlg) {
        label = driver::Describe(GetParent(FindDescendant(hDlg, IDC_ENCODING_LABEL))).text;
        HWND hwndList = FindDescendant(hDlg, IDC_ENCODING_LIST);
        for (int i = 0; i < (int)SendMessageW(hwndList, CB_GETCOUNT, 0, 0); ++i) {
            wchar_t szEntry[64] = L"";
            SendMessageW(hwndList, CB_GETLBTEXT, i, (LPARAM)szEntry);
            entries.push_back(szEntry);
        }
        driver::PressButton(hDlg, IDCANCEL);
    });
    look.Start();
    Command(IDM_FILE_SAVEAS);
    EXPECT_EQ(look.Finish().size(), 1u);
    EXPECT_EQ(label, L"&Encoding:\nLine breaks:");
    EXPECT_EQ(entries,
              (std::vector<std::wstring>{L"ANSI", L"Unicode", L"Unicode Big Endian", L"UTF-8", L"UTF-8 without BOM"}));

    // After File > New the list still starts at the last document's
    // encoding; the empty document is just the mark.
    Command(IDM_FILE_NEW);
    std::wstring empty = m_folder.Path(L"empty.txt");
    EXPECT_EQ(SaveAs(empty), ENCODING_UTF8);
    EXPECT_EQ(Get(empty), (Bytes{0xEF, 0xBB, 0xBF}));
}

TEST_F(FileCommands, SaveAsAddsTxtAndAsksBeforeOverwriting)
{
    Type(L"text");
    SaveAs(m_folder.Path(L"bare"));
    EXPECT_STREQ(g_state.szFileName, m_folder.Path(L"bare.txt").c_str());
    EXPECT_EQ(Get(m_folder.Path(L"bare.txt")), B("text"));

    // (The Open dialog of the platform under test does not add the default
    // extension before it looks for the file, so the Open side is not
    // checked here.)

    // An existing file: No keeps the dialog open (here then cancelled),
    // Yes overwrites.
    std::wstring existing = m_folder.Path(L"existing.txt");
    Put(existing, B("keep me"));
    SendMessageW(g_state.hwndEdit, EM_SETSEL, 0, 0);
    Type(L"new ");
    bool fStayedOpen = false;
    driver::DialogAnswerer answerer;
    answerer.Then(L"Save as", [existing](HWND hDlg) {
        driver::SetField(hDlg, 1148, existing.c_str());
        driver::PressButton(hDlg, IDOK);
    });
    answerer.Then(L"Save as", [&fStayedOpen](HWND hBox) {
        HWND hDlg = GetWindow(hBox, GW_OWNER);
        driver::PressButton(hBox, IDNO);
        Sleep(300);
        fStayedOpen = IsWindowVisible(hDlg) != FALSE;
        driver::PressButton(hDlg, IDCANCEL);
    });
    answerer.Start();
    Command(IDM_FILE_SAVEAS);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].hwndOwner, seen[0].hwnd) << "the question belongs to the dialog";
    EXPECT_TRUE(fStayedOpen);
    EXPECT_EQ(Get(existing), B("keep me"));
    EXPECT_STREQ(g_state.szFileName, m_folder.Path(L"bare.txt").c_str());
    EXPECT_TRUE(Modified());

    driver::DialogAnswerer yes;
    yes.Then(L"Save as", [existing](HWND hDlg) {
        driver::SetField(hDlg, 1148, existing.c_str());
        driver::PressButton(hDlg, IDOK);
    });
    yes.Press(L"Save as", IDYES);
    yes.Start();
    Command(IDM_FILE_SAVEAS);
    EXPECT_EQ(yes.Finish().size(), 2u);
    EXPECT_EQ(Get(existing), B("new text"));
}

TEST_F(FileCommands, PathOf259UnitsIsTakenWhole)
{
    // Folders of 100 units each until the file's full path is 259 units.
    std::wstring folder = m_folder.path();
    std::wstring name;
    while (true) {
        size_t nLeft = 259 - folder.size() - 1;
        if (nLeft <= 110) {
            name = std::wstring(nLeft - 4, L'n') + L".txt";
            break;
        }
        folder += L"\\" + std::wstring(100, L'd');
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    }
    std::wstring path = folder + L"\\" + name;
    ASSERT_EQ(path.size(), 259u);
    Put(path, B("long"));
    Open(path);
    EXPECT_EQ(EditText(), L"long");
    EXPECT_STREQ(g_state.szFileName, path.c_str());
    EXPECT_EQ(Title(), name + L" - Vorkam");
    Type(L"<");
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(Get(path), B("<long"));
}

TEST_F(FileCommands, FailedSaveUnbindsKeepsTitleAndNextSaveAsksForAName)
{
    std::wstring path = m_folder.Path(L"bound.txt");
    Put(path, B("bound"));
    Open(path);
    Type(L"more ");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);

    driver::DialogAnswerer answerer;
    answerer.Press(kError, IDOK);
    answerer.Start();
    Command(IDM_FILE_SAVE);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Cannot save file " + path);
    EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_HAND);
    EXPECT_FALSE(g_state.bHasFile);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(StatusText(), L"Modified");
    EXPECT_EQ(Title(), L"bound.txt - Vorkam");
    EXPECT_EQ(Get(path), B("bound"));

    // The next Save opens Save As; cancelled, nothing changes.
    driver::DialogAnswerer next;
    Cancel(next, L"Save as");
    next.Start();
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(next.Finish().size(), 1u);
    EXPECT_STREQ(g_state.szFileName, path.c_str());
    EXPECT_EQ(Title(), L"bound.txt - Vorkam");
    EXPECT_TRUE(Modified());
    EXPECT_EQ(StatusText(), L"Modified");
    EXPECT_EQ(EditText(), L"more bound");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileCommands, FailedLoadLeavesTheDocumentAsItWas)
{
    std::wstring path = m_folder.Path(L"held.txt");
    Put(path, B("held"));
    Type(L"mine");
    // Held by another program without read sharing, then missing.
    HANDLE hHold = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hHold, INVALID_HANDLE_VALUE);
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound == 0 ? "held" : "missing");
        driver::DialogAnswerer answerer;
        answerer.Press(kError, IDOK);
        answerer.Start();
        EXPECT_FALSE(LoadFile(path.c_str()));
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, L"Cannot open file " + path);
        EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_HAND);
        EXPECT_EQ(EditText(), L"mine");
        EXPECT_TRUE(Modified());
        EXPECT_EQ(Title(), L"Untitled - Vorkam");
        if (nRound == 0) {
            CloseHandle(hHold);
            DeleteFileW(path.c_str());
        }
    }
}

} // namespace
