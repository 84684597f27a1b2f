// Text files kept as they are on the real main window: UTF-8 without a mark
// and every line-break style come back byte for byte from a plain Save; a
// file of mixed breaks is named in the load notice; Save As's "Line breaks:"
// list and the Open dialog's encoding list, chosen with the keys as a user
// chooses, and the status line that shows the result.
#include "docs_support.h"

#include "document/document.h"
#include "editing/editing.h"
#include "resource.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace docs;

namespace {

class TextFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartEditor()); }
    void TearDown() override { StopEditor(); }

    Folder m_folder;
};

// Selects entry nIndex of a closed drop-down list with Home and Down, as
// the keyboard does it.
void PickByKeys(HWND hwndList, int nIndex)
{
    SetFocus(hwndList);
    SendMessageW(hwndList, WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < nIndex; ++i)
        SendMessageW(hwndList, WM_KEYDOWN, VK_DOWN, 0);
}

std::vector<std::wstring> Entries(HWND hwndList)
{
    std::vector<std::wstring> entries;
    for (int i = 0; i < (int)SendMessageW(hwndList, CB_GETCOUNT, 0, 0); ++i) {
        wchar_t szEntry[64] = L"";
        SendMessageW(hwndList, CB_GETLBTEXT, i, (LPARAM)szEntry);
        entries.push_back(szEntry);
    }
    return entries;
}

std::wstring LabelText(HWND hDlg, int nId)
{
    wchar_t szText[64] = L"";
    GetWindowTextW(FindDescendant(hDlg, nId), szText, 64);
    return szText;
}

const int kFileNameField = 1148;

// What a dialog's list looked like when it opened.
struct ListSeen {
    std::wstring label;
    std::vector<std::wstring> entries;
    int nSelected = -2;
};

void SeeList(HWND hDlg, int nLabel, int nList, ListSeen *pSeen)
{
    HWND hwndList = FindDescendant(hDlg, nList);
    pSeen->label = LabelText(hDlg, nLabel);
    pSeen->entries = Entries(hwndList);
    pSeen->nSelected = hwndList ? (int)SendMessageW(hwndList, CB_GETCURSEL, 0, 0) : -2;
}

// File > Open of the path with entry nEntry of the encoding list (0 is
// "Auto-detect"), picked with the keys.
void OpenWithEntry(const std::wstring &path, int nEntry, ListSeen *pSeen = nullptr)
{
    driver::DialogAnswerer answerer;
    answerer.Then(L"Open a File", [path, nEntry, pSeen](HWND hDlg) {
        if (pSeen)
            SeeList(hDlg, IDC_ENCODING_LABEL, IDC_ENCODING_LIST, pSeen);
        PickByKeys(FindDescendant(hDlg, IDC_ENCODING_LIST), nEntry);
        driver::SetField(hDlg, kFileNameField, path.c_str());
        driver::PressButton(hDlg, IDOK);
    });
    answerer.Start();
    Command(IDM_FILE_OPEN);
    EXPECT_EQ(answerer.Finish().size(), 1u);
}

// File > Save As to the path with the line-break entry nStyle (or the one
// listed, for -1) picked with the keys.
void SaveAsWithStyle(const std::wstring &path, int nStyle, ListSeen *pSeen = nullptr)
{
    driver::DialogAnswerer answerer;
    answerer.Then(L"Save as", [path, nStyle, pSeen](HWND hDlg) {
        if (pSeen)
            SeeList(hDlg, IDC_LINEBREAK_LABEL, IDC_LINEBREAK_LIST, pSeen);
        if (nStyle >= 0)
            PickByKeys(FindDescendant(hDlg, IDC_LINEBREAK_LIST), nStyle);
        driver::SetField(hDlg, kFileNameField, path.c_str());
        driver::PressButton(hDlg, IDOK);
    });
    answerer.Start();
    Command(IDM_FILE_SAVEAS);
    EXPECT_EQ(answerer.Finish().size(), 1u);
}

// Unedited files through File > Open and a plain File > Save: the same
// bytes, whatever their breaks and whether UTF-8 has a mark; the status
// line names what was found, and the format panes what a save writes.
TEST_F(TextFiles, UneditedFilesComeBackByteForByteFromAPlainSave)
{
    struct {
        const char *lpszName;
        Bytes bytes;
        const wchar_t *lpszStatus;
        const wchar_t *lpszPanes;
    } cases[] = {
        {"Unix", B("one\ntwo\n"), L"Encoding: ANSI, Unix style, Characters:  10", L"Unix (LF), ANSI"},
        {"Mac", B("one\rtwo\r"), L"Encoding: ANSI, Mac style, Characters:  10", L"Mac (CR), ANSI"},
        {"Windows", B("one\r\ntwo\r\n"), L"Encoding: ANSI, Windows style, Characters:  10",
         L"Windows (CR LF), ANSI"},
        {"Utf8NoMark", B("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n"),
         L"Encoding: UTF-8 without BOM, Unix style, Characters:  11", L"Unix (LF), UTF-8 without BOM"},
        {"Utf8NoMarkMac", B("\xD0\x9F\xD1\x80\xD0\xB8\r"), L"Encoding: UTF-8 without BOM, Mac style, Characters:  5",
         L"Mac (CR), UTF-8 without BOM"},
        {"Utf16Unix", Bytes{0xFF, 0xFE, 'a', 0, '\n', 0}, L"Encoding: Unicode, Unix style, Characters:  3",
         L"Unix (LF), Unicode"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        std::wstring path = m_folder.Path(std::wstring(c.lpszName, c.lpszName + strlen(c.lpszName)) + L".txt");
        Put(path, c.bytes);
        OpenWithEntry(path, 0);
        EXPECT_EQ(StatusText(), c.lpszStatus);
        EXPECT_EQ(FormatPanes(), c.lpszPanes);
        EXPECT_FALSE(Modified());
        Put(path, B("scratch"));
        SaveOverAnotherProgramsChange();
        EXPECT_EQ(Get(path), c.bytes);
        std::wstring status = c.lpszStatus;
        EXPECT_EQ(StatusText(), L"Saved, " + status.substr(0, status.find(L", Characters")));
        EXPECT_EQ(FormatPanes(), c.lpszPanes);
    }
}

// A drop and the command line detect as File > Open with "Auto-detect" does;
// the format panes show what they found, and a new document's style.
TEST_F(TextFiles, DropAndCommandLineDetectUtf8WithoutAMark)
{
    std::wstring path = m_folder.Path(L"dropped.txt");
    const Bytes bytes = B("h\xC3\xA9llo\n");
    Put(path, bytes);
    SendMessageW(g_state.hwndMain, WM_DROPFILES, (WPARAM)MakeDrop({path}), 0);
    EXPECT_EQ(g_state.nEncoding, ENCODING_UTF8_NO_BOM);
    EXPECT_EQ(g_state.nLineBreak, BREAK_UNIX);
    EXPECT_EQ(EditText(), L"h\u00E9llo\r\n");
    EXPECT_EQ(FormatPanes(), L"Unix (LF), UTF-8 without BOM");
    Command(IDM_FILE_NEW);
    EXPECT_EQ(g_state.nLineBreak, BREAK_NONE) << "a new document has no file's breaks";
    EXPECT_EQ(FormatPanes(), L"Windows (CR LF), UTF-8 without BOM") << "the encoding stays for the next save";

    ProcessCommandLine(path.c_str());
    EXPECT_EQ(g_state.nEncoding, ENCODING_UTF8_NO_BOM);
    EXPECT_EQ(EditText(), L"h\u00E9llo\r\n");
    EXPECT_EQ(StatusText(), L"Saved");
    EXPECT_EQ(FormatPanes(), L"Unix (LF), UTF-8 without BOM");
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(Get(path), bytes);
}

// 10 LF and 3 CR LF: the notice says what a plain save does, and the save
// does it.
TEST_F(TextFiles, MixedBreaksAreNamedInTheNoticeAndWrittenInThePredominantStyle)
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "lf\n";
    for (int i = 0; i < 3; ++i)
        text += "crlf\r\n";
    std::wstring path = m_folder.Path(L"mixed.txt");
    Put(path, Bytes(text.begin(), text.end()));
    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam", IDOK);
    answerer.Start();
    OpenWithEntry(path, 0);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 1u) << "one notice";
    EXPECT_NE(seen[0].text.find(path), std::wstring::npos) << seen[0].text;
    EXPECT_NE(seen[0].text.find(L"its line breaks are mixed: a save writes them all as Unix style"), std::wstring::npos)
        << seen[0].text;
    EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_ASTERISK);
    EXPECT_EQ(Get(path), Bytes(text.begin(), text.end())) << "the load leaves the file alone";
    EXPECT_FALSE(Modified());

    Command(IDM_FILE_SAVE);
    std::string expected;
    for (int i = 0; i < 10; ++i)
        expected += "lf\n";
    for (int i = 0; i < 3; ++i)
        expected += "crlf\n";
    EXPECT_EQ(Get(path), Bytes(expected.begin(), expected.end()));

    // A file of one kind of break gets no notice.
    std::wstring plain = m_folder.Path(L"plain.txt");
    Put(plain, B("a\nb\n"));
    EXPECT_TRUE(ShowsNoDialog([&] { EXPECT_TRUE(LoadFile(plain.c_str())); }));
}

// Save As offers the document's style, writes the one chosen, and the
// choice becomes the document's for later saves; a new document is offered
// Windows style.
TEST_F(TextFiles, SaveAsLineBreakListChangesTheStyle)
{
    std::wstring path = m_folder.Path(L"unix.txt");
    Put(path, B("a\nb\n"));
    OpenWithEntry(path, 0);
    ASSERT_EQ(g_state.nLineBreak, BREAK_UNIX);

    std::wstring mac = m_folder.Path(L"mac.txt");
    ListSeen list;
    SaveAsWithStyle(mac, BREAK_MAC, &list);
    EXPECT_EQ(list.label, L"Line breaks:");
    EXPECT_EQ(list.entries, (std::vector<std::wstring>{L"Windows (CR LF)", L"Unix (LF)", L"Mac (CR)"}));
    EXPECT_EQ(list.nSelected, BREAK_UNIX) << "preset to the document's style";
    EXPECT_EQ(Get(mac), B("a\rb\r"));
    EXPECT_EQ(g_state.nLineBreak, BREAK_MAC);
    EXPECT_EQ(StatusText(), L"Saved, Encoding: ANSI, Mac style");
    EXPECT_EQ(FormatPanes(), L"Mac (CR), ANSI");
    EXPECT_EQ(Get(path), B("a\nb\n")) << "the old file is untouched";

    // Later plain saves keep the chosen style.
    Type(L"x");
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(Get(mac), B("xa\rb\r"));

    std::wstring windows = m_folder.Path(L"windows.txt");
    SaveAsWithStyle(windows, BREAK_WINDOWS);
    EXPECT_EQ(Get(windows), B("xa\r\nb\r\n"));
    EXPECT_EQ(StatusText(), L"Saved, Encoding: ANSI, Windows style");
    EXPECT_EQ(FormatPanes(), L"Windows (CR LF), ANSI");

    // A new document: Windows style is offered, whatever the last file had.
    SaveAsWithStyle(m_folder.Path(L"unix again.txt"), BREAK_UNIX);
    Command(IDM_FILE_NEW);
    Type(L"n\rm"); // Enter
    ListSeen fresh;
    std::wstring newPath = m_folder.Path(L"new.txt");
    SaveAsWithStyle(newPath, -1, &fresh);
    EXPECT_EQ(fresh.nSelected, BREAK_WINDOWS);
    EXPECT_EQ(Get(newPath), B("n\r\nm"));
}

// The Open dialog's list: "Auto-detect" and the five encodings, "Auto-detect"
// each time it opens; a chosen encoding reads the file in it whatever its
// mark says, and a plain save writes that encoding.
TEST_F(TextFiles, OpenDialogReadsTheFileInTheChosenEncoding)
{
    std::wstring path = m_folder.Path(L"marked.txt");
    const Bytes marked = Utf8Bom("\xC3\xA9");
    Put(path, marked);

    ListSeen list;
    OpenWithEntry(path, 1 + ENCODING_ANSI, &list);
    EXPECT_EQ(list.label, L"&Encoding:");
    EXPECT_EQ(list.entries, (std::vector<std::wstring>{L"Auto-detect", L"ANSI", L"Unicode", L"Unicode Big Endian",
                                                       L"UTF-8", L"UTF-8 without BOM"}));
    EXPECT_EQ(list.nSelected, 0);
    EXPECT_EQ(EditText(), L"\u00EF\u00BB\u00BF\u00C3\u00A9") << "the contradicting mark is read as text";
    EXPECT_EQ(g_state.nEncoding, ENCODING_ANSI);
    EXPECT_EQ(StatusText(), L"Encoding: ANSI, Windows style, Characters:  5");
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(Get(path), marked);

    // The choice is not kept: the next Open starts at "Auto-detect" again.
    ListSeen again;
    OpenWithEntry(path, 0, &again);
    EXPECT_EQ(again.nSelected, 0);
    EXPECT_EQ(EditText(), L"\u00E9");
    EXPECT_EQ(g_state.nEncoding, ENCODING_UTF8);

    // UTF-16 chosen for a file without a mark; its own mark is skipped.
    std::wstring bare = m_folder.Path(L"bare16.txt");
    Put(bare, Bytes{'a', 0, '\n', 0});
    OpenWithEntry(bare, 1 + ENCODING_UNICODE);
    EXPECT_EQ(EditText(), L"a\r\n");
    EXPECT_EQ(g_state.nEncoding, ENCODING_UNICODE);
    std::wstring big = m_folder.Path(L"big.txt");
    Put(big, Bytes{0xFE, 0xFF, 0, 'b'});
    OpenWithEntry(big, 1 + ENCODING_UNICODE_BE);
    EXPECT_EQ(EditText(), L"b");
    EXPECT_EQ(g_state.nEncoding, ENCODING_UNICODE_BE);
}

// Breaks the editor itself adds (a ".LOG" stamp, pasted text) are written in
// the document's style like the file's own.
TEST_F(TextFiles, StampAndPastedBreaksAreWrittenInTheDocumentsStyle)
{
    std::wstring path = m_folder.Path(L"log.txt");
    Put(path, B(".LOG\nfirst\n"));
    OpenWithEntry(path, 0);
    ASSERT_EQ(g_state.nLineBreak, BREAK_UNIX);
    SendMessageW(g_state.hwndEdit, EM_SETSEL, 0, 0);
    SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)L"p\r\nq\nr\r");
    Command(IDM_FILE_SAVE);
    Bytes saved = Get(path);
    ASSERT_GT(saved.size(), 16u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 17), "p\nq\nr\n.LOG\nfirst\n");
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\r'), 0) << std::string(saved.begin(), saved.end());
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 7) << std::string(saved.begin(), saved.end());
    EXPECT_EQ(saved.back(), '\n');
}

} // namespace
