// File > Print: the Print dialog, starting with the printer, settings, range
// choice and page numbers of the last one of the run, then the job. The job
// measures the document (or the lines the selection touches) once in the
// printer's default font, broken into rows at the width between the page
// margins, with the editor's tab stops and a new page at each form feed
// (printout.cpp), then prints the pages chosen with the header and footer
// of Page Setup. While the job runs, the "Printing..." dialog offers Cancel,
// which stops the job before the next sheet, and the owner window is
// disabled; a close of the editor meanwhile throws the job away first.
#include "printing/printing.h"

#include <commdlg.h>
#include <strsafe.h>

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
// The job is thrown away rather than ended (AbortDoc, not EndDoc): the
// program is closing or quitting, so a printout cut short would be a
// half-printed document nobody asked for.
BOOL g_bDiscardJob = FALSE;
// A close of the main window came while the job ran; it is done once the
// job has ended.
BOOL g_bCloseAfterJob = FALSE;
// The spooler refused a page (StartPage or EndPage failed): the job stops
// there and is thrown away, and the user hears that it was not handed over,
// as of a job whose end the spooler does not take.
BOOL g_bPageRefused = FALSE;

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

void RefusedPage()
{
    g_fUserAbort = 1;
    g_bDiscardJob = TRUE;
    g_bPageRefused = TRUE;
}

// What the header's and footer's codes stand for in this job; the page
// number is set for each page.
struct JobFields {
    WCHAR szFileName[MAX_PATH];
    WCHAR szDate[64];
    WCHAR szTime[64];
};

void GetJobFields(JobFields *pFields)
{
    // The file's name without its folder, or "Untitled".
    LPCWSTR lpszName = g_state.szFileName;
    for (LPCWSTR p = g_state.szFileName; *p; p++)
        if (*p == L'\\' || *p == L'/' || *p == L':')
            lpszName = p + 1;
    StringCchCopyW(pFields->szFileName, dimof(pFields->szFileName), lpszName);
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, pFields->szDate,
                        (int)dimof(pFields->szDate)))
        pFields->szDate[0] = L'\0';
    if (!GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, pFields->szTime,
                        (int)dimof(pFields->szTime)))
        pFields->szTime[0] = L'\0';
}

// The part of the control's text a job prints: all of it, or the lines
// (as the control breaks them) that the selection touches.
void GetTextToPrint(BOOL bSelection, DWORD *pnStart, DWORD *pnEnd)
{
    const HWND hwndEdit = g_state.hwndEdit;
    *pnStart = 0;
    *pnEnd = (DWORD)GetWindowTextLengthW(hwndEdit);
    if (!bSelection)
        return;
    DWORD nSelStart = 0, nSelEnd = 0;
    SendMessageW(hwndEdit, EM_GETSEL, (WPARAM)&nSelStart, (LPARAM)&nSelEnd);
    LRESULT nFirstLine = SendMessageW(hwndEdit, EM_LINEFROMCHAR, nSelStart, 0);
    LRESULT nLastLine = SendMessageW(hwndEdit, EM_LINEFROMCHAR, nSelEnd, 0);
    DWORD nFirst = (DWORD)SendMessageW(hwndEdit, EM_LINEINDEX, nFirstLine, 0);
    DWORD nLast = (DWORD)SendMessageW(hwndEdit, EM_LINEINDEX, nLastLine, 0);
    DWORD nLastEnd = nLast + (DWORD)SendMessageW(hwndEdit, EM_LINELENGTH, nLast, 0);
    if (nFirst <= nLastEnd && nLastEnd <= *pnEnd) {
        *pnStart = nFirst;
        *pnEnd = nLastEnd;
    }
}

// The job's text as it was measured: where it starts in the control's text
// and the control's length then. A control whose text is not that length
// any more has changed under the job, which then stops.
struct JobText {
    DWORD nStart;
    DWORD nControlLength;
};

// Prints page nPage (from 0) of the printout nCopies times.
void PrintPage(HDC hdc, const Printout *pPrintout, const JobText *pText, const JobFields *pFields, UINT nPage,
               UINT nCopies)
{
    HeaderFields fields = {pFields->szFileName, nPage + 1, pFields->szDate, pFields->szTime};
    HeaderParts header, footer;
    ExpandHeaderFooter(GetPageHeader(), &fields, &header);
    ExpandHeaderFooter(GetPageFooter(), &fields, &footer);
    for (UINT k = 0; k < nCopies; k++) {
        // Not every platform calls the abort procedure while pages are
        // printed (Wine does so only in StartDoc): it is called here before
        // each sheet, every copy of a page included, so that a Cancel is
        // always heard.
        AbortProc(hdc, 0);
        if (JobMustStop())
            return;
        if ((DWORD)GetWindowTextLengthW(g_state.hwndEdit) != pText->nControlLength) {
            g_fUserAbort = 1;
            return;
        }
        // The text is read where the control keeps it, and let go before
        // the page goes to the spooler (which may pump messages).
        LPCWSTR pControlText = LockEditText();
        if (!pControlText) {
            g_fUserAbort = 1;
            return;
        }
        BOOL bStarted = StartPage(hdc) > 0;
        if (bStarted)
            DrawPrintoutPage(hdc, pPrintout, pControlText + pText->nStart, nPage, &header, &footer);
        UnlockEditText();
        if (!bStarted || EndPage(hdc) <= 0) {
            RefusedPage();
            return;
        }
    }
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
    g_bPageRefused = FALSE;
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

    // One pass over the text measures it: its rows and pages. The control's
    // own buffer is read; nothing is copied.
    JobText text = {};
    DWORD nEnd = 0;
    GetTextToPrint((dwFlags & PD_SELECTION) != 0, &text.nStart, &nEnd);
    text.nControlLength = (DWORD)GetWindowTextLengthW(g_state.hwndEdit);
    const RECT rcMargins = GetPageMargins();
    Printout printout;
    BOOL bMeasured = FALSE;
    if (LPCWSTR pControlText = LockEditText()) {
        bMeasured = MeasurePrintout(hdc, pControlText + text.nStart, nEnd - text.nStart, &rcMargins,
                                    GetPageHeader()[0] != L'\0', GetPageFooter()[0] != L'\0', &printout);
        UnlockEditText();
    }
    SetCursor(hcurPrevious);
    if (!bMeasured) {
        g_fUserAbort = 1;
        g_bDiscardJob = TRUE;
        ShowOutOfMemory();
    } else {
        JobFields fields;
        GetJobFields(&fields);
        PrintRequest request = {};
        request.dwFlags = dwFlags;
        request.nPageCount = printout.layout.nPages;
        request.nFromPage = nFromPage;
        request.nToPage = nToPage;
        request.nCopies = nCopies;
        PrintPlan plan;
        PlanPrintJob(&request, &plan);
        for (UINT nRun = 0; nRun < plan.nRuns && !g_fUserAbort; nRun++)
            for (UINT p = plan.nFirstPage; p < plan.nEndPage && !g_fUserAbort; p++)
                PrintPage(hdc, &printout, &text, &fields, p, plan.nPageCopies);
        FreePrintout(&printout);
    }

    // A job the spooler does not take at its end (EndDoc fails), or one of
    // whose pages it refused, is not printed either: the user hears so, as
    // of a job that cannot start.
    BOOL bHandedOver = TRUE;
    if (g_bDiscardJob)
        AbortDoc(hdc);
    else
        bHandedOver = EndDoc(hdc) > 0;
    if (g_bPageRefused)
        bHandedOver = FALSE;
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
    // while the page loop reads the edit control's text.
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
    BOOL bOk = OnDemandPrintDlgW(&pd);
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
