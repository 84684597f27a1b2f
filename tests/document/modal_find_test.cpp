// The modeless Replace dialog while the editor waits on the user: under the
// save prompt, the Open and Save As dialogs, the ANSI question, Go to, Page
// Setup, the Print dialog and a running print job it is disabled, a report
// that still reaches the editor changes nothing, and afterwards it acts
// again. And a close, New or Open whose prompt was answered while the text
// went on changing asks again instead of letting the newer text go.
#include <windows.h>

#include <dlgs.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base.h"
#include "dialog_driver.h"
#include "docs_support.h"
#include "document/document.h"
#include "editing/editing.h"
#include "main_window_fixture.h"
#include "printout.h"
#include "resource.h"

namespace {

using fixture::MainWindowTest;

class ModalFindTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The Print dialog and the job need the test printer, the default
        // printer of the real user's settings.
        std::wstring device = printout::ReadDefaultPrinterSetting();
        MainWindowTest::SetUp();
        printout::WriteDefaultPrinterSetting(device);
    }

    HWND OpenReplace(const wchar_t *lpszFind, const wchar_t *lpszReplace)
    {
        Command(IDM_SEARCH_REPLACE);
        HWND hDlg = g_state.hwndFindReplace;
        if (hDlg) {
            SetDlgItemTextW(hDlg, edt1, lpszFind);
            SetDlgItemTextW(hDlg, edt2, lpszReplace);
        }
        return hDlg;
    }

    // A click on Replace All, from another thread: posted, or sent and
    // handled before the call returns.
    static void PostReplaceAll(HWND hDlg)
    {
        PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(psh2, BN_CLICKED), (LPARAM)GetDlgItem(hDlg, psh2));
    }
    static void SendReplaceAll(HWND hDlg)
    {
        DWORD_PTR nResult;
        SendMessageTimeoutW(hDlg, WM_COMMAND, MAKEWPARAM(psh2, BN_CLICKED), (LPARAM)GetDlgItem(hDlg, psh2),
                            SMTO_NORMAL, 5000, &nResult);
    }

    // What the user types into the document, from another thread.
    static void TypeAtEnd(const wchar_t *lpszText)
    {
        HWND hwndEdit = g_state.hwndEdit;
        LRESULT nLength = SendMessageW(hwndEdit, WM_GETTEXTLENGTH, 0, 0);
        SendMessageW(hwndEdit, EM_SETSEL, nLength, nLength);
        SendMessageW(hwndEdit, EM_REPLACESEL, TRUE, (LPARAM)lpszText);
    }
};

TEST_F(ModalFindTest, TheReplaceDialogCannotActWhileTheEditorWaitsOnTheUser)
{
    docs::Folder folder;
    const std::wstring ansiPath = folder.Path(L"ansi.txt");
    const std::wstring text = L"cat cat \u0416";
    const struct {
        const char *lpszName;
        WORD nCommand;
        const wchar_t *lpszCaption;
        bool bAnsiFile; // the document is bound to an ANSI file
    } cases[] = {
        {"save prompt", IDM_FILE_NEW, L"Vorkam", false},
        {"Open", IDM_FILE_OPEN, L"Open a File", false},
        {"Save As", IDM_FILE_SAVEAS, L"Save as", false},
        {"ANSI question", IDM_FILE_SAVE, L"Vorkam", true},
        {"Go to", IDM_SEARCH_GOTO, L"Go to...", false},
        {"Page Setup", IDM_FILE_PAGESETUP, L"Setup Page", false}, // Wine's caption
        {"Print dialog", IDM_FILE_PRINT, L"Print", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        if (c.bAnsiFile) {
            docs::Put(ansiPath, docs::B("plain"));
            ASSERT_TRUE(LoadFile(ansiPath.c_str()));
            BindDocument(ansiPath.c_str());
        }
        SetEditText(text);
        Select(0, 0);
        SetModified(TRUE);
        HWND hDlg = OpenReplace(L"cat", L"dog");
        ASSERT_NE(hDlg, nullptr);

        bool bEnabledWhileUp = true;
        std::wstring textWhileUp;
        driver::DialogAnswerer answerer;
        answerer.Then(c.lpszCaption, [&](HWND hModal) {
            bEnabledWhileUp = IsWindowEnabled(hDlg) != FALSE;
            SendReplaceAll(hDlg);
            textWhileUp = fixture::WindowText(g_state.hwndEdit);
            driver::PressButton(hModal, IDCANCEL);
        });
        answerer.Start();
        Command(c.nCommand);
        ASSERT_EQ(answerer.Finish().size(), 1u);

        EXPECT_FALSE(bEnabledWhileUp) << "the Replace dialog is disabled";
        EXPECT_EQ(textWhileUp, text) << "Replace All acted";
        EXPECT_EQ(EditText(), text);
        EXPECT_TRUE(IsModified());
        EXPECT_TRUE(IsWindowEnabled(hDlg)) << "enabled again afterwards";
        SetEditText(text);
        Select(0, 0);
        SendReplaceAll(hDlg);
        Pump();
        EXPECT_EQ(EditText(), L"dog dog \u0416") << "and it acts again";
    }
}

// The click is posted with OK of the Print dialog: it is taken by the pump
// that runs while the job prints.
TEST_F(ModalFindTest, TheReplaceDialogCannotActWhileAJobPrints)
{
    const std::wstring token = printout::UniqueToken();
    const std::wstring text = token + L" cat";
    SetEditText(text);
    Select(0, 0);
    HWND hDlg = OpenReplace(L"cat", L"dog");
    ASSERT_NE(hDlg, nullptr);
    driver::DialogAnswerer answerer;
    answerer.Then(L"Print", [hDlg](HWND hPrint) {
        driver::PressButton(hPrint, IDOK);
        PostReplaceAll(hDlg);
    });
    answerer.Start();
    SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(IDM_FILE_PRINT, 0), 0);
    std::wstring textAfterJob = EditText();
    ASSERT_EQ(answerer.Finish().size(), 1u);
    std::vector<std::vector<std::wstring>> pages;
    ASSERT_TRUE(printout::WaitForPages(token, &pages));

    EXPECT_EQ(textAfterJob, text) << "Replace All acted while the job printed";
    EXPECT_TRUE(IsWindowEnabled(hDlg));
    // The text as it was, under the page's default header and above its footer.
    EXPECT_EQ(pages, (std::vector<std::vector<std::wstring>>{{L"Untitled", text, L"Page 1"}}));
}

// A modified document, the Replace dialog open with a text that does not
// occur, File > Exit: while the save prompt is up, Replace All in the
// Replace dialog; should it open "Cannot find", No on the prompt lets the
// user type while that box is still up, and OK on it then finishes the close.
TEST_F(ModalFindTest, ReplaceAllUnderTheSavePromptCannotCostTheTextTypedAfterNo)
{
    TypeText(L"unsaved");
    ASSERT_TRUE(IsModified());
    HWND hDlg = OpenReplace(L"absent", L"x");
    ASSERT_NE(hDlg, nullptr);
    const DWORD dwThread = GetCurrentThreadId();
    bool bNotFoundCame = false, bTyped = false, bAskedAgain = false;
    driver::DialogAnswerer answerer;
    answerer.Then(L"Vorkam", [&](HWND hPrompt) {
        PostReplaceAll(hDlg);
        HWND hNotFound = nullptr;
        for (DWORD dwStart = GetTickCount(); !hNotFound && GetTickCount() - dwStart < 1000; Sleep(20))
            hNotFound = driver::FindThreadDialog(dwThread, L"Vorkam", {hPrompt});
        if (!hNotFound) {
            driver::PressButton(hPrompt, IDNO);
            return;
        }
        bNotFoundCame = true;
        driver::PressButton(hPrompt, IDNO);
        Sleep(200);
        TypeAtEnd(L" TYPED AFTER NO");
        bTyped = true;
        driver::PressButton(hNotFound, IDOK);
        HWND hAgain = nullptr;
        for (DWORD dwStart = GetTickCount(); !hAgain && GetTickCount() - dwStart < 1000; Sleep(20))
            hAgain = driver::FindThreadDialog(dwThread, L"Vorkam", {hPrompt, hNotFound});
        if (hAgain) {
            bAskedAgain = true;
            driver::PressButton(hAgain, IDCANCEL);
        }
    });
    answerer.Start();
    Command(IDM_FILE_EXIT);
    answerer.Finish();
    Pump();

    EXPECT_FALSE(bNotFoundCame) << "Replace All acted under the save prompt";
    if (bTyped) {
        EXPECT_TRUE(bAskedAgain || IsWindow(Main())) << "the text typed after No went without a prompt";
        if (IsWindow(Main())) {
            EXPECT_EQ(EditText(), L"unsaved TYPED AFTER NO");
        }
    } else {
        EXPECT_FALSE(IsWindow(Main())) << "No lets the close go ahead";
    }
}

// The text changes while the prompt is up (a nested box's loop would let
// the user type after the answer): the prompt comes again, and Cancel then
// keeps the document with what was typed.
TEST_F(ModalFindTest, APromptAnsweredWhileTheTextChangedAsksAgain)
{
    docs::Folder folder;
    const std::wstring other = folder.Path(L"other.txt");
    docs::Put(other, docs::B("other file"));
    const struct {
        const char *lpszName;
        WORD nCommand;
    } cases[] = {{"close", IDM_FILE_EXIT}, {"New", IDM_FILE_NEW}, {"Open", IDM_FILE_OPEN}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        SetEditText(L"");
        TypeText(L"unsaved");
        driver::DialogAnswerer answerer;
        if (c.nCommand == IDM_FILE_OPEN)
            docs::AnswerOpen(answerer, other);
        answerer
            .Then(L"Vorkam",
                  [](HWND hPrompt) {
                      TypeAtEnd(L" TYPED");
                      driver::PressButton(hPrompt, IDNO);
                  })
            .Press(L"Vorkam", IDCANCEL);
        answerer.Start();
        Command(c.nCommand);
        std::vector<driver::DialogInfo> seen = answerer.Stop();
        Pump();

        ASSERT_TRUE(IsWindow(Main())) << "the window went without a second prompt";
        EXPECT_EQ(seen.size(), c.nCommand == IDM_FILE_OPEN ? 3u : 2u) << "the prompt came again";
        EXPECT_EQ(EditText(), L"unsaved TYPED");
        EXPECT_TRUE(IsModified());
    }
}

} // namespace
