// Loading and saving on the real main window where the text is at risk: a
// file another program holds, characters that ANSI cannot hold, a save with
// too little memory, U+0000 in a file, and a text the control has no room
// for.
#include "docs_support.h"

#include "document/document.h"
#include "editing/editing.h"
#include "resource.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <strsafe.h>

using namespace docs;

namespace {

const wchar_t kError[] = L"Vorkam - Error";

class LoadSave : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartEditor()); }
    void TearDown() override { StopEditor(); }

    void Bind(const std::wstring &path)
    {
        ASSERT_TRUE(LoadFile(path.c_str()));
        StringCchCopyW(g_state.szFileName, MAX_PATH, path.c_str());
        UpdateTitle(g_state.szFileName);
        g_state.bHasFile = TRUE;
    }

    // File > Save answered with one scripted box; returns what it showed.
    driver::DialogInfo SaveAnswering(const wchar_t *lpszCaption, int nButton)
    {
        driver::DialogAnswerer answerer;
        answerer.Press(lpszCaption, nButton);
        answerer.Start();
        Command(IDM_FILE_SAVE);
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        EXPECT_EQ(seen.size(), 1u);
        return seen.empty() ? driver::DialogInfo() : seen[0];
    }

    Folder m_folder;
};

TEST_F(LoadSave, FileHeldWithoutWriteSharingIsNotSaved)
{
    std::wstring path = m_folder.Path(L"held.txt");
    Put(path, B("held"));
    Bind(path);
    Type(L"new ");
    HANDLE hHold = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hHold, INVALID_HANDLE_VALUE);
    driver::DialogInfo box = SaveAnswering(kError, IDOK);
    CloseHandle(hHold);
    EXPECT_EQ(box.text, L"Cannot save file " + path);
    EXPECT_TRUE(Modified());
    EXPECT_FALSE(g_state.bHasFile);
    EXPECT_EQ(Get(path), B("held"));
}

TEST_F(LoadSave, AnsiAsksBeforeLosingCharacters)
{
    std::wstring path = m_folder.Path(L"ansi.txt");
    Put(path, B("plain"));
    Bind(path);
    ASSERT_EQ(g_state.nEncoding, ENCODING_ANSI);

    // Characters the code page holds go without a question.
    Type(L"\u00E9");
    EXPECT_TRUE(ShowsNoDialog([] { Command(IDM_FILE_SAVE); }));
    EXPECT_EQ(Get(path), (Bytes{0xE9, 'p', 'l', 'a', 'i', 'n'}));

    // Cyrillic does not: Cancel writes nothing and the text stays modified.
    Type(L"\u0416");
    int nDefault = 0;
    driver::DialogAnswerer cancel;
    PressNotingDefault(cancel, L"Vorkam", IDCANCEL, &nDefault);
    cancel.Start();
    Command(IDM_FILE_SAVE);
    std::vector<driver::DialogInfo> seen = cancel.Finish();
    ASSERT_EQ(seen.size(), 1u);
    const driver::DialogInfo &question = seen[0];
    EXPECT_NE(question.text.find(path), std::wstring::npos) << question.text;
    EXPECT_NE(question.text.find(L"ANSI"), std::wstring::npos) << question.text;
    EXPECT_EQ(nDefault, IDCANCEL);
    EXPECT_EQ(driver::IconKind(question.hIcon), IDI_EXCLAMATION);
    EXPECT_EQ(Get(path), (Bytes{0xE9, 'p', 'l', 'a', 'i', 'n'}));
    EXPECT_TRUE(Modified());
    EXPECT_EQ(EditText(), L"\u00E9\u0416plain");

    // The next Save asks for a name, where another encoding keeps them.
    std::wstring utf8 = m_folder.Path(L"utf8.txt");
    driver::DialogAnswerer saveAs;
    AnswerSaveAs(saveAs, utf8, ENCODING_UTF8);
    saveAs.Start();
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(saveAs.Finish().size(), 1u);
    EXPECT_EQ(Get(utf8), Utf8Bom("\xC3\xA9\xD0\x96plain"));
    EXPECT_FALSE(Modified());

    // OK writes the file as ANSI always has: the default character instead.
    std::wstring lossy = m_folder.Path(L"lossy.txt");
    driver::DialogAnswerer ok;
    AnswerSaveAs(ok, lossy, ENCODING_ANSI);
    ok.Press(L"Vorkam", IDOK);
    ok.Start();
    Command(IDM_FILE_SAVEAS);
    EXPECT_EQ(ok.Finish().size(), 2u);
    EXPECT_EQ(Get(lossy), (Bytes{0xE9, '?', 'p', 'l', 'a', 'i', 'n'}));
    EXPECT_FALSE(Modified());
    EXPECT_STREQ(g_state.szFileName, lossy.c_str());
}

// A save writes from the control's own text and holds no copy of it: with a
// heap too small for a copy, UTF-16 LE (written straight from the text) and
// UTF-8 (converted a chunk at a time) are saved; a heap too small even for
// the converted bytes gives the box, and the file and the modified state
// stay as they were.
TEST_F(LoadSave, SaveNeedsNoCopyOfTheText)
{
    struct HeapCase {
        TextEncoding encoding;
        SIZE_T cbHeap; // a copy of the text needs about 410 KB
        bool fSaved;
    };
    const HeapCase cases[] = {
        {ENCODING_UNICODE, 64 * 1024, true},
        {ENCODING_UTF8, 320 * 1024, true},
        {ENCODING_ANSI, 64 * 1024, false},
    };
    for (const HeapCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "encoding " << c.encoding);
        std::wstring path = m_folder.Path(L"big" + std::to_wstring(c.encoding) + L".txt");
        Put(path, B("on disk"));
        Bind(path);
        AppendLines(200 * 1024, L'y');
        g_state.nEncoding = c.encoding;
        std::wstring text = EditText();

        HANDLE hSmall = HeapCreate(0, 0, c.cbHeap);
        ASSERT_NE(hSmall, nullptr);
        SetCodecHeap(hSmall);
        driver::DialogAnswerer answerer;
        answerer.Press(kError, IDOK);
        answerer.Start(c.fSaved ? 1500 : 15000);
        Command(IDM_FILE_SAVE);
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        SetCodecHeap(nullptr);
        HeapDestroy(hSmall);

        if (c.fSaved) {
            EXPECT_TRUE(seen.empty()) << (seen.empty() ? L"" : seen[0].text);
            EXPECT_FALSE(Modified());
            Bytes bytes = Get(path);
            EXPECT_EQ(bytes.size(), c.encoding == ENCODING_UNICODE ? 2 + 2 * text.size() : 3 + text.size());
        } else {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].text, L"Cannot save file " + path);
            EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_HAND);
            EXPECT_TRUE(Modified());
            EXPECT_EQ(Get(path), B("on disk"));
        }
    }
}

// A save in place (the file held by a program that shares reading and
// writing but not deleting, so it cannot be replaced) with too little
// memory: a fixed-size heap at sizes from far too small to enough, so that
// the save runs short at each of its steps in turn. Each save either fails
// with the box, the old file byte for byte and the document modified, or
// writes exactly the new bytes.
TEST_F(LoadSave, SaveInPlaceShortOfMemoryLeavesTheOldFile)
{
    const Bytes kOld = B("old file, 28 bytes long.\r\nZZ");
    const struct {
        TextEncoding encoding;
        LineBreakStyle style;
        bool fBuffered; // false: written straight from the text, so no heap is too small
    } kinds[] = {
        {ENCODING_ANSI, BREAK_WINDOWS, true},       {ENCODING_ANSI, BREAK_UNIX, true},
        {ENCODING_ANSI, BREAK_MAC, true},           {ENCODING_UTF8, BREAK_WINDOWS, true},
        {ENCODING_UTF8, BREAK_UNIX, true},          {ENCODING_UNICODE, BREAK_WINDOWS, false},
        {ENCODING_UNICODE, BREAK_UNIX, true},       {ENCODING_UNICODE_BE, BREAK_WINDOWS, true},
        {ENCODING_UNICODE_BE, BREAK_MAC, true},
    };
    const SIZE_T heaps[] = {16 << 10,  64 << 10,  128 << 10, 192 << 10, 256 << 10, 320 << 10,
                            384 << 10, 448 << 10, 512 << 10, 768 << 10, 1536 << 10};
    std::wstring path = m_folder.Path(L"held in place.txt");
    std::wstring reference = m_folder.Path(L"reference.txt");
    Put(path, kOld);
    Bind(path);
    // Every buffer of the save stays below the largest block a fixed heap
    // gives (about 512 KB); a text from its first line on, so any byte
    // written over the old ones shows.
    SetWindowTextW(g_state.hwndEdit, L"");
    AppendLines(150 * 1000, L'y');
    Type(L"\u00E9\u00FC");
    std::wstring text = EditText();

    for (const auto &kind : kinds) {
        g_state.nEncoding = kind.encoding;
        g_state.nLineBreak = kind.style;
        ASSERT_TRUE(WriteTextToPath(reference.c_str(), kind.encoding, text.c_str(), (DWORD)text.size(), kind.style));
        Bytes expected = Get(reference);
        int nFailed = 0, nSaved = 0;
        for (SIZE_T cbHeap : heaps) {
            SCOPED_TRACE(testing::Message() << "encoding " << kind.encoding << ", style " << kind.style << ", heap "
                                            << (cbHeap >> 10) << " KB");
            Put(path, kOld);
            HANDLE hHold = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(hHold, INVALID_HANDLE_VALUE);
            StringCchCopyW(g_state.szFileName, MAX_PATH, path.c_str());
            g_state.bHasFile = TRUE;
            RememberDocumentPath(path.c_str()); // as loaded: no other program's change to ask about
            SetModified(TRUE);

            HANDLE hSmall = HeapCreate(0, 0, cbHeap);
            ASSERT_NE(hSmall, nullptr);
            SetCodecHeap(hSmall);
            driver::DialogAnswerer answerer;
            answerer.Press(kError, IDOK);
            answerer.Start();
            Command(IDM_FILE_SAVE);
            std::vector<driver::DialogInfo> seen = answerer.Stop();
            SetCodecHeap(nullptr);
            HeapDestroy(hSmall);
            CloseHandle(hHold);

            Bytes now = Get(path);
            if (seen.empty()) {
                ++nSaved;
                EXPECT_FALSE(Modified());
                EXPECT_EQ(now.size(), expected.size());
                EXPECT_TRUE(now == expected);
            } else {
                ++nFailed;
                EXPECT_EQ(seen[0].text, L"Cannot save file " + path);
                EXPECT_TRUE(Modified());
                EXPECT_EQ(now.size(), kOld.size());
                EXPECT_TRUE(now == kOld) << "the old file damaged";
            }
            EXPECT_EQ(EditText().size(), text.size());
        }
        EXPECT_EQ(nFailed > 0, kind.fBuffered) << "encoding " << kind.encoding << ", style " << kind.style;
        EXPECT_GT(nSaved, 0) << "encoding " << kind.encoding << ", style " << kind.style;
    }
}

TEST_F(LoadSave, NullCharactersShowAsReplacementCharactersAndAreSaid)
{
    std::wstring path = m_folder.Path(L"nulls.txt");
    Put(path, Bytes{'a', 0, 'b', 0, 0, 'c'});
    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam", IDOK);
    answerer.Start();
    ASSERT_TRUE(LoadFile(path.c_str()));
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].text.find(path), std::wstring::npos) << seen[0].text;
    EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_ASTERISK);
    EXPECT_EQ(EditText(), L"a\uFFFDb\uFFFD\uFFFDc");
    EXPECT_EQ(StatusText(), L"Encoding: ANSI, Windows style, Characters:  6");
    EXPECT_FALSE(Modified());

    // Nothing is cut: saved as UTF-8 every character is there.
    StringCchCopyW(g_state.szFileName, MAX_PATH, path.c_str());
    g_state.bHasFile = TRUE;
    g_state.nEncoding = ENCODING_UTF8;
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(Get(path), Utf8Bom("a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD" "c"));
}

// While the control takes the text, the hooks leave it no address space to
// grow into, as when a file is larger than memory allows; they give the
// space back as soon as the control reports it (before its box shows).
std::vector<void *> g_reserved;

void ReserveAllAddressSpace()
{
    for (SIZE_T cb = 256u << 20; cb >= 64u << 10;) {
        void *p = VirtualAlloc(nullptr, cb, MEM_RESERVE, PAGE_NOACCESS);
        if (p)
            g_reserved.push_back(p);
        else
            cb /= 2;
    }
}

void ReleaseAddressSpace()
{
    for (void *p : g_reserved)
        VirtualFree(p, 0, MEM_RELEASE);
    g_reserved.clear();
}

LRESULT CALLBACK StarveSetTextProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT *pMsg = (const CWPSTRUCT *)lParam;
    if (nCode == HC_ACTION && pMsg->message == WM_SETTEXT && pMsg->hwnd == g_state.hwndEdit && pMsg->lParam &&
        lstrlenW((LPCWSTR)pMsg->lParam) > 1000)
        ReserveAllAddressSpace();
    if (nCode == HC_ACTION && pMsg->message == WM_COMMAND && HIWORD(pMsg->wParam) == EN_ERRSPACE)
        ReleaseAddressSpace();
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK GiveBackProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT *pMsg = (const CWPRETSTRUCT *)lParam;
    if (nCode == HC_ACTION && pMsg->message == WM_SETTEXT)
        ReleaseAddressSpace();
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(LoadSave, TextTheControlHasNoRoomForIsAFailedLoad)
{
    Type(L"mine");
    std::wstring path = m_folder.Path(L"huge.txt");
    {
        std::wstring text(4u << 20, L'h');
        Bytes bytes = {0xFF, 0xFE};
        bytes.resize(2 + text.size() * 2);
        memcpy(&bytes[2], text.data(), text.size() * 2);
        Put(path, bytes);
    }
    HHOOK hBefore = SetWindowsHookExW(WH_CALLWNDPROC, StarveSetTextProc, nullptr, GetCurrentThreadId());
    HHOOK hAfter = SetWindowsHookExW(WH_CALLWNDPROCRET, GiveBackProc, nullptr, GetCurrentThreadId());
    driver::DialogAnswerer answerer;
    answerer.Press(kError, IDOK).Press(kError, IDOK);
    answerer.Start();
    BOOL fLoaded = LoadFile(path.c_str());
    UnhookWindowsHookEx(hBefore);
    UnhookWindowsHookEx(hAfter);
    ReleaseAddressSpace();
    std::vector<driver::DialogInfo> seen = answerer.Finish();

    EXPECT_FALSE(fLoaded);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().text, L"Cannot open file " + path);
    EXPECT_EQ(EditText(), L"mine");
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Title(), L"Untitled - Vorkam");
}

// The edit control's own limit for typed text unless it is given another
// (under Wine and Windows alike).
const size_t kDefaultTypingLimit = 30000;

// Answers every "Here EN_MAXTEXT send message" box the action brings up, so
// a regression fails instead of hanging; returns how many there were.
size_t MaxTextBoxes(const std::function<void()> &action)
{
    driver::DialogAnswerer answerer;
    for (int i = 0; i < 8; ++i)
        answerer.Press(L"Vorkam 1.0.3 BUG!!", IDOK);
    answerer.Start(1500);
    action();
    return answerer.Finish().size();
}

// A file longer than the control's limit for typed text is still a document
// the user can type into, and a ".LOG" stamp reaches its end.
TEST_F(LoadSave, DocumentLongerThanTheTypingLimitCanBeTypedIntoAndStamped)
{
    const size_t nLimit = kDefaultTypingLimit;
    std::string text = ".LOG\r\n" + std::string((size_t)nLimit + 5000, 'x');
    std::wstring path = m_folder.Path(L"long.txt");
    Put(path, Bytes(text.begin(), text.end()));
    EXPECT_EQ(MaxTextBoxes([&] { Bind(path); }), 0u);
    std::wstring shown = EditText();
    ASSERT_GT(shown.size(), text.size() + 4) << "the stamp was not added";
    EXPECT_EQ(shown.substr(shown.size() - 2), L"\r\n");

    SendMessageW(g_state.hwndEdit, EM_SETSEL, 0, 0);
    EXPECT_EQ(MaxTextBoxes([] { Type(L"ok"); }), 0u);
    EXPECT_EQ(EditText().substr(0, 6), L"ok.LOG");
}

// A ".LOG" file a few characters short of the control's default limit gets
// its whole stamp, and no box.
TEST_F(LoadSave, LogFileJustBelowTheDefaultLimitGetsItsWholeStamp)
{
    std::string text = ".LOG\r\n" + std::string(kDefaultTypingLimit - 30 - 6, 'x');
    std::wstring path = m_folder.Path(L"nearly full.log");
    Put(path, Bytes(text.begin(), text.end()));
    EXPECT_EQ(MaxTextBoxes([&] { Bind(path); }), 0u);
    std::wstring shown = EditText();
    ASSERT_EQ(shown.substr(0, text.size() + 2), std::wstring(text.begin(), text.end()) + L"\r\n");
    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t szDate[256] = L"";
    ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, szDate, 256), 0);
    std::wstring ending = std::wstring(L" ") + szDate + L"\r\n";
    ASSERT_GT(shown.size(), text.size() + 2 + ending.size());
    EXPECT_EQ(shown.substr(shown.size() - ending.size()), ending) << "the stamp was cut";
}

// After a load, one notice tells when a save would write other bytes than
// the file holds (line breaks of more than one kind among them); the
// document stays unmodified and the file as it was.
TEST_F(LoadSave, LoadSaysWhenASaveWouldChangeTheFilesBytes)
{
    enum Notice { NONE, NULLS, INVALID, BOTH, MIXED };
    struct {
        const char *lpszName;
        Bytes bytes;
        Notice notice;
    } cases[] = {
        {"Utf8WithMark", Utf8Bom("h\xC3\xA9llo \xE2\x82\xAC\r\n\xF0\x9F\x98\x80"), NONE},
        {"Utf8WithoutMark", B("h\xC3\xA9llo \xE2\x82\xAC"), NONE},
        {"Ansi1252", B("caf\xE9 \x80 10\r\n\xFF"), NONE},
        {"CrOnly", B("a\rb\rc"), NONE},
        {"LfOnly", B("a\nb\n"), NONE},
        {"MixedBreaks", B("a\r\r\nb\n\rc\n"), MIXED},
        {"Empty", Bytes{}, NONE},
        {"EmptyUtf8", Utf8Bom(""), NONE},
        {"InvalidUtf8", Utf8Bom("a\xC3\x28" "b\x80" "c"), INVALID},
        {"CutOffAtTheEnd", Utf8Bom("ab\xE2\x82"), INVALID},
        {"NullCharacter", Bytes{'a', 0, 'b'}, NULLS},
        {"NulInUtf16", Bytes{0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0}, NULLS},
        {"NulAndInvalid", Bytes{0xEF, 0xBB, 0xBF, 'a', 0, 'b', 0xFF}, BOTH},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        std::wstring path = m_folder.Path(std::wstring(c.lpszName, c.lpszName + strlen(c.lpszName)) + L".txt");
        Put(path, c.bytes);
        if (c.notice == NONE) {
            EXPECT_TRUE(ShowsNoDialog([&] { EXPECT_TRUE(LoadFile(path.c_str())); }));
        } else {
            driver::DialogAnswerer answerer;
            answerer.Press(L"Vorkam", IDOK);
            answerer.Start();
            EXPECT_TRUE(LoadFile(path.c_str()));
            std::vector<driver::DialogInfo> seen = answerer.Finish();
            ASSERT_EQ(seen.size(), 1u) << "one notice";
            const std::wstring &text = seen[0].text;
            EXPECT_NE(text.find(path), std::wstring::npos) << text;
            EXPECT_EQ(text.find(L"null characters") != std::wstring::npos, c.notice == NULLS || c.notice == BOTH)
                << text;
            EXPECT_EQ(text.find(L"not valid") != std::wstring::npos, c.notice == INVALID || c.notice == BOTH)
                << text;
            EXPECT_EQ(text.find(L"line breaks are mixed") != std::wstring::npos, c.notice == MIXED) << text;
            EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_ASTERISK);
        }
        EXPECT_FALSE(Modified());
        EXPECT_EQ(Get(path), c.bytes) << "the file is untouched";
    }
}

// A UTF-16 file of an odd length: its last byte is no part of any unit and a
// plain save leaves it out, so the load notice names it, in either byte order.
TEST_F(LoadSave, OddLengthUtf16FileIsNamedInTheLoadNotice)
{
    struct {
        const char *lpszName;
        Bytes bytes;
        Bytes saved;
    } cases[] = {
        {"LittleEndian", Bytes{0xFF, 0xFE, 'a', 0, 'b'}, Bytes{0xFF, 0xFE, 'a', 0}},
        {"BigEndian", Bytes{0xFE, 0xFF, 0, 'a', 0, 'b', 0x7F}, Bytes{0xFE, 0xFF, 0, 'a', 0, 'b'}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        std::wstring path = m_folder.Path(std::wstring(c.lpszName, c.lpszName + strlen(c.lpszName)) + L".txt");
        Put(path, c.bytes);
        driver::DialogAnswerer answerer;
        answerer.Press(L"Vorkam", IDOK);
        answerer.Start();
        Bind(path);
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        ASSERT_EQ(seen.size(), 1u) << "one notice";
        EXPECT_NE(seen[0].text.find(path), std::wstring::npos) << seen[0].text;
        EXPECT_NE(seen[0].text.find(L"last byte"), std::wstring::npos) << seen[0].text;
        EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_ASTERISK);
        EXPECT_FALSE(Modified());
        EXPECT_EQ(Get(path), c.bytes) << "the file is untouched by the load";

        // What the notice said: the save leaves the byte out.
        EXPECT_TRUE(ShowsNoDialog([] { Command(IDM_FILE_SAVE); }));
        EXPECT_EQ(Get(path), c.saved);
    }
}

// The check behind the notice gives up when it cannot convert for lack of
// memory; it has then found nothing, and must not say the bytes differ, even
// where they would.
TEST_F(LoadSave, CheckThatRunsOutOfMemoryFindsNoInvalidBytes)
{
    // UTF-8, three bytes a character, more than one chunk of the check's
    // conversion, and one invalid byte at the very end, which only a check
    // that reaches the end can find.
    std::string text = "\xEF\xBB\xBF";
    for (int i = 0; i < 300000; ++i)
        text += (i % 50 == 49) ? "\r\n" : "\xE2\x82\xAC";
    text += "\xFF";
    std::wstring path = m_folder.Path(L"euro.txt");
    Put(path, Bytes(text.begin(), text.end()));
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    TextFileContent content = {};
    ASSERT_TRUE(ReadTextFile(hFile, &content));
    EXPECT_TRUE(SaveWouldRewriteBytes(hFile, &content)) << "with memory enough the byte is found";

    // A heap of fixed size takes no block above about 512 KB: the check's
    // read buffer (256 KB) is had, the first chunk's conversion (about
    // 750 KB) is not.
    HANDLE hHeap = HeapCreate(0, 0, 1024 * 1024);
    ASSERT_NE(hHeap, nullptr);
    SetCodecHeap(hHeap);
    BOOL fRewrites = SaveWouldRewriteBytes(hFile, &content);
    SetCodecHeap(nullptr);
    HeapDestroy(hHeap);
    CloseHandle(hFile);
    HeapFree(GetCodecHeap(), 0, content.lpszText);
    EXPECT_FALSE(fRewrites) << "a check that gave up has found nothing";
}

// What the null-character notice says a save does is what it does: in
// UTF-8 it writes the replacement character; ANSI cannot hold it, so the
// save asks first and then writes "?".
TEST_F(LoadSave, NullNoticeSaysWhatTheSaveWrites)
{
    struct {
        const char *lpszName;
        Bytes bytes;
        const wchar_t *lpszSaid; // part of the notice
        bool fAsks;              // the save asks about lost characters
        Bytes saved;
    } cases[] = {
        {"Ansi", Bytes{'a', 0, 'b'}, L"?", true, B("a?b")},
        {"Utf8", Bytes{0xEF, 0xBB, 0xBF, 'a', 0, 'b'}, L"\uFFFD", false, Utf8Bom("a\xEF\xBF\xBD" "b")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        std::wstring path = m_folder.Path(std::wstring(c.lpszName, c.lpszName + strlen(c.lpszName)) + L".txt");
        Put(path, c.bytes);
        driver::DialogAnswerer notice;
        notice.Press(L"Vorkam", IDOK);
        notice.Start();
        Bind(path);
        std::vector<driver::DialogInfo> seen = notice.Finish();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NE(seen[0].text.find(c.lpszSaid), std::wstring::npos) << seen[0].text;
        EXPECT_EQ(seen[0].text.find(L"asks") != std::wstring::npos, c.fAsks) << seen[0].text;

        driver::DialogAnswerer save;
        save.Press(L"Vorkam", IDOK);
        save.Start(c.fAsks ? 15000 : 800);
        Command(IDM_FILE_SAVE);
        EXPECT_EQ(save.Finish().size(), c.fAsks ? 1u : 0u);
        EXPECT_EQ(Get(path), c.saved);
        EXPECT_FALSE(Modified());
    }
}

} // namespace
