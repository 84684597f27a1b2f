// Saves that meet real faults of the file system: a folder mounted read-only,
// a full disk, and a folder that takes no new file. The folders come from
// docs_mounts.sh, which ctest runs first as root; where mounting is not
// allowed the tests skip and say why. The full disk also holds a folder that
// takes no new file and one whose path leaves no room for a temporary name,
// so that each way into writing a file in place meets a full disk.
#include "docs_support.h"

#include "document/document.h"
#include "resource.h"
#include "shell/shell.h"

#include <gtest/gtest.h>
#include <strsafe.h>

#include <algorithm>

using namespace docs;

namespace {

const char kOldText[] = "old text, line 1\r\nold text, line 2\r\n";

// The size of a file's bytes and their start and end, readable in a
// failure's message (the files here run to many kilobytes).
std::string Sketch(const Bytes &bytes)
{
    auto show = [](Bytes::const_iterator first, Bytes::const_iterator last) {
        std::string text;
        char szEscape[8];
        for (; first != last; ++first) {
            if (*first >= 0x20 && *first < 0x7F) {
                text += (char)*first;
            } else {
                StringCchPrintfA(szEscape, dimof(szEscape), "\\x%02X", *first);
                text += szEscape;
            }
        }
        return text;
    };
    size_t cbShown = std::min<size_t>(bytes.size(), 40);
    std::string sketch = std::to_string(bytes.size()) + " bytes: \"" + show(bytes.begin(), bytes.begin() + cbShown);
    if (bytes.size() > 80)
        sketch += "\" ... \"";
    if (bytes.size() > 40)
        sketch += show(bytes.end() - std::min<size_t>(bytes.size() - 40, 40), bytes.end());
    return sketch + "\"";
}

class SaveFaults : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t szRoot[MAX_PATH];
        GetFullPathNameW(L"..\\docs_faults", MAX_PATH, szRoot, nullptr);
        m_root = szRoot;
        ASSERT_TRUE(StartEditor());
    }

    // Why docs_mounts.sh could not set up the folder (or one of its parts,
    // such as "full.long"), or empty.
    std::string SkipReason(const wchar_t *lpszName)
    {
        Bytes reason = Get(m_root + L"\\" + lpszName + L".skip");
        return std::string(reason.begin(), reason.end());
    }

    // Why the folder cannot be used, or empty when it is ready.
    std::string WhyNotReady(const wchar_t *lpszFolder, const wchar_t *lpszPart = nullptr)
    {
        std::string reason = SkipReason(lpszFolder);
        if (reason.empty() && lpszPart)
            reason = SkipReason(lpszPart);
        if (!reason.empty())
            return reason;
        if (!Exists(m_root + L"\\" + lpszFolder + L"\\old.txt"))
            return "the fault folders were not set up (docs_mounts.sh runs as a ctest fixture)";
        return "";
    }

    void TearDown() override { StopEditor(); }

    // The folder under full\ whose path leaves no room for a temporary
    // file's name (relative to the root), or empty when it is not set up.
    std::wstring LongFolder()
    {
        std::wstring folder;
        for (const std::wstring &name : Names(L"full"))
            if (name.compare(0, 4, L"long") == 0)
                folder = L"full\\" + name;
        // Down through its parts to the one that holds the file.
        while (!folder.empty() && !Exists(m_root + L"\\" + folder + L"\\o.txt")) {
            std::vector<std::wstring> names = Names(folder.c_str());
            folder = names.size() == 1 ? folder + L"\\" + names[0] : L"";
        }
        return folder;
    }

    // Binds the document to the file, loaded, and types more text.
    void BindAndEdit(const std::wstring &path, size_t cchMore)
    {
        ASSERT_TRUE(LoadFile(path.c_str()));
        StringCchCopyW(g_state.szFileName, MAX_PATH, path.c_str());
        g_state.bHasFile = TRUE;
        if (cchMore < 60) {
            std::wstring more(cchMore, L'x');
            SendMessageW(g_state.hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)more.c_str());
        } else {
            AppendLines(cchMore, L'x');
        }
        ASSERT_TRUE(Modified());
    }

    // File > Save that must fail with the box and keep everything.
    void ExpectSaveFails(const std::wstring &path)
    {
        std::wstring text = EditText();
        driver::DialogAnswerer answerer;
        answerer.Press(L"Vorkam - Error", IDOK);
        answerer.Start();
        Command(IDM_FILE_SAVE);
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, L"Cannot save file " + path);
        EXPECT_TRUE(Modified());
        EXPECT_EQ(StatusText(), L"Modified");
        EXPECT_FALSE(g_state.bHasFile);
        EXPECT_EQ(EditText(), text);
        Bytes now = Get(path);
        EXPECT_TRUE(now == B(kOldText)) << "the file now holds " << Sketch(now);
    }

    // A save of far more text than the full disk takes, to a file that it
    // must write in place; fHeld adds a program that holds the file sharing
    // read and write but not delete, so that it cannot be replaced.
    void ExpectInPlaceSaveFails(const std::wstring &folder, const wchar_t *lpszName, bool fHeld)
    {
        std::wstring path = m_root + L"\\" + folder + L"\\" + lpszName;
        Bytes before = Get(path);
        ASSERT_TRUE(before == B(kOldText)) << "the file holds " << Sketch(before);
        std::vector<std::wstring> names = Names(folder.c_str());
        // A new text from its first line on, so that any byte written shows.
        BindAndEdit(path, 3);
        SetWindowTextW(g_state.hwndEdit, L"");
        AppendLines(64 * 1024, L'n');
        HANDLE hHold = INVALID_HANDLE_VALUE;
        if (fHeld) {
            hHold = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(hHold, INVALID_HANDLE_VALUE);
        }
        ExpectSaveFails(path);
        if (hHold != INVALID_HANDLE_VALUE)
            CloseHandle(hHold);
        EXPECT_EQ(Names(folder.c_str()), names);
    }

    std::vector<std::wstring> Names(const wchar_t *lpszFolder)
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE hFind = FindFirstFileW((m_root + L"\\" + lpszFolder + L"\\*").c_str(), &data);
        if (hFind == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (data.cFileName[0] != L'.')
                names.push_back(data.cFileName);
        } while (FindNextFileW(hFind, &data));
        FindClose(hFind);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::wstring m_root;
};

TEST_F(SaveFaults, ReadOnlyFolderGivesTheBoxAndKeepsTheFile)
{
    std::string why = WhyNotReady(L"readonly");
    if (!why.empty())
        GTEST_SKIP() << why;
    std::wstring path = m_root + L"\\readonly\\old.txt";
    BindAndEdit(path, 10);
    ExpectSaveFails(path);
}

TEST_F(SaveFaults, FullDiskGivesTheBoxAndKeepsTheFileWhole)
{
    std::string why = WhyNotReady(L"full");
    if (!why.empty())
        GTEST_SKIP() << why;
    std::wstring path = m_root + L"\\full\\old.txt";
    BindAndEdit(path, 64 * 1024);
    std::vector<std::wstring> names = Names(L"full");
    ExpectSaveFails(path);
    EXPECT_EQ(Names(L"full"), names);
    EXPECT_NE(std::find(names.begin(), names.end(), L"old.txt"), names.end());
}

TEST_F(SaveFaults, FullDiskHeldFileIsNotTouched)
{
    std::string why = WhyNotReady(L"full");
    if (!why.empty())
        GTEST_SKIP() << why;
    ExpectInPlaceSaveFails(L"full", L"old.txt", true);
}

TEST_F(SaveFaults, FullDiskFolderThatTakesNoNewFileKeepsTheFile)
{
    std::string why = WhyNotReady(L"full", L"full.nonew");
    if (!why.empty())
        GTEST_SKIP() << why;
    ExpectInPlaceSaveFails(L"full\\nonew", L"old.txt", false);
}

TEST_F(SaveFaults, FullDiskFolderTooLongForTheTemporaryNameKeepsTheFile)
{
    std::string why = WhyNotReady(L"full", L"full.long");
    if (!why.empty())
        GTEST_SKIP() << why;
    std::wstring folder = LongFolder();
    ASSERT_FALSE(folder.empty());
    // The file's path fits, a temporary name beside it ("~vk" and 8 digits
    // and ".tmp") would not.
    size_t cchFolder = m_root.size() + 1 + folder.size() + 1;
    ASSERT_LT(cchFolder + lstrlenW(L"o.txt"), (size_t)MAX_PATH);
    ASSERT_GE(cchFolder + lstrlenW(L"~vk00000000.tmp"), (size_t)MAX_PATH);
    ExpectInPlaceSaveFails(folder, L"o.txt", false);
}

// With room for it, a save in place on the nearly full disk goes through and
// leaves exactly the new text.
TEST_F(SaveFaults, FullDiskHeldFileTakesATextThatFits)
{
    std::string why = WhyNotReady(L"full");
    if (!why.empty())
        GTEST_SKIP() << why;
    std::wstring path = m_root + L"\\full\\old.txt";
    Put(path, B(kOldText));
    BindAndEdit(path, 8 * 1024);
    std::wstring text = EditText();
    HANDLE hHold = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hHold, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(ShowsNoDialog([] { Command(IDM_FILE_SAVE); }));
    CloseHandle(hHold);
    EXPECT_FALSE(Modified());
    Bytes now = Get(path);
    EXPECT_TRUE(now == Bytes(text.begin(), text.end())) << "the file holds " << Sketch(now);
    // The other tests start from the old text.
    Put(path, B(kOldText));
    EXPECT_EQ(Get(path), B(kOldText));
}

TEST_F(SaveFaults, FolderThatTakesNoNewFileIsWrittenInPlace)
{
    std::string why = WhyNotReady(L"nonew");
    if (!why.empty())
        GTEST_SKIP() << why;
    std::wstring path = m_root + L"\\nonew\\old.txt";
    // The save writes this file in place: each run starts from the old text.
    Put(path, B(kOldText));
    ASSERT_EQ(Get(path), B(kOldText));
    BindAndEdit(path, 3);
    EXPECT_TRUE(ShowsNoDialog([] { Command(IDM_FILE_SAVE); }));
    EXPECT_FALSE(Modified());
    EXPECT_EQ(Get(path), B("xxxold text, line 1\r\nold text, line 2\r\n"));
    EXPECT_EQ(Names(L"nonew"), std::vector<std::wstring>{L"old.txt"});
}

} // namespace
