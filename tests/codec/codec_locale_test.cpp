// The codec's ANSI form under ANSI code pages other than 1252. ctest runs
// this program once per locale: Wine takes the process's code page from
// LC_ALL, and VORKAM_EXPECT_ACP names the code page that run is for (1251 is
// single-byte Cyrillic, 932 double-byte Japanese, 65001 UTF-8 with up to
// four bytes a character).
#include "codec_support.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

using namespace codectest;

UINT ExpectedCodePage()
{
    char sz[16] = "";
    GetEnvironmentVariableA("VORKAM_EXPECT_ACP", sz, sizeof(sz));
    return (UINT)strtoul(sz, nullptr, 10);
}

// Every case first makes sure the process really runs under the code page
// its rows are for: a run that fell back to 1252 would test nothing.
class AnsiCodePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nCodePage = ExpectedCodePage();
        ASSERT_NE(m_nCodePage, 0u) << "VORKAM_EXPECT_ACP is not set";
        ASSERT_EQ(GetACP(), m_nCodePage) << "LC_ALL did not give the expected ANSI code page";
    }
    UINT m_nCodePage = 0;
};

ReadResult ReadThroughFile(const Bytes &bytes, bool *pfExact)
{
    ScratchFile file(L"vk_codec_locale.txt");
    return file.Read(bytes, pfExact);
}

Bytes WriteAnsi(const std::wstring &text, BOOL *pfOk)
{
    std::wstring path = TempPath(L"vk_codec_locale_write.txt");
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    *pfOk = WriteText(ENCODING_ANSI, text.c_str(), (DWORD)text.size(), h);
    CloseHandle(h);
    Bytes bytes = ReadBytes(path);
    DeleteFileW(path.c_str());
    return bytes;
}

struct AnsiRow {
    UINT nCodePage;
    const char *name;
    Bytes bytes;
    std::wstring text;
    LineBreakStyle style;
    bool fWritesBack; // written back as read (encoding and style), the text gives exactly these bytes
    TextEncoding encoding = ENCODING_ANSI; // as read without a mark
};

const AnsiRow kRows[] = {
    {1251, "Cyrillic", {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}, L"\x041F\x0440\x0438\x0432\x0435\x0442", BREAK_WINDOWS, true},
    {1251, "euro sign and CR LF", {0x88, ' ', 0xC4, 0xE0, '\r', '\n'}, L"\x20AC \x0414\x0430\r\n", BREAK_WINDOWS, true},
    {1251, "lone LF", {0xC4, 0xE0, '\n', 0xED, 0xE5, 0xF2}, L"\x0414\x0430\r\n\x043D\x0435\x0442", BREAK_UNIX, true},
    {1251, "UTF-8 without a mark", {0xD0, 0x9F, 0xD1, 0x80, '\n'}, L"\x041F\x0440\r\n", BREAK_UNIX, true, ENCODING_UTF8_NO_BOM},
    {932, "double-byte text", {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}, L"\x65E5\x672C\x8A9E", BREAK_WINDOWS, true},
    {932, "single-byte katakana", {0xB1, 'a', '\r', '\n'}, L"\xFF71" L"a\r\n", BREAK_WINDOWS, true},
    {932, "UTF-8 without a mark", {0xE6, 0x97, 0xA5, 0xE6, 0x9C, 0xAC}, L"\x65E5\x672C", BREAK_WINDOWS, true, ENCODING_UTF8_NO_BOM},
    {932, "double-byte text, lone breaks", {0x93, 0xFA, '\n', 0x96, 0x7B, '\r', 0x8C, 0xEA}, L"\x65E5\r\n\x672C\r\n\x8A9E", BREAK_UNIX, false},
    // Under 65001 valid UTF-8 is UTF-8 without a mark; written as ANSI it is
    // the same bytes.
    {65001, "CJK", {0xE6, 0x97, 0xA5, 0xE6, 0x9C, 0xAC, 0xE8, 0xAA, 0x9E}, L"\x65E5\x672C\x8A9E", BREAK_WINDOWS, true, ENCODING_UTF8_NO_BOM},
    {65001, "CJK and CR LF", {0xE6, 0x97, 0xA5, '\r', '\n', 0xE2, 0x82, 0xAC}, L"\x65E5\r\n\x20AC", BREAK_WINDOWS, true, ENCODING_UTF8_NO_BOM},
    {65001, "outside the BMP", {0xF0, 0x9F, 0x98, 0x80}, L"\xD83D\xDE00", BREAK_WINDOWS, true, ENCODING_UTF8_NO_BOM},
    {65001, "Cyrillic, lone LF", {0xD0, 0x94, 0xD0, 0xB0, '\n'}, L"\x0414\x0430\r\n", BREAK_UNIX, true, ENCODING_UTF8_NO_BOM},
    {65001, "invalid byte", {'a', 0xFF, 'b'}, L"a\xFFFD" L"b", BREAK_WINDOWS, false},
};

TEST_F(AnsiCodePage, FilesReadAndWriteInThisCodePage)
{
    int nRows = 0;
    for (const AnsiRow &row : kRows) {
        if (row.nCodePage != m_nCodePage)
            continue;
        ++nRows;
        SCOPED_TRACE(row.name);
        bool fExact = false;
        ReadResult read = ReadThroughFile(row.bytes, &fExact);
        ASSERT_TRUE(read.fOk);
        EXPECT_TRUE(fExact);
        EXPECT_EQ(read.text, row.text);
        EXPECT_EQ(read.nEncoding, row.encoding);
        EXPECT_EQ(read.nLineBreak, row.style);
        if (row.fWritesBack) {
            BOOL fOk = FALSE;
            EXPECT_EQ(WrittenInStyle(read.nEncoding, read.nLineBreak, read.text, 0, &fOk), row.bytes);
            EXPECT_TRUE(fOk);
            // ANSI as such, breaks as held, gives them too where the code
            // page is the file's.
            if (row.style == BREAK_WINDOWS && (row.encoding == ENCODING_ANSI || m_nCodePage == CP_UTF8)) {
                EXPECT_EQ(WriteAnsi(row.text, &fOk), row.bytes);
                EXPECT_TRUE(fOk);
            }
        }
    }
    EXPECT_GT(nRows, 0) << "no rows for code page " << m_nCodePage;
}

// A long text of the code page's widest characters written as ANSI and read
// back: every byte of the largest conversion must find room.
TEST_F(AnsiCodePage, LongTextOfWideCharactersRoundTrips)
{
    std::wstring text;
    for (int i = 0; i < 20000; ++i) {
        if (m_nCodePage == 1251)
            text += (wchar_t)(0x0410 + i % 64);
        else if (m_nCodePage == 932)
            text += (i % 2) ? L"\x65E5" : L"\x672C";
        else
            text += (i % 3) ? L"\x8A9E" : L"\xD83D\xDE00";
        if (i % 70 == 69)
            text += L"\r\n";
    }
    BOOL fOk = FALSE;
    Bytes bytes = WriteAnsi(text, &fOk);
    ASSERT_TRUE(fOk);
    ReadResult read = ReadThroughFile(bytes, nullptr);
    ASSERT_TRUE(read.fOk);
    EXPECT_TRUE(read.text == text);
}

// ANSI written in chunks of one to seven units: double-byte and three- or
// four-byte characters, pairs and CR LF on every kind of chunk end give the
// bytes of the whole text converted at once, and the measuring pass counts
// exactly them.
TEST_F(AnsiCodePage, ChunksGiveTheBytesOfTheWholeText)
{
    const std::wstring text = L"\x041F\x65E5\r\n\xFF71\xD83D\xDE00\x8A9E\r\n\x20AC" L"a\xD800\x672C";
    Bytes whole = WholeTextBytes(ENCODING_ANSI, text);
    for (DWORD nChunk = 1; nChunk <= 7; ++nChunk) {
        SCOPED_TRACE(testing::Message() << "chunks of " << nChunk);
        BOOL fOk = FALSE;
        EXPECT_EQ(WrittenBytes(ENCODING_ANSI, text, nChunk, &fOk), whole);
        EXPECT_TRUE(fOk);
        ULONGLONG cbMeasured = 0;
        EXPECT_TRUE(MeasureTextInChunks(ENCODING_ANSI, text.c_str(), (DWORD)text.size(), &cbMeasured, nChunk));
        EXPECT_EQ(cbMeasured, whole.size());
    }
}

struct LossRow {
    UINT nCodePage;
    std::wstring text;
    BOOL fLoses;
};

TEST_F(AnsiCodePage, TellsWhichTextsThisCodePageCannotHold)
{
    const LossRow rows[] = {
        {1251, L"\x041F\x0440\x0438\x0432\x0435\x0442 \x20AC", FALSE},
        {1251, L"caf\x00E9", TRUE}, // best fit would write 'e'
        {1251, L"\x65E5", TRUE},
        {932, L"\x65E5\x672C\x8A9E \xFF71", FALSE},
        {932, L"\x041F\x0440", FALSE},
        {932, L"caf\x00E9", TRUE},
        {65001, L"\x65E5\x672C\x8A9E \xD83D\xDE00 \x041F", FALSE},
        {65001, L"a\xD800" L"b", TRUE}, // a lone surrogate is written as U+FFFD
        {65001, L"\xDE00", TRUE},
    };
    for (const LossRow &row : rows) {
        if (row.nCodePage != m_nCodePage)
            continue;
        SCOPED_TRACE(testing::Message() << "text of " << row.text.size() << " units, first " << (int)row.text[0]);
        EXPECT_EQ(TextLosesCharactersInAnsi(row.text.c_str(), (DWORD)row.text.size()), row.fLoses);
    }
    // Every unit as the platform's conversion decides it (by a table of
    // the code page where it is single-byte).
    EXPECT_EQ(UnitsLossDecidedApart(), std::vector<unsigned>());
}

// Under a double-byte code page the platform's conversion takes the byte
// after a lead byte as its second half even where the two make no
// character, so an ASCII byte (a period, a line break) would vanish: the
// reader shows the lead byte alone as the code page's default character
// (U+30FB under 932) and reads the ASCII byte as itself.
TEST_F(AnsiCodePage, AnAsciiByteAfterALeadByteIsNeverSwallowed)
{
    if (m_nCodePage != 932)
        GTEST_SKIP() << "only a double-byte code page has lead bytes";
    const struct {
        Bytes bytes;
        std::wstring text;
        bool fSwallowed; // the platform's own conversion loses the ASCII byte
    } kCases[] = {
        {{'c', 0x82, '.', '\r', '\n'}, L"c\x30FB.\r\n", true}, // a Latin-1 "co." read under 932
        {{0x93, '\n', 'a', '\n'}, L"\x30FB\r\na\r\n", true},
        {{'a', 0x82, '\r', '\n', 'b'}, L"a\x30FB\r\nb", true},
        {{0x93, '\r', '\n'}, L"\x30FB\r\n", true},
        {{0x81, '\n', 0x81, '\n', '\n', 'x', 'y', 'z', 'x', 'y', 'z', 'x', 'y', 'z', 'x', 'y', 'z', 0x82, '\r'},
         L"\x30FB\r\n\x30FB\r\n\r\nxyzxyzxyzxyz\x30FB\r\n", true},
        // Pairs that are characters stay one, ASCII second half or not.
        {{0x81, 0x45, '.'}, L"\x30FB.", false}, // the middle dot itself
        {{0x81, 0x40, 'x'}, L"\x3000x", false},
        {{0x93, 0xFA, '.', 0x96, 0x7B}, L"\x65E5.\x672C", false},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(DescribeBytes(c.bytes));
        wchar_t sz[64];
        int n = MultiByteToWideChar(CP_ACP, 0, (const char *)c.bytes.data(), (int)c.bytes.size(), sz, 64);
        EXPECT_EQ(n < (int)c.text.size(), c.fSwallowed) << "the platform's conversion changed: this row tests nothing";
        bool fExact = false;
        ReadResult read = ReadThroughFile(c.bytes, &fExact);
        ASSERT_TRUE(read.fOk);
        EXPECT_EQ(read.text, c.text);
        EXPECT_TRUE(fExact);
        EXPECT_TRUE(SameResult(read, ModelRead(c.bytes)));
    }
}

TEST_F(AnsiCodePage, RandomFilesReadAsThePlainReaderReadsThem)
{
    ScratchFile file(L"vk_codec_locale_random.txt");
    ASSERT_TRUE(file.IsOpen());
    InputGenerator inputs(m_nCodePage);
    for (int iteration = 0; iteration < 1500; ++iteration) {
        Bytes bytes = inputs.Next();
        bool fExact = false;
        ReadResult read = file.Read(bytes, &fExact);
        ASSERT_TRUE(SameResult(read, ModelRead(bytes))) << "iteration " << iteration << ": " << DescribeBytes(bytes);
        ASSERT_TRUE(fExact) << "iteration " << iteration;
    }
}

} // namespace
