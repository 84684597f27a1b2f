// Writing a text to a path on real files: the bytes that end up there, the
// file that must survive a refused write, and the folder left clean.
#include "document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A folder of its own for each test process, emptied at the end.
class TextToPath : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        m_folder = std::wstring(szTemp) + L"vk_path_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
    }
    void TearDown() override
    {
        for (const std::wstring &name : Listing()) {
            std::wstring path = m_folder + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
        RemoveDirectoryW(m_folder.c_str());
    }

    std::wstring Path(const wchar_t *lpszName) const { return m_folder + L"\\" + lpszName; }

    std::vector<std::wstring> Listing() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE hFind = FindFirstFileW((m_folder + L"\\*").c_str(), &data);
        if (hFind == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
                names.push_back(data.cFileName);
        } while (FindNextFileW(hFind, &data));
        FindClose(hFind);
        return names;
    }

    static void Put(const std::wstring &path, const char *lpszBytes)
    {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n = 0;
        WriteFile(h, lpszBytes, (DWORD)strlen(lpszBytes), &n, nullptr);
        CloseHandle(h);
    }

    static Bytes Get(const std::wstring &path)
    {
        Bytes bytes;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return bytes;
        bytes.resize(GetFileSize(h, nullptr));
        DWORD n = 0;
        if (!bytes.empty())
            ReadFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
        CloseHandle(h);
        return bytes;
    }

    static Bytes B(const char *lpsz) { return Bytes(lpsz, lpsz + strlen(lpsz)); }

    std::wstring m_folder;
};

TEST_F(TextToPath, NewFileHoldsExactlyTheTextAndNothingElseIsLeft)
{
    std::wstring path = Path(L"new.txt");
    ASSERT_TRUE(WriteTextToPath(path.c_str(), ENCODING_UTF8, L"a\r\nb", 4));
    EXPECT_EQ(Get(path), (Bytes{0xEF, 0xBB, 0xBF, 'a', '\r', '\n', 'b'}));
    EXPECT_EQ(Listing(), std::vector<std::wstring>{L"new.txt"});
}

TEST_F(TextToPath, ShortTextReplacesLongerFileAndKeepsItsAttributes)
{
    std::wstring path = Path(L"old.txt");
    Put(path, "a much longer old content\r\n");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteTextToPath(path.c_str(), ENCODING_ANSI, L"xy", 2));
    EXPECT_EQ(Get(path), B("xy"));
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Listing(), std::vector<std::wstring>{L"old.txt"});
}

TEST_F(TextToPath, EmptyTextInEachEncodingIsJustTheMark)
{
    const std::pair<TextEncoding, Bytes> cases[] = {
        {ENCODING_ANSI, {}},
        {ENCODING_UNICODE, {0xFF, 0xFE}},
        {ENCODING_UNICODE_BE, {0xFE, 0xFF}},
        {ENCODING_UTF8, {0xEF, 0xBB, 0xBF}},
    };
    std::wstring path = Path(L"empty.txt");
    Put(path, "old text");
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteTextToPath(path.c_str(), c.first, L"", 0));
        EXPECT_EQ(Get(path), c.second) << "encoding " << c.first;
    }
}

// Each refusal leaves the old bytes and no stray file in the folder.
TEST_F(TextToPath, RefusedWritesKeepTheOldFile)
{
    std::wstring readOnly = Path(L"readonly.txt");
    Put(readOnly, "read-only");
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteTextToPath(readOnly.c_str(), ENCODING_ANSI, L"new", 3));
    EXPECT_EQ(Get(readOnly), B("read-only"));

    std::wstring locked = Path(L"locked.txt");
    Put(locked, "locked");
    HANDLE hLock = CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hLock, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteTextToPath(locked.c_str(), ENCODING_ANSI, L"new", 3));
    CloseHandle(hLock);
    EXPECT_EQ(Get(locked), B("locked"));

    std::wstring missingFolder = Path(L"no such folder\\x.txt");
    EXPECT_FALSE(WriteTextToPath(missingFolder.c_str(), ENCODING_ANSI, L"new", 3));

    std::vector<std::wstring> names = Listing();
    EXPECT_EQ(names.size(), 2u);
}

// A program that shares writing but not deleting keeps the file from being
// replaced: the text is written over it instead, as a save always did.
TEST_F(TextToPath, FileHeldWithoutDeleteSharingIsWrittenInPlace)
{
    std::wstring path = Path(L"shared.txt");
    Put(path, "old shared content");
    HANDLE hHold = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
    ASSERT_NE(hHold, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteTextToPath(path.c_str(), ENCODING_ANSI, L"new", 3));
    CloseHandle(hHold);
    EXPECT_EQ(Get(path), B("new"));
    EXPECT_EQ(Listing(), std::vector<std::wstring>{L"shared.txt"});
}

} // namespace
