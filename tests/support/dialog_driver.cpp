// Finds, describes and answers the dialogs of a thread under test.
#include "dialog_driver.h"

namespace driver {

// Finds, reads and answers the dialogs of a thread, and checks how its windows draw. A helper
// thread takes the scripted steps in order: for each one it looks for a visible dialog not yet
// handled, takes a snapshot of it and runs the step's action, while the test's thread sits in the
// modal call. The step index is shared: the helper moves it on, and the test's side sets it to the
// end to stop the helper. Steps are therefore scripted before Start, and the record is read once
// the helper has ended. Apart from that, drawing is examined through metafile records and through
// counts of free GDI slots.
std::wstring WindowText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    std::wstring text(n + 1, L'\0');
    // The length asked for first may be more than the text needs, so the count copied here sets
    // the final size. For "OK" the buffer holds 3 characters, terminator included, and the result
    // 2.
    n = GetWindowTextW(hwnd, &text[0], n + 1);
    text.resize(n > 0 ? n : 0);
    return text;
}

RECT ChildRect(HWND hwndChild)
{
    RECT rc = {};
    GetWindowRect(hwndChild, &rc);
    // A RECT is laid out as two POINTs, so a count of 2 maps both corners from screen to client
    // coordinates.
    MapWindowPoints(nullptr, GetParent(hwndChild), (POINT *)&rc, 2);
    return rc;
}

// The reference points into texts, so it holds only until that vector changes; the empty record
// lives as long as the program.
const OwnerDrawing::Text &OwnerDrawing::LastText() const
{
    static const Text kNone;
    return texts.empty() ? kNone : texts.back();
}

void SendDrawItem(HWND hDlg, int nId, HDC hdc, const RECT &rc)
{
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_STATIC;
    item.CtlID = nId;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = GetDlgItem(hDlg, nId);
    item.hDC = hdc;
    item.rcItem = rc;
    // Sent, not posted: item lives on this stack, and the drawing is complete when the call
    // returns.
    SendMessageW(hDlg, WM_DRAWITEM, nId, (LPARAM)&item);
}

OwnerDrawing RecordOwnerDraw(HWND hDlg, int nId)
{
    OwnerDrawing drawing;
    HWND hControl = GetDlgItem(hDlg, nId);
    HDC hdcScreen = GetDC(nullptr);
    // Without a file name the metafile stays in memory. The screen DC is only the reference for
    // its creation and can be released at once.
    HDC hdc = CreateEnhMetaFileW(hdcScreen, nullptr, nullptr, nullptr);
    ReleaseDC(nullptr, hdcScreen);
    RECT rc = {};
    GetClientRect(hControl, &rc);
    SendDrawItem(hDlg, nId, hdc, rc);
    HENHMETAFILE hemf = CloseEnhMetaFile(hdc);
    // The first call asks for the size alone. The records are then copied out, so the metafile can
    // be deleted before they are read.
    UINT cb = GetEnhMetaFileBits(hemf, 0, nullptr);
    std::vector<BYTE> bits(cb);
    GetEnhMetaFileBits(hemf, cb, bits.data());
    DeleteEnhMetaFile(hemf);

    LOGFONTW lfLast = {};
    COLORREF crLast = CLR_INVALID;
    // Each record starts with its type and its size, 4 bytes each, and the size includes those 8
    // bytes. A smaller size could stall the walk, so it ends there.
    for (size_t pos = 0; pos + 8 <= bits.size();) {
        const ENHMETARECORD *pRec = (const ENHMETARECORD *)&bits[pos];
        if (pRec->nSize < 8)
            break;
        switch (pRec->iType) {
        case EMR_CREATEBRUSHINDIRECT: {
            const EMRCREATEBRUSHINDIRECT *p = (const EMRCREATEBRUSHINDIRECT *)pRec;
            drawing.bWhiteFill |= p->lb.lbStyle == BS_SOLID && p->lb.lbColor == RGB(255, 255, 255);
            ++drawing.nCreated;
            break;
        }
        case EMR_EXTCREATEFONTINDIRECTW:
            // The font is noted when created, since selections are not followed. A text drawn
            // after an older font is selected again still gets the newest one.
            lfLast = ((const EMREXTCREATEFONTINDIRECTW *)pRec)->elfw.elfLogFont;
            ++drawing.nCreated;
            break;
        case EMR_DELETEOBJECT:
            ++drawing.nDeleted;
            break;
        case EMR_SETTEXTCOLOR:
            crLast = ((const EMRSETTEXTCOLOR *)pRec)->crColor;
            break;
        case EMR_SETBKMODE:
            drawing.nTransparent += ((const EMRSETBKMODE *)pRec)->iMode == TRANSPARENT;
            break;
        case EMR_EXTTEXTOUTW: {
            const EMREXTTEXTOUTW *p = (const EMREXTTEXTOUTW *)pRec;
            OwnerDrawing::Text text;
            // offString counts bytes from the start of the record, while nChars counts UTF-16
            // units, so the cast to wchar_t comes after the addition.
            text.text.assign((const wchar_t *)((const BYTE *)pRec + p->emrtext.offString), p->emrtext.nChars);
            text.pt = {p->emrtext.ptlReference.x, p->emrtext.ptlReference.y};
            text.cr = crLast;
            text.lf = lfLast;
            drawing.texts.push_back(text);
            break;
        }
        default:
            break;
        }
        pos += pRec->nSize;
    }
    return drawing;
}

namespace {

// How many more GDI objects this process can make right now. The caller has
// filled the handle table but for a small slack, so this stays quick.
int FreeGdiSlots()
{
    std::vector<HBRUSH> probes;
    while (HBRUSH h = CreateSolidBrush(RGB(1, 2, 3)))
        probes.push_back(h);
    // Gives the slots back, so that counting does not change what is counted.
    for (HBRUSH h : probes)
        DeleteObject(h);
    return (int)probes.size();
}

} // namespace

// A repaint that keeps objects shows up as a drop between the two counts: with 64 slots free
// before, 10 repaints that each keep one brush leave 54.
GdiRepaints RepaintWithFullGdiTable(const std::vector<HWND> &windows, int nRepaints)
{
    GdiRepaints result;
    auto repaint = [&]() {
        for (HWND hwnd : windows) {
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            result.nPainted += !GetUpdateRect(hwnd, nullptr, FALSE); // painting validated it
        }
    };
    repaint(); // whatever is made once and kept (caches) is made now
    std::vector<HBRUSH> filler;
    while (HBRUSH b = CreateSolidBrush(RGB(4, 5, 6)))
        filler.push_back(b);
    // Hands back up to 64 slots, so painting has a little room and FreeGdiSlots has few brushes to
    // make.
    for (int i = 0; i < 64 && !filler.empty(); ++i) {
        DeleteObject(filler.back());
        filler.pop_back();
    }
    result.nFreeBefore = FreeGdiSlots();
    // Drops the count of the first repaint. From here 2 windows and 10 repaints can give at most
    // 20.
    result.nPainted = 0;
    for (int i = 0; i < nRepaints; ++i)
        repaint();
    result.nFreeAfter = FreeGdiSlots();
    for (HBRUSH b : filler)
        DeleteObject(b);
    return result;
}

namespace {

std::wstring ClassName(HWND hwnd)
{
    wchar_t szClass[64] = L"";
    GetClassNameW(hwnd, szClass, 64);
    return szClass;
}

struct FindData {
    const wchar_t *lpszCaption;
    const std::vector<HWND> *pExclude;
    HWND hwndFound;
};

// Returning TRUE goes on to the next window, FALSE stops at the first match. The caption is
// compared last because reading it can send a message to the window's thread.
BOOL CALLBACK FindDialogProc(HWND hwnd, LPARAM lParam)
{
    FindData *pData = (FindData *)lParam;
    if (!IsWindowVisible(hwnd) || ClassName(hwnd) != L"#32770")
        return TRUE;
    for (HWND h : *pData->pExclude)
        if (h == hwnd)
            return TRUE;
    if (pData->lpszCaption && *pData->lpszCaption && WindowText(hwnd) != pData->lpszCaption)
        return TRUE;
    pData->hwndFound = hwnd;
    return FALSE;
}

struct ChildData {
    DialogInfo *pInfo;
    HWND hwndDialog;
};

// Class names are compared without regard to case. Check boxes, radio buttons and group boxes are
// of class Button too, so the visible ones are listed with the push buttons. Statics are read even
// when hidden.
BOOL CALLBACK DescribeChildProc(HWND hwnd, LPARAM lParam)
{
    ChildData *pData = (ChildData *)lParam;
    std::wstring cls = ClassName(hwnd);
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    if (_wcsicmp(cls.c_str(), L"Static") == 0) {
        // The static's type is a number in the low bits, not a flag, so it is compared under its
        // mask.
        if ((style & SS_TYPEMASK) == SS_ICON) {
            pData->pInfo->hIcon = (HICON)SendMessageW(hwnd, STM_GETICON, 0, 0);
        } else {
            std::wstring text = WindowText(hwnd);
            if (!text.empty()) {
                if (!pData->pInfo->text.empty())
                    pData->pInfo->text += L'\n';
                pData->pInfo->text += text;
            }
        }
    } else if (_wcsicmp(cls.c_str(), L"Button") == 0 && IsWindowVisible(hwnd)) {
        pData->pInfo->buttons.push_back(WindowText(hwnd));
        pData->pInfo->buttonIds.push_back(GetDlgCtrlID(hwnd));
    }
    return TRUE;
}

struct TextSearch {
    const wchar_t *lpszText;
    const wchar_t *lpszClass;
    HWND hwndFound;
};

// The whole text must match, including any '&' that marks a shortcut letter. A null class accepts
// any control.
BOOL CALLBACK FindChildProc(HWND hwnd, LPARAM lParam)
{
    TextSearch *pSearch = (TextSearch *)lParam;
    if (pSearch->lpszClass && _wcsicmp(ClassName(hwnd).c_str(), pSearch->lpszClass) != 0)
        return TRUE;
    if (WindowText(hwnd) == pSearch->lpszText) {
        pSearch->hwndFound = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

// Loading a system icon with a null instance gives a shared handle, so comparing handles is enough
// and nothing has to be destroyed.
LPCWSTR IconKind(HICON hIcon)
{
    if (!hIcon)
        return nullptr;
    static const LPCWSTR kinds[] = {IDI_HAND, IDI_EXCLAMATION, IDI_ASTERISK, IDI_QUESTION};
    for (LPCWSTR kind : kinds)
        if (LoadIconW(nullptr, kind) == hIcon)
            return kind;
    return nullptr;
}

DialogInfo Describe(HWND hwndDialog)
{
    DialogInfo info;
    info.hwnd = hwndDialog;
    info.hwndOwner = GetWindow(hwndDialog, GW_OWNER);
    info.caption = WindowText(hwndDialog);
    info.style = GetWindowLongW(hwndDialog, GWL_STYLE);
    info.exStyle = GetWindowLongW(hwndDialog, GWL_EXSTYLE);
    info.ownerEnabled = info.hwndOwner ? IsWindowEnabled(info.hwndOwner) != FALSE : true;
    DWORD_PTR nDef = 0;
    // The dialog's thread may not be answering, so the wait is limited to 2 seconds. The high word
    // of the reply says whether there is a default button and the low word is its id; otherwise
    // defaultId stays 0.
    if (SendMessageTimeoutW(hwndDialog, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 2000, &nDef) && HIWORD(nDef) == DC_HASDEFID)
        info.defaultId = LOWORD(nDef);
    ChildData data = {&info, hwndDialog};
    EnumChildWindows(hwndDialog, DescribeChildProc, (LPARAM)&data);
    return info;
}

// Posting returns at once, so the helper is not held up if the button's handler opens another
// modal box. The dialog may still be open on return.
void PressButton(HWND hwndDialog, int nId)
{
    PostMessageW(hwndDialog, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)GetDlgItem(hwndDialog, nId));
}

void SetField(HWND hwndDialog, int nId, const wchar_t *lpszText)
{
    SetDlgItemTextW(hwndDialog, nId, lpszText);
}

HWND FindChildByText(HWND hwndParent, const wchar_t *lpszText, const wchar_t *lpszClass)
{
    TextSearch search = {lpszText, lpszClass, nullptr};
    EnumChildWindows(hwndParent, FindChildProc, (LPARAM)&search);
    return search.hwndFound;
}

HWND FindThreadDialog(DWORD dwThreadId, const wchar_t *lpszCaption, const std::vector<HWND> &exclude)
{
    FindData data = {lpszCaption, &exclude, nullptr};
    EnumThreadWindows(dwThreadId, FindDialogProc, (LPARAM)&data);
    return data.hwndFound;
}

namespace {

BOOL CALLBACK CollectVisibleProc(HWND hwnd, LPARAM lParam)
{
    if (IsWindowVisible(hwnd))
        ((std::vector<HWND> *)lParam)->push_back(hwnd);
    return TRUE;
}

} // namespace

std::vector<HWND> ThreadWindows(DWORD dwThreadId)
{
    std::vector<HWND> windows;
    EnumThreadWindows(dwThreadId, CollectVisibleProc, (LPARAM)&windows);
    return windows;
}

void PumpMessages(DWORD dwMilliseconds)
{
    // The end may wrap past 32 bits, so the loop tests the signed difference: an end of 5 at tick
    // 0xFFFFFFFE still leaves 7 ms. A time of 0 still pumps once.
    DWORD dwEnd = GetTickCount() + dwMilliseconds;
    // A quit message is not this pump's to take: it goes back in the queue
    // for the loop of the code under test.
    bool bQuit = false;
    WPARAM nQuitCode = 0;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                bQuit = true;
                nQuitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Wakes on new input or after 5 ms, so the time is checked regularly without spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while ((LONG)(dwEnd - GetTickCount()) > 0);
    if (bQuit)
        PostQuitMessage((int)nQuitCode);
}

DialogAnswerer::DialogAnswerer(DWORD dwThreadId) : m_dwThreadId(dwThreadId) {}

DialogAnswerer::~DialogAnswerer()
{
    // The handle is null if Start was never called, or once Finish or Stop has closed it.
    if (m_hThread) {
        m_nNext = (LONG)m_steps.size(); // stop waiting for dialogs that never came
        WaitForSingleObject(m_hThread, 5000);
        CloseHandle(m_hThread);
    }
}

DialogAnswerer &DialogAnswerer::Press(const wchar_t *lpszCaption, int nId)
{
    return Then(lpszCaption, [nId](HWND hwnd) { PressButton(hwnd, nId); });
}

// Call this before Start: the helper reads m_steps without a lock and keeps a reference into it
// while a step runs.
DialogAnswerer &DialogAnswerer::Then(const wchar_t *lpszCaption, std::function<void(HWND)> action)
{
    m_steps.push_back({lpszCaption ? lpszCaption : L"", std::move(action), L""});
    return *this;
}

DialogAnswerer &DialogAnswerer::PressIfShowing(const wchar_t *lpszCaption, const wchar_t *lpszText, int nId)
{
    m_steps.push_back({lpszCaption ? lpszCaption : L"", [nId](HWND hwnd) { PressButton(hwnd, nId); },
                       lpszText ? lpszText : L""});
    return *this;
}

// The time-out covers the whole script, not each step, and is stored before the thread that reads
// it exists.
void DialogAnswerer::Start(DWORD dwTimeoutMs)
{
    m_dwTimeoutMs = dwTimeoutMs;
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
}

DWORD WINAPI DialogAnswerer::ThreadProc(LPVOID lpParam)
{
    ((DialogAnswerer *)lpParam)->Run();
    return 0;
}

void DialogAnswerer::Run()
{
    // Windows already answered or passed over. Without this list a dialog slow to close could be
    // taken for the next step's; it also means a passed-over dialog is not read again if its text
    // changes later.
    std::vector<HWND> answered;
    DWORD dwStart = GetTickCount();
    while (m_nNext < (LONG)m_steps.size() && GetTickCount() - dwStart < m_dwTimeoutMs) {
        const DialogStep &step = m_steps[m_nNext];
        HWND hwnd = FindThreadDialog(m_dwThreadId, step.caption.c_str(), answered);
        if (!hwnd) {
            Sleep(10);
            continue;
        }
        // Let the dialog finish its initialisation before reading it.
        Sleep(30);
        DialogInfo info = Describe(hwnd);
        answered.push_back(hwnd);
        // The index stays put, so the same step goes on to wait for another dialog.
        if (!step.text.empty() && info.text.find(step.text) == std::wstring::npos)
            continue;
        // Recorded before the action, which may close the dialog.
        m_seen.push_back(info);
        step.action(hwnd);
        // Counted only after the action has returned. If Stop has set the index to the end
        // meanwhile, this takes it one past, which the tests with < and >= allow for.
        InterlockedIncrement(&m_nNext);
        // Wait until the answered dialog is gone or hidden before the next step.
        DWORD dwWait = GetTickCount();
        while (IsWindow(hwnd) && IsWindowVisible(hwnd) && GetTickCount() - dwWait < 3000 &&
               m_nNext < (LONG)m_steps.size())
            Sleep(10);
    }
}

// m_seen has no lock; it is read here only after the helper has ended.
std::vector<DialogInfo> DialogAnswerer::Finish()
{
    if (m_hThread) {
        // The thread under test may still be inside the last modal loop; pump
        // its messages meanwhile when that is the calling thread.
        while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) {
            if (GetCurrentThreadId() == m_dwThreadId)
                PumpMessages(10);
            else
                Sleep(10);
        }
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    return m_seen;
}

std::vector<DialogInfo> DialogAnswerer::Stop()
{
    if (m_hThread) {
        // The helper sees this at its next check of the index; an action already running is still
        // completed.
        InterlockedExchange(&m_nNext, (LONG)m_steps.size());
        // The helper may be reading a window of the calling thread (a
        // caption): keep its messages going until the helper is done.
        while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) {
            if (GetCurrentThreadId() == m_dwThreadId)
                PumpMessages(5);
            else
                Sleep(5);
        }
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    return m_seen;
}

// Also true after Stop, even if some steps never ran.
bool DialogAnswerer::Done() const
{
    return m_nNext >= (LONG)m_steps.size();
}

} // namespace driver
