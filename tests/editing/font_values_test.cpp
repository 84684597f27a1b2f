// The stored font's values as they may come out of the registry: face names
// of any type and length, terminated or not, and numbers no font of the Font
// dialog has.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/editing.h"

namespace {

// Gives the text as the raw bytes a registry value would hold. The vector starts zero-filled and
// the copy covers just the characters, so the extra wchar_t left at the end is the terminator:
// "Tahoma" makes 14 bytes with it and 12 without.
std::vector<BYTE> Bytes(const std::wstring &text, bool bTerminated)
{
    std::vector<BYTE> bytes((text.size() + (bTerminated ? 1 : 0)) * sizeof(wchar_t), 0);
    // An empty, unterminated text gives an empty vector whose data() may be null, which memcpy
    // must not get even for zero bytes.
    if (!text.empty())
        memcpy(bytes.data(), text.data(), text.size() * sizeof(wchar_t));
    return bytes;
}

// One registry value and what reading it must give. The expected text is compared on failure too,
// so rows expecting FALSE hold an empty string.
struct FaceCase {
    const char *lpszWhat;
    DWORD dwType;
    std::vector<BYTE> data;
    BOOL bExpected;
    // Borrowed, not copied: it has to point to a literal or to a string that outlives the table,
    // as s31 does.
    const wchar_t *lpszExpected;
};

TEST(FontValues, FaceNameIsReadWithinTheValueAndCut)
{
    // LF_FACESIZE is 32, so 31 characters and the null just fit; a 40-character name keeps its
    // first 31, the 26 letters and "01234".
    const std::wstring s31(31, L'F');
    const std::wstring s40 = L"Abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    std::vector<BYTE> odd = Bytes(L"Tahoma", true);
    odd.push_back('X'); // one byte more
    // Seven bytes are three whole characters and a half. A reader rounding up would join the 'o'
    // with the guard byte after it into a fourth character.
    std::vector<BYTE> oddUnterminated = Bytes(L"Tah", false);
    oddUnterminated.push_back('o');
    // The count 14 is needed: without it the wstring would end at the inner null and "Console"
    // would never reach the value.
    std::vector<BYTE> inner = Bytes(std::wstring(L"Lucida\0Console", 14), true);
    const FaceCase cases[] = {
        {"terminated", REG_SZ, Bytes(L"Tahoma", true), TRUE, L"Tahoma"},
        {"not terminated", REG_SZ, Bytes(L"Tahoma", false), TRUE, L"Tahoma"},
        {"odd length", REG_SZ, odd, TRUE, L"Tahoma"},
        {"odd length, not terminated", REG_SZ, oddUnterminated, TRUE, L"Tah"},
        {"31 characters", REG_SZ, Bytes(s31, true), TRUE, s31.c_str()},
        {"40 characters, cut", REG_SZ, Bytes(s40, true), TRUE, L"Abcdefghijklmnopqrstuvwxyz01234"},
        {"40 characters, not terminated", REG_SZ, Bytes(s40, false), TRUE, L"Abcdefghijklmnopqrstuvwxyz01234"},
        {"up to an inner null", REG_SZ, inner, TRUE, L"Lucida"},
        {"empty string", REG_SZ, Bytes(L"", true), FALSE, L""},
        {"no bytes", REG_SZ, {}, FALSE, L""},
        {"one byte", REG_SZ, {'A'}, FALSE, L""},
        {"expandable string", REG_EXPAND_SZ, Bytes(L"Tahoma", true), FALSE, L""},
        {"multi-string", REG_MULTI_SZ, Bytes(L"Tahoma", true), FALSE, L""},
        {"binary", REG_BINARY, Bytes(L"Tahoma", true), FALSE, L""},
        {"number", REG_DWORD, {1, 0, 0, 0}, FALSE, L""},
    };
    for (const FaceCase &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        // The value's bytes sit in a buffer of exactly their size, followed
        // by non-zero guard characters a reader past the end would take in.
        std::vector<BYTE> buffer = c.data;
        // The guard also gives the "no bytes" row a non-null pointer, so that row tests a size of
        // zero and not missing data.
        buffer.insert(buffer.end(), 8, 'Z');
        wchar_t szFace[LF_FACESIZE + 8];
        wmemset(szFace, L'#', LF_FACESIZE + 8);
        // The value's size goes in as bytes without the guard, the room for the face as
        // characters.
        BOOL bResult = FaceNameFromValue(c.dwType, buffer.data(), (DWORD)c.data.size(), szFace, LF_FACESIZE);
        EXPECT_EQ(bResult, c.bExpected);
        EXPECT_STREQ(szFace, c.lpszExpected);
        for (size_t i = LF_FACESIZE; i < LF_FACESIZE + 8; ++i)
            EXPECT_EQ(szFace[i], L'#') << "written past the face buffer at " << i;
    }
}

TEST(FontValues, FaceNameWithoutDataOrRoom)
{
    wchar_t szFace[4] = L"abc";
    // Null data fails even with a size of 10, and the old "abc" must be cleared.
    EXPECT_FALSE(FaceNameFromValue(REG_SZ, nullptr, 10, szFace, 4));
    EXPECT_STREQ(szFace, L"");
    wchar_t ch = L'#';
    const std::vector<BYTE> data = Bytes(L"Tahoma", true);
    // With room for zero characters not even a terminator may be written, so ch keeps its '#'.
    EXPECT_FALSE(FaceNameFromValue(REG_SZ, data.data(), (DWORD)data.size(), &ch, 0));
    EXPECT_EQ(ch, L'#');
}

// Values put into the LOGFONTW, then those expected back. The resolution comes last so that rows
// at 96 can omit it.
struct NumberCase {
    LONG nHeight, nWeight;
    BYTE nCharSet;
    LONG nHeightOut, nWeightOut;
    BYTE nCharSetOut;
    int nLogPixelsY = 96; // of the screen
};

TEST(FontValues, NumbersTheFontDialogNeverGivesGetTheDefaults)
{
    // The height limit is 1638 points * resolution / 72, so 120 gives 2730 and 2731 falls back to
    // -14. Each rejected row has a single bad value, which ties a failure to one check. 0x80000000
    // is there because a LONG has no positive counterpart for it: a magnitude taken by plain
    // negation could not be relied on.
    const NumberCase cases[] = {
        {-14, 400, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET},     // the default itself
        {-20, 700, RUSSIAN_CHARSET, -20, 700, RUSSIAN_CHARSET},     // a chosen font
        {0, 0, ANSI_CHARSET, 0, 0, ANSI_CHARSET},                  // mapper's default size, any weight
        {16, 1000, SYMBOL_CHARSET, 16, 1000, SYMBOL_CHARSET},      // cell height, heaviest weight
        {-6, 100, OEM_CHARSET, -6, 100, OEM_CHARSET},
        {-200, 900, EASTEUROPE_CHARSET, -200, 900, EASTEUROPE_CHARSET},
        {200, 400, DEFAULT_CHARSET, 200, 400, DEFAULT_CHARSET},
        // Any height of the Font dialog, 1 to 1638 points: at 96 pixels an
        // inch 1 point is 1 pixel, 4 points 5, 160 points 213, 1638 points 2184.
        {-1, 400, DEFAULT_CHARSET, -1, 400, DEFAULT_CHARSET},
        {1, 400, DEFAULT_CHARSET, 1, 400, DEFAULT_CHARSET},
        {-5, 400, DEFAULT_CHARSET, -5, 400, DEFAULT_CHARSET},
        {-213, 400, DEFAULT_CHARSET, -213, 400, DEFAULT_CHARSET},
        {-2184, 400, DEFAULT_CHARSET, -2184, 400, DEFAULT_CHARSET},
        {2184, 400, DEFAULT_CHARSET, 2184, 400, DEFAULT_CHARSET},
        {-2185, 400, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET},   // too large
        {2185, 400, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET},
        {-4368, 400, DEFAULT_CHARSET, -4368, 400, DEFAULT_CHARSET, 192}, // 1638 points at 192
        {-4369, 400, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET, 192},
        {-2730, 400, DEFAULT_CHARSET, -2730, 400, DEFAULT_CHARSET, 120},
        {-2731, 400, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET, 120},
        {-2184, 400, DEFAULT_CHARSET, -2184, 400, DEFAULT_CHARSET, 0}, // unknown: as 96
        {-2185, 400, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET, 0},
        {-100000, 400, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET},
        {(LONG)0x80000000, 400, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET},
        {0x7FFFFFFF, 400, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET},
        {-14, 1001, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET},    // weights
        {-14, 100000, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET},
        {-14, -1, DEFAULT_CHARSET, -14, 400, DEFAULT_CHARSET},
        {-14, 400, 3, -14, 400, DEFAULT_CHARSET},                   // no such character set
        {-14, 400, 254, -14, 400, DEFAULT_CHARSET},
    };
    for (const NumberCase &c : cases) {
        // The cast makes the character set print as a number; a BYTE would be streamed as a
        // character.
        SCOPED_TRACE(::testing::Message() << c.nHeight << " " << c.nWeight << " " << (int)c.nCharSet << " at "
                                          << c.nLogPixelsY);
        LOGFONTW lf = {};
        lf.lfHeight = c.nHeight;
        lf.lfWeight = c.nWeight;
        lf.lfCharSet = c.nCharSet;
        // Italic and the face name are set to non-zero values so that clearing or refilling the
        // whole structure would show below.
        lf.lfItalic = 1;
        wcscpy(lf.lfFaceName, L"Tahoma");
        MakeFontReadable(&lf, c.nLogPixelsY);
        EXPECT_EQ(lf.lfHeight, c.nHeightOut);
        EXPECT_EQ(lf.lfWeight, c.nWeightOut);
        EXPECT_EQ(lf.lfCharSet, c.nCharSetOut);
        EXPECT_EQ(lf.lfItalic, 1) << "the other fields stay";
        EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    }
}

} // namespace
