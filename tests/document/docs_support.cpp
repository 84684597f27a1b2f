// Files, window texts and dialog answers for the document tests.
#include "docs_support.h"

#include "editing/editing.h"
#include "document/document.h"
#include "main_window_fixture.h"
#include "resource.h"
#include "shell/shell.h"

#include <commctrl.h>
#include <shlobj.h>
#include <string.h>

#include <gtest/gtest.h>

namespace docs {

namespace {

// These helpers start and stop the real editor, read what its controls show, send it text and
// commands, and script its dialogs. The private registry is set up before the window opens and is
// deleted after it closes. The answer helpers only queue a step on a DialogAnswerer, which must be
// started before the action that opens the dialog.
struct DescendantSearch {
    int nId;
    HWND hwndFound;
};

BOOL CALLBACK FindDescendantProc(HWND hwnd, LPARAM lParam)
{
    DescendantSearch *pSearch = (DescendantSearch *)lParam;
    if (GetDlgCtrlID(hwnd) == pSearch->nId) {
        pSearch->hwndFound = hwnd;
        // FALSE ends the enumeration, so the first window with the id wins.
        return FALSE;
    }
    return TRUE;
}

// The file name field of the Explorer-style dialogs.
const int kFileNameField = 1148;

} // namespace

namespace {

fixture::PrivateRegistry *g_pRegistry = nullptr;

} // namespace

bool StartEditor(const wchar_t *lpszCmdLine)
{
    if (!g_pRegistry)
        g_pRegistry = new fixture::PrivateRegistry();
    if (!g_pRegistry->Ok())
        return false;
    if (!fixture::OpenEditor(lpszCmdLine))
        return false;
    driver::PumpMessages(0);
    return true;
}

void OpenThroughDialog(const std::wstring &path)
{
    driver::DialogAnswerer answerer;
    AnswerOpen(answerer, path);
    answerer.Start();
    Command(IDM_FILE_OPEN);
    ASSERT_EQ(answerer.Finish().size(), 1u);
}

void SaveOverAnotherProgramsChange()
{
    driver::DialogAnswerer answerer;
    answerer.Press(L"Vorkam", IDYES);
    answerer.Start();
    Command(IDM_FILE_SAVE);
    EXPECT_EQ(answerer.Finish().size(), 1u) << "the Save asks about the other program's change first";
}

bool RestartEditor(const wchar_t *lpszCmdLine)
{
    fixture::CloseEditorWindow(nullptr, nullptr);
    return StartEditor(lpszCmdLine);
}

void StopEditor()
{
    // The window closes while the private registry is still in place. Clearing the pointer
    // afterwards lets the next StartEditor build a fresh one.
    fixture::CloseEditorWindow(nullptr, nullptr);
    delete g_pRegistry;
    g_pRegistry = nullptr;
}

std::wstring EditText()
{
    return fixture::WindowText(g_state.hwndEdit);
}

std::wstring StatusText()
{
    return fixture::StatusPaneText(0);
}

std::wstring FormatPanes()
{
    return fixture::StatusPaneText(3) + L", " + fixture::StatusPaneText(4);
}

std::wstring Title()
{
    return fixture::WindowText(g_state.hwndMain);
}

bool Modified()
{
    return SendMessageW(g_state.hwndEdit, EM_GETMODIFY, 0, 0) != 0;
}

void Type(const wchar_t *lpszText)
{
    for (const wchar_t *p = lpszText; *p; ++p)
        SendMessageW(g_state.hwndEdit, WM_CHAR, *p, 1);
}

void AppendLines(size_t cch, wchar_t ch)
{
    std::wstring text = EditText();
    size_t cchEnd = text.size() + cch;
    text.reserve(cchEnd + 64);
    // Whole lines of 62 units, break included, are added, so the text can overshoot: asking for
    // 100 adds two lines, 124 units.
    while (text.size() < cchEnd)
        text += std::wstring(60, ch) + L"\r\n";
    SetWindowTextW(g_state.hwndEdit, text.c_str());
    // Setting the text clears the edit control's modify flag, so the mark has to come afterwards.
    SetModified(TRUE);
}

void Command(int nId)
{
    SendMessageW(g_state.hwndMain, WM_COMMAND, MAKEWPARAM(nId, 0), 0);
}

HWND FindDescendant(HWND hwndParent, int nId)
{
    DescendantSearch search = {nId, nullptr};
    EnumChildWindows(hwndParent, FindDescendantProc, (LPARAM)&search);
    return search.hwndFound;
}

void AnswerOpen(driver::DialogAnswerer &answerer, const std::wstring &path)
{
    answerer.Then(L"Open a File", [path](HWND hDlg) {
        driver::SetField(hDlg, kFileNameField, path.c_str());
        driver::PressButton(hDlg, IDOK);
    });
}

void AnswerSaveAs(driver::DialogAnswerer &answerer, const std::wstring &path, int nEncoding, int *pnListed)
{
    answerer.Then(L"Save as", [path, nEncoding, pnListed](HWND hDlg) {
        HWND hwndList = FindDescendant(hDlg, IDC_ENCODING_LIST);
        // Read before the selection is changed below. A missing list gives -2, apart from the -1
        // that CB_GETCURSEL returns when nothing is selected.
        if (pnListed)
            *pnListed = hwndList ? (int)SendMessageW(hwndList, CB_GETCURSEL, 0, 0) : -2;
        if (hwndList && nEncoding >= 0)
            SendMessageW(hwndList, CB_SETCURSEL, nEncoding, 0);
        driver::SetField(hDlg, kFileNameField, path.c_str());
        driver::PressButton(hDlg, IDOK);
    });
}

void Cancel(driver::DialogAnswerer &answerer, const wchar_t *lpszCaption)
{
    answerer.Press(lpszCaption, IDCANCEL);
}

namespace {

BOOL CALLBACK FindDefaultButtonProc(HWND hwnd, LPARAM lParam)
{
    wchar_t szClass[16] = L"";
    GetClassNameW(hwnd, szClass, dimof(szClass));
    // The button kind is a number in the low style bits, not a set of flags, so it is masked and
    // compared whole.
    if (_wcsicmp(szClass, L"Button") == 0 && (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        *(int *)lParam = GetDlgCtrlID(hwnd);
        return FALSE;
    }
    return TRUE;
}

} // namespace

void PressNotingDefault(driver::DialogAnswerer &answerer, const wchar_t *lpszCaption, int nId, int *pnDefault)
{
    answerer.Then(lpszCaption, [nId, pnDefault](HWND hBox) {
        *pnDefault = 0;
        // Noted before the press, which may close the box; 0 remains if no default button is
        // found.
        EnumChildWindows(hBox, FindDefaultButtonProc, (LPARAM)pnDefault);
        driver::PressButton(hBox, nId);
    });
}

bool ShowsNoDialog(const std::function<void()> &action)
{
    driver::DialogAnswerer answerer;
    // Queued and started before the action, since a modal dialog left open would keep the action
    // from returning.
    answerer.Press(nullptr, IDCANCEL);
    answerer.Start(800);
    action();
    return answerer.Finish().empty();
}

HDROP MakeDrop(const std::vector<std::wstring> &paths)
{
    // Counts the extra null that ends the list: a.txt and b.txt need 6 + 6 + 1 = 13 units. The
    // zeroed allocation supplies that null.
    size_t cchList = 1;
    for (const std::wstring &path : paths)
        cchList += path.size() + 1;
    HGLOBAL hDrop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + cchList * sizeof(wchar_t));
    DROPFILES *pDrop = (DROPFILES *)GlobalLock(hDrop);
    // The offset from the start of the block to the names, which follow the header directly.
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->fWide = TRUE;
    wchar_t *pList = (wchar_t *)(pDrop + 1);
    for (const std::wstring &path : paths) {
        memcpy(pList, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        pList += path.size() + 1;
    }
    GlobalUnlock(hDrop);
    // The block is not freed here; it passes to the caller with the handle.
    return (HDROP)hDrop;
}

} // namespace docs
