// The Open and Save As dialogs. Open carries the encoding list of template
// 112 ("Auto-detect", then the encodings) and tells which one to read the
// file as; Save As carries the "&Encoding:" and "Line breaks:" lists of
// template 111 below the standard controls and sets nEncoding and nLineBreak
// from them when the user confirms a name.
#include "document/document.h"

#include "base/base.h"
#include "resource.h"

#include <commdlg.h>
#include <strsafe.h>

namespace {

const WCHAR kFilter[] = L"Text Documents (*.txt)\0*.txt\0All Files\0*.*\0";

// The first entry of the Open dialog's list; the encodings follow it.
const WCHAR kAutoDetect[] = L"Auto-detect";

// What the Open dialog's list held when the user confirmed a file.
int g_nOpenChoice = READ_AUTODETECT;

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

// The names in list order (TextEncoding or LineBreakStyle), as the status
// bar shows them too.
void FillList(HWND hwndList, LPCWSTR (*pfnName)(int), int nNames, int nSelected)
{
    for (int i = 0; i < nNames; ++i)
        SendMessageW(hwndList, CB_ADDSTRING, 0, (LPARAM)pfnName(i));
    SendMessageW(hwndList, CB_SETCURSEL, (WPARAM)nSelected, 0);
}

// The document's style as Save As offers it: a document read from no file
// is Windows style.
int OfferedLineBreak()
{
    int nStyle = g_state.nLineBreak;
    return nStyle >= 0 && nStyle < kLineBreakStyleCount ? nStyle : BREAK_WINDOWS;
}

void OnSaveAsInit(HWND hDlg)
{
    FillList(GetDlgItem(hDlg, IDC_ENCODING_LIST), EncodingName, kEncodingCount, g_state.nEncoding);
    FillList(GetDlgItem(hDlg, IDC_LINEBREAK_LIST), LineBreakName, kLineBreakStyleCount, OfferedLineBreak());
}

void OnSaveAsFileOk(HWND hDlg)
{
    TextEncoding nEncoding = g_state.nEncoding;
    LineBreakStyle nLineBreak = g_state.nLineBreak;
    LRESULT nEntry = SendDlgItemMessageW(hDlg, IDC_ENCODING_LIST, CB_GETCURSEL, 0, 0);
    if (nEntry >= ENCODING_ANSI && nEntry < kEncodingCount)
        nEncoding = (TextEncoding)nEntry;
    nEntry = SendDlgItemMessageW(hDlg, IDC_LINEBREAK_LIST, CB_GETCURSEL, 0, 0);
    if (nEntry >= BREAK_WINDOWS && nEntry < kLineBreakStyleCount)
        nLineBreak = (LineBreakStyle)nEntry;
    SetDocumentFormat(nEncoding, nLineBreak);
}

void OnOpenInit(HWND hDlg)
{
    HWND hwndList = GetDlgItem(hDlg, IDC_ENCODING_LIST);
    SendMessageW(hwndList, CB_ADDSTRING, 0, (LPARAM)kAutoDetect);
    // The choice is not kept from one Open to the next.
    FillList(hwndList, EncodingName, kEncodingCount, 0);
}

void OnOpenFileOk(HWND hDlg)
{
    LRESULT nEntry = SendDlgItemMessageW(hDlg, IDC_ENCODING_LIST, CB_GETCURSEL, 0, 0);
    g_nOpenChoice = nEntry >= 1 && nEntry <= kEncodingCount ? (int)nEntry - 1 : READ_AUTODETECT;
}

UINT_PTR CALLBACK OpenHookProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    switch (uMsg) {
    case WM_INITDIALOG:
        OnOpenInit(hDlg);
        return TRUE;
    case WM_NOTIFY:
        if (((LPOFNOTIFYW)lParam)->hdr.code == CDN_FILEOK)
            OnOpenFileOk(hDlg);
        return 0;
    }
    return 0;
}

} // namespace

BOOL GetOpenPath(HWND hwndOwner, LPWSTR lpszPath, int *pnChoice)
{
    WCHAR szFile[MAX_PATH] = L"";
    OPENFILENAMEW ofn;
    InitFileDialog(&ofn, hwndOwner, szFile, dimof(szFile));
    ofn.lpstrTitle = L"Open a File";
    ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    ofn.lpTemplateName = MAKEINTRESOURCEW(IDD_OPEN_ENCODING);
    ofn.lpfnHook = OpenHookProc;
    g_nOpenChoice = READ_AUTODETECT;
    if (!OnDemandGetOpenFileNameW(&ofn)) {
        OnDemandCommDlgExtendedError(); // cancelled or failed: nothing to tell
        return FALSE;
    }
    StringCchCopyW(lpszPath, MAX_PATH, szFile);
    if (pnChoice)
        *pnChoice = g_nOpenChoice;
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
    if (!OnDemandGetSaveFileNameW(&ofn)) {
        OnDemandCommDlgExtendedError();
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
        OnSaveAsInit(hDlg);
        return TRUE;
    case WM_NOTIFY:
        if (((LPOFNOTIFYW)lParam)->hdr.code == CDN_FILEOK)
            OnSaveAsFileOk(hDlg);
        return 0;
    }
    return 0;
}
