// The File menu's recent files on the real main window: the list after
// opening and saving more files than it holds, choosing an entry (the save
// prompt first, a missing file taken off), what the settings may hold, and
// the list across a restart.
#include "docs_support.h"

#include "document/document.h"
#include "resource.h"
#include "shell/shell.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace docs;

namespace {

// PutValue writes this registry value raw and StoredList reads it back, so the tests can check the
// stored list apart from the menu.
const wchar_t kValue[] = L"RecentFiles";

// The File menu's items from Print on: their ids and texts.
struct MenuItem {
    // 0 stands for a separator, whatever id the menu reports for it.
    UINT nId;
    std::wstring text;
};
// Reads the live menu, not the stored list, so the tests see the items as the user would.
std::vector<MenuItem> FileMenuFromPrint()
{
    // Position 0 on the menu bar is taken to be the File menu; a menu put before it would break
    // every check here.
    HMENU hFile = GetSubMenu(GetMenu(g_state.hwndMain), 0);
    std::vector<MenuItem> items;
    bool fFromPrint = false;
    for (int i = 0, n = GetMenuItemCount(hFile); i < n; ++i) {
        UINT nId = GetMenuItemID(hFile, i);
        // Once Print has been met the flag stays set, so everything below it is kept, Exit
        // included.
        fFromPrint = fFromPrint || nId == IDM_FILE_PRINT;
        if (!fFromPrint)
            continue;
        wchar_t szText[256] = L"";
        GetMenuStringW(hFile, i, szText, 256, MF_BYPOSITION);
        MENUITEMINFOW mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(hFile, i, TRUE, &mii);
        items.push_back({(mii.fType & MFT_SEPARATOR) ? 0u : nId, szText});
    }
    return items;
}

// The recent entries' texts, in menu order.
std::vector<std::wstring> RecentTexts()
{
    std::vector<std::wstring> texts;
    // The range is half-open: with nine entries shown, FIRST + 8 is the last id that counts.
    // Separators carry 0 and drop out.
    for (const MenuItem &item : FileMenuFromPrint())
        if (item.nId >= IDM_FILE_RECENT_FIRST && item.nId < IDM_FILE_RECENT_FIRST + kRecentFilesShown)
            texts.push_back(item.text);
    return texts;
}

// Type and byte count go to the registry just as given, so a test can store a value with the wrong
// type, no terminator or half a character. A failed ASSERT leaves only this helper, not the
// calling test.
void PutValue(DWORD dwType, const void *pData, DWORD cb)
{
    HKEY hKey;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Tavo\\Vorkam\\1.0", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(hKey, kValue, 0, dwType, (const BYTE *)pData, cb);
    RegCloseKey(hKey);
}

// The stored list, entry by entry.
std::vector<std::wstring> StoredList()
{
    std::vector<std::wstring> list;
    wchar_t buffer[4096] = {};
    // Two characters are held back from the zeroed buffer, so the walk below ends even if the
    // value fills the rest.
    DWORD cb = sizeof(buffer) - 2 * sizeof(wchar_t);
    DWORD dwType = 0;
    // A missing value, another type or data too big for the buffer all come back as an empty list.
    if (RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Tavo\\Vorkam\\1.0", kValue, RRF_RT_REG_MULTI_SZ, &dwType, buffer,
                     &cb) != ERROR_SUCCESS)
        return list;
    // Each step goes past one string and its terminator; an empty string ends the list.
    for (const wchar_t *p = buffer; *p; p += wcslen(p) + 1)
        list.push_back(p);
    return list;
}

class RecentFiles : public testing::Test {
protected:
    // Each test gets its own editor start; if that fails, the test body is skipped but TearDown
    // still runs.
    void SetUp() override { ASSERT_TRUE(StartEditor()); }
    void TearDown() override { StopEditor(); }

    // Opens the file through File > Open.
    void Open(const std::wstring &path) { OpenThroughDialog(path); }

    // Only writes the file and returns its path; it joins the recent list when a test opens it.
    std::wstring File(int n, const char *lpszText = "text")
    {
        std::wstring path = m_folder.Path(L"file" + std::to_wstring(n) + L".txt");
        Put(path, B(lpszText));
        return path;
    }

    docs::Folder m_folder;
};

TEST_F(RecentFiles, ElevenFilesOpenedAndSavedLeaveTheLastNineNumberedBetweenPrintAndExit)
{
    EXPECT_TRUE(RecentTexts().empty());
    std::vector<std::wstring> paths;
    for (int n = 1; n <= 6; ++n) {
        paths.push_back(File(n));
        Open(paths.back());
    }
    // These five are not written beforehand: Save As has to create them, which shows that saving
    // adds to the list as opening does.
    for (int n = 7; n <= 11; ++n) {
        paths.push_back(m_folder.Path(L"file" + std::to_wstring(n) + L".txt"));
        driver::DialogAnswerer answerer;
        AnswerSaveAs(answerer, paths.back());
        answerer.Start();
        Command(IDM_FILE_SAVEAS);
        ASSERT_EQ(answerer.Finish().size(), 1u);
    }
    // Opened again: first once more, and not twice on the list.
    Open(paths[8]);

    // The indexes are one below the file numbers. After file11 the order is 11, 10, 9 and so on
    // down; reopening file9 moves it to the front, giving 9, 11, 10, 8, 7, 6, 5, 4, 3, with file1
    // and file2 pushed out.
    std::vector<std::wstring> expected = {paths[8], paths[10], paths[9], paths[7], paths[6],
                                          paths[5], paths[4], paths[3], paths[2]};
    std::vector<MenuItem> items = FileMenuFromPrint();
    // Fatal, because the checks below index up to items[12].
    ASSERT_EQ(items.size(), 13u) << "Print, separator, nine files, separator, Exit";
    EXPECT_EQ(items[0].nId, (UINT)IDM_FILE_PRINT);
    EXPECT_EQ(items[1].nId, 0u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(items[2 + i].nId, IDM_FILE_RECENT_FIRST + i);
        std::wstring number = L"&" + std::to_wstring(i + 1) + L" ";
        EXPECT_EQ(items[2 + i].text.substr(0, 3), number);
        // The test folder's own path may be long enough for the menu to shorten the entry, so only
        // texts within the limit are compared whole.
        if (expected[i].size() <= 48) {
            EXPECT_EQ(items[2 + i].text, number + expected[i]);
        }
    }
    EXPECT_EQ(items[11].nId, 0u);
    EXPECT_EQ(items[12].nId, (UINT)IDM_FILE_EXIT);
    EXPECT_EQ(StoredList(), expected);

    // A long path is shortened to fit, its file name kept whole.
    std::wstring deep = m_folder.Path(L"a folder with a rather long name");
    CreateDirectoryW(deep.c_str(), nullptr);
    // The folder and file names alone come to 64 characters with their backslashes, so the path is
    // over 48 wherever the test folder lies.
    std::wstring longPath = deep + L"\\and a long file name & more.txt";
    Put(longPath, B("long"));
    Open(longPath);
    std::wstring first = RecentTexts()[0];
    // Three characters for "&1 ", 48 for the path and one for the doubled ampersand.
    EXPECT_LE(first.size(), 3u + 48u + 1u);
    EXPECT_NE(first.find(L"..."), std::wstring::npos) << "shortened";
    EXPECT_NE(first.find(L"\\and a long file name && more.txt"), std::wstring::npos) << "& doubled";
    // Shortening and doubling belong to the menu text only; the stored path stays as it was.
    EXPECT_EQ(StoredList()[0], longPath);

    // Handed to the shell's recent documents too (a name of this run's own:
    // the shell keeps the shortcuts of earlier runs).
    wchar_t szRecent[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_RECENT, nullptr, 0, szRecent), S_OK);
    std::wstring name = L"recent" + std::to_wstring(GetTickCount()) + L".txt";
    std::wstring shortcut = std::wstring(szRecent) + L"\\" + name + L".lnk";
    // Checked before opening, so that the shortcut found afterwards must come from this Open.
    ASSERT_FALSE(Exists(shortcut));
    Put(m_folder.Path(name), B("shell"));
    Open(m_folder.Path(name));
    EXPECT_TRUE(Exists(shortcut));
}

TEST_F(RecentFiles, ChoosingAnEntryAsksAboutUnsavedTextFirstAndMissingFilesAreTakenOff)
{
    std::wstring one = File(1, "one"), two = File(2, "two");
    Open(one);
    Open(two);
    Type(L"unsaved ");
    {
        driver::DialogAnswerer answerer;
        answerer.Press(L"Vorkam", IDCANCEL);
        answerer.Start();
        // The newest comes first, so FIRST is file2 and FIRST + 1 is file1.
        Command(IDM_FILE_RECENT_FIRST + 1);
        ASSERT_EQ(answerer.Finish().size(), 1u);
        EXPECT_EQ(EditText(), L"unsaved two") << "Cancel keeps the document";
    }
    {
        driver::DialogAnswerer answerer;
        answerer.Press(L"Vorkam", IDNO);
        answerer.Start();
        Command(IDM_FILE_RECENT_FIRST + 1);
        ASSERT_EQ(answerer.Finish().size(), 1u);
        EXPECT_EQ(EditText(), L"one");
        EXPECT_EQ(Title(), L"file1.txt - Vorkam");
        EXPECT_FALSE(Modified());
        // Choosing an entry moves it to the front, which makes file2 the second one for the next
        // step.
        EXPECT_EQ(StoredList(), (std::vector<std::wstring>{one, two}));
    }

    DeleteFileW(two.c_str());
    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam - Error", IDOK);
    answerer.Start();
    Command(IDM_FILE_RECENT_FIRST + 1);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, two + L"\n\nThis file cannot be found. It is taken off the list of recent files.");
    EXPECT_EQ(EditText(), L"one");
    EXPECT_EQ(RecentTexts(), (std::vector<std::wstring>{L"&1 " + one}));
    EXPECT_EQ(StoredList(), (std::vector<std::wstring>{one}));
    std::vector<MenuItem> items = FileMenuFromPrint();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[3].nId, 0u);

    // The last one gone: no entries and no separator of theirs.
    DeleteFileW(one.c_str());
    driver::DialogAnswerer last;
    last.Press(L"Vorkam - Error", IDOK);
    last.Start();
    Command(IDM_FILE_RECENT_FIRST);
    EXPECT_EQ(last.Finish().size(), 1u);
    // Print, one separator and Exit.
    EXPECT_EQ(FileMenuFromPrint().size(), 3u);
    // The id is sent although no menu item has it now; it must be ignored without an error box.
    EXPECT_TRUE(ShowsNoDialog([] { Command(IDM_FILE_RECENT_FIRST); })) << "an entry no longer there";
}

TEST_F(RecentFiles, BadStoredValuesAreIgnored)
{
    std::wstring ok1 = File(1), ok2 = File(2);
    std::wstring tooLong = L"C:\\" + std::wstring(300, L'x') + L".txt";
    // The bars become terminators below, as a zero inside the literal would cut the string short.
    // Only ok1 and ok2 may survive: the empty entry in the middle must not end the list, and the
    // second ok1 must not show twice.
    std::wstring mixed = L"relative.txt|" + ok1 + L"||C:\\bad<name>.txt|" + tooLong + L"|" + ok2 + L"|" +
                         L"C:\\folder\\|D:no-slash.txt|" + ok1;
    for (wchar_t &ch : mixed)
        if (ch == L'|')
            ch = 0;
    std::wstring huge(40000, L'y');
    struct Case {
        const char *lpszName;
        DWORD dwType;
        std::wstring data; // without the final terminators
        size_t nExtraBytes; // added past data (0, 1 or the two terminators)
        std::vector<std::wstring> shown;
    };
    const Case cases[] = {
        {"wrong type REG_SZ", REG_SZ, ok1, 2, {}},
        {"wrong type REG_BINARY", REG_BINARY, ok1, 2, {}},
        {"too long", REG_MULTI_SZ, huge, 4, {}},
        {"entries checked one by one", REG_MULTI_SZ, mixed, 4, {L"&1 " + ok1, L"&2 " + ok2}},
        {"no terminators", REG_MULTI_SZ, ok2, 0, {L"&1 " + ok2}},
        {"odd byte count", REG_MULTI_SZ, ok2 + L"z", 1, {L"&1 " + ok2}},
        {"empty", REG_MULTI_SZ, L"", 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszName);
        std::vector<BYTE> bytes((const BYTE *)c.data.data(), (const BYTE *)(c.data.data() + c.data.size()));
        bytes.resize(bytes.size() + c.nExtraBytes, 0);
        // With 20 characters in ok2, the added "z" makes 42 bytes; one more and two fewer leave
        // 41, which is ok2 and half of the "z".
        if (c.nExtraBytes == 1)
            bytes.resize(bytes.size() - 2); // the last unit cut in half
        PutValue(c.dwType, bytes.data(), (DWORD)bytes.size());
        // Run again in the same editor: each load must replace the list of the case before and
        // bring the menu up to date at once.
        LoadRecentFiles();
        EXPECT_EQ(RecentTexts(), c.shown);
    }
}

TEST_F(RecentFiles, ListSurvivesARestart)
{
    std::wstring one = File(1), two = File(2);
    Open(one);
    Open(two);
    ASSERT_TRUE(RestartEditor());
    EXPECT_EQ(RecentTexts(), (std::vector<std::wstring>{L"&1 " + two, L"&2 " + one}));
    // Shows that a restored entry still opens its file, not just that its text is back.
    Command(IDM_FILE_RECENT_FIRST + 1);
    EXPECT_EQ(Title(), L"file1.txt - Vorkam");
}

} // namespace
