// Files that arrive by the command line and by dropping, on the real main
// window: the command-line grammar end to end with the create prompt, the
// ".LOG" stamp on each way in, and real WM_DROPFILES messages.
#include "docs_support.h"

#include "resource.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

using namespace docs;

namespace {

const wchar_t kPrompt[] = L"Vorkam";

// What the command line is, with {} standing for the test's folder, and how
// the create prompt is answered if it comes.
struct LineCase {
    const char *lpszName;
    const wchar_t *lpszLine;
    int nAnswer;                 // 0: no prompt expected
    const wchar_t *lpszPrompted; // the name in the prompt, {} for the folder
    const wchar_t *lpszOpened;   // the document's file afterwards; null: untitled
    const wchar_t *lpszText;     // the text shown afterwards
    bool fClosed;                // Cancel ends the program
    bool fPrint = false;         // the Print dialog follows the load (answered Cancel)
};

const LineCase kLines[] = {
    {"BareNameFindsTxt", L"{}\\notes", 0, nullptr, L"{}\\notes.txt", L"notes text", false},
    {"Quoted", L"\"{}\\my notes.txt\"", 0, nullptr, L"{}\\my notes.txt", L"my notes", false},
    {"UnquotedWithBlanks", L"{}\\my notes.txt", 0, nullptr, L"{}\\my notes.txt", L"my notes", false},
    {"QuoteNeverClosed", L"\"{}\\my notes.txt", 0, nullptr, L"{}\\my notes.txt", L"my notes", false},
    {"PrintOptionFirst", L"-p {}\\notes.txt", 0, nullptr, L"{}\\notes.txt", L"notes text", false, true},
    {"OtherOptionIgnored", L"  -x /q {}\\notes.txt", 0, nullptr, L"{}\\notes.txt", L"notes text", false},
    {"OptionAfterNameIsName", L"{}\\notes.txt -p", IDNO, L"{}\\notes.txt -p", nullptr, L"", false},
    {"MissingYesCreates", L"{}\\new.md", IDYES, L"{}\\new.md", L"{}\\new.md", L"", false},
    {"MissingBareYesCreatesTxt", L"{}\\fresh", IDYES, L"{}\\fresh.txt", L"{}\\fresh.txt", L"", false},
    {"MissingNoStaysUntitled", L"{}\\new.md", IDNO, L"{}\\new.md", nullptr, L"", false},
    {"MissingCancelCloses", L"{}\\new.md", IDCANCEL, L"{}\\new.md", nullptr, L"", true},
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.lpszName;
}

std::wstring Expand(const wchar_t *lpszPattern, const std::wstring &folder)
{
    std::wstring text = lpszPattern;
    for (size_t at; (at = text.find(L"{}")) != std::wstring::npos;)
        text.replace(at, 2, folder);
    return text;
}

class CommandLine : public testing::TestWithParam<LineCase> {
protected:
    void TearDown() override { StopEditor(); }
    Folder m_folder;
};

TEST_P(CommandLine, OpensTheNamedFileOrOffersToCreateIt)
{
    const LineCase &c = GetParam();
    Put(m_folder.Path(L"notes.txt"), B("notes text"));
    Put(m_folder.Path(L"my notes.txt"), B("my notes"));

    driver::DialogAnswerer answerer;
    int nDefault = 0;
    if (c.nAnswer)
        PressNotingDefault(answerer, kPrompt, c.nAnswer, &nDefault);
    std::wstring printed; // the document when the Print dialog came
    if (c.fPrint)
        answerer.Then(L"Print", [&printed](HWND hDlg) {
            printed = driver::WindowText(g_state.hwndEdit);
            driver::PressButton(hDlg, IDCANCEL);
        });
    answerer.Start();
    ASSERT_TRUE(StartEditor(Expand(c.lpszLine, m_folder.path()).c_str()));
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    if (c.fPrint) {
        ASSERT_EQ(seen.size(), 1u) << "no Print dialog";
        EXPECT_EQ(seen[0].hwndOwner, g_state.hwndMain);
        EXPECT_EQ(printed, c.lpszText) << "the Print dialog came before the file was loaded";
    }

    if (c.nAnswer) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, L"Cannot find the " + Expand(c.lpszPrompted, m_folder.path()) +
                                    L" file.\n\nDo you want create a new file?");
        EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_EXCLAMATION);
        EXPECT_EQ(nDefault, IDYES);
    }
    if (c.fClosed) {
        EXPECT_FALSE(IsWindow(g_state.hwndMain));
        EXPECT_FALSE(Exists(m_folder.Path(L"new.md")));
        return;
    }
    ASSERT_TRUE(IsWindow(g_state.hwndMain));
    EXPECT_EQ(EditText(), c.lpszText);
    EXPECT_FALSE(Modified());
    if (!c.lpszOpened) {
        EXPECT_EQ(Title(), L"Untitled - Vorkam");
        EXPECT_FALSE(g_state.bHasFile);
        EXPECT_EQ(StatusText(), L"New file created");
        EXPECT_FALSE(Exists(m_folder.Path(L"new.md")));
        return;
    }
    std::wstring opened = Expand(c.lpszOpened, m_folder.path());
    EXPECT_STREQ(g_state.szFileName, opened.c_str());
    EXPECT_TRUE(g_state.bHasFile);
    EXPECT_EQ(Title(), opened.substr(opened.rfind(L'\\') + 1) + L" - Vorkam");
    if (c.nAnswer == IDYES) {
        EXPECT_TRUE(Exists(opened));
        EXPECT_EQ(Get(opened), Bytes{});
        EXPECT_EQ(StatusText(), L"Encoding: ANSI, Windows style, Characters:  0");
    } else {
        EXPECT_EQ(StatusText(), L"Saved");
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLine, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LineCase> &info) { return info.param.lpszName; });

// A relative name is kept as the full path, so a save after a dialog has
// moved the current folder still writes where the file was found.
TEST(CommandLineRelative, DocumentKeepsTheFullPath)
{
    Folder folder;
    Put(folder.Path(L"notes.txt"), B("relative"));
    wchar_t szPrevious[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, szPrevious);
    SetCurrentDirectoryW(folder.path().c_str());
    ASSERT_TRUE(StartEditor(L"notes"));
    SetCurrentDirectoryW(szPrevious);
    EXPECT_EQ(EditText(), L"relative");
    EXPECT_STREQ(g_state.szFileName, folder.Path(L"notes.txt").c_str());
    Type(L"+");
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(Get(folder.Path(L"notes.txt")), B("+relative"));
    StopEditor();
}

// ".LOG", CR LF, the time, a blank, the long date, CR LF: the stamp's date.
std::wstring TodaysDate()
{
    wchar_t szDate[256] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, szDate, 256);
    return szDate;
}

size_t CountStamps(const std::wstring &text)
{
    size_t n = 0;
    std::wstring stamp = L" " + TodaysDate() + L"\r\n";
    for (size_t at = 0; (at = text.find(stamp, at)) != std::wstring::npos; at += stamp.size())
        ++n;
    return n;
}

TEST(LogDocument, CommandLineStampsWithoutMarkingModified)
{
    Folder folder;
    std::wstring path = folder.Path(L"diary.txt");
    Put(path, B(".LOG\r\nfirst entry"));
    ASSERT_TRUE(StartEditor((L"\"" + path + L"\"").c_str()));
    std::wstring text = EditText();
    EXPECT_EQ(text.rfind(L".LOG\r\nfirst entry\r\n", 0), 0u) << "stamp goes at the end";
    EXPECT_EQ(CountStamps(text), 1u);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(StatusText(), L"Saved");
    // The stamp is an ordinary edit: undo takes it back.
    EXPECT_TRUE(SendMessageW(g_state.hwndEdit, EM_CANUNDO, 0, 0));
    StopEditor();
}

class Arrivals : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartEditor()); }
    void TearDown() override { StopEditor(); }

    void Drop(const std::vector<std::wstring> &paths)
    {
        SendMessageW(g_state.hwndMain, WM_DROPFILES, (WPARAM)MakeDrop(paths), 0);
    }
    // Opens the file through File > Open.
    void Open(const std::wstring &path) { OpenThroughDialog(path); }

    Folder m_folder;
};

TEST_F(Arrivals, LogDocumentOpenedOrDroppedIsStampedAndModified)
{
    const struct {
        const char *lpszBytes;
        bool fLog;
    } cases[] = {
        {".LOG", true},
        {".LOGBOOK\r\n", true},
        {".log\r\n", false},
        {" .LOG\r\n", false},
        {".LO", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszBytes);
        std::wstring path = m_folder.Path(L"log.txt");
        Put(path, B(c.lpszBytes));
        Open(path);
        EXPECT_EQ(CountStamps(EditText()), c.fLog ? 1u : 0u);
        EXPECT_EQ(Modified(), c.fLog);
        if (c.fLog) {
            EXPECT_EQ(StatusText(), L"Modified");
        }
        SendMessageW(g_state.hwndEdit, EM_SETMODIFY, FALSE, 0);
    }

    // Loaded twice, two stamps; dropped, stamped and modified as well.
    std::wstring twice = m_folder.Path(L"twice.txt");
    Put(twice, B(".LOG\r\n"));
    Open(twice);
    Command(IDM_FILE_SAVE);
    Open(twice);
    EXPECT_EQ(CountStamps(EditText()), 2u);
    Command(IDM_FILE_SAVE);
    Drop({twice});
    EXPECT_EQ(CountStamps(EditText()), 3u);
    EXPECT_TRUE(Modified());
}

TEST_F(Arrivals, DroppedFilesLoadInTurnAndTheLastOneStays)
{
    std::wstring a = m_folder.Path(L"a.txt"), b = m_folder.Path(L"b.txt"), c = m_folder.Path(L"c.txt");
    Put(a, B("file a"));
    Put(b, B("file b"));
    Put(c, Utf8Bom("file c"));

    EXPECT_TRUE(ShowsNoDialog([&] { Drop({a}); }));
    EXPECT_EQ(EditText(), L"file a");
    EXPECT_STREQ(g_state.szFileName, a.c_str());
    EXPECT_EQ(Title(), L"a.txt - Vorkam");
    EXPECT_TRUE(g_state.bHasFile);
    EXPECT_FALSE(Modified());

    // A file that cannot be read shows its error; the others still load.
    std::wstring missing = m_folder.Path(L"missing.txt");
    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam - Error", IDOK);
    answerer.Start();
    Drop({b, missing, c});
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Cannot open file " + missing);
    EXPECT_EQ(EditText(), L"file c");
    EXPECT_STREQ(g_state.szFileName, c.c_str());
    EXPECT_EQ(g_state.nEncoding, ENCODING_UTF8);

    // A later File > Save writes to the dropped file.
    Type(L"+");
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(Get(c), Utf8Bom("+file c"));
}

TEST_F(Arrivals, DropOntoModifiedDocumentAsksOnceAndCancelDropsTheDrop)
{
    std::wstring a = m_folder.Path(L"a.txt"), b = m_folder.Path(L"b.txt");
    Put(a, B("file a"));
    Put(b, B("file b"));
    Type(L"unsaved");

    driver::DialogAnswerer cancel;
    cancel.Press(kPrompt, IDCANCEL);
    cancel.Start();
    Drop({a, b});
    EXPECT_EQ(cancel.Finish().size(), 1u);
    EXPECT_EQ(EditText(), L"unsaved");
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Title(), L"Untitled - Vorkam");

    // No: one question for the whole drop.
    driver::DialogAnswerer no;
    no.Press(kPrompt, IDNO).Press(kPrompt, IDNO);
    no.Start();
    Drop({a, b});
    EXPECT_EQ(no.Stop().size(), 1u);
    EXPECT_EQ(EditText(), L"file b");
    EXPECT_STREQ(g_state.szFileName, b.c_str());
}

// A ".LOG" file dropped first is modified by its stamp: the next file of
// the same drop asks before it replaces it, and Cancel ends the drop there.
TEST_F(Arrivals, DropAsksBeforeEachReplacementOfAModifiedDocument)
{
    std::wstring log1 = m_folder.Path(L"first.log"), b = m_folder.Path(L"b.txt");
    std::wstring log2 = m_folder.Path(L"second.log"), c = m_folder.Path(L"c.txt");
    Put(log1, B(".LOG\r\n"));
    Put(b, B("file b"));
    Put(log2, B(".LOG\r\n"));
    Put(c, B("file c"));

    driver::DialogAnswerer answerer;
    answerer.Press(kPrompt, IDYES).Press(kPrompt, IDCANCEL);
    answerer.Start();
    Drop({log1, b, log2, c});
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, L"The text in the " + log1 + L"  file has changed.\n\nDo you want to save the changes?");
    EXPECT_EQ(seen[1].text, L"The text in the " + log2 + L"  file has changed.\n\nDo you want to save the changes?");
    // Yes saved the first stamp; Cancel kept the second log as the document.
    Bytes saved = Get(log1);
    EXPECT_EQ(CountStamps(std::wstring(saved.begin(), saved.end())), 1u);
    EXPECT_STREQ(g_state.szFileName, log2.c_str());
    EXPECT_EQ(CountStamps(EditText()), 1u);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Get(log2), B(".LOG\r\n"));
}

} // namespace
