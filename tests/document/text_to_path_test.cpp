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

namespace {

// A save sets the archive bit, as any write does, so that a backup that
// cleared it takes the new text; hidden and system bits stay as they were.
TEST_F(TextToPath, SavedFileCarriesTheArchiveBit)
{
    struct {
        const wchar_t *lpszName;
        DWORD dwBefore;
        bool fHeld; // another program holds it without delete sharing
    } cases[] = {
        {L"plain.txt", FILE_ATTRIBUTE_NORMAL, false},
        {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN, false},
        {L"system.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN, false},
        {L"in place.txt", FILE_ATTRIBUTE_NORMAL, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.lpszName)));
        std::wstring path = Path(c.lpszName);
        Put(path, B("backed up"));
        // Wine reports the bit on every file; on Windows this clears it.
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.dwBefore));
        HANDLE hHold = INVALID_HANDLE_VALUE;
        if (c.fHeld)
            hHold = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
        EXPECT_TRUE(WriteTextToPath(path.c_str(), ENCODING_ANSI, L"changed", 7));
        if (hHold != INVALID_HANDLE_VALUE)
            CloseHandle(hHold);
        EXPECT_EQ(Get(path), B("changed"));
        DWORD dwAfter = GetFileAttributesW(path.c_str());
        EXPECT_TRUE(dwAfter & FILE_ATTRIBUTE_ARCHIVE) << std::hex << dwAfter;
        const DWORD dwKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
        EXPECT_EQ(dwAfter & dwKept, c.dwBefore & dwKept);
    }
}

// The attributes a saved file is given, from those it had before the save
// and those it has right after the write: the archive bit always, hidden,
// system and not-indexed as before, read-only never added.
TEST(SavedAttributes, ArchiveBitIsSetAndTheOthersKept)
{
    const DWORD A = FILE_ATTRIBUTE_ARCHIVE, H = FILE_ATTRIBUTE_HIDDEN, S = FILE_ATTRIBUTE_SYSTEM,
                I = FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, N = FILE_ATTRIBUTE_NORMAL;
    struct {
        DWORD dwBefore, dwNow, dwSaved;
    } cases[] = {
        {N, N, A},                        // a backup cleared the bit: set again
        {H, N, H | A},                    // hidden, not carried over by the replacement
        {H | S, H | S | A, H | S | A},
        {A, A, A},
        {I, A, I | A},
        {N, H | A, A},                    // bits the file did not have before go
        {INVALID_FILE_ATTRIBUTES, N, A},  // a file the save created
        {INVALID_FILE_ATTRIBUTES, A | FILE_ATTRIBUTE_TEMPORARY, A | FILE_ATTRIBUTE_TEMPORARY},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.dwBefore << " " << c.dwNow);
        EXPECT_EQ(AttributesAfterSave(c.dwBefore, c.dwNow), c.dwSaved);
    }
}

// When the replacement stopped half-way the new text may be only in the
// temporary file: it is moved onto the target, and kept when even that
// fails. Other failures leave the target as it was and the temporary file
// goes. Real files stand for what each error code leaves behind.
TEST_F(TextToPath, FailedReplacementNeverLosesTheOnlyCompleteCopy)
{
    enum Target { GONE, OLD_TEXT, BLOCKED };
    struct {
        const char *lpszName;
        DWORD dwError;
        Target target; // what the failed replacement left at the target's name
        ReplaceRecovery expected;
        const char *lpszTargetAfter; // null: not a file any more / still blocked
        bool fTempKept;
    } cases[] = {
        {"UnableToMoveTargetGone", ERROR_UNABLE_TO_MOVE_REPLACEMENT, GONE, RECOVERY_MOVED, "new text", false},
        {"UnableToMove2TargetGone", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, GONE, RECOVERY_MOVED, "new text", false},
        {"UnableToMoveTargetStillThere", ERROR_UNABLE_TO_MOVE_REPLACEMENT, OLD_TEXT, RECOVERY_MOVED, "new text",
         false},
        {"UnableToMoveAndMoveFails", ERROR_UNABLE_TO_MOVE_REPLACEMENT, BLOCKED, RECOVERY_TEMP_KEPT, nullptr, true},
        {"UnableToMove2AndMoveFails", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, BLOCKED, RECOVERY_TEMP_KEPT, nullptr, true},
        {"UnableToRemoveReplaced", ERROR_UNABLE_TO_REMOVE_REPLACED, OLD_TEXT, RECOVERY_TARGET_KEPT, "old text", false},
        {"SharingViolation", ERROR_SHARING_VIOLATION, OLD_TEXT, RECOVERY_TARGET_KEPT, "old text", false},
        {"AccessDenied", ERROR_ACCESS_DENIED, OLD_TEXT, RECOVERY_TARGET_KEPT, "old text", false},
    };
    int nCase = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        std::wstring target = Path((L"doc" + std::to_wstring(++nCase) + L".txt").c_str());
        std::wstring temp = Path((L"~vk" + std::to_wstring(nCase) + L".tmp").c_str());
        Put(temp, B("new text"));
        if (c.target == OLD_TEXT)
            Put(target, B("old text"));
        if (c.target == BLOCKED) {
            // A folder that holds a file takes the target's name: no move
            // can replace it.
            ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
            Put(target + L"\\inside.txt", B("x"));
        }
        EXPECT_EQ(RecoverFailedReplace(temp.c_str(), target.c_str(), c.dwError), c.expected);
        if (c.lpszTargetAfter) {
            EXPECT_EQ(Get(target), B(c.lpszTargetAfter));
        }
        EXPECT_EQ(Exists(temp), c.fTempKept);
        if (c.fTempKept) {
            EXPECT_EQ(Get(temp), B("new text"));
        }
        if (c.target == BLOCKED) {
            DeleteFileW((target + L"\\inside.txt").c_str());
            RemoveDirectoryW(target.c_str());
            DeleteFileW(temp.c_str());
        }
    }
}

} // namespace
