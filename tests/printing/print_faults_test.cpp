// A print job that cannot start: the spooler has nowhere to put it (its
// folder replaced by a file); one whose end or one of whose pages the
// spooler refuses. The other print tests use the same spooler folder of the
// prefix, so this program runs alone.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "main_window_fixture.h"
#include "printout.h"
#include "resource.h"

namespace {

// Replaces the spooler's folder by a plain file for as long as it lives.
class SpoolerBlocked {
public:
    SpoolerBlocked()
    {
        wchar_t sz[MAX_PATH];
        GetSystemDirectoryW(sz, MAX_PATH);
        m_folder = std::wstring(sz) + L"\\spool\\printers";
        m_aside = m_folder + L".vkaway";
        RemoveDirectoryW(m_aside.c_str());
        m_bMoved = MoveFileW(m_folder.c_str(), m_aside.c_str()) != FALSE;
        HANDLE h = CreateFileW(m_folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        m_bBlocked = m_bMoved && h != INVALID_HANDLE_VALUE;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    ~SpoolerBlocked()
    {
        if (m_bMoved) {
            DeleteFileW(m_folder.c_str());
            MoveFileW(m_aside.c_str(), m_folder.c_str());
        }
    }
    bool Ok() const { return m_bBlocked; }

private:
    std::wstring m_folder, m_aside;
    bool m_bMoved = false, m_bBlocked = false;
};

// Blocks the spooler the moment the "Printing..." dialog is created: the job
// has started, and its end cannot hand it over.
class BlockSpoolerWhenPrinting {
public:
    BlockSpoolerWhenPrinting()
    {
        s_pBlocked = nullptr;
        m_hHook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    }
    ~BlockSpoolerWhenPrinting()
    {
        UnhookWindowsHookEx(m_hHook);
        delete s_pBlocked;
        s_pBlocked = nullptr;
    }
    static bool Blocked() { return s_pBlocked && s_pBlocked->Ok(); }

private:
    static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HCBT_CREATEWND && !s_pBlocked) {
            const CREATESTRUCTW *pcs = ((CBT_CREATEWNDW *)lParam)->lpcs;
            bool bDialog = IS_INTRESOURCE(pcs->lpszClass) && LOWORD((ULONG_PTR)pcs->lpszClass) == 32770;
            bool bNamed = pcs->lpszName && !IS_INTRESOURCE(pcs->lpszName) && lstrcmpW(pcs->lpszName, L"Vorkam") == 0;
            if (bDialog && bNamed)
                s_pBlocked = new SpoolerBlocked();
        }
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
    static SpoolerBlocked *s_pBlocked;
    HHOOK m_hHook;
};
SpoolerBlocked *BlockSpoolerWhenPrinting::s_pBlocked;

class PrintFaultsTest : public fixture::MainWindowTest {
protected:
    void SetUp() override
    {
        std::wstring device = printout::ReadDefaultPrinterSetting();
        MainWindowTest::SetUp();
        ASSERT_FALSE(device.empty()) << "no default printer (run the tests through ./vorkam.sh test)";
        printout::WriteDefaultPrinterSetting(device);
    }
};

TEST_F(PrintFaultsTest, JobThatCannotStartShowsTheErrorAndLeavesTheEditorUsable)
{
    const std::wstring token = printout::UniqueToken();
    SetEditText(token + L" one\r\n" + token + L" two");
    std::vector<driver::DialogInfo> seen;
    {
        SpoolerBlocked blocked;
        ASSERT_TRUE(blocked.Ok()) << "the spooler's folder could not be replaced";
        driver::DialogAnswerer answerer;
        answerer.Press(L"Print", IDOK);
        answerer.Press(L"Vorkam", IDOK);
        answerer.Start();
        Command(IDM_FILE_PRINT);
        seen = answerer.Finish();
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, L"Unable to start print job");
    EXPECT_EQ(seen[1].hwndOwner, Main());
    EXPECT_EQ(driver::IconKind(seen[1].hIcon), IDI_HAND);
    EXPECT_EQ(seen[1].buttonIds, std::vector<int>{IDOK});
    EXPECT_TRUE(IsWindowEnabled(Main()));
    EXPECT_EQ(EditText(), token + L" one\r\n" + token + L" two");

    // With the spooler back, the same document prints.
    driver::DialogAnswerer answerer;
    answerer.Press(L"Print", IDOK);
    answerer.Start();
    Command(IDM_FILE_PRINT);
    ASSERT_EQ(answerer.Finish().size(), 1u);
    std::vector<std::vector<std::wstring>> pages;
    ASSERT_TRUE(printout::WaitForPages(token, &pages));
    // The page's default header (the document's name) and footer.
    EXPECT_EQ(pages, (std::vector<std::vector<std::wstring>>{{L"Untitled", token + L" one", token + L" two", L"Page 1"}}));
}

} // namespace

namespace {

TEST_F(PrintFaultsTest, JobThatCannotBeHandedOverIsReported)
{
    const std::wstring token = printout::UniqueToken();
    SetEditText(token + L" one\r\n" + token + L" two");
    std::vector<driver::DialogInfo> seen;
    {
        BlockSpoolerWhenPrinting blocker;
        driver::DialogAnswerer answerer;
        answerer.Press(L"Print", IDOK);
        // Not the "Printing..." window, which has the same caption.
        answerer.PressIfShowing(L"Vorkam", L"handed", IDOK);
        answerer.Start();
        Command(IDM_FILE_PRINT);
        seen = answerer.Finish();
        ASSERT_TRUE(blocker.Blocked()) << "the spooler's folder could not be replaced";
    }
    ASSERT_EQ(seen.size(), 2u) << "the failed hand-over went unreported";
    EXPECT_EQ(seen[1].text, L"The print job could not be handed to the printer");
    EXPECT_EQ(seen[1].hwndOwner, Main());
    EXPECT_EQ(driver::IconKind(seen[1].hIcon), IDI_HAND);
    EXPECT_TRUE(IsWindowEnabled(Main()));
    EXPECT_EQ(EditText(), token + L" one\r\n" + token + L" two");
}

} // namespace

namespace {

// Puts pfnNew in place of pfnNow, a gdi32 function (or what was put in its
// place), in this program's own import table: the editor's code is linked
// into it. False when the program does not import it.
bool ReplaceGdiImport(void *pfnNow, void *pfnNew)
{
    BYTE *pBase = (BYTE *)GetModuleHandleW(nullptr);
    const IMAGE_NT_HEADERS *pNt = (const IMAGE_NT_HEADERS *)(pBase + ((const IMAGE_DOS_HEADER *)pBase)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (const IMAGE_IMPORT_DESCRIPTOR *pImport = (const IMAGE_IMPORT_DESCRIPTOR *)(pBase + dir.VirtualAddress);
         pImport->Name; pImport++) {
        if (lstrcmpiA((const char *)(pBase + pImport->Name), "gdi32.dll") != 0)
            continue;
        for (IMAGE_THUNK_DATA *pThunk = (IMAGE_THUNK_DATA *)(pBase + pImport->FirstThunk); pThunk->u1.Function;
             pThunk++) {
            if ((void *)(ULONG_PTR)pThunk->u1.Function != pfnNow)
                continue;
            DWORD dwProtect = 0;
            VirtualProtect(&pThunk->u1.Function, sizeof(pThunk->u1.Function), PAGE_READWRITE, &dwProtect);
            pThunk->u1.Function = (ULONG_PTR)pfnNew;
            VirtualProtect(&pThunk->u1.Function, sizeof(pThunk->u1.Function), dwProtect, &dwProtect);
            return true;
        }
    }
    return false;
}

// StartPage and EndPage as the editor calls them, counted, the one named
// failing as a spooler error at its nth call (the real call made first).
struct PageCalls {
    int nStartPage = 0, nEndPage = 0;
    bool bFailStart = false;
    int nFailAt = 0;
};
PageCalls g_calls;
int(WINAPI *g_pfnStartPage)(HDC) = nullptr;
int(WINAPI *g_pfnEndPage)(HDC) = nullptr;

int WINAPI CountedStartPage(HDC hdc)
{
    int nResult = g_pfnStartPage(hdc);
    return ++g_calls.nStartPage == g_calls.nFailAt && g_calls.bFailStart ? SP_ERROR : nResult;
}

int WINAPI CountedEndPage(HDC hdc)
{
    int nResult = g_pfnEndPage(hdc);
    return ++g_calls.nEndPage == g_calls.nFailAt && !g_calls.bFailStart ? SP_ERROR : nResult;
}

// A page the spooler refuses stops the job there: no page is started after
// it, the job is not printed, and the user hears so as of a job whose end
// the spooler refused.
TEST_F(PrintFaultsTest, PageTheSpoolerRefusesStopsTheJobAndIsReported)
{
    const struct {
        const char *lpszName;
        bool bFailStart;
        int nFailAt;
    } kCases[] = {
        {"StartPage of the second sheet", true, 2},
        {"EndPage of the first sheet", false, 1},
        {"EndPage of the last sheet", false, 3},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.lpszName);
        const std::wstring token = printout::UniqueToken();
        SetEditText(token + L" one\f" + token + L" two\f" + token + L" three");
        g_calls = PageCalls();
        g_calls.bFailStart = c.bFailStart;
        g_calls.nFailAt = c.nFailAt;
        HMODULE hGdi = GetModuleHandleW(L"gdi32.dll");
        g_pfnStartPage = (int(WINAPI *)(HDC))(void *)GetProcAddress(hGdi, "StartPage");
        g_pfnEndPage = (int(WINAPI *)(HDC))(void *)GetProcAddress(hGdi, "EndPage");
        ASSERT_TRUE(ReplaceGdiImport((void *)g_pfnStartPage, (void *)CountedStartPage));
        ASSERT_TRUE(ReplaceGdiImport((void *)g_pfnEndPage, (void *)CountedEndPage));
        driver::DialogAnswerer answerer;
        answerer.Press(L"Print", IDOK);
        answerer.PressIfShowing(L"Vorkam", L"handed", IDOK);
        answerer.Start();
        Command(IDM_FILE_PRINT);
        std::vector<driver::DialogInfo> seen = answerer.Finish();
        ReplaceGdiImport((void *)CountedStartPage, (void *)g_pfnStartPage);
        ReplaceGdiImport((void *)CountedEndPage, (void *)g_pfnEndPage);

        EXPECT_EQ(g_calls.nStartPage, c.nFailAt) << "pages started";
        ASSERT_EQ(seen.size(), 2u) << "the refused page went unreported";
        EXPECT_EQ(seen[1].text, L"The print job could not be handed to the printer");
        EXPECT_EQ(seen[1].hwndOwner, Main());
        EXPECT_TRUE(IsWindowEnabled(Main()));
        std::vector<std::vector<std::wstring>> pages;
        EXPECT_FALSE(printout::WaitForPages(token, &pages, 3000)) << "the job was printed";
    }
}

} // namespace
