// The text-file codec against byte fixtures: what each file reads as, what each
// text writes as, and what must hold for any bytes at all.
#include "codec_support.h"
#include "dialog_driver.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

using namespace codectest;

// Reads the bytes through ReadTextFile; the text comes back as a string of
// exactly nCount units (embedded zeros kept).
bool ReadFixture(const Bytes &bytes, std::wstring *pText, TextFileContent *pContent)
{
    std::wstring path = TempPath(L"vk_codec_read.txt");
    EXPECT_TRUE(WriteBytes(path, bytes));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    TextFileContent content = {};
    BOOL fOk = ReadTextFile(h, &content);
    CloseHandle(h);
    if (!fOk)
        return false;
    pText->assign(content.lpszText, content.nCount);
    EXPECT_EQ(content.lpszText[content.nCount], L'\0') << "result must be terminated";
    // The result buffer is sized exactly: the count and its terminator.
    EXPECT_EQ(HeapSize(GetCodecHeap(), 0, content.lpszText), (content.nCount + 1) * sizeof(WCHAR));
    HeapFree(GetCodecHeap(), 0, content.lpszText);
    content.lpszText = nullptr;
    *pContent = content;
    return true;
}

Bytes WriteFixture(TextEncoding nEncoding, const std::wstring &text, BOOL *pfOk)
{
    std::wstring path = TempPath(L"vk_codec_write.txt");
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    *pfOk = WriteText(nEncoding, text.c_str(), (DWORD)text.size(), h);
    CloseHandle(h);
    return ReadBytes(path);
}

struct ReadCase {
    const char *name;
    Bytes bytes;
    std::wstring text;
    TextEncoding encoding;
    LineBreakStyle style;
};

TEST(ReadTextFile, FixturesDecodeToExpectedTextCountEncodingAndStyle)
{
    // The prefix runs with ANSI code page 1252.
    ASSERT_EQ(GetACP(), 1252u);
    const ReadCase cases[] = {
        {"empty file", {}, L"", ENCODING_ANSI, BREAK_WINDOWS},
        {"only FF FE", {0xFF, 0xFE}, L"", ENCODING_UNICODE, BREAK_WINDOWS},
        {"only FE FF", {0xFE, 0xFF}, L"", ENCODING_UNICODE_BE, BREAK_WINDOWS},
        {"only EF BB BF", {0xEF, 0xBB, 0xBF}, L"", ENCODING_UTF8, BREAK_WINDOWS},
        {"lone LF", {'a', '\n', 'b'}, L"a\r\nb", ENCODING_ANSI, BREAK_UNIX},
        {"lone CR", {'a', '\r', 'b'}, L"a\r\nb", ENCODING_ANSI, BREAK_MAC},
        {"CR then CR LF ties to Windows", {'a', '\r', '\r', '\n', 'b'}, L"a\r\n\r\nb", ENCODING_ANSI, BREAK_WINDOWS},
        {"CR LF kept", {'a', '\r', '\n', 'b'}, L"a\r\nb", ENCODING_ANSI, BREAK_WINDOWS},
        {"CR in the last unit", {'a', '\r'}, L"a\r\n", ENCODING_ANSI, BREAK_MAC},
        {"LF CR is two lone breaks", {'a', '\n', '\r', 'b'}, L"a\r\n\r\nb", ENCODING_ANSI, BREAK_UNIX},
        {"Unix wins over fewer CR LF", {'\n', '\n', '\r', '\n'}, L"\r\n\r\n\r\n", ENCODING_ANSI, BREAK_UNIX},
        {"Mac beats Unix only when more", {'\n', '\r', '\r'}, L"\r\n\r\n\r\n", ENCODING_ANSI, BREAK_MAC},
        {"Unix and Mac tie to Unix", {'a', '\n', 'b', '\r', 'c'}, L"a\r\nb\r\nc", ENCODING_ANSI, BREAK_UNIX},
        {"no breaks is Windows", {'x'}, L"x", ENCODING_ANSI, BREAK_WINDOWS},
        {"UTF-16 LE odd byte dropped", {0xFF, 0xFE, 'a', 0, 'b'}, L"a", ENCODING_UNICODE, BREAK_WINDOWS},
        {"UTF-16 BE odd byte dropped", {0xFE, 0xFF, 0, 'a', 0, '\r', 0x30}, L"a\r\n", ENCODING_UNICODE_BE, BREAK_MAC},
        {"UTF-16 BE with lone LF", {0xFE, 0xFF, 0, 'a', 0, '\n', 0, 'b'}, L"a\r\nb", ENCODING_UNICODE_BE, BREAK_UNIX},
        {"UTF-16 LE Cyrillic and CR", {0xFF, 0xFE, 0x1F, 0x04, '\r', 0}, L"\x041F\r\n", ENCODING_UNICODE, BREAK_MAC},
        {"FF FE 00 00 keeps the zero unit", {0xFF, 0xFE, 0, 0, 'z', 0}, std::wstring(L"\0z", 2), ENCODING_UNICODE, BREAK_WINDOWS},
        {"EF BB alone is ANSI", {0xEF, 0xBB}, L"\x00EF\x00BB", ENCODING_ANSI, BREAK_WINDOWS},
        {"UTF-8 without mark", {0xC3, 0xA9}, L"\x00E9", ENCODING_UTF8_NO_BOM, BREAK_WINDOWS},
        {"ANSI 1252 letters", {0xE9, 0x80, 'x'}, L"\x00E9\x20ACx", ENCODING_ANSI, BREAK_WINDOWS},
        {"UTF-8 Cyrillic with LF", {0xEF, 0xBB, 0xBF, 0xD0, 0x9F, 0xD1, 0x80, '\n'}, L"\x041F\x0440\r\n", ENCODING_UTF8, BREAK_UNIX},
        {"UTF-8 invalid byte is replaced", {0xEF, 0xBB, 0xBF, 'a', 0xFF, 'b'}, L"a\xFFFD" L"b", ENCODING_UTF8, BREAK_WINDOWS},
        {"UTF-8 outside the BMP", {0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}, L"\xD83D\xDE00", ENCODING_UTF8, BREAK_WINDOWS},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text;
        TextFileContent content = {};
        ASSERT_TRUE(ReadFixture(c.bytes, &text, &content));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(content.nCount, c.text.size());
        EXPECT_EQ(content.nEncoding, c.encoding);
        EXPECT_EQ(content.nLineBreak, c.style);
    }
}

// Bytes with no mark: UTF-8 without one only when valid throughout and not
// all ASCII; everything else is ANSI (code page 1252 here), decoded as before.
TEST(ReadTextFile, FilesWithoutAMarkAreUtf8OnlyWhenStrictlyValid)
{
    const ReadCase cases[] = {
        {"2-byte", {'c', 'a', 'f', 0xC3, 0xA9}, L"caf\x00E9", ENCODING_UTF8_NO_BOM, BREAK_WINDOWS},
        {"3-byte, LF", {0xE2, 0x82, 0xAC, '\n', 0xE6, 0x97, 0xA5}, L"\x20AC\r\n\x65E5", ENCODING_UTF8_NO_BOM, BREAK_UNIX},
        {"4-byte", {'a', 0xF0, 0x9F, 0x98, 0x80}, L"a\xD83D\xDE00", ENCODING_UTF8_NO_BOM, BREAK_WINDOWS},
        {"highest code point", {0xF4, 0x8F, 0xBF, 0xBF}, L"\xDBFF\xDFFF", ENCODING_UTF8_NO_BOM, BREAK_WINDOWS},
        {"Cyrillic, CR", {0xD0, 0x9F, '\r', 0xD1, 0x80}, L"\x041F\r\n\x0440", ENCODING_UTF8_NO_BOM, BREAK_MAC},
        {"pure ASCII", {'a', 'b', '\n'}, L"ab\r\n", ENCODING_ANSI, BREAK_UNIX},
        {"one invalid byte at the very end", {0xC3, 0xA9, 'x', 0xFF}, L"\x00C3\x00A9x\x00FF", ENCODING_ANSI, BREAK_WINDOWS},
        {"overlong C0 AF", {'a', 0xC0, 0xAF, 0xC3, 0xA9}, L"a\x00C0\x00AF\x00C3\x00A9", ENCODING_ANSI, BREAK_WINDOWS},
        {"overlong E0 80 AF", {0xE0, 0x80, 0xAF}, L"\x00E0\x20AC\x00AF", ENCODING_ANSI, BREAK_WINDOWS},
        {"surrogate ED A0 80", {0xED, 0xA0, 0x80, 0xC3, 0xA9}, L"\x00ED\x00A0\x20AC\x00C3\x00A9", ENCODING_ANSI, BREAK_WINDOWS},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, L"\x00F4\x0090\x20AC\x20AC", ENCODING_ANSI, BREAK_WINDOWS},
        {"sequence cut by the end", {0xC3, 0xA9, 0xE2, 0x82}, L"\x00C3\x00A9\x00E2\x201A", ENCODING_ANSI, BREAK_WINDOWS},
        {"1252 letters", {'c', 'a', 'f', 0xE9}, L"caf\x00E9", ENCODING_ANSI, BREAK_WINDOWS},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text;
        TextFileContent content = {};
        ASSERT_TRUE(ReadFixture(c.bytes, &text, &content));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(content.nEncoding, c.encoding);
        EXPECT_EQ(content.nLineBreak, c.style);
        EXPECT_EQ(content.fValid, c.encoding == ENCODING_UTF8_NO_BOM);
        EXPECT_EQ(content.nMarkBytes, 0u);
    }
}

// What a plain save would change besides the text: mixed line breaks (all
// written in the predominant style) and the odd last byte of a UTF-16 file.
TEST(ReadTextFile, TellsOfMixedBreaksAndADroppedOddByte)
{
    struct FlagCase {
        const char *name;
        Bytes bytes;
        LineBreakStyle style;
        BOOL fMixed;
        BOOL fOdd;
    };
    const FlagCase cases[] = {
        {"10 LF and 3 CR LF", {'a', '\n', 'a', '\n', 'a', '\n', 'a', '\n', 'a', '\n', 'a', '\n', 'a', '\n', 'a', '\n',
                               'a', '\n', 'a', '\n', 'b', '\r', '\n', 'b', '\r', '\n', 'b', '\r', '\n'},
         BREAK_UNIX, TRUE, FALSE},
        {"CR LF only", {'a', '\r', '\n', 'b', '\r', '\n'}, BREAK_WINDOWS, FALSE, FALSE},
        {"LF only", {'a', '\n', 'b', '\n'}, BREAK_UNIX, FALSE, FALSE},
        {"CR only", {'a', '\r', 'b', '\r'}, BREAK_MAC, FALSE, FALSE},
        {"CR and LF", {'a', '\r', 'b', '\n', 'c', '\r'}, BREAK_MAC, TRUE, FALSE},
        {"no breaks", {'a'}, BREAK_WINDOWS, FALSE, FALSE},
        {"UTF-16 LE, odd", {0xFF, 0xFE, 'a', 0, 'b'}, BREAK_WINDOWS, FALSE, TRUE},
        {"UTF-16 BE, odd, mixed", {0xFE, 0xFF, 0, '\n', 0, '\r', 0, '\n', 7}, BREAK_WINDOWS, TRUE, TRUE},
        {"UTF-16 LE, even", {0xFF, 0xFE, 'a', 0}, BREAK_WINDOWS, FALSE, FALSE},
    };
    for (const FlagCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text;
        TextFileContent content = {};
        ASSERT_TRUE(ReadFixture(c.bytes, &text, &content));
        EXPECT_EQ(content.nLineBreak, c.style);
        EXPECT_EQ(content.fMixedBreaks, c.fMixed);
        EXPECT_EQ(content.fOddByteDropped, c.fOdd);
    }
}

// Read as a chosen encoding whatever the mark says: its own mark is skipped,
// another is decoded as text.
TEST(ReadTextFileAs, ChosenEncodingWinsOverTheMark)
{
    struct ForcedCase {
        const char *name;
        Bytes bytes;
        int nChoice;
        std::wstring text;
        TextEncoding encoding;
        DWORD nMark;
    };
    const ForcedCase cases[] = {
        {"auto: UTF-8 mark", {0xEF, 0xBB, 0xBF, 'a'}, READ_AUTODETECT, L"a", ENCODING_UTF8, 3},
        {"ANSI over a UTF-8 mark", {0xEF, 0xBB, 0xBF, 'a'}, ENCODING_ANSI, L"\x00EF\x00BB\x00BF" L"a", ENCODING_ANSI, 0},
        {"ANSI over valid UTF-8", {0xC3, 0xA9}, ENCODING_ANSI, L"\x00C3\x00A9", ENCODING_ANSI, 0},
        {"UTF-8 over a UTF-16 LE mark", {0xFF, 0xFE, 'a', 0}, ENCODING_UTF8, std::wstring(L"\xFFFD\xFFFD" L"a\0", 4), ENCODING_UTF8, 0},
        {"UTF-8 over its own mark", {0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, ENCODING_UTF8, L"\x00E9", ENCODING_UTF8, 3},
        {"UTF-8 without BOM keeps a mark as text", {0xEF, 0xBB, 0xBF, 'a'}, ENCODING_UTF8_NO_BOM, L"\xFEFF" L"a", ENCODING_UTF8_NO_BOM, 0},
        {"UTF-8 without BOM over 1252 bytes", {'a', 0xE9}, ENCODING_UTF8_NO_BOM, L"a\xFFFD", ENCODING_UTF8_NO_BOM, 0},
        {"Unicode over a BE mark", {0xFE, 0xFF, 0, 'a'}, ENCODING_UNICODE, L"\xFFFE\x6100", ENCODING_UNICODE, 0},
        {"Unicode over no mark", {'a', 0, 'b', 0}, ENCODING_UNICODE, L"ab", ENCODING_UNICODE, 0},
        {"Unicode over its own mark", {0xFF, 0xFE, 'a', 0}, ENCODING_UNICODE, L"a", ENCODING_UNICODE, 2},
        {"big endian over an LE mark", {0xFF, 0xFE, 0, 'a'}, ENCODING_UNICODE_BE, L"\xFFFE" L"a", ENCODING_UNICODE_BE, 0},
        {"big endian over its own mark", {0xFE, 0xFF, 0, 'a'}, ENCODING_UNICODE_BE, L"a", ENCODING_UNICODE_BE, 2},
    };
    std::wstring path = TempPath(L"vk_codec_forced.txt");
    for (const ForcedCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        TextFileContent content = {};
        BOOL fOk = ReadTextFileAs(h, c.nChoice, &content);
        CloseHandle(h);
        ASSERT_TRUE(fOk);
        EXPECT_EQ(std::wstring(content.lpszText, content.nCount), c.text);
        EXPECT_EQ(content.nEncoding, c.encoding);
        EXPECT_EQ(content.nMarkBytes, c.nMark);
        HeapFree(GetCodecHeap(), 0, content.lpszText);
    }
    ASSERT_TRUE(WriteBytes(path, {'a'}));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    TextFileContent content = {};
    EXPECT_FALSE(ReadTextFileAs(h, kEncodingCount, &content)) << "no such encoding";
    EXPECT_FALSE(ReadTextFileAs(h, -2, &content)) << "no such encoding";
    CloseHandle(h);
}

struct WriteCase {
    const char *name;
    TextEncoding encoding;
    std::wstring text;
    Bytes bytes;
};

TEST(WriteText, TextsWriteToExpectedBytes)
{
    const WriteCase cases[] = {
        {"empty ANSI", ENCODING_ANSI, L"", {}},
        {"empty Unicode", ENCODING_UNICODE, L"", {0xFF, 0xFE}},
        {"empty big endian", ENCODING_UNICODE_BE, L"", {0xFE, 0xFF}},
        {"empty UTF-8", ENCODING_UTF8, L"", {0xEF, 0xBB, 0xBF}},
        {"abc ANSI", ENCODING_ANSI, L"abc", {'a', 'b', 'c'}},
        {"abc Unicode", ENCODING_UNICODE, L"abc", {0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0}},
        {"abc big endian", ENCODING_UNICODE_BE, L"abc", {0xFE, 0xFF, 0, 'a', 0, 'b', 0, 'c'}},
        {"abc UTF-8", ENCODING_UTF8, L"abc", {0xEF, 0xBB, 0xBF, 'a', 'b', 'c'}},
        {"Cyrillic UTF-8 counts bytes", ENCODING_UTF8, L"\x041F\x0440\r\n", {0xEF, 0xBB, 0xBF, 0xD0, 0x9F, 0xD1, 0x80, '\r', '\n'}},
        {"1252 letters in ANSI", ENCODING_ANSI, L"\x00E9\x20AC", {0xE9, 0x80}},
        {"unmappable letter becomes ?", ENCODING_ANSI, L"a\x041F", {'a', '?'}},
        {"surrogate pair big endian", ENCODING_UNICODE_BE, L"\xD83D\xDE00", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}},
        {"surrogate pair Unicode", ENCODING_UNICODE, L"\xD83D\xDE00", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}},
        {"surrogate pair UTF-8", ENCODING_UTF8, L"\xD83D\xDE00", {0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}},
        // Only characters of three bytes each: the conversion needs all of
        // the largest room a unit can take.
        {"3-byte UTF-8 characters", ENCODING_UTF8, L"\x20AC\x65E5\xFFFD",
         {0xEF, 0xBB, 0xBF, 0xE2, 0x82, 0xAC, 0xE6, 0x97, 0xA5, 0xEF, 0xBF, 0xBD}},
        {"lone surrogate UTF-8", ENCODING_UTF8, L"a\xD800" L"b", {0xEF, 0xBB, 0xBF, 'a', 0xEF, 0xBF, 0xBD, 'b'}},
        {"lone low surrogate last, UTF-8", ENCODING_UTF8, L"a\xDC00", {0xEF, 0xBB, 0xBF, 'a', 0xEF, 0xBF, 0xBD}},
        {"lone surrogate Unicode", ENCODING_UNICODE, L"a\xD800", {0xFF, 0xFE, 'a', 0, 0x00, 0xD8}},
        {"lone surrogate ANSI", ENCODING_ANSI, L"a\xD800" L"b", {'a', '?', 'b'}},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        BOOL fOk = FALSE;
        Bytes bytes = WriteFixture(c.encoding, c.text, &fOk);
        EXPECT_TRUE(fOk);
        EXPECT_EQ(bytes, c.bytes);
    }
}

// The document's text (CR LF throughout, or a pasted lone break) written in
// each style: exact bytes.
TEST(WriteTextInStyle, BreaksAreWrittenInTheDocumentsStyle)
{
    struct StyleCase {
        const char *name;
        TextEncoding encoding;
        LineBreakStyle style;
        std::wstring text;
        Bytes bytes;
    };
    const StyleCase cases[] = {
        {"Unix ANSI", ENCODING_ANSI, BREAK_UNIX, L"a\r\nb\r\n", {'a', '\n', 'b', '\n'}},
        {"Mac ANSI", ENCODING_ANSI, BREAK_MAC, L"a\r\nb\r\n", {'a', '\r', 'b', '\r'}},
        {"Windows ANSI", ENCODING_ANSI, BREAK_WINDOWS, L"a\r\nb", {'a', '\r', '\n', 'b'}},
        {"no file read yet is Windows", ENCODING_ANSI, BREAK_NONE, L"a\r\nb", {'a', '\r', '\n', 'b'}},
        {"Unix, empty lines", ENCODING_ANSI, BREAK_UNIX, L"\r\n\r\n", {'\n', '\n'}},
        {"Unix, pasted lone CR and LF", ENCODING_ANSI, BREAK_UNIX, L"a\rb\nc", {'a', '\n', 'b', '\n', 'c'}},
        {"Windows writes the text as held", ENCODING_ANSI, BREAK_WINDOWS, L"a\rb\nc\r\n", {'a', '\r', 'b', '\n', 'c', '\r', '\n'}},
        {"Mac, pasted lone CR and LF", ENCODING_ANSI, BREAK_MAC, L"a\rb\nc\n\r", {'a', '\r', 'b', '\r', 'c', '\r', '\r'}},
        {"Unix Unicode", ENCODING_UNICODE, BREAK_UNIX, L"a\r\n", {0xFF, 0xFE, 'a', 0, '\n', 0}},
        {"Mac big endian", ENCODING_UNICODE_BE, BREAK_MAC, L"a\r\n", {0xFE, 0xFF, 0, 'a', 0, '\r'}},
        {"Unix UTF-8", ENCODING_UTF8, BREAK_UNIX, L"\x00E9\r\n", {0xEF, 0xBB, 0xBF, 0xC3, 0xA9, '\n'}},
        {"UTF-8 without BOM, Unix", ENCODING_UTF8_NO_BOM, BREAK_UNIX, L"\x041F\r\n\xD83D\xDE00", {0xD0, 0x9F, '\n', 0xF0, 0x9F, 0x98, 0x80}},
        {"UTF-8 without BOM, empty", ENCODING_UTF8_NO_BOM, BREAK_WINDOWS, L"", {}},
        {"UTF-8 without BOM, Windows", ENCODING_UTF8_NO_BOM, BREAK_WINDOWS, L"caf\x00E9\r\n", {'c', 'a', 'f', 0xC3, 0xA9, '\r', '\n'}},
    };
    for (const StyleCase &c : cases) {
        SCOPED_TRACE(c.name);
        BOOL fOk = FALSE;
        EXPECT_EQ(WrittenInStyle(c.encoding, c.style, c.text, 0, &fOk), c.bytes);
        EXPECT_TRUE(fOk);
        // The in-place save makes room for what it measures first.
        ULONGLONG cbMeasured = 0;
        EXPECT_TRUE(MeasureTextInStyle(c.encoding, c.style, c.text.c_str(), (DWORD)c.text.size(), &cbMeasured));
        EXPECT_EQ(cbMeasured, c.bytes.size());
    }
}

// Read, then written in the style the read found: the file's bytes again,
// for each style and for UTF-8 without a mark.
TEST(WriteTextInStyle, UnmixedFilesComeBackByteForByte)
{
    const Bytes files[] = {
        {'o', 'n', 'e', '\n', 't', 'w', 'o', '\n'},
        {'o', 'n', 'e', '\r', 't', 'w', 'o', '\r'},
        {'o', 'n', 'e', '\r', '\n', 't', 'w', 'o'},
        {0xD0, 0x9F, '\n', 0xE2, 0x82, 0xAC, '\n', 0xF0, 0x9F, 0x98, 0x80, '\n'},
        {0xEF, 0xBB, 0xBF, 'a', '\r', 'b'},
        {0xFF, 0xFE, 'a', 0, '\n', 0},
    };
    for (const Bytes &file : files) {
        SCOPED_TRACE(DescribeBytes(file));
        std::wstring text;
        TextFileContent content = {};
        ASSERT_TRUE(ReadFixture(file, &text, &content));
        BOOL fOk = FALSE;
        EXPECT_EQ(WrittenInStyle(content.nEncoding, content.nLineBreak, text, 0, &fOk), file);
        EXPECT_TRUE(fOk);
    }
}

TEST(WriteText, UnixTextComesBackWithWindowsBreaksInEveryEncoding)
{
    std::wstring text;
    TextFileContent content = {};
    ASSERT_TRUE(ReadFixture({'o', 'n', 'e', '\n', 't', 'w', 'o', '\n'}, &text, &content));
    ASSERT_EQ(content.nLineBreak, BREAK_UNIX);
    for (TextEncoding enc : {ENCODING_ANSI, ENCODING_UNICODE, ENCODING_UNICODE_BE, ENCODING_UTF8}) {
        BOOL fOk = FALSE;
        Bytes bytes = WriteFixture(enc, text, &fOk);
        ASSERT_TRUE(fOk);
        std::wstring again;
        TextFileContent second = {};
        ASSERT_TRUE(ReadFixture(bytes, &again, &second));
        EXPECT_EQ(again, L"one\r\ntwo\r\n");
        EXPECT_EQ(second.nEncoding, enc);
        EXPECT_EQ(second.nLineBreak, BREAK_WINDOWS);
    }
}

TEST(WriteText, FailsOnAHandleThatCannotWrite)
{
    std::wstring path = TempPath(L"vk_codec_ro.txt");
    ASSERT_TRUE(WriteBytes(path, {'x'}));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    for (TextEncoding enc : {ENCODING_ANSI, ENCODING_UNICODE, ENCODING_UNICODE_BE, ENCODING_UTF8})
        EXPECT_FALSE(WriteText(enc, L"abc", 3, h)) << "encoding " << enc;
    CloseHandle(h);
}

// Memory too short for room of the largest size a text can need: the size is
// measured and the text converted into exactly that, with the same bytes.
TEST(WriteText, TextTooLargeForTheLargestRoomIsMeasuredAndWrittenExactly)
{
    std::wstring text(100000, L'x');
    text[500] = L'\x00E9';
    HANDLE hHeap = HeapCreate(0, 0, 256 * 1024);
    ASSERT_NE(hHeap, nullptr);
    SetCodecHeap(hHeap);
    BOOL fAnsi = FALSE, fUtf8 = FALSE;
    // The heap has room for about two and a half bytes a unit: three (UTF-8)
    // cannot be had, one (code page 1252) can.
    Bytes ansi = WriteFixture(ENCODING_ANSI, text, &fAnsi);
    Bytes utf8 = WriteFixture(ENCODING_UTF8, text, &fUtf8);
    SetCodecHeap(nullptr);
    HeapDestroy(hHeap);

    EXPECT_TRUE(fAnsi);
    EXPECT_TRUE(fUtf8);
    Bytes expectAnsi(text.begin(), text.end());
    expectAnsi[500] = 0xE9;
    EXPECT_TRUE(ansi == expectAnsi);
    Bytes expectUtf8 = {0xEF, 0xBB, 0xBF};
    expectUtf8.insert(expectUtf8.end(), 500, 'x');
    expectUtf8.push_back(0xC3);
    expectUtf8.push_back(0xA9);
    expectUtf8.insert(expectUtf8.end(), text.size() - 501, 'x');
    EXPECT_TRUE(utf8 == expectUtf8);
}

const TextEncoding kEncodings[] = {ENCODING_ANSI, ENCODING_UNICODE, ENCODING_UNICODE_BE, ENCODING_UTF8,
                                   ENCODING_UTF8_NO_BOM};

// Written in chunks of one to nine units, so that chunk ends fall between CR
// and LF, inside and beside surrogate pairs and on unpaired halves: the
// bytes are always those of the whole text converted at once, and the
// measuring pass over the same chunks counts exactly them.
TEST(WriteText, ChunksGiveTheBytesOfTheWholeTextWhereverTheyEnd)
{
    const std::wstring texts[] = {
        L"ab\r\ncd\r\n\r\nefg\r\n",
        L"\xD83D\xDE00" L"a\xD83D\xDE00\xD83D\xDE00" L"bc\xD83D\xDE00",
        L"a\xD800" L"b\xDC00" L"c\xDBFF\xD800",
        L"\x00E9\r\n\x20AC\xD83D\xDE00\r\n\x65E5\x0416 x",
    };
    for (TextEncoding enc : kEncodings) {
        for (const std::wstring &text : texts) {
            Bytes whole = WholeTextBytes(enc, text);
            for (DWORD nChunk = 1; nChunk <= 9; ++nChunk) {
                SCOPED_TRACE(testing::Message() << "encoding " << enc << ", chunks of " << nChunk << ", text of "
                                                << text.size() << " units");
                BOOL fOk = FALSE;
                EXPECT_EQ(WrittenBytes(enc, text, nChunk, &fOk), whole);
                EXPECT_TRUE(fOk);
                ULONGLONG cbMeasured = 0;
                EXPECT_TRUE(MeasureTextInChunks(enc, text.c_str(), (DWORD)text.size(), &cbMeasured, nChunk));
                EXPECT_EQ(cbMeasured, whole.size());
            }
        }
        ULONGLONG cbEmpty = 99;
        EXPECT_TRUE(MeasureText(enc, L"", 0, &cbEmpty));
        EXPECT_EQ(cbEmpty, WholeTextBytes(enc, L"").size()) << "encoding " << enc;
    }
    // In each style too: chunk ends between CR and LF never make two breaks
    // of one, and lone breaks at either end of a chunk are rewritten.
    const std::wstring pasted = L"\r\na\rb\n\r\n\n\r\xD83D\xDE00\r\n";
    for (TextEncoding enc : kEncodings) {
        for (LineBreakStyle style : {BREAK_WINDOWS, BREAK_UNIX, BREAK_MAC}) {
            for (const std::wstring &text : {texts[0], texts[3], pasted}) {
                Bytes whole = WholeTextBytes(enc, Restyled(text, style));
                for (DWORD nChunk = 1; nChunk <= 9; ++nChunk) {
                    SCOPED_TRACE(testing::Message() << "encoding " << enc << ", style " << style << ", chunks of "
                                                    << nChunk << ", text of " << text.size() << " units");
                    BOOL fOk = FALSE;
                    EXPECT_EQ(WrittenInStyle(enc, style, text, nChunk, &fOk), whole);
                    EXPECT_TRUE(fOk);
                }
            }
        }
    }
    BOOL fOk = TRUE;
    EXPECT_EQ(WrittenBytes(ENCODING_UTF8, L"abc", 0xFFFFFFFFu, &fOk), (Bytes{0xEF, 0xBB, 0xBF, 0x61, 0x62, 0x63}));
    EXPECT_TRUE(fOk);
    EXPECT_FALSE(WriteTextInChunks(ENCODING_UTF8, L"abc", 3, INVALID_HANDLE_VALUE, 0)) << "chunks of 0 units";
}

// At the writer's own chunk size: a pair across the first chunk end, CR LF
// across the second, in a text of three chunks and a bit.
TEST(WriteText, TextOfSeveralChunksKeepsPairsAndBreaksWhole)
{
    std::wstring text(3 * kWriteChunkUnits + 5, L'x');
    for (size_t i = 0; i < text.size(); i += 97)
        text[i] = (i % 2) ? L'\x00E9' : L'\x65E5';
    text[kWriteChunkUnits - 1] = 0xD83D;
    text[kWriteChunkUnits] = 0xDE00;
    text[2 * kWriteChunkUnits - 1] = L'\r';
    text[2 * kWriteChunkUnits] = L'\n';
    text[3 * kWriteChunkUnits - 1] = 0xD800; // an unpaired first half at the end of a chunk
    for (TextEncoding enc : kEncodings) {
        SCOPED_TRACE(testing::Message() << "encoding " << enc);
        BOOL fOk = FALSE;
        Bytes written = WrittenBytes(enc, text, 0, &fOk);
        EXPECT_TRUE(fOk);
        EXPECT_TRUE(written == WholeTextBytes(enc, text)) << written.size() << " bytes written";
        ULONGLONG cbMeasured = 0;
        EXPECT_TRUE(MeasureText(enc, text.c_str(), (DWORD)text.size(), &cbMeasured));
        EXPECT_EQ(cbMeasured, written.size());
    }
}

// The bytes of the text written by a prepared write (chunks of nChunkUnits,
// 0: the writer's own), and whether the count it prepared was their length.
Bytes PreparedBytes(TextEncoding nEncoding, LineBreakStyle nLineBreak, const std::wstring &text, DWORD nChunkUnits,
                    BOOL *pfOk)
{
    *pfOk = FALSE;
    PreparedText write = {};
    if (!PrepareTextWriteInChunks(nEncoding, nLineBreak, text.c_str(), (DWORD)text.size(),
                                  nChunkUnits ? nChunkUnits : kWriteChunkUnits, &write))
        return Bytes();
    std::wstring path = TempPath(L"vk_codec_prepared.txt");
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    BOOL fWritten = h != INVALID_HANDLE_VALUE && WritePreparedText(&write, h);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    ULONGLONG cbPrepared = write.cbFile;
    FreePreparedText(&write);
    Bytes bytes = ReadBytes(path);
    DeleteFileW(path.c_str());
    *pfOk = fWritten && cbPrepared == bytes.size();
    return bytes;
}

// Random texts with breaks of every kind (CR LF, lone CR and LF, CR CR LF,
// LF CR), runs of letters long and short, letters of one to four UTF-8
// bytes, unpaired surrogates, every other text nearly all ASCII: in each
// encoding and style, plainly written and prepared, in chunks that cut the
// blocks of eight and sixteen units the writer takes at once anywhere, the
// bytes are those of the plainly restyled text converted at once.
TEST(WriteTextInStyle, RandomTextsGiveThePlainlyRestyledBytes)
{
    static const wchar_t *const kPieces[] = {L"\r\n", L"\r",     L"\n",     L"\r\r\n",
                                             L"\n\r", L"\xD83D\xDE00", L"\xDBFF", L"\xDC00"};
    static const wchar_t kLetters[] = {L'a', L'Z', L' ', 0x00E9, 0x0416, 0x65E5};
    std::mt19937 rng(31);
    for (int nText = 0; nText < 24; ++nText) {
        std::wstring text;
        size_t nLength = rng() % 700;
        while (text.size() < nLength) {
            if (rng() % 3 == 0) {
                text += kPieces[rng() % 8];
            } else {
                // Every other text nearly all ASCII, which the writer takes
                // sixteen units at a time.
                size_t nRun = rng() % 2 ? rng() % 8 : rng() % 60;
                for (size_t i = 0; i < nRun; ++i)
                    text += nText % 2 && rng() % 40 ? kLetters[rng() % 3] : kLetters[rng() % 6];
            }
        }
        for (TextEncoding enc : kEncodings) {
            for (LineBreakStyle style : {BREAK_WINDOWS, BREAK_UNIX, BREAK_MAC}) {
                Bytes whole = WholeTextBytes(enc, Restyled(text, style));
                for (DWORD nChunk : {0u, 7u, 8u, 33u}) {
                    SCOPED_TRACE(testing::Message() << "text " << nText << " (" << text.size() << " units), encoding "
                                                    << enc << ", style " << style << ", chunks of " << nChunk);
                    BOOL fOk = FALSE;
                    EXPECT_TRUE(WrittenInStyle(enc, style, text, nChunk, &fOk) == whole);
                    EXPECT_TRUE(fOk);
                    EXPECT_TRUE(PreparedBytes(enc, style, text, nChunk, &fOk) == whole);
                    EXPECT_TRUE(fOk);
                }
            }
        }
    }
}

// With one processor the writer makes no thread (it could not run beside
// the caller): the chunks of half the size that the thread would have taken
// are made and written in turn, plainly and prepared, with the same bytes.
TEST(WriteTextInStyle, OnOneProcessorTheChunksAreWrittenInTurn)
{
    DWORD_PTR dwProcess = 0, dwSystem = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &dwProcess, &dwSystem));
    if (!(dwProcess & (dwProcess - 1)))
        GTEST_SKIP() << "the process runs on one processor already";
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), dwProcess & (~dwProcess + 1)));
    DWORD_PTR dwNow = 0;
    EXPECT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &dwNow, &dwSystem));
    EXPECT_FALSE(dwNow & (dwNow - 1)) << "one processor left";
    const std::wstring text = L"ab\r\ncd\r\xD83D\xDE00\n\r\n\x00E9\x0416\x65E5 line\r\n\r\nx";
    for (TextEncoding enc : kEncodings) {
        for (LineBreakStyle style : {BREAK_WINDOWS, BREAK_UNIX}) {
            SCOPED_TRACE(testing::Message() << "encoding " << enc << ", style " << style);
            Bytes whole = WholeTextBytes(enc, Restyled(text, style));
            BOOL fOk = FALSE;
            EXPECT_TRUE(WrittenInStyle(enc, style, text, 5, &fOk) == whole);
            EXPECT_TRUE(fOk);
            EXPECT_TRUE(PreparedBytes(enc, style, text, 5, &fOk) == whole);
            EXPECT_TRUE(fOk);
        }
    }
    SetProcessAffinityMask(GetCurrentProcess(), dwProcess);
}

// A prepared write has all its memory before it writes: with a heap too
// small for its buffer the preparing fails and nothing is to be freed; with
// room for it, the write succeeds after the heap is gone.
TEST(WriteTextInStyle, PreparedWriteNeedsNoMemoryOnceHad)
{
    std::wstring text;
    for (int i = 0; i < 20000; ++i)
        text += L"line \x0416\x65E5\r\n";
    for (TextEncoding enc : {ENCODING_ANSI, ENCODING_UNICODE_BE, ENCODING_UTF8}) {
        SCOPED_TRACE(testing::Message() << "encoding " << enc);
        HANDLE hTiny = HeapCreate(0, 0, 64 * 1024);
        ASSERT_NE(hTiny, nullptr);
        SetCodecHeap(hTiny);
        PreparedText write = {};
        EXPECT_FALSE(PrepareTextWrite(enc, BREAK_UNIX, text.c_str(), (DWORD)text.size(), &write));
        EXPECT_EQ(write.pBuffer, nullptr);
        SetCodecHeap(nullptr);
        HeapDestroy(hTiny);

        ASSERT_TRUE(PrepareTextWrite(enc, BREAK_UNIX, text.c_str(), (DWORD)text.size(), &write));
        // From here on every allocation of the codec fails.
        HANDLE hNone = HeapCreate(0, 0, 4096);
        SetCodecHeap(hNone);
        std::wstring path = TempPath(L"vk_codec_prepared_heap.txt");
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_TRUE(WritePreparedText(&write, h));
        CloseHandle(h);
        SetCodecHeap(nullptr);
        HeapDestroy(hNone);
        FreePreparedText(&write);
        EXPECT_TRUE(ReadBytes(path) == WholeTextBytes(enc, Restyled(text, BREAK_UNIX)));
        DeleteFileW(path.c_str());
    }
}

// A pipe whose reader takes the first cbTaken bytes and then goes away, so
// that every write after those fails, as a disk that fails half-way.
struct FailingPipe {
    HANDLE hRead = nullptr, hWrite = nullptr;
    DWORD cbTaken = 0;
    Bytes taken;
};

DWORD WINAPI TakeThenCloseProc(LPVOID lpParam)
{
    FailingPipe *pPipe = (FailingPipe *)lpParam;
    BYTE rgBuffer[4096];
    while (pPipe->taken.size() < pPipe->cbTaken) {
        DWORD nWanted = pPipe->cbTaken - (DWORD)pPipe->taken.size(), nRead = 0;
        if (nWanted > sizeof(rgBuffer))
            nWanted = sizeof(rgBuffer);
        if (!ReadFile(pPipe->hRead, rgBuffer, nWanted, &nRead, nullptr) || nRead == 0)
            break;
        pPipe->taken.insert(pPipe->taken.end(), rgBuffer, rgBuffer + nRead);
    }
    CloseHandle(pPipe->hRead);
    return 0;
}

int ThreadsOfThisProcess()
{
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return -1;
    int nThreads = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL fMore = Thread32First(hSnapshot, &entry); fMore; fMore = Thread32Next(hSnapshot, &entry))
        nThreads += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(hSnapshot);
    return nThreads;
}

// A text of many chunks, each written by the writer's thread while the next
// is made: a write that fails half-way ends the write with its error, the
// bytes before it went out in order, and the thread is gone when the write
// returns; plainly and prepared, with the breaks rewritten on either thread.
TEST(WriteTextInStyle, AWriteFailingHalfWayEndsTheWriteAndItsThread)
{
    std::wstring text;
    for (int i = 0; i < 4000; ++i)
        text += L"line \x0416\x65E5 of the text\r\n";
    const struct {
        TextEncoding encoding;
        LineBreakStyle style;
        bool fPrepared;
    } kCases[] = {
        {ENCODING_UTF8, BREAK_UNIX, false},        {ENCODING_ANSI, BREAK_MAC, false},
        {ENCODING_UNICODE_BE, BREAK_WINDOWS, false}, {ENCODING_UNICODE, BREAK_UNIX, true},
        {ENCODING_UTF8, BREAK_WINDOWS, true},
    };
    const DWORD cbTaken = 10000;
    for (const auto &c : kCases) {
        SCOPED_TRACE(testing::Message() << "encoding " << c.encoding << ", style " << c.style
                                        << (c.fPrepared ? ", prepared" : ""));
        int nThreadsBefore = ThreadsOfThisProcess();
        FailingPipe pipe;
        ASSERT_TRUE(CreatePipe(&pipe.hRead, &pipe.hWrite, nullptr, 4096));
        pipe.cbTaken = cbTaken;
        HANDLE hReader = CreateThread(nullptr, 0, TakeThenCloseProc, &pipe, 0, nullptr);
        ASSERT_NE(hReader, nullptr);
        BOOL fWritten = TRUE;
        const DWORD nChunkUnits = 1000;
        if (c.fPrepared) {
            PreparedText write = {};
            ASSERT_TRUE(PrepareTextWriteInChunks(c.encoding, c.style, text.c_str(), (DWORD)text.size(), nChunkUnits,
                                                 &write));
            fWritten = WritePreparedText(&write, pipe.hWrite);
            DWORD dwError = GetLastError();
            FreePreparedText(&write);
            SetLastError(dwError);
        } else {
            fWritten = WriteTextInStyleInChunks(c.encoding, c.style, text.c_str(), (DWORD)text.size(), pipe.hWrite,
                                                nChunkUnits);
        }
        DWORD dwError = GetLastError();
        CloseHandle(pipe.hWrite);
        WaitForSingleObject(hReader, INFINITE);
        CloseHandle(hReader);

        EXPECT_FALSE(fWritten);
        EXPECT_TRUE(dwError == ERROR_NO_DATA || dwError == ERROR_BROKEN_PIPE) << "error " << dwError;
        Bytes whole = WholeTextBytes(c.encoding, Restyled(text, c.style));
        ASSERT_GT(whole.size(), 4 * cbTaken);
        EXPECT_TRUE(pipe.taken == Bytes(whole.begin(), whole.begin() + cbTaken));
        EXPECT_EQ(ThreadsOfThisProcess(), nThreadsBefore);
    }
}

// The writer holds one chunk's bytes at a time, never a converted copy of the
// whole: a text whose whole conversion the heap could not hold is written.
TEST(WriteText, HeapForOneChunkIsEnoughForAnyLength)
{
    std::wstring text(2500000, L'y');
    text[1234567] = L'\x20AC';
    HANDLE hHeap = HeapCreate(0, 0, 448 * 1024);
    ASSERT_NE(hHeap, nullptr);
    for (TextEncoding enc : kEncodings) {
        SCOPED_TRACE(testing::Message() << "encoding " << enc);
        Bytes whole = WholeTextBytes(enc, text);
        SetCodecHeap(hHeap);
        BOOL fOk = FALSE;
        Bytes written = WrittenBytes(enc, text, 100000, &fOk); // at most 300 KB a chunk
        SetCodecHeap(nullptr);
        EXPECT_TRUE(fOk);
        EXPECT_TRUE(written == whole) << written.size() << " bytes written";
    }
    HeapDestroy(hHeap);
}

TEST(WideToMultiByte, ReportsCharactersTheAnsiPageCannotHold)
{
    EXPECT_FALSE(TextLosesCharactersInAnsi(L"plain \x00E9\x20AC", 8));
    EXPECT_TRUE(TextLosesCharactersInAnsi(L"a\x041F", 2));
    EXPECT_FALSE(TextLosesCharactersInAnsi(L"", 0));
    // Code page 1252's table decides every unit as the platform's conversion.
    EXPECT_EQ(UnitsLossDecidedApart(), std::vector<unsigned>());
}

// Any bytes at all: the read never fails for lack of a mark, the count is the
// result's length, every break in the result is CR LF, the buffer is exactly
// sized, and the result is what the plain reference reader makes of the
// same bytes (lines longer than sixteen units between lone breaks included,
// which the in-place move copies with memmove).
TEST(ReadTextFile, RandomAndMutatedBytesReadAsThePlainReaderReadsThem)
{
    ScratchFile file(L"vk_codec_random.txt");
    ASSERT_TRUE(file.IsOpen());
    InputGenerator inputs(20261221);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        Bytes bytes = inputs.Next();
        bool fExact = false;
        ReadResult read = file.Read(bytes, &fExact);
        ASSERT_TRUE(read.fOk) << "iteration " << iteration;
        ASSERT_TRUE(fExact) << "iteration " << iteration;
        const std::wstring &text = read.text;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == L'\n') << "iteration " << iteration;
            }
            if (text[i] == L'\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == L'\r') << "iteration " << iteration;
            }
        }
        ASSERT_TRUE(SameResult(read, ModelRead(bytes))) << "iteration " << iteration << ": " << DescribeBytes(bytes);
    }
}

TEST(ReadTextFile, Utf16WithoutLoneBreaksComesBackUnitForUnit)
{
    std::mt19937 rng(7);
    for (int iteration = 0; iteration < 500; ++iteration) {
        std::wstring units;
        size_t n = rng() % 80;
        for (size_t i = 0; i < n; ++i) {
            WCHAR c = (WCHAR)(rng() % 0x10000);
            if (c == L'\r' || c == L'\n' || (rng() % 8) == 0) {
                units += L"\r\n";
                continue;
            }
            units += c;
        }
        Bytes bytes = {0xFF, 0xFE};
        for (WCHAR c : units) {
            bytes.push_back((unsigned char)(c & 0xFF));
            bytes.push_back((unsigned char)(c >> 8));
        }
        std::wstring text;
        TextFileContent content = {};
        ASSERT_TRUE(ReadFixture(bytes, &text, &content));
        ASSERT_EQ(text, units) << "iteration " << iteration;
    }
}

// Several megabytes of Unix lines, short and longer than sixteen units:
// every lone LF grows the text by one unit, so the output size and the
// whole content must come out exactly as the plain reader makes them.
TEST(ReadTextFile, LargeUnixFilesReadWholeAsThePlainReaderReadsThem)
{
    struct LargeCase {
        const char *name;
        Bytes mark;
        const char *lines[2];
    };
    const LargeCase cases[] = {
        {"ANSI", {}, {"0123456789", "abcdefghij\xE9klmnopqrstuvwxyz"}},
        {"UTF-8", {0xEF, 0xBB, 0xBF}, {"\xD0\x9F\xD1\x80\xD0\xB8", "abcdefghij\xE2\x82\xACklmnopqrstuvwxyz"}},
    };
    const int nLines = 300000;
    for (const LargeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.mark;
        for (int i = 0; i < nLines; ++i) {
            const char *line = c.lines[i % 2];
            bytes.insert(bytes.end(), line, line + strlen(line));
            bytes.push_back('\n');
        }
        ScratchFile file(L"vk_codec_large.txt");
        bool fExact = false;
        ReadResult read = file.Read(bytes, &fExact);
        ASSERT_TRUE(read.fOk);
        EXPECT_TRUE(fExact);
        EXPECT_EQ(read.nLineBreak, BREAK_UNIX);
        ReadResult model = ModelRead(bytes);
        ASSERT_EQ(read.text.size(), model.text.size());
        EXPECT_TRUE(read.text == model.text) << "the texts differ";
    }
}

// Files too large for a 32-bit size, or for the size plus the two zero bytes,
// fail the read cleanly. Sparse files cost no disk.
TEST(ReadTextFile, SizesThatCannotBeHeldFailTheRead)
{
    std::vector<ULONGLONG> sizes = {0x100000000ull, 0xFFFFFFFFull, 0xFFFFFFFEull};
    if (sizeof(void *) == 4)
        sizes.push_back(0xC0000000ull); // more than a 32-bit process can allocate
    std::wstring path = TempPath(L"vk_codec_huge.txt");
    for (ULONGLONG size : sizes) {
        SCOPED_TRACE(size);
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        LARGE_INTEGER li;
        li.QuadPart = (LONGLONG)size;
        ASSERT_TRUE(SetFilePointerEx(h, li, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(h));
        li.QuadPart = 0;
        SetFilePointerEx(h, li, nullptr, FILE_BEGIN);
        TextFileContent content = {};
        EXPECT_FALSE(ReadTextFile(h, &content));
        CloseHandle(h);
    }
    DeleteFileW(path.c_str());
}

// With a heap too small for the normalised text, Append's error box appears
// (stop icon, system modal, "Vorkam - Error") and the read fails.
TEST(ReadTextFile, OutOfMemoryWhileCollectingShowsTheAppendBox)
{
    // 160 KB of UTF-16 with a lone LF every ten units: the raw bytes fit the
    // heap, the longer normalised copy beside them does not.
    Bytes bytes = {0xFF, 0xFE};
    for (int i = 0; i < 8000; ++i) {
        for (int j = 0; j < 9; ++j) {
            bytes.push_back('x');
            bytes.push_back(0);
        }
        bytes.push_back('\n');
        bytes.push_back(0);
    }
    std::wstring path = TempPath(L"vk_codec_oom.txt");
    ASSERT_TRUE(WriteBytes(path, bytes));
    HANDLE hHeap = HeapCreate(0, 0, 256 * 1024);
    ASSERT_NE(hHeap, nullptr);
    SetCodecHeap(hHeap);

    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam - Error", IDOK);
    answerer.Start();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    TextFileContent content = {};
    BOOL fOk = ReadTextFile(h, &content);
    CloseHandle(h);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    SetCodecHeap(nullptr);
    HeapDestroy(hHeap);

    EXPECT_FALSE(fOk);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Function Append failed for lack of available memory.");
    EXPECT_EQ(driver::IconKind(seen[0].hIcon), IDI_HAND);
    EXPECT_TRUE(seen[0].exStyle & WS_EX_TOPMOST) << "system modal";
}

// The ANSI and UTF-8 path: with lone breaks the text is collected in room
// reserved for the normalised text, and when that cannot be had Append's box
// says so; without lone breaks the conversion buffer is the platform's
// plain allocation and the read fails without a box of its own (the load
// then says it cannot open the file). Either way the raw bytes are given
// back to the heap.
TEST(ReadTextFile, OutOfMemoryOnTheAnsiAndUtf8PathFailsTheReadAndFreesTheBytes)
{
    struct OomCase {
        const char *name;
        Bytes mark;
        bool fLoneBreaks;
    };
    const OomCase cases[] = {
        {"ANSI, lone LF", {}, true},
        {"UTF-8, lone LF", {0xEF, 0xBB, 0xBF}, true},
        {"ANSI, CR LF", {}, false},
        {"UTF-8, CR LF", {0xEF, 0xBB, 0xBF}, false},
    };
    for (const OomCase &c : cases) {
        SCOPED_TRACE(c.name);
        // 100 KB of bytes fit the heap; the 200 KB of units beside them do not.
        Bytes bytes = c.mark;
        for (int i = 0; i < 10000; ++i) {
            bytes.insert(bytes.end(), 8, (unsigned char)'x');
            if (!c.fLoneBreaks)
                bytes.push_back('\r');
            bytes.push_back('\n');
        }
        std::wstring path = TempPath(L"vk_codec_oom_mb.txt");
        ASSERT_TRUE(WriteBytes(path, bytes));
        HANDLE hHeap = HeapCreate(0, 0, 256 * 1024);
        ASSERT_NE(hHeap, nullptr);
        SetCodecHeap(hHeap);

        // A box where none belongs is answered too, and seen.
        driver::DialogAnswerer answerer;
        answerer.Press(L"Vorkam - Error", IDOK);
        answerer.Start(c.fLoneBreaks ? 15000 : 1000);
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        TextFileContent content = {};
        BOOL fOk = ReadTextFile(h, &content);
        CloseHandle(h);
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        // The bytes went back: a block as large as they were fits again.
        void *pAgain = HeapAlloc(hHeap, 0, bytes.size());
        SetCodecHeap(nullptr);

        EXPECT_FALSE(fOk);
        EXPECT_NE(pAgain, nullptr);
        if (c.fLoneBreaks) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].text, L"Function Append failed for lack of available memory.");
        } else {
            EXPECT_TRUE(seen.empty());
        }
        HeapDestroy(hHeap);
        DeleteFileW(path.c_str());
    }
}

} // namespace
