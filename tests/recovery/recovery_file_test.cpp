// The recovery file's writer and reader: what goes in comes out, and a file
// that is torn, damaged, of another version or not one at all is refused
// whole (no text handed out), whatever byte it ends or differs at.
#include "recovery/recovery.h"

#include <gtest/gtest.h>

#include <string>

#include "test_files.h"

namespace {

// Builds the header that the tests write and later compare with. A null path stands for an
// untitled text: bHasFile, szPath and the stamp fields then keep the zeros from the initializer.
// nLength has to be the number of characters in the text, because WriteRecoveryFile is handed the
// text without a separate count.
RecoveryHeader MakeHeader(DWORD nEncoding, DWORD nLineBreak, DWORD nSelStart, DWORD nSelEnd, const wchar_t *lpszPath,
                          DWORD nLength)
{
    RecoveryHeader header = {};
    header.nEncoding = nEncoding;
    header.nLineBreak = nLineBreak;
    header.nSelStart = nSelStart;
    header.nSelEnd = nSelEnd;
    if (lpszPath) {
        header.bHasFile = TRUE;
        // lstrcpynW copies at most MAX_PATH - 1 characters and adds the terminator, so szPath
        // stays a proper string even for a longer path.
        lstrcpynW(header.szPath, lpszPath, MAX_PATH);
        header.bHasStamp = TRUE;
        // The size needs 33 bits, so a writer or reader that carried only the low 32 would hand
        // back 0x23456789 and fail the round trip.
        header.nFileSize = 0x123456789ull;
        header.ftFileWrite = {0x89ABCDEF, 0x01D9F00D};
    }
    header.ftKept = {0x11223344, 0x01DA0000};
    header.nLength = nLength;
    return header;
}

// Creates or empties the file and writes it in one go, with no cancel flag. The handle shares
// nothing, so it has to be closed before the tests open the file for reading. False means that
// either the open or the write failed.
bool WriteTo(const std::wstring &path, const RecoveryHeader &header, const std::wstring &text)
{
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    BOOL fOk = WriteRecoveryFile(hFile, &header, text.c_str(), nullptr);
    CloseHandle(hFile);
    return fOk != FALSE;
}

// Reads with text; checks that a refusal hands out no text.
RecoveryFileResult ReadBack(const std::wstring &path, RecoveryHeader *pHeader, std::wstring *pText)
{
    // The pointer starts as a non-null dummy. A reader that refused the file but forgot to clear
    // the pointer would leave the 1 in place and fail the null check below.
    WCHAR *pRead = reinterpret_cast<WCHAR *>(1);
    RecoveryFileResult result = ReadRecoveryFile(path.c_str(), pHeader, &pRead);
    if (result != RECOVERY_FILE_OK) {
        EXPECT_EQ(pRead, nullptr);
        return result;
    }
    EXPECT_NE(pRead, nullptr);
    if (pRead) {
        // The text is taken by its count and not up to the first null. On success the buffer
        // belongs to the caller and goes back to the process heap here.
        pText->assign(pRead, pHeader->nLength);
        // The buffer holds one character more than nLength, a terminator that is not part of the
        // count.
        EXPECT_EQ(pRead[pHeader->nLength], L'\0');
        HeapFree(GetProcessHeap(), 0, pRead);
    }
    return result;
}

// One row of the round trip: the text and the header fields that the reader has to give back
// unchanged.
struct RoundTripCase {
    const wchar_t *lpszText;
    DWORD nEncoding;
    DWORD nLineBreak;
    DWORD nSelStart, nSelEnd;
    const wchar_t *lpszPath; // null: untitled
};

// The rows cover an empty text, a surrogate pair, paths with blanks or letters beyond ASCII, and
// untitled texts. In the fourth row the selection runs from 12, the end of the text, back to 0:
// start and end are plain numbers to the file and are not put in order.
const RoundTripCase kRoundTrips[] = {
    {L"", 0, BREAK_NONE, 0, 0, nullptr},
    {L"hello\r\nworld", 0, BREAK_WINDOWS, 5, 5, L"C:\\notes\\a.txt"},
    {L"\x0416\x0443\x043A \xD83D\xDE00 \xFFFD", 1, BREAK_UNIX, 0, 3, L"Z:\\tmp\\\x0416.txt"},
    {L".LOG\r\n12:00 1 January 2026\r\n", 2, BREAK_MAC, 6, 28, nullptr},
    {L"line\r\nline\r\n", 3, BREAK_WINDOWS, 12, 0, L"\\\\server\\share\\long name with blanks.txt"},
    // An encoding value the codec may add later passes through as a number.
    {L"x", 4, BREAK_UNIX, 1, 1, L"C:\\x.txt"},
};

TEST(RecoveryFile, RoundTripKeepsTextAndEveryField)
{
    docs::Folder folder;
    for (const RoundTripCase &c : kRoundTrips) {
        SCOPED_TRACE(testing::Message() << "encoding " << c.nEncoding << " text length " << lstrlenW(c.lpszText));
        std::wstring text = c.lpszText;
        RecoveryHeader written =
            MakeHeader(c.nEncoding, c.nLineBreak, c.nSelStart, c.nSelEnd, c.lpszPath, (DWORD)text.size());
        std::wstring path = folder.Path(L"copy.vkr");
        ASSERT_TRUE(WriteTo(path, written, text));
        RecoveryHeader read;
        std::wstring readText;
        ASSERT_EQ(ReadBack(path, &read, &readText), RECOVERY_FILE_OK);
        EXPECT_EQ(readText, text);
        EXPECT_EQ(read.nEncoding, c.nEncoding);
        EXPECT_EQ(read.nLineBreak, c.nLineBreak);
        EXPECT_EQ(read.nSelStart, c.nSelStart);
        EXPECT_EQ(read.nSelEnd, c.nSelEnd);
        EXPECT_EQ(read.bHasFile != FALSE, c.lpszPath != nullptr);
        EXPECT_EQ(std::wstring(read.szPath), c.lpszPath ? c.lpszPath : L"");
        EXPECT_EQ(read.bHasStamp, written.bHasStamp);
        EXPECT_EQ(read.nFileSize, written.nFileSize);
        EXPECT_EQ(CompareFileTime(&read.ftFileWrite, &written.ftFileWrite), 0);
        EXPECT_EQ(CompareFileTime(&read.ftKept, &written.ftKept), 0);
        // Checking without the text gives the same verdict and header.
        RecoveryHeader checked;
        // With a null text pointer the reader hands out no buffer, so there is nothing to free.
        EXPECT_EQ(ReadRecoveryFile(path.c_str(), &checked, nullptr), RECOVERY_FILE_OK);
        EXPECT_EQ(checked.nLength, (DWORD)text.size());
    }
}

TEST(RecoveryFile, LargeTextSpanningChunksRoundTrips)
{
    docs::Folder folder;
    // 1,500,000 characters are 3,000,000 bytes of UTF-16.
    std::wstring text(1500000, L'a');
    // A mark every 977 characters makes stretches of the text differ, so a lost or swapped piece
    // shows up. Index 0 gets 0x400, and index 977 gets 0x400 + 177 = 0x4B1.
    for (size_t i = 0; i < text.size(); i += 977)
        text[i] = (wchar_t)(0x400 + i % 200);
    RecoveryHeader written = MakeHeader(3, BREAK_WINDOWS, 10, 20, L"C:\\big.txt", (DWORD)text.size());
    std::wstring path = folder.Path(L"big.vkr");
    ASSERT_TRUE(WriteTo(path, written, text));
    RecoveryHeader read;
    std::wstring readText;
    ASSERT_EQ(ReadBack(path, &read, &readText), RECOVERY_FILE_OK);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, megabytes of them, on
    // a failure.
    EXPECT_TRUE(readText == text);
}

// A small fixture: every way of cutting or damaging it is refused.
class DamagedRecoveryFile : public ::testing::Test {
protected:
    // Writes one good file and keeps its bytes. The tests below change a copy of these bytes and
    // put it at m_bad, so each step starts again from an undamaged image.
    void SetUp() override
    {
        std::wstring text = L"Unsaved\r\n\x0416";
        RecoveryHeader header = MakeHeader(1, BREAK_WINDOWS, 2, 4, L"C:\\a.txt", (DWORD)text.size());
        ASSERT_TRUE(WriteTo(m_good, header, text));
        m_bytes = docs::Get(m_good);
        // The tests below overwrite bytes 8 to 11 and 60 to 63 by fixed offsets, which have to lie
        // inside the file.
        ASSERT_GT(m_bytes.size(), 76u);
    }

    // Has to stay above the two paths: members are initialized in the order of their declaration,
    // and both paths are made from this folder.
    docs::Folder m_folder;
    std::wstring m_good = m_folder.Path(L"good.vkr");
    std::wstring m_bad = m_folder.Path(L"bad.vkr");
    docs::Bytes m_bytes;
};

TEST_F(DamagedRecoveryFile, CutAtEveryByteIsRefused)
{
    // Runs from the empty file up to one byte short of the whole, so the undamaged length is not
    // among the cuts.
    for (size_t n = 0; n < m_bytes.size(); ++n) {
        docs::Put(m_bad, docs::Bytes(m_bytes.begin(), m_bytes.begin() + n));
        RecoveryHeader header;
        std::wstring text;
        EXPECT_EQ(ReadBack(m_bad, &header, &text), RECOVERY_FILE_BAD) << "cut to " << n << " bytes";
    }
}

TEST_F(DamagedRecoveryFile, FlippedByteAnywhereIsRefused)
{
    // Header (magic, fields, lengths), path, text and trailer alike.
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        docs::Bytes damaged = m_bytes;
        // XOR with a non-zero value changes the byte whatever it held, so no round of the loop
        // tests an undamaged file by chance.
        damaged[i] ^= 0x20;
        docs::Put(m_bad, damaged);
        RecoveryHeader header;
        std::wstring text;
        RecoveryFileResult result = ReadBack(m_bad, &header, &text);
        EXPECT_NE(result, RECOVERY_FILE_OK) << "byte " << i << " flipped";
        // Only the version field can make it "another version".
        if (i < 8 || i > 11) {
            EXPECT_EQ(result, RECOVERY_FILE_BAD) << "byte " << i << " flipped";
        }
    }
}

TEST_F(DamagedRecoveryFile, ExtraBytesAfterTheTrailerAreRefused)
{
    // The good bytes are all still there and in order, so the refusal has to come from the file
    // being longer than its parts.
    docs::Bytes longer = m_bytes;
    longer.push_back(0);
    longer.push_back(0);
    docs::Put(m_bad, longer);
    RecoveryHeader header;
    std::wstring text;
    EXPECT_EQ(ReadBack(m_bad, &header, &text), RECOVERY_FILE_BAD);
}

TEST_F(DamagedRecoveryFile, OtherVersionIsTold)
{
    // The number goes in low byte first, so 2 becomes 02 00 00 00. The rest of the file, trailer
    // included, stays as written for the old number, so the reader has to answer for the version
    // before a checksum mismatch can turn the result into RECOVERY_FILE_BAD.
    for (DWORD nVersion : {0u, 2u, 0xFFFFFFFFu}) {
        docs::Bytes other = m_bytes;
        for (int k = 0; k < 4; ++k)
            other[8 + k] = (unsigned char)(nVersion >> (8 * k));
        docs::Put(m_bad, other);
        RecoveryHeader header;
        std::wstring text;
        EXPECT_EQ(ReadBack(m_bad, &header, &text), RECOVERY_FILE_VERSION) << "version " << nVersion;
    }
}

// A copy whose checksum holds but whose encoding this editor does not know
// (a later version's, or made by hand) is refused, not restored with it.
TEST_F(DamagedRecoveryFile, UnknownEncodingIsRefused)
{
    // 5 is the first value past the 4 that the round trip still accepts. WriteTo has to succeed
    // here: the writer stores the number without judging it, and the refusal is the reader's.
    for (DWORD nEncoding : {5u, 15u, 0xFFFFFFFFu}) {
        std::wstring text = L"Unsaved";
        RecoveryHeader header = MakeHeader(nEncoding, BREAK_WINDOWS, 0, 0, L"C:\\a.txt", (DWORD)text.size());
        ASSERT_TRUE(WriteTo(m_bad, header, text));
        RecoveryHeader read;
        std::wstring readText;
        EXPECT_EQ(ReadBack(m_bad, &read, &readText), RECOVERY_FILE_BAD) << "encoding " << nEncoding;
    }
}

TEST_F(DamagedRecoveryFile, HugeLengthInHeaderIsRefusedWithoutReading)
{
    // A text length near the limit in a file of a few bytes: the sizes do
    // not add up, so nothing is allocated for it.
    docs::Bytes huge = m_bytes;
    // Puts F0 FF FF 3F at offset 60. At two bytes a character that length would need 0x7FFFFFE0
    // bytes, just under 2 GB.
    for (int k = 0; k < 4; ++k)
        huge[60 + k] = (unsigned char)(0x3FFFFFF0u >> (8 * k));
    docs::Put(m_bad, huge);
    RecoveryHeader header;
    std::wstring text;
    EXPECT_EQ(ReadBack(m_bad, &header, &text), RECOVERY_FILE_BAD);
}

// Tells the verdicts apart: a file that opens but is no recovery file is bad, a missing one or a
// folder cannot be opened, and one that another handle holds is locked. Callers need the
// difference, since a locked file may be whole.
TEST(RecoveryFile, EmptyForeignMissingFolderOrLockedFilesAreRefused)
{
    docs::Folder folder;
    RecoveryHeader header;
    std::wstring text;
    docs::Put(folder.Path(L"empty.vkr"), docs::Bytes());
    EXPECT_EQ(ReadBack(folder.Path(L"empty.vkr"), &header, &text), RECOVERY_FILE_BAD);
    docs::Bytes foreign(200, 'x');
    docs::Put(folder.Path(L"foreign.vkr"), foreign);
    EXPECT_EQ(ReadBack(folder.Path(L"foreign.vkr"), &header, &text), RECOVERY_FILE_BAD);
    EXPECT_EQ(ReadBack(folder.Path(L"missing.vkr"), &header, &text), RECOVERY_FILE_CANNOT_OPEN);
    ASSERT_TRUE(CreateDirectoryW(folder.Path(L"dir.vkr").c_str(), nullptr));
    EXPECT_EQ(ReadBack(folder.Path(L"dir.vkr"), &header, &text), RECOVERY_FILE_CANNOT_OPEN);

    std::wstring locked = folder.Path(L"locked.vkr");
    RecoveryHeader written = MakeHeader(0, BREAK_WINDOWS, 0, 0, nullptr, 2);
    ASSERT_TRUE(WriteTo(locked, written, L"ab"));
    // A share mode of 0 makes other opens fail with a sharing violation for as long as this handle
    // lives.
    HANDLE hHolder = CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHolder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadBack(locked, &header, &text), RECOVERY_FILE_LOCKED);
    CloseHandle(hHolder);
    // The same file reads well once the holder lets go, so the earlier verdict was about the
    // handle and not about the content.
    EXPECT_EQ(ReadBack(locked, &header, &text), RECOVERY_FILE_OK);
    EXPECT_EQ(text, L"ab");
}

TEST(RecoveryFile, WriterStopsWhenCancelledAndOnAFullDisk)
{
    docs::Folder folder;
    std::wstring text(3000000, L'z');
    RecoveryHeader header = MakeHeader(0, BREAK_WINDOWS, 0, 0, nullptr, (DWORD)text.size());
    HANDLE hFile = CreateFileW(folder.Path(L"c.vkr").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    // The flag is raised before the call, so the outcome does not depend on timing between
    // threads: the writer has to notice it at some point before it reports success.
    volatile LONG fCancel = 1;
    EXPECT_FALSE(WriteRecoveryFile(hFile, &header, text.c_str(), &fCancel));
    CloseHandle(hFile);
    RecoveryHeader read;
    std::wstring readText;
    // CREATE_ALWAYS has already made the file, so a cancelled write leaves something on disk.
    // Whatever part was written has to read as bad, not as a shorter text.
    EXPECT_EQ(ReadBack(folder.Path(L"c.vkr"), &read, &readText), RECOVERY_FILE_BAD);

    // A handle that cannot write stands for the disk that is full.
    HANDLE hReadOnly = CreateFileW(folder.Path(L"c.vkr").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hReadOnly, INVALID_HANDLE_VALUE);
    // The handle has only GENERIC_READ, so WriteFile fails on it. No cancel flag is passed, which
    // leaves the failed write as the reason for the FALSE.
    EXPECT_FALSE(WriteRecoveryFile(hReadOnly, &header, text.c_str(), nullptr));
    CloseHandle(hReadOnly);
}

} // namespace
