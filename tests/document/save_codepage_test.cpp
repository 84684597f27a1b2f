// Saving as ANSI on the real main window when the ANSI code page is not a
// single-byte one. ctest runs this program under LC_ALL=hi_IN.UTF-8, where
// Wine's ANSI code page is 65001 (UTF-8, as Windows' "UTF-8 for worldwide
// language support" makes it), and VORKAM_EXPECT_ACP says so.
#include "docs_support.h"

#include "document/document.h"
#include "resource.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <strsafe.h>

#include <stdlib.h>

using namespace docs;

namespace {

class SaveInCodePage : public testing::Test {
protected:
    void SetUp() override
    {
        char sz[16] = "";
        GetEnvironmentVariableA("VORKAM_EXPECT_ACP", sz, sizeof(sz));
        ASSERT_EQ(GetACP(), (UINT)strtoul(sz, nullptr, 10)) << "LC_ALL did not give the expected ANSI code page";
        ASSERT_TRUE(StartEditor());
    }
    void TearDown() override { StopEditor(); }

    Folder m_folder;
};

// An untitled document of characters from U+0800 up is saved as ANSI (the
// encoding of every new document) without a question, and reads back the
// same.
TEST_F(SaveInCodePage, WideCharactersSaveAsAnsi)
{
    Type(L"\u65E5\u672C\u8A9E \u20AC \u0416");
    std::wstring path = m_folder.Path(L"wide.txt");
    // Any box after the dialog ("Cannot save file") is answered and seen.
    // The save's boxes are modal: once it returns, none is left to come, so
    // the helper is stopped then rather than timed (a short time-out would
    // also limit the Save As dialog, slow to come on a loaded machine).
    driver::DialogAnswerer answerer;
    AnswerSaveAs(answerer, path, ENCODING_ANSI);
    answerer.Press(nullptr, IDOK);
    answerer.Start();
    Command(IDM_FILE_SAVE);
    std::vector<driver::DialogInfo> seen = answerer.Stop();
    ASSERT_EQ(seen.size(), 1u) << "a box after Save As: " << (seen.size() > 1 ? seen[1].text : L"");
    EXPECT_EQ(Get(path), B("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x82\xAC \xD0\x96"));
    EXPECT_FALSE(Modified());

    // Read back, the bytes are valid UTF-8: UTF-8 without BOM, which this
    // code page writes as the same bytes.
    Command(IDM_FILE_NEW);
    ASSERT_TRUE(LoadFile(path.c_str()));
    EXPECT_EQ(EditText(), L"\u65E5\u672C\u8A9E \u20AC \u0416");
    EXPECT_EQ(g_state.nEncoding, ENCODING_UTF8_NO_BOM);
    StringCchCopyW(g_state.szFileName, MAX_PATH, path.c_str());
    g_state.bHasFile = TRUE;
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(Get(path), B("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x82\xAC \xD0\x96"));
}

// What this code page cannot hold is an unpaired surrogate: the save asks
// first, and OK writes U+FFFD in its place.
TEST_F(SaveInCodePage, UnpairedSurrogateAsksBeforeItIsLost)
{
    std::wstring path = m_folder.Path(L"surrogate.txt");
    Type(L"a\xD800" L"b");
    driver::DialogAnswerer answerer;
    AnswerSaveAs(answerer, path, ENCODING_ANSI);
    answerer.Press(L"Vorkam", IDOK);
    answerer.Start();
    Command(IDM_FILE_SAVE);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[1].text.find(L"ANSI"), std::wstring::npos) << seen[1].text;
    EXPECT_EQ(Get(path), B("a\xEF\xBF\xBD" "b"));
}

} // namespace
