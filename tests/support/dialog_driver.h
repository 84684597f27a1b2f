// Answers the message boxes and dialogs that the code under test opens.
//
// A test thread that calls into a modal box (MessageBoxW, GetOpenFileNameW,
// DialogBoxParamW ...) blocks in the box's own message loop. A DialogAnswerer
// watches the top-level windows of that thread from a helper thread, records
// what each box shows and answers it with the step the test scripted, so the
// modal call returns and the test can check the outcome and the record.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace driver {

// What one top-level dialog showed when it was answered.
struct DialogInfo {
    HWND hwnd = nullptr;
    HWND hwndOwner = nullptr;     // GetWindow(GW_OWNER)
    std::wstring caption;
    std::wstring text;            // texts of its static controls, joined by '\n'
    std::vector<std::wstring> buttons; // texts of its visible buttons, in z order
    std::vector<int> buttonIds;   // their control ids
    HICON hIcon = nullptr;        // icon of its SS_ICON static, if any
    LONG style = 0;
    LONG exStyle = 0;
    bool ownerEnabled = true;     // was the owner still enabled while it showed
    int defaultId = 0;            // DM_GETDEFID
};

// Which system icon a box shows: IDI_HAND, IDI_EXCLAMATION, IDI_ASTERISK,
// IDI_QUESTION, or nullptr for none (or another icon).
LPCWSTR IconKind(HICON hIcon);

// Reads everything DialogInfo holds from a dialog window.
DialogInfo Describe(HWND hwndDialog);

// Actions for a step.
void PressButton(HWND hwndDialog, int nId);           // posts WM_COMMAND for the button
void SetField(HWND hwndDialog, int nId, const wchar_t *lpszText);
HWND FindChildByText(HWND hwndParent, const wchar_t *lpszText, const wchar_t *lpszClass = nullptr);

// One scripted answer: wait for a dialog (of the given caption, or any when
// null), then run the action on it.
struct DialogStep {
    std::wstring caption; // empty: any caption
    std::function<void(HWND)> action;
    std::wstring text;    // empty: any; else a text its statics must hold
};

class DialogAnswerer {
public:
    // Watches the top-level windows of the calling thread (the test's UI
    // thread) unless another thread id is given.
    explicit DialogAnswerer(DWORD dwThreadId = GetCurrentThreadId());
    ~DialogAnswerer();

    // Scripts the next dialog: press button nId, or run any action.
    DialogAnswerer &Press(const wchar_t *lpszCaption, int nId);
    DialogAnswerer &Then(const wchar_t *lpszCaption, std::function<void(HWND)> action);
    // Presses button nId in the next dialog of that caption whose statics
    // hold the text; dialogs of the same caption without it (a progress
    // window, say) are passed over and never answered.
    DialogAnswerer &PressIfShowing(const wchar_t *lpszCaption, const wchar_t *lpszText, int nId);

    // Starts answering in the background; call before the modal call.
    void Start(DWORD dwTimeoutMs = 15000);

    // Waits for the script to end (or the time-out) and returns what was
    // seen. A step whose dialog never came is missing from the result.
    std::vector<DialogInfo> Finish();

    // Stops waiting for the dialogs still scripted and returns what was
    // seen: for a test that has already run the code under test and does
    // not know how many of the scripted dialogs came.
    std::vector<DialogInfo> Stop();

    // True while no step is left.
    bool Done() const;

private:
    static DWORD WINAPI ThreadProc(LPVOID lpParam);
    void Run();

    DWORD m_dwThreadId;
    DWORD m_dwTimeoutMs = 15000;
    std::vector<DialogStep> m_steps;
    std::vector<DialogInfo> m_seen;
    HANDLE m_hThread = nullptr;
    volatile LONG m_nNext = 0;
};

// Finds a visible top-level dialog (#32770) of the given thread, optionally
// with the given caption, that is not in the exclusion list.
HWND FindThreadDialog(DWORD dwThreadId, const wchar_t *lpszCaption, const std::vector<HWND> &exclude = {});

// The visible top-level windows of a thread, to tell that no box or dialog
// came up.
std::vector<HWND> ThreadWindows(DWORD dwThreadId = GetCurrentThreadId());

// Pumps the calling thread's messages for the given time.
void PumpMessages(DWORD dwMilliseconds);

// Text of any window (WM_GETTEXT).
std::wstring WindowText(HWND hwnd);

// A child window's rectangle in its parent's client coordinates.
RECT ChildRect(HWND hwndChild);

// What an owner-drawn control drew, recorded into an enhanced metafile
// through its dialog's own WM_DRAWITEM.
struct OwnerDrawing {
    struct Text {
        std::wstring text;
        POINT pt = {-1, -1};        // reference point of ExtTextOutW
        COLORREF cr = CLR_INVALID;  // the text colour it was drawn in
        LOGFONTW lf = {};           // the font last created before it
    };
    std::vector<Text> texts;        // in the order drawn
    bool bWhiteFill = false;        // a solid white brush was created
    int nCreated = 0, nDeleted = 0; // brushes and fonts created, objects deleted
    int nTransparent = 0;           // SetBkMode(TRANSPARENT) calls
    // The text drawn last; an empty record when nothing was drawn.
    const Text &LastText() const;
};
// Has the dialog draw its owner-drawn static nId into hdc (WM_DRAWITEM,
// ODA_DRAWENTIRE, the rectangle rc).
void SendDrawItem(HWND hDlg, int nId, HDC hdc, const RECT &rc);
OwnerDrawing RecordOwnerDraw(HWND hDlg, int nId);

// Repaints the windows nRepaints times (after one repaint that makes what is
// made once and kept) with the process's GDI handle table filled but for 64
// slots; counts the slots free before and after and the repaints that
// validated their window.
struct GdiRepaints {
    int nFreeBefore = -1, nFreeAfter = -1;
    int nPainted = 0;
};
GdiRepaints RepaintWithFullGdiTable(const std::vector<HWND> &windows, int nRepaints);

} // namespace driver
