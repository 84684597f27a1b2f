// Help > Help Topics (F1) shows the Vorkam.chm that the build puts beside the
// program, and never a help file that lies in the current folder. Runs alone:
// it takes the built help file away for a while.
#include <windows.h>

#include <htmlhelp.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "main_window_fixture.h"

namespace {

using fixture::MainWindowTest;

std::wstring ProgramFolder()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

class HelpTest : public MainWindowTest {
protected:
    // The help window that F1 brought up, if any.
    HWND PressF1()
    {
        PressKey(VK_F1);
        for (int i = 0; i < 50; ++i) {
            driver::PumpMessages(20);
            if (HWND hwnd = FindWindowW(L"HH Parent", nullptr))
                return hwnd;
        }
        return nullptr;
    }

    void TearDown() override
    {
        // HTML Help keeps the file open until all its windows are closed.
        typedef HWND(WINAPI * PFNHTMLHELPW)(HWND, LPCWSTR, UINT, DWORD_PTR);
        if (HMODULE hHelp = GetModuleHandleW(L"hhctrl.ocx")) {
            PFNHTMLHELPW pfnHtmlHelp = (PFNHTMLHELPW)(void *)GetProcAddress(hHelp, "HtmlHelpW");
            if (pfnHtmlHelp)
                pfnHtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
        }
        driver::PumpMessages(50);
        if (!m_aside.empty()) {
            EXPECT_TRUE(MoveFileExW(m_aside.c_str(), m_built.c_str(), MOVEFILE_REPLACE_EXISTING))
                << "the built help file was not put back";
        }
        SetCurrentDirectoryW(m_oldCurrent.c_str());
        DeleteFileW(m_inCurrent.c_str());
        RemoveDirectoryW(m_current.c_str());
        MainWindowTest::TearDown();
    }

    std::wstring m_built, m_aside, m_inCurrent, m_current, m_oldCurrent;
};

TEST_F(HelpTest, HelpTopicsOpensOnlyTheHelpFileBesideTheProgram)
{
    m_built = ProgramFolder() + L"Vorkam.chm";
    ASSERT_NE(GetFileAttributesW(m_built.c_str()), INVALID_FILE_ATTRIBUTES) << "the build made no Vorkam.chm";
    ASSERT_EQ(FindWindowW(L"HH Parent", nullptr), nullptr);

    // Only a copy in the current folder: F1 must not show it.
    wchar_t szDir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, szDir);
    m_oldCurrent = szDir;
    GetTempPathW(MAX_PATH, szDir);
    m_current = std::wstring(szDir) + L"vk_help_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(m_current.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    m_inCurrent = m_current + L"\\Vorkam.chm";
    ASSERT_TRUE(CopyFileW(m_built.c_str(), m_inCurrent.c_str(), FALSE));
    std::wstring aside = m_built + L".aside";
    ASSERT_TRUE(MoveFileExW(m_built.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING));
    m_aside = aside;
    ASSERT_TRUE(SetCurrentDirectoryW(m_current.c_str()));
    SetEditText(L"text");
    const std::vector<HWND> windowsBefore = driver::ThreadWindows();
    EXPECT_EQ(PressF1(), nullptr) << "a help file from the current folder was opened";
    EXPECT_EQ(driver::ThreadWindows(), windowsBefore) << "a missing help file brought up a window";
    EXPECT_EQ(EditText(), L"text");

    // The built one back beside the program: F1 shows our help.
    ASSERT_TRUE(MoveFileExW(m_aside.c_str(), m_built.c_str(), MOVEFILE_REPLACE_EXISTING));
    m_aside.clear();
    HWND hwndHelp = PressF1();
    ASSERT_NE(hwndHelp, nullptr) << "the help file beside the program was not opened";
    EXPECT_EQ(fixture::WindowText(hwndHelp), L"Vorkam Help");
}

} // namespace
