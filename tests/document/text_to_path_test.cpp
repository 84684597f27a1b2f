// Writing a text to a path on real files: the bytes that end up there, the
// file that must survive a refused write, and the folder left clean.
#include "document/document.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace docs;

namespace {

// A folder of its own for each test, removed with its files at the end.
class TextToPath : public testing::Test {
protected:
    std::wstring Path(const wchar_t *lpszName) const { return m_folder.Path(lpszName); }
    std::vector<std::wstring> Listing() const { return m_folder.Listing(); }

    Folder m_folder;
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
    Put(path, B("a much longer old content\r\n"));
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
    Put(path, B("old text"));
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteTextToPath(path.c_str(), c.first, L"", 0));
        EXPECT_EQ(Get(path), c.second) << "encoding " << c.first;
    }
}

// Each refusal leaves the old bytes and no stray file in the folder.
TEST_F(TextToPath, RefusedWritesKeepTheOldFile)
{
    std::wstring readOnly = Path(L"readonly.txt");
    Put(readOnly, B("read-only"));
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteTextToPath(readOnly.c_str(), ENCODING_ANSI, L"new", 3));
    EXPECT_EQ(Get(readOnly), B("read-only"));

    std::wstring locked = Path(L"locked.txt");
    Put(locked, B("locked"));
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
    Put(path, B("old shared content"));
    HANDLE hHold = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
    ASSERT_NE(hHold, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteTextToPath(path.c_str(), ENCODING_ANSI, L"new", 3));
    CloseHandle(hHold);
    EXPECT_EQ(Get(path), B("new"));
    EXPECT_EQ(Listing(), std::vector<std::wstring>{L"shared.txt"});
}

} // namespace
