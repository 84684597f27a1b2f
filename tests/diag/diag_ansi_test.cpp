// WideToAnsi, the bounded ANSI conversion of every text VkDiag hands to
// MAPI, under a single-byte, a double-byte and the UTF-8 ANSI code page.
// ctest runs this program once per locale (LC_ALL picks Wine's code page,
// VORKAM_EXPECT_ACP names it).
#include "diagcore.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

UINT ExpectedCodePage()
{
    char sz[16] = "";
    GetEnvironmentVariableA("VORKAM_EXPECT_ACP", sz, sizeof(sz));
    return (UINT)strtoul(sz, nullptr, 10);
}

// The destination after the call, up to its terminator; "(untouched)" when
// the call left the buffer as it was.
std::string Convert(const wchar_t *lpszText, int cbDest)
{
    std::vector<char> buffer(cbDest + 16, '#');
    WideToAnsi(lpszText, buffer.data(), cbDest);
    if (buffer[0] == '#')
        return "(untouched)";
    size_t n = 0;
    while (n < (size_t)cbDest && buffer[n])
        ++n;
    EXPECT_LT(n, (size_t)cbDest) << "not terminated within the limit";
    EXPECT_EQ(buffer[cbDest], '#') << "wrote past the limit";
    return std::string(buffer.data(), n);
}

struct AnsiCase {
    UINT nCodePage; // 0: every code page
    const char *name;
    std::wstring text;
    int cbDest;
    std::string ansi;
};

TEST(WideToAnsi, CutsOnWholeCharactersInThisCodePage)
{
    UINT nCodePage = ExpectedCodePage();
    ASSERT_NE(nCodePage, 0u) << "VORKAM_EXPECT_ACP is not set";
    ASSERT_EQ(GetACP(), nCodePage) << "LC_ALL did not give the expected ANSI code page";
    const AnsiCase cases[] = {
        {0, "fits", L"abc", 10, "abc"},
        {0, "fits exactly with its terminator", L"abcd", 5, "abcd"},
        {0, "cut", L"abcdef", 4, "abc"},
        {0, "room for the terminator only", L"abc", 1, ""},
        {1252, "a surrogate pair is not halved", L"ab\xD83D\xDE00", 4, "ab"},
        {1252, "letters of the code page", L"caf\x00E9s", 5, "caf\xE9"},
        {932, "double-byte characters are not halved", L"\x65E5\x672C\x8A9E", 6, "\x93\xFA\x96\x7B"},
        {932, "single- and double-byte", L"a\x65E5" L"b", 4, "a\x93\xFA"},
        {65001, "three-byte characters are not cut", L"\x65E5\x672C\x8A9E", 9, "\xE6\x97\xA5\xE6\x9C\xAC"},
        {65001, "a surrogate pair is not halved", L"\x65E5\xD83D\xDE00", 7, "\xE6\x97\xA5"},
        {65001, "a whole pair fits", L"\x65E5\xD83D\xDE00", 8, "\xE6\x97\xA5\xF0\x9F\x98\x80"},
    };
    for (const AnsiCase &c : cases) {
        if (c.nCodePage != 0 && c.nCodePage != nCodePage)
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Convert(c.text.c_str(), c.cbDest), c.ansi);
    }
    EXPECT_EQ(Convert(nullptr, 8), "");
    EXPECT_EQ(Convert(L"abc", 0), "(untouched)");
    WideToAnsi(L"abc", nullptr, 8); // no destination: nothing happens
}

// A mail body of 32,000 characters in the 2n + 2 bytes SendMail allows it:
// under a code page of up to two bytes a character the whole body fits;
// under UTF-8 the cut keeps the longest run of whole characters.
TEST(WideToAnsi, LongBodyInTheRoomSendMailGivesIt)
{
    UINT nCodePage = ExpectedCodePage();
    ASSERT_EQ(GetACP(), nCodePage);
    std::wstring body;
    for (int i = 0; i < 32000; ++i)
        body += (i % 100 == 99) ? L'\n' : (wchar_t)(nCodePage == 1252 ? L'\x00E9' : L'\x65E5');
    int cbLimit = 2 * (int)body.size() + 2;
    std::string ansi = Convert(body.c_str(), cbLimit);
    int cbWhole = WideCharToMultiByte(CP_ACP, 0, body.c_str(), (int)body.size(), nullptr, 0, nullptr, nullptr);
    if (cbWhole < cbLimit) {
        EXPECT_EQ((int)ansi.size(), cbWhole);
        return;
    }
    // The longest whole run: one more character would not fit.
    size_t nKept = 0, cbKept = 0;
    while (nKept < body.size()) {
        int cbNext = WideCharToMultiByte(CP_ACP, 0, &body[nKept], 1, nullptr, 0, nullptr, nullptr);
        if (cbKept + cbNext > (size_t)cbLimit - 1)
            break;
        cbKept += cbNext;
        ++nKept;
    }
    std::vector<char> expected(cbKept + 1);
    WideCharToMultiByte(CP_ACP, 0, body.c_str(), (int)nKept, expected.data(), (int)cbKept, nullptr, nullptr);
    EXPECT_EQ(ansi.size(), cbKept);
    EXPECT_TRUE(ansi == std::string(expected.data(), cbKept));
}

} // namespace
