// Placeholder expansion: "%1" insertion, the other placeholders, percent
// signs that are ordinary characters, and cutting at the buffer's end.
#include <gtest/gtest.h>

#include <string>

#include "shell/shell.h"

namespace {

// Checks two string helpers against fixed results. InsertArguments is run over a table of
// templates and then at the limits of its buffer, mostly through Expand, which turns the output
// buffer into a string. GetPathBesideModule is compared with a path built independently from the
// test program's own location, both with just enough room and with one character too little.
struct ExpansionCase {
    const wchar_t *lpszTemplate;
    const wchar_t *lpszInsert; // null: no text for "%1"
    const wchar_t *lpszExpected;
};

// Only %1 has an argument here. Other digits from the table and capital letters become "?", while
// %0, small letters and a lone percent sign stay as they are. In "%%1" the first sign is ordinary
// and the second starts the placeholder, which gives "%x".
const ExpansionCase kCases[] = {
    {L"no placeholder at all", L"x", L"no placeholder at all"},
    {L"Cannot find \"%1\"", L"abc", L"Cannot find \"abc\""},
    {L"Cannot open file %1", L"C:\\a b\\c.txt", L"Cannot open file C:\\a b\\c.txt"},
    {L"[%1]", nullptr, L"[]"},
    {L"%1%1", L"ab", L"abab"},
    {L"a%2b", L"x", L"a?b"},
    {L"%9%A%Z", L"x", L"???"},
    {L"%0 %a %z", L"x", L"%0 %a %z"},
    {L"100%", L"x", L"100%"},
    {L"%%1", L"x", L"%x"},
    {L"%%", L"x", L"%%"},
    {L"%", L"x", L"%"},
    {L"", L"x", L""},
    {L"The text in the %1  file has changed.", L"Untitled", L"The text in the Untitled  file has changed."},
};

std::wstring Expand(const wchar_t *lpszTemplate, const wchar_t *lpszInsert, size_t cchOut)
{
    // The filler makes a missing terminator visible: the result would then be cchOut characters
    // long, one more than a correct one can be.
    std::wstring out(cchOut, L'#');
    // A null insert is a null entry in a valid list, unlike the null list tested separately below.
    LPCWSTR rgpszArgs[1] = {lpszInsert};
    InsertArguments(lpszTemplate, &out[0], cchOut, rgpszArgs);
    return std::wstring(out.c_str());
}

TEST(InsertArguments, ExpandsTemplates)
{
    for (const ExpansionCase &c : kCases)
        EXPECT_EQ(Expand(c.lpszTemplate, c.lpszInsert, 520), c.lpszExpected) << "template: " << ::testing::PrintToString(std::wstring(c.lpszTemplate));
}

TEST(InsertArguments, NullArgumentListInsertsNothing)
{
    wchar_t szOut[32];
    InsertArguments(L"<%1|%2>", szOut, 32, nullptr);
    EXPECT_STREQ(szOut, L"<|?>");
}

TEST(InsertArguments, CutsAtTheBufferAndTerminates)
{
    // Room for 9 characters and the terminator.
    EXPECT_EQ(Expand(L"File %1 is long", L"abcdefgh", 10), L"File abcd");
    // Literal text is cut in the same way as inserted text.
    EXPECT_EQ(Expand(L"0123456789ABC", nullptr, 10), L"012345678");
    // A buffer of one character has room for the terminator alone.
    EXPECT_EQ(Expand(L"abc", nullptr, 1), L"");
    // Exactly full: nothing is lost.
    EXPECT_EQ(Expand(L"%1", L"123456789", 10), L"123456789");
}

TEST(InsertArguments, NeverEndsInHalfASurrogatePair)
{
    // U+1F600 is D83D DE00; with room for 5 characters the pair would be split.
    EXPECT_EQ(Expand(L"%1", L"abcd\xD83D\xDE00", 6), L"abcd");
    // Three characters and the pair make 5 units, which fill the 6 with the terminator, so the
    // pair is kept whole.
    EXPECT_EQ(Expand(L"%1", L"abc\xD83D\xDE00", 6), L"abc\xD83D\xDE00");
}

} // namespace

namespace {

std::wstring TestProgramFolder()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring path = szPath;
    // The separator is kept, so a file name can be appended directly.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

} // namespace

TEST(PathBesideModule, JoinsTheProgramFolderAndTheNameOrFailsEmpty)
{
    const std::wstring expected = TestProgramFolder() + L"gpl-3.0-standalone.html";
    ASSERT_EQ(expected.find(L':'), 1u) << "a full path with a drive";
    wchar_t szOut[MAX_PATH];
    ASSERT_TRUE(GetPathBesideModule(L"gpl-3.0-standalone.html", szOut, MAX_PATH));
    EXPECT_EQ(std::wstring(szOut), expected);

    // Exactly the room it needs, then one character less.
    std::wstring buffer(expected.size() + 1, L'#');
    // The extra character is for the terminator.
    EXPECT_TRUE(GetPathBesideModule(L"gpl-3.0-standalone.html", &buffer[0], expected.size() + 1));
    EXPECT_EQ(std::wstring(buffer.c_str()), expected);
    // Now there is room for the path but not for its terminator, which must count as a failure.
    buffer.assign(expected.size(), L'#');
    EXPECT_FALSE(GetPathBesideModule(L"gpl-3.0-standalone.html", &buffer[0], expected.size()));
    EXPECT_EQ(buffer[0], L'\0') << "a path that does not fit is not handed out cut";
}
