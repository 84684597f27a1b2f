// Help > Help Topics (F1) shows the Vorkam.chm beside the program, and never a
// help file that lies in the current folder. Runs alone: it puts a help file
// beside the test program for a while.
#include <windows.h>

#include <htmlhelp.h>

#include <string>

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
        if (!m_beside.empty()) {
            EXPECT_TRUE(DeleteFileW(m_beside.c_str())) << "the help file beside the test program stays behind";
        }
        SetCurrentDirectoryW(m_oldCurrent.c_str());
        DeleteFileW(m_inCurrent.c_str());
        RemoveDirectoryW(m_current.c_str());
        MainWindowTest::TearDown();
    }

    std::wstring m_beside, m_inCurrent, m_current, m_oldCurrent;
};

TEST_F(HelpTest, HelpTopicsOpensOnlyTheHelpFileBesideTheProgram)
{
    // Any compiled help file does: the build makes vkdiag.chm beside us.
    std::wstring source = ProgramFolder() + L"vkdiag.chm";
    ASSERT_NE(GetFileAttributesW(source.c_str()), INVALID_FILE_ATTRIBUTES) << "no compiled help file to use";
    ASSERT_EQ(FindWindowW(L"HH Parent", nullptr), nullptr);

    wchar_t szDir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, szDir);
    m_oldCurrent = szDir;
    GetTempPathW(MAX_PATH, szDir);
    m_current = std::wstring(szDir) + L"vk_help_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(m_current.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    m_inCurrent = m_current + L"\\Vorkam.chm";
    ASSERT_TRUE(CopyFileW(source.c_str(), m_inCurrent.c_str(), FALSE));
    ASSERT_TRUE(SetCurrentDirectoryW(m_current.c_str()));
    EXPECT_EQ(PressF1(), nullptr) << "a help file from the current folder was opened";

    m_beside = ProgramFolder() + L"Vorkam.chm";
    ASSERT_TRUE(CopyFileW(source.c_str(), m_beside.c_str(), FALSE));
    EXPECT_NE(PressF1(), nullptr) << "the help file beside the program was not opened";
}

} // namespace
