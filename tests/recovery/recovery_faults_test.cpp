// A recovery folder on a disk that fills up: the copy that no longer fits is
// not written, the previous whole copy stays as it was, the editor says so
// once in the status bar, shows no box, and goes on taking the user's text.
// The small disk (a tmpfs of 64 KB) comes from docs_mounts.sh; where it
// cannot be mounted the test skips and says why.
#include "docs_support.h"

#include "recovery/recovery.h"
#include "main_window_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace docs;

namespace {

std::wstring CopyText(const std::wstring &path)
{
    RecoveryHeader header;
    WCHAR *pText = nullptr;
    if (ReadRecoveryFile(path.c_str(), &header, &pText) != RECOVERY_FILE_OK)
        return L"<unreadable>";
    std::wstring text(pText, header.nLength);
    HeapFree(GetProcessHeap(), 0, pText);
    return text;
}

TEST(RecoveryFaults, FullDiskKeepsThePreviousCopyAndTellsOnce)
{
    wchar_t szRoot[MAX_PATH];
    GetFullPathNameW(L"..\\docs_faults", MAX_PATH, szRoot, nullptr);
    std::wstring root = szRoot;
    Bytes skip = Get(root + L"\\recfull.skip");
    if (!skip.empty())
        GTEST_SKIP() << std::string(skip.begin(), skip.end());
    ASSERT_TRUE(Exists(root + L"\\recfull")) << "docs_mounts.sh has not run";
    std::wstring folder = root + L"\\recfull\\" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    SetEnvironmentVariableW(L"VORKAM_RECOVERY_DIR", folder.c_str());

    ASSERT_TRUE(StartEditor());
    Type(L"short text that fits");
    wchar_t szCopy[MAX_PATH] = L"";
    DWORD dwStart = GetTickCount();
    while (CopyText(szCopy) != L"short text that fits" && GetTickCount() - dwStart < 6000) {
        driver::PumpMessages(50);
        GetRecoveryCopyPath(szCopy, MAX_PATH);
    }
    ASSERT_EQ(CopyText(szCopy), L"short text that fits");

    // Far more than the disk holds: 100,000 characters, 200 KB as UTF-16.
    EXPECT_TRUE(ShowsNoDialog([] {
        AppendLines(100000, L'f');
        Type(L"!");
        driver::PumpMessages(3000);
    }));
    EXPECT_EQ(StatusText(), L"Recovery copy not written");
    EXPECT_EQ(CopyText(szCopy), L"short text that fits") << "the previous whole copy stays";
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW((folder + L"\\*.tmp").c_str(), &data);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE) << "the part that did not fit is gone";
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
    Type(L"?");
    EXPECT_EQ(EditText().substr(0, 2), L"!?") << "the editor goes on taking the text";

    StopEditor();
    SetEnvironmentVariableW(L"VORKAM_RECOVERY_DIR", nullptr);
    EXPECT_FALSE(Exists(szCopy)) << "a normal exit still clears the folder";
    RemoveDirectoryW(folder.c_str());
}

} // namespace
