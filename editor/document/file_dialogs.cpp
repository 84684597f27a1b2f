// The Open and Save As dialogs. Open only chooses a file (its encoding is
// found when it is read); Save As carries the "&Encoding:" list of template
// 111 below the standard controls and sets nEncoding from it when the user
// confirms a name.
#include "document/document.h"

#include "base/base.h"
#include "resource.h"

#include <commdlg.h>
#include <strsafe.h>

namespace {

const WCHAR kFilter[] = L"Text Documents (*.txt)\0*.txt\0All Files\0*.*\0";

// The entries of the encoding list, in TextEncoding order.
const LPCWSTR kEncodingNames[] = {L"ANSI", L"Unicode", L"Unicode Big Endian", L"UTF-8"};

// The settings both dialogs share: no file proposed, the text filter first,
// the platform's usual starting folder, "txt" added to a bare name.
void InitFileDialog(OPENFILENAMEW *pOfn, HWND hwndOwner, LPWSTR lpszFile, DWORD cchFile)
{
    ZeroMemory(pOfn, sizeof(*pOfn));
    pOfn->lStructSize = sizeof(*pOfn);
    pOfn->hwndOwner = hwndOwner;
    pOfn->hInstance = g_state.hInstance;
    pOfn->lpstrFilter = kFilter;
    pOfn->nFilterIndex = 1;
    pOfn->lpstrFile = lpszFile;
    pOfn->nMaxFile = cchFile;
    pOfn->lpstrInitialDir = L"";
    pOfn->lpstrDefExt = L"txt";
}

void FillEncodingList(HWND hwndList)
{
    for (LPCWSTR lpszName : kEncodingNames)
        SendMessageW(hwndList, CB_ADDSTRING, 0, (LPARAM)lpszName);
    SendMessageW(hwndList, CB_SETCURSEL, (WPARAM)g_state.nEncoding, 0);
}

void TakeChosenEncoding(HWND hwndList)
{
    LRESULT nChosen = SendMessageW(hwndList, CB_GETCURSEL, 0, 0);
    if (nChosen >= ENCODING_ANSI && nChosen <= ENCODING_UTF8)
        g_state.nEncoding = (TextEncoding)nChosen;
}

} // namespace

BOOL GetOpenPath(HWND hwndOwner, LPWSTR lpszPath)
{
    WCHAR szFile[MAX_PATH] = L"";
    OPENFILENAMEW ofn;
    InitFileDialog(&ofn, hwndOwner, szFile, dimof(szFile));
    ofn.lpstrTitle = L"Open a File";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn)) {
        CommDlgExtendedError(); // cancelled or failed: nothing to tell
        return FALSE;
    }
    StringCchCopyW(lpszPath, MAX_PATH, szFile);
    return TRUE;
}

BOOL GetSavePath(HWND hwndOwner, LPWSTR lpszPath)
{
    WCHAR szFile[MAX_PATH] = L"";
    OPENFILENAMEW ofn;
    InitFileDialog(&ofn, hwndOwner, szFile, dimof(szFile));
    ofn.lpstrTitle = L"Save as";
    ofn.Flags = OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    ofn.lpTemplateName = MAKEINTRESOURCEW(IDD_SAVEAS_ENCODING);
    ofn.lpfnHook = SaveAsHookProc;
    if (!GetSaveFileNameW(&ofn)) {
        CommDlgExtendedError();
        return FALSE;
    }
    StringCchCopyW(lpszPath, MAX_PATH, szFile);
    return TRUE;
}

UINT_PTR CALLBACK SaveAsHookProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    switch (uMsg) {
    case WM_INITDIALOG:
        FillEncodingList(GetDlgItem(hDlg, IDC_ENCODING_LIST));
        return TRUE;
    case WM_NOTIFY:
        if (((LPOFNOTIFYW)lParam)->hdr.code == CDN_FILEOK)
            TakeChosenEncoding(GetDlgItem(hDlg, IDC_ENCODING_LIST));
        return 0;
    }
    return 0;
}
