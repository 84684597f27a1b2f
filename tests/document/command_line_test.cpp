// The command-line grammar and the ".txt" second name, as tables of lines.
#include "document/document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tables of inputs and expected results pin how ParseCommandLine splits a line into switches and
// one file name, and when MakeTxtName offers a second name. A null expected name stands for no
// result. The parser hands back its name as a pointer with a length, so the tests build a string
// from both before they compare.
struct LineCase {
    const wchar_t *lpszLine;
    bool fPrint;
    const wchar_t *lpszName; // null: the line names no file
};

// Switches count only before the name. In "-x -p /q   a b " the x and q change nothing, p asks for
// printing, and the name is the rest with its trailing space.
const LineCase kLines[] = {
    {L"", false, nullptr},
    {L"    ", false, nullptr},
    {L"notes.txt", false, L"notes.txt"},
    {L"   notes.txt", false, L"notes.txt"},
    {L"my notes.txt", false, L"my notes.txt"},
    {L"-p notes.txt", true, L"notes.txt"},
    {L"/P notes.txt", true, L"notes.txt"},
    {L"-pnotes.txt", true, L"notes.txt"},
    {L"-x notes.txt", false, L"notes.txt"},
    {L"-x -p /q   a b ", true, L"a b "},
    {L"-p", true, nullptr},
    {L"- ", false, nullptr},
    {L"-", false, nullptr},
    {L"notes.txt -p", false, L"notes.txt -p"},
    {L"\"my notes.txt\"", false, L"my notes.txt"},
    {L"-P \"C:\\my dir\\my notes.txt\"", true, L"C:\\my dir\\my notes.txt"},
    // Without its closing quote a name keeps its last character.
    {L"\"my notes.txt", false, L"my notes.txt"},
    {L"\"a\" ", false, L"a\" "},
    {L"\"\"", false, nullptr},
    {L"\"", false, nullptr},
    {L"C:\\dir\\-p", false, L"C:\\dir\\-p"},
};

TEST(ParseCommandLine, TakesOptionsThenOneName)
{
    for (const LineCase &c : kLines) {
        CommandLineParts parts;
        ParseCommandLine(c.lpszLine, &parts);
        SCOPED_TRACE(testing::Message() << L"line [" << c.lpszLine << L"]");
        // A BOOL may hold any nonzero value for true, so it is reduced to a bool before the
        // comparison.
        EXPECT_EQ(parts.fPrint != FALSE, c.fPrint);
        if (!c.lpszName) {
            EXPECT_EQ(parts.lpszName, nullptr);
            EXPECT_EQ(parts.cchName, 0u);
        } else {
            // ASSERT leaves the test here, because a string must not be built from a null pointer.
            ASSERT_NE(parts.lpszName, nullptr);
            EXPECT_EQ(std::wstring(parts.lpszName, parts.cchName), c.lpszName);
        }
    }
}

TEST(ParseCommandLine, NullLineNamesNothing)
{
    CommandLineParts parts;
    ParseCommandLine(nullptr, &parts);
    EXPECT_FALSE(parts.fPrint);
    EXPECT_EQ(parts.lpszName, nullptr);
}

TEST(ParseCommandLine, RestoreSwitchNamesARecoveryFile)
{
    // In the last row /r follows the name and so belongs to it, with no restore asked for.
    const struct {
        const wchar_t *lpszLine;
        bool fRestore, fPrint;
        const wchar_t *lpszName;
    } cases[] = {
        {L"/r \"C:\\rec\\a b.vkr\"", true, false, L"C:\\rec\\a b.vkr"},
        {L"-R x.vkr", true, false, L"x.vkr"},
        {L"-p x.txt", false, true, L"x.txt"},
        {L"x.txt /r", false, false, L"x.txt /r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << L"line [" << c.lpszLine << L"]");
        CommandLineParts parts;
        ParseCommandLine(c.lpszLine, &parts);
        EXPECT_EQ(parts.fRestore != FALSE, c.fRestore);
        EXPECT_EQ(parts.fPrint != FALSE, c.fPrint);
        ASSERT_NE(parts.lpszName, nullptr);
        EXPECT_EQ(std::wstring(parts.lpszName, parts.cchName), c.lpszName);
    }
}

struct TxtCase {
    std::wstring name;
    const wchar_t *lpszExpected; // null: no second name
};

TEST(MakeTxtName, AddsTxtOnlyToANameWithoutExtension)
{
    // Only the last part of the path matters: the dot in dir.d does not keep notes from getting
    // .txt. A trailing dot, or the leading one of .profile, does.
    const TxtCase cases[] = {
        {L"notes", L"notes.txt"},
        {L"C:\\dir.d\\notes", L"C:\\dir.d\\notes.txt"},
        {L"notes.md", nullptr},
        {L"C:\\dir\\notes.", nullptr},
        {L".profile", nullptr},
    };
    for (const TxtCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        // The known text shows whether a refused name left the buffer alone.
        wchar_t szOut[MAX_PATH] = L"untouched";
        BOOL fMade = MakeTxtName(c.name.c_str(), szOut, MAX_PATH);
        if (c.lpszExpected) {
            EXPECT_TRUE(fMade);
            EXPECT_STREQ(szOut, c.lpszExpected);
        } else {
            EXPECT_FALSE(fMade);
            EXPECT_STREQ(szOut, L"untouched");
        }
    }
}

TEST(MakeTxtName, KeepsTheFirst255UnitsOfALongName)
{
    // The 255 units kept and the 4 of .txt make 259, which with the terminator just fills the 260
    // of MAX_PATH.
    std::wstring name(300, L'a');
    wchar_t szOut[MAX_PATH];
    ASSERT_TRUE(MakeTxtName(name.c_str(), szOut, MAX_PATH));
    EXPECT_EQ(std::wstring(szOut), std::wstring(255, L'a') + L".txt");
}

} // namespace
