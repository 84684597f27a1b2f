// Saves that meet real faults of the file system: a folder mounted read-only,
// a full disk, and a folder that takes no new file. The folders come from
// docs_mounts.sh, which ctest runs first as root; where mounting is not
// allowed the tests skip and say why.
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

class SaveFaults : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t szRoot[MAX_PATH];
        GetFullPathNameW(L"..\\docs_faults", MAX_PATH, szRoot, nullptr);
        m_root = szRoot;
        ASSERT_TRUE(StartEditor());
    }

    // Why the folder cannot be used, or empty when it is ready.
    std::string WhyNotReady(const wchar_t *lpszFolder)
    {
        Bytes reason = Get(m_root + L"\\" + lpszFolder + L".skip");
        if (!reason.empty())
            return std::string(reason.begin(), reason.end());
        if (!Exists(m_root + L"\\" + lpszFolder + L"\\old.txt"))
            return "the fault folders were not set up (docs_mounts.sh runs as a ctest fixture)";
        return "";
    }

    void TearDown() override { StopEditor(); }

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
        EXPECT_EQ(Get(path), B(kOldText));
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
    ExpectSaveFails(path);
    EXPECT_EQ(Names(L"full"), (std::vector<std::wstring>{L"filler", L"old.txt"}));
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
