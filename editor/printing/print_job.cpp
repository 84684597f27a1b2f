// File > Print: the Print dialog, starting with the printer, settings, range
// choice and page numbers of the last one of the run, then the job. Each line
// of the edit control (as the control breaks them: with word wrap on, the
// lines on the screen) is drawn with one TextOutW at the left edge of the
// printable area in the printer's default font, one line height below the
// last; nothing is wrapped, expanded or added. While the job runs, the
// "Printing..." dialog offers Cancel, which stops the job before the next
// page, and the owner window is disabled.
#include "printing/printing.h"

#include <commdlg.h>

#include "base/base.h"
#include "editing/editing.h"
#include "resource.h"

namespace {

const WCHAR kDocName[] = L"PrntFile text";

// What the last Print dialog of the run chose; the next one starts there.
HGLOBAL g_hDevMode = nullptr;
HGLOBAL g_hDevNames = nullptr;
DWORD g_pdFlags = PD_RETURNDC | PD_SHOWHELP;
WORD g_nFromPage = 0xFFFF;
WORD g_nToPage = 0xFFFF;

// The running job.
HWND g_hwndAbortDlg = nullptr;
int g_fUserAbort = 0;
int g_nLineHeight = 0;
UINT g_nLinesPerPage = 0;
// The job is thrown away rather than ended (AbortDoc, not EndDoc): the
// program is closing or quitting, so a printout cut short would be a
// half-printed document nobody asked for.
BOOL g_bDiscardJob = FALSE;
// A close of the main window came while the job ran; it is done once the
// job has ended.
BOOL g_bCloseAfterJob = FALSE;

// Pumps the thread's messages while the printing calls run, so that windows
// repaint and Cancel is heard; FALSE once the user has cancelled.
BOOL CALLBACK AbortProc(HDC, int)
{
    if (!g_hwndAbortDlg)
        return TRUE;
    MSG msg;
    while (!g_fUserAbort && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The program is ending: the job stops unprinted, and the quit
            // message goes back in the queue for the main loop, which ends
            // the program once the job has let go of the printer.
            g_fUserAbort = 1;
            g_bDiscardJob = TRUE;
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (!IsDialogMessageW(g_hwndAbortDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return !g_fUserAbort;
}

// The pages are read from the edit control: once it is gone (its window
// destroyed under the job), nothing more can be printed.
BOOL JobMustStop()
{
    if (!g_fUserAbort && !IsWindow(g_state.hwndEdit)) {
        g_fUserAbort = 1;
        g_bDiscardJob = TRUE;
    }
    return g_fUserAbort != 0;
}

// The "Printing..." dialog: Cancel, Enter, Escape and its close box all
// cancel the job; the dialog stays until the job ends.
INT_PTR CALLBACK AbortDlgProc(HWND hDlg, UINT uMsg, WPARAM, LPARAM)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(hDlg, IDCANCEL));
        return TRUE;
    case WM_COMMAND:
        g_fUserAbort = 1;
        return TRUE;
    }
    return FALSE;
}

void ShowJobError(HWND hwndOwner, LPCWSTR lpszText)
{
    MessageBoxW(hwndOwner, lpszText, g_state.szAppName, MB_ICONERROR);
}

// Prints page nPage (from 0) nCopies times: lines nFirst to nLast counted
// from the page's first line nPage * g_nLinesPerPage, one row each.
void PrintPage(HDC hdc, UINT nPage, UINT nFirst, UINT nLast, UINT nCopies)
{
    const UINT nBase = nPage * g_nLinesPerPage;
    for (UINT k = 0; k < nCopies; k++) {
        // Not every platform calls the abort procedure while pages are
        // printed (Wine does so only in StartDoc): it is called here before
        // each sheet, every copy of a page included, so that a Cancel is
        // always heard.
        AbortProc(hdc, 0);
        if (JobMustStop())
            return;
        StartPage(hdc);
        int y = 0;
        for (UINT j = nFirst; j <= nLast; j++, y += g_nLineHeight) {
            // EM_GETLINE copies at most the count in the buffer's first WORD
            // and no terminator; a line past the end copies nothing.
            WCHAR szLine[511];
            szLine[0] = (WCHAR)dimof(szLine);
            LRESULT nChars = SendMessageW(g_state.hwndEdit, EM_GETLINE, nBase + j, (LPARAM)szLine);
            if (nChars > 0)
                TextOutW(hdc, 0, y, szLine, (int)nChars);
        }
        EndPage(hdc);
    }
}

DWORD LineOfChar(DWORD nChar)
{
    return (DWORD)SendMessageW(g_state.hwndEdit, EM_LINEFROMCHAR, nChar, 0);
}

// Prints what the dialog chose and deletes the device context.
void PrintJob(HDC hdc, HWND hwndOwner, DWORD dwFlags, WORD nFromPage, WORD nToPage, WORD nCopies)
{
    HCURSOR hcurPrevious = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SetAbortProc(hdc, AbortProc);
    DOCINFOW di = {};
    di.cbSize = sizeof(di);
    di.lpszDocName = kDocName;
    // A result of 0 is a failure too.
    if (StartDocW(hdc, &di) <= 0) {
        SetCursor(hcurPrevious);
        ShowJobError(hwndOwner, L"Unable to start print job");
        DeleteDC(hdc);
        return;
    }
    g_fUserAbort = 0;
    g_bDiscardJob = FALSE;
    g_hwndAbortDlg =
        CreateDialogParamW(g_state.hInstance, MAKEINTRESOURCEW(IDD_PRINTING), hwndOwner, AbortDlgProc, 0);
    if (!g_hwndAbortDlg) {
        SetCursor(hcurPrevious);
        ShowJobError(hwndOwner, L"NULL Abort window handle");
        // The started document goes away unprinted.
        AbortDoc(hdc);
        DeleteDC(hdc);
        return;
    }
    ShowWindow(g_hwndAbortDlg, SW_SHOWNORMAL);
    EnableWindow(hwndOwner, FALSE);
    SetCursor(hcurPrevious);

    TEXTMETRICW tm;
    g_nLineHeight = GetTextMetricsW(hdc, &tm) ? tm.tmHeight + tm.tmExternalLeading : 0;
    g_nLinesPerPage = LinesPerPage(GetDeviceCaps(hdc, VERTRES), g_nLineHeight);

    PrintRequest request = {};
    request.dwFlags = dwFlags;
    request.nLinesPerPage = g_nLinesPerPage;
    request.nFromPage = nFromPage;
    request.nToPage = nToPage;
    request.nCopies = nCopies;
    if (dwFlags & PD_SELECTION) {
        DWORD nStart = 0, nEnd = 0;
        SendMessageW(g_state.hwndEdit, EM_GETSEL, (WPARAM)&nStart, (LPARAM)&nEnd);
        request.nSelFirstLine = LineOfChar(nStart);
        request.nSelLastLine = LineOfChar(nEnd);
    } else {
        request.nLineCount = (UINT)SendMessageW(g_state.hwndEdit, EM_GETLINECOUNT, 0, 0);
    }
    PrintPlan plan;
    PlanPrintJob(&request, &plan);
    for (UINT nRun = 0; nRun < plan.nRuns && !g_fUserAbort; nRun++) {
        for (UINT p = plan.nFirstPage; p < plan.nEndPage && !g_fUserAbort; p++) {
            PageLines lines;
            GetPageLines(&plan, p, &lines);
            PrintPage(hdc, p, lines.nFirst, lines.nLast, plan.nPageCopies);
        }
    }

    // A job the spooler does not take at its end (EndDoc fails) is not
    // printed either: the user hears so, as of a job that cannot start.
    BOOL bHandedOver = TRUE;
    if (g_bDiscardJob)
        AbortDoc(hdc);
    else
        bHandedOver = EndDoc(hdc) > 0;
    EnableWindow(hwndOwner, TRUE);
    DestroyWindow(g_hwndAbortDlg);
    g_hwndAbortDlg = nullptr;
    DeleteDC(hdc);
    if (!bHandedOver && IsWindow(hwndOwner)) {
        WCHAR szText[128];
        LoadStringOrEmpty(IDS_PRINT_NOT_HANDED_OVER, szText, dimof(szText));
        ShowJobError(hwndOwner, szText);
    }
}

} // namespace

BOOL IsPrintJobRunning()
{
    return g_hwndAbortDlg != nullptr;
}

void CloseAfterPrintJob()
{
    // The job is cancelled and thrown away; the close itself waits until
    // the printer has been let go.
    g_fUserAbort = 1;
    g_bDiscardJob = TRUE;
    g_bCloseAfterJob = TRUE;
}

int PrintDocument(HWND hwndOwner)
{
    // The Print dialog, and the job whose abort procedure pumps messages
    // while the page loop reads the edit control's lines.
    ModalScope modal;
    PRINTDLGW pd = {};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = hwndOwner;
    pd.hDevMode = g_hDevMode;
    pd.hDevNames = g_hDevNames;
    pd.Flags = g_pdFlags;
    pd.nFromPage = g_nFromPage;
    pd.nToPage = g_nToPage;
    pd.nMinPage = 1;
    pd.nMaxPage = 0xFFFF;
    pd.nCopies = 1;
    BOOL bOk = PrintDlgW(&pd);
    // The dialog may have replaced the device handles it was given, even
    // when it was cancelled: keep the ones it handed back.
    g_hDevMode = pd.hDevMode;
    g_hDevNames = pd.hDevNames;
    if (!bOk)
        return 0;
    // A range given backwards (5 to 3, which the dialog accepts) means the
    // same pages as 3 to 5, and the next dialog shows it so.
    if (pd.nFromPage > pd.nToPage) {
        WORD nTo = pd.nFromPage;
        pd.nFromPage = pd.nToPage;
        pd.nToPage = nTo;
    }
    g_bCloseAfterJob = FALSE;
    PrintJob(pd.hDC, hwndOwner, pd.Flags & (PD_PAGENUMS | PD_SELECTION | PD_COLLATE), pd.nFromPage, pd.nToPage,
             pd.nCopies);
    if (g_bCloseAfterJob) {
        g_bCloseAfterJob = FALSE;
        PostMessageW(GetMainWindow(), WM_CLOSE, 0, 0);
    }
    g_pdFlags = pd.Flags;
    g_nFromPage = pd.nFromPage;
    g_nToPage = pd.nToPage;
    return 0;
}
