// VkDiag's pure routines (the bounded formatter, the base-name rule, the
// placement arithmetic, the mailto: address) and what the built DLL carries: its export table,
// its dialog template, cursor and version.
#include "diagcore.h"
#include "resource.h"

#include "VkDiag.h"

#include <gtest/gtest.h>

#include <strsafe.h>

#include <string>
#include <vector>

namespace {

// ------------------------------------------------------------ FormatString --

const WCHAR kUntouched = 0xCCCC;

// One call of FormatString and what it must leave in the buffer.
struct FormatCase {
    const char *lpszWhat;
    // In bytes, not characters, and with room for the terminator: the capacity is cbDest / 2
    // characters, so 8 bytes hold three characters and the zero.
    size_t cbDest;
    const wchar_t *lpszFormat;
    const wchar_t *lpszArg; // for the one %s of the format, when it has one
    HRESULT hrExpected;
    const wchar_t *lpszExpected; // null: nothing may be written at all
};

// A result that is cut still leaves a terminated text and reports STRSAFE_E_INSUFFICIENT_BUFFER; a
// capacity of no characters is refused as an invalid parameter. For size 7 the capacity is 3, so
// "abcd" becomes "ab" and a zero.
TEST(FormatString, CutsToTheCapacityAndAlwaysTerminates)
{
    const FormatCase cases[] = {
        {"size 0", 0, L"abc", nullptr, STRSAFE_E_INVALID_PARAMETER, nullptr},
        {"size 1 holds no character", 1, L"abc", nullptr, STRSAFE_E_INVALID_PARAMETER, nullptr},
        {"size 2 holds the terminator only", 2, L"abc", nullptr, STRSAFE_E_INSUFFICIENT_BUFFER, L""},
        {"size 2, empty output fits", 2, L"", nullptr, S_OK, L""},
        {"odd size 3 is one character", 3, L"a", nullptr, STRSAFE_E_INSUFFICIENT_BUFFER, L""},
        {"odd size 7 is three characters", 7, L"abcd", nullptr, STRSAFE_E_INSUFFICIENT_BUFFER, L"ab"},
        {"exact fit", 8, L"abc", nullptr, S_OK, L"abc"},
        {"one over", 8, L"abcd", nullptr, STRSAFE_E_INSUFFICIENT_BUFFER, L"abc"},
        {"cut inside an argument", 8, L"[%s]", L"wxyz", STRSAFE_E_INSUFFICIENT_BUFFER, L"[wx"},
        {"argument that fits exactly", 14, L"[%s]", L"wxyz", S_OK, L"[wxyz]"},
        {"null string argument", 32, L"%s", nullptr, S_OK, L"(null)"},
        {"percent sign", 32, L"100%%", nullptr, S_OK, L"100%"},
        {"a cut never keeps half of a surrogate pair", 8, L"ab%s", L"\U0001F600", STRSAFE_E_INSUFFICIENT_BUFFER,
         L"ab"},
        {"a pair that fits stays", 10, L"ab%s", L"\U0001F600", S_OK, L"ab\U0001F600"},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        // Sixteen characters are 32 bytes, the largest size in the table; a row with a larger one
        // would let FormatString write past the buffer.
        WCHAR buffer[16];
        for (WCHAR &ch : buffer)
            ch = kUntouched;
        // The argument is passed in every row. A format without %s leaves it unread, and the row
        // with %s and a null argument must print "(null)".
        HRESULT hr = FormatString(buffer, c.cbDest, c.lpszFormat, c.lpszArg);
        EXPECT_EQ(hr, c.hrExpected);
        // Rounds down, so sizes 0 and 1 both give 0 and the loop below then covers the whole
        // buffer.
        size_t nCapacity = c.cbDest / 2;
        if (!c.lpszExpected) {
            EXPECT_EQ(buffer[0], kUntouched);
        } else {
            EXPECT_EQ(std::wstring(buffer), c.lpszExpected);
        }
        // Nothing past the capacity, not even the half character of an odd size.
        for (size_t i = nCapacity; i < ARRAYSIZE(buffer); ++i)
            EXPECT_EQ(buffer[i], kUntouched) << "index " << i;
    }
}

TEST(FormatString, PrintsIntegersAndHexLikeTheRuntime)
{
    WCHAR buffer[64];
    // INT_MIN is the edge case: its positive counterpart does not fit an int, so a formatter that
    // simply negates the value gets it wrong. %X prints capital digits without padding.
    EXPECT_EQ(FormatString(buffer, sizeof(buffer), L"%d|%d|%d|%X|%X", 0, -42, INT_MIN, 0xBEEFu, 0xFFFFFFFFu), S_OK);
    EXPECT_STREQ(buffer, L"0|-42|-2147483648|BEEF|FFFFFFFF");
    EXPECT_EQ(FormatString(buffer, sizeof(buffer), L"Line: %d\n", 2147483647), S_OK);
    EXPECT_STREQ(buffer, L"Line: 2147483647\n");
}

TEST(FormatString, RejectsANullBufferAndAnOversizedCapacity)
{
    EXPECT_EQ(FormatString(nullptr, 64, L"x"), STRSAFE_E_INVALID_PARAMETER);
    // With a 32-bit size_t the product below would wrap to 0 and test the empty size instead.
    if (sizeof(size_t) > 4) {
        // A capacity above 2,147,483,647 characters is refused before anything is written.
        WCHAR buffer[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
        // The cast comes before the multiplication, so the product is computed in size_t:
        // 4,294,967,296 bytes are 2,147,483,648 characters, one above the limit.
        size_t cbHuge = (size_t)2147483648u * 2;
        // The buffer really has four characters, so the refusal has to come from the size alone,
        // before the first write.
        EXPECT_EQ(FormatString(buffer, cbHuge, L"x"), STRSAFE_E_INVALID_PARAMETER);
        EXPECT_EQ(buffer[0], kUntouched);
    }
}

// ------------------------------------------------------------- GetFileName --

TEST(GetFileName, TakesThePartAfterTheLastSeparator)
{
    // The backslash, the slash and the colon all count as separators and the last of them wins,
    // whichever kind it is: "C:app.exe" gives "app.exe", and a path that ends in a separator gives
    // an empty name.
    struct Case {
        const wchar_t *lpszPath;
        const wchar_t *lpszExpected;
    } cases[] = {
        {L"C:app.exe", L"app.exe"},
        {L"C:\\Program Files\\Host\\app.exe", L"app.exe"},
        {L"C:/Program Files/Host/app.exe", L"app.exe"},
        {L"C:\\one/two\\three/app.exe", L"app.exe"},
        {L"C:/one\\two/three\\app.exe", L"app.exe"},
        {L"\\\\server\\share\\app.exe", L"app.exe"},
        {L"app.exe", L"app.exe"},
        {L"C:\\dir\\", L""},
        {L"C:\\dir/", L""},
        {L"C:", L""},
        {L"", L""},
    };
    for (const Case &c : cases) {
        // Filled beforehand, so the rows that expect an empty name prove that a terminator was
        // written. An empty name still returns 1.
        WCHAR szOut[kFileNameChars] = L"stale";
        EXPECT_EQ(GetFileName(c.lpszPath, szOut), 1) << c.lpszPath;
        EXPECT_STREQ(szOut, c.lpszExpected) << c.lpszPath;
    }
}

TEST(GetFileName, CutsALongNameTo259Characters)
{
    std::wstring name(400, L'n');
    std::wstring path = L"C:\\dir\\" + name;
    // Eight characters more than GetFileName may use; the first of them is checked below and shows
    // a write past the limit.
    std::vector<WCHAR> out(kFileNameChars + 8, kUntouched);
    ASSERT_EQ(GetFileName(path.c_str(), out.data()), 1);
    EXPECT_EQ(std::wstring(out.data()), name.substr(0, 259));
    EXPECT_EQ(out[kFileNameChars], kUntouched);
}

TEST(GetFileName, RejectsNullPointers)
{
    WCHAR szOut[kFileNameChars] = L"stale";
    EXPECT_EQ(GetFileName(nullptr, szOut), 0);
    // A null path is refused before the output is touched, so the caller's buffer keeps its old
    // text.
    EXPECT_STREQ(szOut, L"stale");
    EXPECT_EQ(GetFileName(L"C:\\app.exe", nullptr), 0);
}

// -------------------------------------------------------- CenteredPosition --

TEST(CenteredPosition, CentresOnTheOwnerAndKeepsTheDialogOnTheScreen)
{
    // A fixed screen handed in as arguments, so the expected positions do not depend on the
    // monitor the test runs on.
    const int cxScreen = 1280, cyScreen = 1024;
    // The position is the owner's edge plus half the difference in size, then kept on the screen.
    // First row: 100 + (800 - 400) / 2 = 300. Odd row: (100 - 101) / 2 is 0 and (100 - 103) / 2 is
    // -1, giving 10 and 19; rounding down would give 9 and 18. Bottom row: 900 + 50 = 950 is
    // pulled back to 1024 - 300 = 724.
    struct Case {
        const char *lpszWhat;
        RECT rcOwner;
        int cxDialog, cyDialog;
        LONG x, y;
    } cases[] = {
        {"owner in the middle", {100, 100, 900, 700}, 400, 200, 300, 300},
        {"owner smaller than the dialog", {500, 400, 600, 450}, 400, 300, 350, 275},
        {"odd differences halve toward zero", {10, 20, 110, 120}, 101, 103, 10, 19},
        {"owner past the left edge", {-300, 100, 100, 500}, 600, 200, 0, 200},
        {"owner past the top edge", {100, -400, 500, 0}, 200, 300, 200, 0},
        {"owner past the right edge", {1100, 100, 1500, 500}, 400, 200, 880, 200},
        {"owner past the bottom edge", {100, 900, 500, 1300}, 200, 300, 200, 724},
        {"owner past a corner, larger than the dialog", {1000, 800, 1800, 1400}, 300, 200, 980, 824},
        {"dialog wider than the screen", {0, 0, 1280, 1024}, 1400, 200, 0, 412},
        {"minimised owner far off the screen", {-32000, -32000, -31840, -31973}, 400, 200, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        // When the dialog is wider than the screen, both edges cannot be kept: 1280 - 1400 is
        // negative, and the expected 0 shows that the left edge wins, which keeps the start of the
        // caption visible.
        POINT pt = CenteredPosition(c.rcOwner, c.cxDialog, c.cyDialog, cxScreen, cyScreen);
        EXPECT_EQ(pt.x, c.x);
        EXPECT_EQ(pt.y, c.y);
    }
}

// ------------------------------------------------------------ shortening --

std::wstring Shortened(const wchar_t *lpszText, size_t cchMax)
{
    // Room for cchMax characters, the terminator and one marker behind them that must survive.
    std::vector<WCHAR> out(cchMax + 2, kUntouched);
    ShortenText(lpszText, cchMax, out.data());
    EXPECT_EQ(out[cchMax + 1], kUntouched) << "written past the limit";
    return out.data();
}

TEST(ShortenText, KeepsATextThatFitsAndEndsALongerOnesWholeCharactersWithAnEllipsis)
{
    // The limit counts UTF-16 units without the terminator, so an emoji takes two. A longer text
    // keeps cchMax - 3 units and gets three dots: "abcdefg" with 6 gives "abc...". In "ab" plus
    // emoji the third unit would be half a pair, so only "ab..." is left, one unit short of the
    // limit.
    struct Case {
        const wchar_t *lpszText;
        size_t cchMax;
        const wchar_t *lpszOut;
    } cases[] = {
        {L"abcdef", 6, L"abcdef"},
        {L"abcdefg", 6, L"abc..."},
        {L"ab\U0001F600cde", 6, L"ab..."},                // the pair would end past the room
        {L"a\U0001F600bcdef", 6, L"a\U0001F600..."},     // the pair fits whole
        {L"abc\U0001F600", 4, L"a..."},
        {L"abc\U0001F600", 5, L"abc\U0001F600"},
        {L"abcdef", 2, L"ab"},                           // no room for the ellipsis
        {L"ab", 0, L""},
        {nullptr, 5, L""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cchMax);
        EXPECT_EQ(Shortened(c.lpszText, c.cchMax), c.lpszOut);
    }
}

TEST(FitFields, ShortensTheFirstFieldFirstDownToItsShareThenTheNext)
{
    // With 50 and 5 characters 15 are too many, so the first field shrinks to 35: 32 letters and
    // the dots. With 50 and 50 the first stops at its share of 10, which is 7 letters and the
    // dots, and the second takes the remaining 30, which is 27 and the dots.
    const std::wstring x30(30, L'x'), x50(50, L'x'), y5(5, L'y'), y50(50, L'y');
    struct Case {
        const char *lpszWhat;
        const wchar_t *lpszFirst, *lpszSecond;
        std::wstring first, second;
    } cases[] = {
        // 40 characters of room for two fields: each keeps at least 10.
        {"both fit", x30.c_str(), y5.c_str(), x30, y5},
        {"the first gives what is too much", x50.c_str(), y5.c_str(), std::wstring(32, L'x') + L"...", y5},
        {"the first down to its share, then the second", x50.c_str(), y50.c_str(), std::wstring(7, L'x') + L"...",
         std::wstring(27, L'y') + L"..."},
        {"a null text reads (null)", nullptr, y5.c_str(), L"(null)", y5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        // Null pointers are allowed here; such a field is shown as "(null)" and the room is shared
        // out as usual.
        const LPCWSTR texts[] = {c.lpszFirst, c.lpszSecond};
        WCHAR out[2][kFieldChars];
        FitFields(texts, 2, 40, out);
        EXPECT_EQ(std::wstring(out[0]), c.first);
        EXPECT_EQ(std::wstring(out[1]), c.second);
    }
}

// ---------------------------------------------------------- BuildMailtoUrl --

std::wstring Mailto(const wchar_t *lpszAddress, const wchar_t *lpszBody, size_t cchUrl = kMailtoChars)
{
    // cchUrl includes the terminator, so the extra element lies just outside what BuildMailtoUrl
    // may write and has to keep its marker.
    std::vector<WCHAR> url(cchUrl + 1, kUntouched);
    BuildMailtoUrl(lpszAddress, L"Vorkam Error Report", lpszBody, url.data(), cchUrl);
    EXPECT_EQ(url[cchUrl], kUntouched) << "written past the limit";
    return url.data();
}

// What precedes the body for the usual address: the @ stays as it is, and a space is %20, not a
// plus sign.
const wchar_t kPrefix[] = L"mailto:a@b.example?subject=Vorkam%20Error%20Report&body=";

TEST(BuildMailtoUrl, EncodesEachTextAsPercentEncodedUtf8)
{
    // In "c\r\r\nd" the first CR stands alone and the second belongs to the LF, which makes two
    // line breaks. A surrogate without its partner becomes U+FFFD, in UTF-8 EF BF BD, and the x
    // after it is kept. In the address + and % are encoded while @ is not.
    struct Case {
        const char *lpszWhat;
        const wchar_t *lpszAddress, *lpszBody;
        std::wstring url;
    } cases[] = {
        {"line feeds become CR LF", L"a@b.example", L"Line 1\nLine 2", std::wstring(kPrefix) + L"Line%201%0D%0ALine%202"},
        {"CR LF and a lone CR are one line break each", L"a@b.example", L"a\r\nb\rc\r\r\nd",
         std::wstring(kPrefix) + L"a%0D%0Ab%0D%0Ac%0D%0A%0D%0Ad"},
        {"what a URL reserves", L"a@b.example", L"a&b=c?d#e%f+g/h:i",
         std::wstring(kPrefix) + L"a%26b%3Dc%3Fd%23e%25f%2Bg%2Fh%3Ai"},
        {"unreserved characters stay", L"a@b.example", L"A-z.0_9~", std::wstring(kPrefix) + L"A-z.0_9~"},
        {"two, three and four bytes; a lone surrogate is U+FFFD", L"a@b.example", L"\u00e9\u042f\u20ac\U0001F600\xD800x",
         std::wstring(kPrefix) + L"%C3%A9%D0%AF%E2%82%AC%F0%9F%98%80%EF%BF%BDx"},
        {"an address keeps its @ only", L"x+y%z@h.example", L"",
         L"mailto:x%2By%25z@h.example?subject=Vorkam%20Error%20Report&body="},
        {"null texts are empty", nullptr, nullptr, L"mailto:?subject=Vorkam%20Error%20Report&body="},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        EXPECT_EQ(Mailto(c.lpszAddress, c.lpszBody), c.url);
    }
}

TEST(BuildMailtoUrl, CutsTheBodyOnWholeCharactersOnly)
{
    // "a", "\u042f" (2 bytes), "\U0001F600" (4 bytes, a surrogate pair), "\n", "b".
    const wchar_t *lpszBody = L"a\u042f\U0001F600\nb";
    const std::wstring prefix = kPrefix;
    // The places where the body may end, in order of length. The pieces add 1, 6, 12, 6 and 1
    // characters: a letter, two bytes, four bytes, CR LF and a letter.
    const std::wstring cuts[] = {prefix, prefix + L"a", prefix + L"a%D0%AF", prefix + L"a%D0%AF%F0%9F%98%80",
                                 prefix + L"a%D0%AF%F0%9F%98%80%0D%0A", prefix + L"a%D0%AF%F0%9F%98%80%0D%0Ab"};
    // Starts at the capacity that just holds the prefix and its terminator and goes up one by one
    // to a little more than the whole address needs, so each piece is tried with every shortage of
    // room.
    for (size_t cch = prefix.size() + 1; cch <= cuts[5].size() + 2; ++cch) {
        SCOPED_TRACE(cch);
        std::wstring expected;
        // The longest cut that leaves room for the terminator wins. With a prefix of P characters,
        // capacities P + 2 to P + 7 all give "a"; only P + 8 has room for the six characters of
        // the next letter.
        for (const std::wstring &cut : cuts)
            if (cut.size() < cch)
                expected = cut;
        EXPECT_EQ(Mailto(L"a@b.example", lpszBody, cch), expected);
        std::vector<WCHAR> url(cch);
        // Starts as true, so for a shortened address the call itself has to set it to false.
        // Mailto does not pass this argument, which is why the address is built a second time
        // here.
        bool bWhole = true;
        BuildMailtoUrl(L"a@b.example", L"Vorkam Error Report", lpszBody, url.data(), cch, &bWhole);
        EXPECT_EQ(bWhole, expected == cuts[5]);
    }
}

TEST(BuildMailtoUrl, GivesNoUrlWithoutTheWholeAddressAndSubject)
{
    // Too small for the 56 characters that come before the body. Only the body may be cut, so the
    // call fails and leaves an empty string rather than half an address.
    std::vector<WCHAR> url(40, kUntouched);
    EXPECT_FALSE(BuildMailtoUrl(L"a@b.example", L"Vorkam Error Report", L"body", url.data(), url.size()));
    EXPECT_EQ(url[0], 0);
    EXPECT_FALSE(BuildMailtoUrl(L"a@b.example", L"S", L"body", nullptr, 100));
    // An x stays one character in the address, so no room is lost at the cut and the result fills
    // the capacity up to the terminator.
    std::wstring body(5000, L'x');
    std::wstring url2 = Mailto(L"a@b.example", body.c_str());
    EXPECT_EQ(url2.size(), kMailtoChars - 1);
}

// ---------------------------------------------------------- the built DLL --

HMODULE DiagModule()
{
    // Linked through the import library: the real VkDiag.dll is loaded.
    return GetModuleHandleW(L"VkDiag.dll");
}

TEST(VkDiagDll, ExportsExactlyTheFourFunctionsByNameWithOrdinalsOneToFour)
{
    // Referencing an export makes sure the DLL is loaded through the import library.
    ASSERT_NE((void *)&GetModuleName, nullptr);
    // The handle of a loaded module is the address its image starts at, so the headers can be read
    // straight from memory.
    BYTE *pBase = (BYTE *)DiagModule();
    ASSERT_NE(pBase, nullptr);
    IMAGE_NT_HEADERS *pNt = (IMAGE_NT_HEADERS *)(pBase + ((IMAGE_DOS_HEADER *)pBase)->e_lfanew);
    // The addresses in the headers and tables are offsets from the start of the image; each has
    // pBase added before it is used.
    IMAGE_DATA_DIRECTORY dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);
    IMAGE_EXPORT_DIRECTORY *pExports = (IMAGE_EXPORT_DIRECTORY *)(pBase + dir.VirtualAddress);
    EXPECT_STREQ((const char *)(pBase + pExports->Name), "VkDiag.dll");
    EXPECT_EQ(pExports->Base, 1u);
    // Fatal, because the loop below reads four entries of each table. Equal counts of functions
    // and names also mean that no function is exported by ordinal alone.
    ASSERT_EQ(pExports->NumberOfFunctions, 4u);
    ASSERT_EQ(pExports->NumberOfNames, 4u);

    const DWORD *pNames = (const DWORD *)(pBase + pExports->AddressOfNames);
    const WORD *pOrdinals = (const WORD *)(pBase + pExports->AddressOfNameOrdinals);
    const DWORD *pFunctions = (const DWORD *)(pBase + pExports->AddressOfFunctions);
    // In alphabetical order, as the name table of a DLL is sorted for the loader's search; the
    // ordinals 1 to 4 follow the same order.
    const char *expected[] = {"AdvancedAssert", "GetModuleName", "SendMail", "SimpleAssert"};
    void *addresses[] = {(void *)&AdvancedAssert, (void *)&GetModuleName, (void *)&SendMail, (void *)&SimpleAssert};
    for (DWORD i = 0; i < 4; ++i) {
        EXPECT_STREQ((const char *)(pBase + pNames[i]), expected[i]);
        // The ordinal table holds indexes into the function table, without the base:
        // AdvancedAssert has index 0 and so ordinal 0 + 1 = 1. The index alone selects the
        // function in the next check.
        EXPECT_EQ(pExports->Base + pOrdinals[i], i + 1) << expected[i];
        // The ordinal leads to the function the import library binds by that name.
        EXPECT_EQ((void *)(pBase + pFunctions[pOrdinals[i]]), addresses[i]) << expected[i];
        // Asks the loader for the same function by number, as a program linked by ordinal would.
        // Reordering the exports would hand such a program a different function.
        EXPECT_EQ((void *)GetProcAddress((HMODULE)pBase, MAKEINTRESOURCEA(i + 1)), addresses[i]) << expected[i];
    }
}

// Reads a DLGTEMPLATEEX and its items.
struct DialogItem {
    DWORD dwStyle;
    short x, y, cx, cy;
    // Read as 32 bits but compared as 16 by the test, so that -1 matches whether it was stored as
    // 0xFFFF or as 0xFFFFFFFF.
    int nId;
    std::wstring cls; // by name; the ordinals 0x80 and 0x82 read as Button and Static
    std::wstring text;
};

// Holds only the parts the test compares; ParseDialog steps over the others.
struct DialogTemplate {
    DWORD dwStyle;
    short x, y, cx, cy;
    std::wstring caption, font;
    // Set only when the style has DS_SETFONT, like the font name.
    WORD wPoints;
    std::vector<DialogItem> items;
};

// Reads one field of variable length and returns the address behind it. The field is either 0xFFFF
// and an ordinal or a zero-terminated text; an empty field is just the zero. With an ordinal
// *pText stays as it was, with a text *pOrdinal does. Both outputs may be null when the field is
// only to be skipped.
const BYTE *ReadText(const BYTE *p, std::wstring *pText, WORD *pOrdinal)
{
    const WORD *pw = (const WORD *)p;
    if (*pw == 0xFFFF) {
        if (pOrdinal)
            *pOrdinal = pw[1];
        return p + 4;
    }
    std::wstring text;
    for (; *pw; ++pw)
        text.push_back((wchar_t)*pw);
    if (pText)
        *pText = text;
    return (const BYTE *)(pw + 1);
}

const BYTE *AlignDword(const BYTE *p, const BYTE *pStart)
{
    // Rounds the distance from the start of the template up to a multiple of four: 5 becomes 8 and
    // 8 stays 8. The alignment counts from the template, not from address zero.
    return pStart + ((p - pStart + 3) & ~3);
}

// Walks through the template with one moving pointer. The texts vary in length, so the place of a
// field is known only after all before it were read or skipped; leaving out a step shifts
// everything that follows.
bool ParseDialog(const BYTE *p, DialogTemplate *pDialog)
{
    const BYTE *pStart = p;
    const WORD *pw = (const WORD *)p;
    if (pw[0] != 1 || pw[1] != 0xFFFF)
        return false; // not the extended layout
    p += 4 + 4 + 4; // version, signature, help id, extended style
    pDialog->dwStyle = *(const DWORD *)p;
    p += 4;
    WORD nItems = *(const WORD *)p;
    p += 2;
    const short *ps = (const short *)p;
    pDialog->x = ps[0], pDialog->y = ps[1], pDialog->cx = ps[2], pDialog->cy = ps[3];
    p += 8;
    p = ReadText(p, nullptr, nullptr); // menu
    p = ReadText(p, nullptr, nullptr); // class
    p = ReadText(p, &pDialog->caption, nullptr);
    // The font block is there only with this style; reading it without the style would swallow the
    // start of the first item.
    if (pDialog->dwStyle & DS_SETFONT) {
        pDialog->wPoints = *(const WORD *)p;
        p += 2 + 2 + 1 + 1; // points, weight, italic, charset
        p = ReadText(p, &pDialog->font, nullptr);
    }
    for (WORD i = 0; i < nItems; ++i) {
        // An item starts on a four-byte boundary, while the text or extra data before it may end
        // on any even offset.
        p = AlignDword(p, pStart);
        DialogItem item = {};
        p += 4 + 4; // help id, extended style
        item.dwStyle = *(const DWORD *)p;
        p += 4;
        ps = (const short *)p;
        item.x = ps[0], item.y = ps[1], item.cx = ps[2], item.cy = ps[3];
        p += 8;
        item.nId = *(const int *)p;
        p += 4;
        // Reset for each item: a class given by name leaves it at 0, and an ordinal kept from the
        // item before would overwrite that name.
        WORD wClass = 0;
        p = ReadText(p, &item.cls, &wClass);
        if (wClass == 0x80)
            item.cls = L"Button";
        else if (wClass == 0x82)
            item.cls = L"Static";
        p = ReadText(p, &item.text, nullptr);
        // Counts the bytes of creation data behind this word, without the word itself, so both are
        // skipped to reach the next item.
        WORD cbExtra = *(const WORD *)p;
        p += 2 + cbExtra;
        pDialog->items.push_back(item);
    }
    return true;
}

TEST(VkDiagDll, CarriesTheAssertionDialogTemplateInRussian)
{
    // Asks for the Russian entry by its language, so a template stored only under another language
    // does not pass.
    HRSRC hRes = FindResourceExW(DiagModule(), (LPCWSTR)RT_DIALOG, MAKEINTRESOURCEW(IDD_ASSERT),
                                 MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT));
    ASSERT_NE(hRes, nullptr);
    DialogTemplate dlg = {};
    ASSERT_TRUE(ParseDialog((const BYTE *)LockResource(LoadResource(DiagModule(), hRes)), &dlg));
    // WS_CLIPSIBLINGS is masked out: the template may carry it or not. Any other difference in the
    // style fails.
    EXPECT_EQ(dlg.dwStyle & ~(DWORD)WS_CLIPSIBLINGS,
              (DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(dlg.cx, 390);
    EXPECT_EQ(dlg.cy, 125);
    EXPECT_EQ(dlg.caption, L"Dialog");
    EXPECT_EQ(dlg.font, L"MS Sans Serif");
    EXPECT_EQ(dlg.wPoints, 8);

    const DWORD kBase = WS_CHILD | WS_VISIBLE;
    // The order counts as well as the values: the items are created in this order, which is also
    // the order the Tab key follows and the one in which a label precedes its control.
    const DialogItem expected[] = {
        {kBase | WS_TABSTOP | BS_DEFPUSHBUTTON, 214, 104, 50, 14, 1000, L"Button", L"&Debug"},
        {kBase | WS_TABSTOP | BS_PUSHBUTTON, 272, 104, 50, 14, 1001, L"Button", L"&Retry"},
        {kBase | WS_TABSTOP | BS_PUSHBUTTON, 330, 104, 50, 14, 1002, L"Button", L"&Ignore"},
        {kBase | WS_TABSTOP | BS_PUSHBUTTON, 10, 104, 50, 14, 1009, L"Button", L"&Help"},
        {kBase | WS_GROUP | SS_LEFT, 10, 81, 374, 8, -1, L"Static",
         L"Press Debug button if you want debug application, press Retry for retry action, or press Ignore for "
         L"ignore this message."},
        {kBase | WS_TABSTOP | BS_PUSHBUTTON, 205, 90, 38, 9, 1003, L"Button", L"click here."},
        {kBase | WS_GROUP | SS_LEFT, 10, 90, 193, 8, -1, L"Static",
         L"If you want send message about this exception to the author"},
        {kBase | WS_GROUP | SS_LEFT, 10, 28, 364, 41, 1008, L"Static", L"Message"},
        {kBase | SS_BLACKRECT, 10, 78, 370, 1, -1, L"Static", L""},
        {kBase | SS_OWNERDRAW, 12, 0, 20, 20, 1004, L"Static", L""},
    };
    // Fatal, so that the index below stays inside dlg.items.
    ASSERT_EQ(dlg.items.size(), ARRAYSIZE(expected));
    for (size_t i = 0; i < ARRAYSIZE(expected); ++i) {
        const DialogItem &e = expected[i];
        const DialogItem &a = dlg.items[i];
        SCOPED_TRACE(::testing::Message() << "item " << i << " id " << e.nId);
        EXPECT_EQ((short)a.nId, (short)e.nId);
        // Window class names ignore case, and a template may give the class as an ordinal or as a
        // name in any spelling; ReadText returns a name as it is stored.
        EXPECT_EQ(_wcsicmp(a.cls.c_str(), e.cls.c_str()), 0) << a.cls;
        EXPECT_EQ(a.text, e.text);
        EXPECT_EQ(a.x, e.x);
        EXPECT_EQ(a.y, e.y);
        EXPECT_EQ(a.cx, e.cx);
        EXPECT_EQ(a.cy, e.cy);
        EXPECT_EQ(a.dwStyle, e.dwStyle);
    }
}

TEST(VkDiagDll, CarriesAMonochromeHandCursorWithItsHotSpotAtTheTopLeft)
{
    ASSERT_NE(FindResourceExW(DiagModule(), (LPCWSTR)RT_GROUP_CURSOR, MAKEINTRESOURCEW(IDCUR_HAND),
                              MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)),
              nullptr);
    // Loaded without LR_SHARED, so the handle belongs to the test and is destroyed at the end. The
    // zero sizes without LR_DEFAULTSIZE ask for the size stored in the resource.
    HCURSOR hCursor = (HCURSOR)LoadImageW(DiagModule(), MAKEINTRESOURCEW(IDCUR_HAND), IMAGE_CURSOR, 0, 0, 0);
    ASSERT_NE(hCursor, nullptr);
    ICONINFO info = {};
    // GetIconInfo creates new bitmaps for the caller, so the mask has to be deleted separately
    // from the cursor.
    ASSERT_TRUE(GetIconInfo(hCursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u);
    EXPECT_EQ(info.yHotspot, 0u);
    EXPECT_EQ(info.hbmColor, nullptr); // monochrome: one mask bitmap, AND over XOR
    BITMAP bm = {};
    ASSERT_TRUE(GetObjectW(info.hbmMask, sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidth, 32);
    // Twice the height of the cursor: 32 rows of AND mask with 32 rows of XOR mask below.
    EXPECT_EQ(bm.bmHeight, 64);
    // Something is drawn: the AND mask is not all transparent.
    std::vector<BYTE> bits(bm.bmWidthBytes * bm.bmHeight);
    GetBitmapBits(info.hbmMask, (LONG)bits.size(), bits.data());
    size_t nOpaque = 0;
    // Only the first half is the AND mask. A bit of 0 there covers the screen, a bit of 1 lets it
    // through, so the zeros are counted: more than 100 of the 32 x 32 = 1024 pixels have to be
    // drawn.
    for (size_t i = 0; i < bits.size() / 2; ++i)
        for (int b = 0; b < 8; ++b)
            nOpaque += !(bits[i] & (1 << b));
    EXPECT_GT(nOpaque, 100u);
    DeleteObject(info.hbmMask);
    DestroyCursor(hCursor);
}

TEST(VkDiagDll, CarriesVersionOneZeroZeroOneInRussian)
{
    WCHAR szPath[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(DiagModule(), szPath, MAX_PATH), 0u);
    DWORD dwHandle = 0;
    DWORD cb = GetFileVersionInfoSizeW(szPath, &dwHandle);
    ASSERT_GT(cb, 0u);
    // Has to outlive the queries below: VerQueryValueW returns pointers into this block, not
    // copies.
    std::vector<BYTE> data(cb);
    ASSERT_TRUE(GetFileVersionInfoW(szPath, 0, cb, data.data()));

    VS_FIXEDFILEINFO *pFixed = nullptr;
    UINT n = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", (void **)&pFixed, &n));
    // Each half holds two parts of the version in its high and low word: 0x00010000 is 1.0 and
    // 0x00000001 is 0.1, together 1.0.0.1.
    EXPECT_EQ(pFixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(pFixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(pFixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(pFixed->dwProductVersionLS, 0x00000001u);

    WORD *pTranslation = nullptr;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", (void **)&pTranslation, &n));
    // 1049 is 0x0419, the language id of Russian, and the first four digits of the block name used
    // in the keys below. The other four, 04b0, are code page 1200, Unicode.
    EXPECT_EQ(pTranslation[0], 1049);

    struct Field {
        const wchar_t *lpszName, *lpszValue;
    } fields[] = {
        {L"FileVersion", L"1, 0, 0, 1"},        {L"ProductVersion", L"1, 0, 0, 1"},
        {L"FileDescription", L"Vorkam Debug Functions"}, {L"Comments", L"The Vorkam Debug Functions"},
        {L"InternalName", L"VkDiag"},           {L"OriginalFilename", L"VkDiag"},
        {L"ProductName", L"VkDiag"},
    };
    for (const Field &f : fields) {
        std::wstring key = std::wstring(L"\\StringFileInfo\\041904b0\\") + f.lpszName;
        LPWSTR lpszValue = nullptr;
        ASSERT_TRUE(VerQueryValueW(data.data(), key.c_str(), (void **)&lpszValue, &n)) << f.lpszName;
        EXPECT_STREQ(lpszValue, f.lpszValue) << f.lpszName;
    }
    // For these two only the presence of a text is required, not its wording.
    for (const wchar_t *lpszName : {L"CompanyName", L"LegalCopyright"}) {
        std::wstring key = std::wstring(L"\\StringFileInfo\\041904b0\\") + lpszName;
        LPWSTR lpszValue = nullptr;
        // For a text n counts characters with the terminator, so a value above 1 means that at
        // least one character is there.
        EXPECT_TRUE(VerQueryValueW(data.data(), key.c_str(), (void **)&lpszValue, &n) && n > 1) << lpszName;
    }
}

} // namespace
