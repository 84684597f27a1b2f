// AdvancedAssert's dialog, driven in this host: its texts and cuts, its
// buttons and keys, the banner as drawn into a metafile, graphics objects
// over many repaints, Help with and without vkdiag.chm, and the link label
// that mails a report through the Mapi32.dll test double.
#include "diag_host_util.h"

#include "VkDiag.h"

#include <gtest/gtest.h>

namespace {

using diagtest::LongText;

// These ids must match the controls of the dialog that AdvancedAssert shows, since the tests find
// its controls by number through GetDlgItem and the driver's calls.
const int IDC_DEBUG = 1000, IDC_RETRY = 1001, IDC_IGNORE = 1002, IDC_LINK = 1003, IDC_BANNER = 1004,
          IDC_MESSAGE = 1008, IDC_HELPBUTTON = 1009;

// Text beyond 2047 characters would be cut without notice, which the message, limited to 511,
// never reaches. The buffer starts empty, so a missing control yields an empty string rather than
// garbage.
std::wstring ControlText(HWND hDlg, int nId)
{
    WCHAR sz[2048] = L"";
    GetDlgItemTextW(hDlg, nId, sz, ARRAYSIZE(sz));
    return sz;
}

// GetFocus reports the focus of the calling thread's own queue, whereas the actions that call this
// run outside the dialog's thread. GetGUIThreadInfo asks about the thread that owns hwnd instead.
// cbSize must be set before the call or it fails, and the zeroed struct then gives a null focus.
HWND FocusOf(HWND hwnd)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info);
    return info.hwndFocus;
}

// The key is posted, not sent, so that it passes through the dialog's message loop, where Enter
// and Esc are turned into button commands. A sent message would go straight to the control's
// procedure and skip that step. The lParam of the second message has the two top bits set, as a
// real key release does.
void PostKey(HWND hwnd, UINT vk)
{
    PostMessageW(hwnd, WM_KEYDOWN, vk, 1);
    PostMessageW(hwnd, WM_KEYUP, vk, 0xC0000001);
}

// Calls AdvancedAssert on this thread and runs action on its dialog.
struct AdvancedRun {
    // Starts at a value that no test expects, so a result that was never stored can't pass for 0
    // or 1.
    int nResult = -2;
    // What the answerer recorded about the dialogs it met. Tests check the size before they index
    // it.
    std::vector<driver::DialogInfo> seen;
};

// AdvancedAssert blocks until its dialog ends, so the answerer has to be started first, and action
// has to end the dialog, usually by pressing a button, or the call does not return. File, line and
// function are fixed here; Message builds its expected text from the same values, so change them
// together.
AdvancedRun RunAdvanced(const wchar_t *lpszModule, const wchar_t *lpszExpression, int nHelp,
                        const std::function<void(HWND)> &action)
{
    AdvancedRun run;
    driver::DialogAnswerer answerer;
    answerer.Then(nullptr, action).Start();
    run.nResult = AdvancedAssert(lpszModule, L"C:\\src\\doc.cpp", 12, L"LoadDocument", lpszExpression, nHelp);
    run.seen = answerer.Finish();
    return run;
}

// Expected message for a call made through RunAdvanced. It applies to expressions short enough to
// be shown whole; shortened ones are checked field by field in the test of long texts.
std::wstring Message(const std::wstring &expression)
{
    return L"File: C:\\src\\doc.cpp\nLine: 12\nFunction: LoadDocument\nExpression: " + expression + L"\n";
}

// The host window must exist before the assertion, because the dialog is expected to take it as
// its owner. Rectangles and focus are read inside the action, while the dialog is still open, and
// the positions are compared after the call has returned.
TEST(AdvancedAssert, ShowsTheAssertionCentredOnItsOwnerWithDebugAsDefault)
{
    HWND hwndHost = diagtest::CreateHostWindow(L"AdvancedAssert host");
    RECT rcOwner;
    GetWindowRect(hwndHost, &rcOwner);
    RECT rcDialog = {}, rcBanner = {}, rcClient = {};
    HWND hwndFocus = nullptr;
    AdvancedRun run = RunAdvanced(L"Editor.exe", L"pDoc != NULL", 0, [&](HWND hDlg) {
        GetWindowRect(hDlg, &rcDialog);
        GetClientRect(hDlg, &rcClient);
        GetWindowRect(GetDlgItem(hDlg, IDC_BANNER), &rcBanner);
        // A RECT is passed as two points, so both corners go from screen to client coordinates in
        // one call and can be compared with rcClient below.
        MapWindowPoints(nullptr, hDlg, (POINT *)&rcBanner, 2);
        hwndFocus = FocusOf(hDlg);
        EXPECT_EQ(ControlText(hDlg, IDC_MESSAGE), Message(L"pDoc != NULL"));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDlg, IDC_BANNER)));
        EXPECT_EQ(hwndFocus, GetDlgItem(hDlg, IDC_DEBUG));
        driver::PressButton(hDlg, IDC_IGNORE);
    });
    EXPECT_EQ(run.nResult, 0);
    ASSERT_EQ(run.seen.size(), 1u);
    const driver::DialogInfo &dlg = run.seen[0];
    EXPECT_EQ(dlg.caption, L"Editor.exe - Assertion failed");
    EXPECT_EQ(dlg.hwndOwner, hwndHost);
    // The owner is disabled while the dialog is up, as for a modal dialog; the check near the end
    // of the test makes sure it is enabled again afterwards.
    EXPECT_FALSE(dlg.ownerEnabled);
    EXPECT_EQ(dlg.defaultId, IDC_DEBUG);
    // The order counts as well as the ids: Help comes after Ignore and before the link, although
    // its id is the highest.
    EXPECT_EQ(dlg.buttonIds, (std::vector<int>{IDC_DEBUG, IDC_RETRY, IDC_IGNORE, IDC_HELPBUTTON, IDC_LINK}));
    // The banner spans the client area's width, 40 pixels high, at its top.
    EXPECT_EQ(rcBanner.left, 0);
    EXPECT_EQ(rcBanner.top, 0);
    EXPECT_EQ(rcBanner.right, rcClient.right);
    EXPECT_EQ(rcBanner.bottom, 40);
    // Centred on the owner (which lies well inside the screen).
    LONG cx = rcDialog.right - rcDialog.left, cy = rcDialog.bottom - rcDialog.top;
    // With an owner at left 100, 701 wide, and a dialog 400 wide, the expected left edge is 100 +
    // 301 / 2 = 250; integer division drops the odd half pixel. The dialog must round the same way
    // to match exactly.
    EXPECT_EQ(rcDialog.left, rcOwner.left + (rcOwner.right - rcOwner.left - cx) / 2);
    EXPECT_EQ(rcDialog.top, rcOwner.top + (rcOwner.bottom - rcOwner.top - cy) / 2);
    EXPECT_TRUE(IsWindowEnabled(hwndHost));
    DestroyWindow(hwndHost);
}

// Each case ends a fresh dialog in its own way and states the result expected. Enter gives 1
// because the focus starts on Debug; once the focus is moved to Retry, the same key gives 0.
TEST(AdvancedAssert, ReturnsOneForDebugOnlyWhicheverWayTheDialogEnds)
{
    struct Case {
        const char *lpszWhat;
        std::function<void(HWND)> end;
        int nResult;
    } cases[] = {
        {"Debug", [](HWND h) { driver::PressButton(h, IDC_DEBUG); }, 1},
        {"Retry", [](HWND h) { driver::PressButton(h, IDC_RETRY); }, 0},
        {"Ignore", [](HWND h) { driver::PressButton(h, IDC_IGNORE); }, 0},
        {"Esc", [](HWND h) { PostKey(FocusOf(h), VK_ESCAPE); }, 0},
        {"close box", [](HWND h) { PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
        {"Enter", [](HWND h) { PostKey(FocusOf(h), VK_RETURN); }, 1},
        {"Enter on Retry", [](HWND h) {
             // Sent rather than posted, so that the focus has already moved when FocusOf looks for
             // it on the next line. With TRUE as the last argument, wParam is the handle of the
             // control to focus.
             SendMessageW(h, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(h, IDC_RETRY), TRUE);
             PostKey(FocusOf(h), VK_RETURN);
         }, 0},
        {"a notification that is not a click", [](HWND h) {
             // The message carries Debug's id but BN_SETFOCUS instead of BN_CLICKED. A dialog that
             // looked at the id alone would end here and return 1; the expected 0 comes from the
             // Ignore press that follows.
             PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_DEBUG, BN_SETFOCUS), (LPARAM)GetDlgItem(h, IDC_DEBUG));
             driver::PressButton(h, IDC_IGNORE);
         }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        AdvancedRun run = RunAdvanced(L"M", L"x", 0, c.end);
        // EXPECT rather than ASSERT lets the remaining cases run when one fails.
        EXPECT_EQ(run.seen.size(), 1u);
        EXPECT_EQ(run.nResult, c.nResult);
    }
}

// The values 0 and 7 stand on the other side of the rule: any test such as "less than or equal to
// 0" or "not 0" in the dialog would fail for one of the three.
TEST(AdvancedAssert, HidesHelpOnlyForMinusOne)
{
    for (int nHelp : {-1, 0, 7}) {
        AdvancedRun run = RunAdvanced(L"M", L"x", nHelp, [](HWND h) { driver::PressButton(h, IDC_IGNORE); });
        ASSERT_EQ(run.seen.size(), 1u);
        const std::vector<int> &ids = run.seen[0].buttonIds;
        // A hidden Help button is recognised by its id being absent from the list that the
        // answerer recorded.
        bool bHelp = std::find(ids.begin(), ids.end(), IDC_HELPBUTTON) != ids.end();
        EXPECT_EQ(bHelp, nHelp != -1) << nHelp;
    }
}

// ------------------------------------------------- the banner, in a metafile --

// Has the dialog draw its banner into an enhanced metafile and reads back
// what it drew.
driver::OwnerDrawing DrawBannerOf(HWND hDlg)
{
    return driver::RecordOwnerDraw(hDlg, IDC_BANNER);
}

TEST(AdvancedAssert, DrawsTheBannerInCrimsonTahomaOnWhite)
{
    driver::OwnerDrawing drawing;
    // The drawing has to be recorded before Ignore is pressed, while the banner window still
    // exists.
    RunAdvanced(L"Editor.exe", L"x", 0, [&](HWND h) {
        drawing = DrawBannerOf(h);
        driver::PressButton(h, IDC_IGNORE);
    });
    EXPECT_EQ(drawing.LastText().text, L"Assertion failed in module Editor.exe");
    EXPECT_EQ(drawing.LastText().pt.x, 112);
    EXPECT_EQ(drawing.LastText().pt.y, 4);
    EXPECT_EQ(drawing.LastText().cr, RGB(200, 0, 64));
    EXPECT_STREQ(drawing.LastText().lf.lfFaceName, L"Tahoma");
    EXPECT_EQ(drawing.LastText().lf.lfWeight, 700);
    EXPECT_EQ(drawing.LastText().lf.lfCharSet, RUSSIAN_CHARSET);
    HDC hdc = GetDC(nullptr);
    // A 12-point font: at 96 pixels per inch MulDiv(12, 96, 72) is 16, so lfHeight is -16. The
    // minus sign asks for character height rather than cell height. The resolution is read from
    // the screen, so the check holds at other settings too.
    EXPECT_EQ(drawing.LastText().lf.lfHeight, -MulDiv(12, GetDeviceCaps(hdc, LOGPIXELSY), 72));
    ReleaseDC(nullptr, hdc);
    EXPECT_TRUE(drawing.bWhiteFill);
    EXPECT_GE(drawing.nTransparent, 1);
    // Every object it made, it deleted.
    EXPECT_GE(drawing.nCreated, 2);
    // Equal counts would also hold if nothing had been created, which is why the line before asks
    // for at least two.
    EXPECT_EQ(drawing.nDeleted, drawing.nCreated);
}

// The lengths lie on both sides of each limit. A module of 102 characters gives a banner of 102 +
// 27 = 129, which just fits, and 103 loses one character. For the caption the same step is from
// 110 + 19 = 129 to 111.
TEST(AdvancedAssert, CutsCaptionAndBannerAt129)
{
    // The caption's fixed words take 19 characters, the banner's 27.
    for (size_t nModule : {102, 103, 110, 111, 300}) {
        SCOPED_TRACE(nModule);
        std::wstring module(nModule, L'm');
        driver::OwnerDrawing drawing;
        AdvancedRun run = RunAdvanced(module.c_str(), L"x", 0, [&](HWND h) {
            drawing = DrawBannerOf(h);
            driver::PressButton(h, IDC_IGNORE);
        });
        ASSERT_EQ(run.seen.size(), 1u);
        // The cut takes the end of the finished string, not of the module name. At 300 characters
        // the caption is therefore 129 times 'm' with none of the fixed words left, while the
        // banner keeps its words and shows 102 of the 'm's.
        EXPECT_EQ(run.seen[0].caption, (module + L" - Assertion failed").substr(0, 129));
        EXPECT_EQ(drawing.LastText().text, (L"Assertion failed in module " + module).substr(0, 129));
    }
}

// Whether the static control shows all of its text: its lines, wrapped at
// its width in its font as the control wraps them, fit its height.
bool ShowsAllItsText(HWND hwndStatic)
{
    RECT rc;
    GetClientRect(hwndStatic, &rc);
    std::wstring text = driver::WindowText(hwndStatic);
    HDC hdc = GetDC(hwndStatic);
    // Measuring needs the control's own font, since a fresh DC has the default one selected and
    // would give other line heights and breaks.
    HGDIOBJ hOld = SelectObject(hdc, (HGDIOBJ)SendMessageW(hwndStatic, WM_GETFONT, 0, 0));
    // The width is fixed and the height starts at 0. With DT_CALCRECT nothing is drawn; DrawTextW
    // moves the bottom edge down to where the wrapped text ends, and that is compared with the
    // control's height.
    RECT rcText = {0, 0, rc.right, 0};
    DrawTextW(hdc, text.c_str(), -1, &rcText, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    // The font belongs to the control, so the former one is put back before the DC is released.
    SelectObject(hdc, hOld);
    ReleaseDC(hwndStatic, hdc);
    return rcText.bottom <= rc.bottom;
}

// The message has room for 511 characters and its control for about five
// lines: the expression, then the file and the function names are
// shortened, each ending in "...", so that every line shows.
TEST(AdvancedAssert, ShortensLongTextsSoThatEveryLineOfTheMessageShows)
{
    // Each field has a short form that must appear whole and a long one that must be shortened.
    // The first three cases lengthen one field at a time and check that the other two stay
    // untouched.
    const std::wstring file = L"C:\\src\\doc.cpp", function = L"LoadDocument", expression = L"pDoc != NULL";
    const std::wstring longFile = LongText(L"C:\\", 300), longFunction = LongText(L"F", 300);
    const std::wstring longExpression = LongText(L"e", 1000);
    struct Case {
        const char *lpszWhat;
        std::wstring file, function, expression;
        bool bFile, bFunction, bExpression; // shortened
    } cases[] = {
        {"a long expression", file, function, longExpression, false, false, true},
        {"a long file name", longFile, function, expression, true, false, false},
        {"a long function name", file, longFunction, expression, false, true, false},
        {"all three long", longFile, longFunction, longExpression, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        std::wstring message;
        bool bShowsAll = false;
        // RunAdvanced can't be used here, as it fixes the file and function names that these cases
        // vary.
        driver::DialogAnswerer answerer;
        answerer
            .Then(nullptr,
                  [&](HWND h) {
                      message = ControlText(h, IDC_MESSAGE);
                      bShowsAll = ShowsAllItsText(GetDlgItem(h, IDC_MESSAGE));
                      driver::PressButton(h, IDC_IGNORE);
                  })
            .Start();
        AdvancedAssert(L"M", c.file.c_str(), 12, c.function.c_str(), c.expression.c_str(), 0);
        answerer.Finish();
        EXPECT_TRUE(bShowsAll) << message;
        // A cut between the two halves of a surrogate pair would leave half a character in front
        // of the dots.
        EXPECT_FALSE(diagtest::HasLoneSurrogate(message));
        // "File: <file>\nLine: 12\nFunction: <function>\nExpression: <expression>\n"
        size_t nLine = message.find(L"\nLine: 12\nFunction: "), nExpression = message.find(L"\nExpression: ");
        // These checks come before the arithmetic below, which would work on npos or on a wrong
        // offset if the message had another layout.
        ASSERT_EQ(message.compare(0, 6, L"File: "), 0) << message;
        ASSERT_NE(nLine, std::wstring::npos) << message;
        ASSERT_NE(nExpression, std::wstring::npos) << message;
        ASSERT_EQ(message.back(), L'\n');
        // The separators found above are 20 and 13 characters long, each counting its leading
        // newline. For the short texts the file name fills 6 to 19, nLine is 20, the function
        // starts at 40, nExpression is 52 and the expression starts at 65.
        size_t nFunction = nLine + 20, nExpressionText = nExpression + 13;
        EXPECT_TRUE(diagtest::ShowsField(message.substr(6, nLine - 6), c.file, c.bFile));
        EXPECT_TRUE(diagtest::ShowsField(message.substr(nFunction, nExpression - nFunction), c.function, c.bFunction));
        // The extra 1 leaves out the final newline. With the short texts the message has 78
        // characters, so 78 - 1 - 65 = 12, the length of "pDoc != NULL".
        EXPECT_TRUE(diagtest::ShowsField(message.substr(nExpressionText, message.size() - 1 - nExpressionText),
                                         c.expression, c.bExpression));
    }
}

TEST(AdvancedAssert, ShowsTheExpressionAsWrittenAmpersandsIncluded)
{
    RunAdvanced(L"M", L"p != NULL && p[0] == '&'", 0, [](HWND h) {
        HWND hwndMessage = GetDlgItem(h, IDC_MESSAGE);
        // The control's text keeps its ampersands whatever the style, so this comparison alone
        // would not show how they are drawn; the style is checked separately.
        EXPECT_EQ(ControlText(h, IDC_MESSAGE), Message(L"p != NULL && p[0] == '&'"));
        // Without SS_NOPREFIX the static would draw "&&" as "&" and "&'" as an underlined quote.
        EXPECT_TRUE(GetWindowLongW(hwndMessage, GWL_STYLE) & SS_NOPREFIX);
        driver::PressButton(h, IDC_IGNORE);
    });
}

// The module and the expression are both null. Each must come out as "(null)", one in the caption
// and one in the message, and the dialog must still open and return normally.
TEST(AdvancedAssert, ShowsNullTextsAsNull)
{
    AdvancedRun run = RunAdvanced(nullptr, nullptr, 0, [](HWND h) {
        EXPECT_EQ(ControlText(h, IDC_MESSAGE), L"File: C:\\src\\doc.cpp\nLine: 12\nFunction: LoadDocument\nExpression: (null)\n");
        driver::PressButton(h, IDC_IGNORE);
    });
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_EQ(run.seen[0].caption, L"(null) - Assertion failed");
    EXPECT_EQ(run.nResult, 0);
}

// ------------------------------------------------------ graphics objects --

TEST(AdvancedAssert, LeavesNoGraphicsObjectsBehindAfterManyRepaints)
{
    // Far more repaints than the 64 free handles expected below. If a repaint left even one object
    // behind, the table would run out long before the end.
    const int kRepaints = 300;
    driver::GdiRepaints result;
    RunAdvanced(L"M", L"x", 0, [&](HWND h) {
        result = driver::RepaintWithFullGdiTable({GetDlgItem(h, IDC_BANNER), GetDlgItem(h, IDC_LINK)}, kRepaints);
        driver::PressButton(h, IDC_IGNORE);
    });
    EXPECT_EQ(result.nFreeBefore, 64);
    // Two controls, the banner and the link, are repainted 300 times each, which makes 600. A
    // shortfall would mean that some repaints did not happen and the handle count proves little.
    EXPECT_EQ(result.nPainted, 2 * kRepaints);
    EXPECT_EQ(result.nFreeAfter, result.nFreeBefore);
}

// ------------------------------------------------------------------ Help --

TEST(AdvancedAssert, HelpOpensVkdiagChmBesideTheDll)
{
    // Precondition: without the help file beside the test binaries the rest of the test has
    // nothing to open.
    ASSERT_NE(GetFileAttributesW((diagtest::BinDir() + L"vkdiag.chm").c_str()), INVALID_FILE_ATTRIBUTES);
    HWND hwndHelp = nullptr;
    bool bBox = false, bOpen = false;
    AdvancedRun run = RunAdvanced(L"M", L"x", 0, [&](HWND h) {
        driver::PressButton(h, IDC_HELPBUTTON);
        // The wait ends on either outcome, the help window or a message box, so a failure shows at
        // once instead of after the full waiting time.
        diagtest::WaitFor([&]() {
            hwndHelp = FindWindowW(L"HH Parent", nullptr);
            bBox = driver::FindThreadDialog(GetWindowThreadProcessId(h, nullptr), L"Assertion failed") != nullptr;
            return hwndHelp || bBox;
        });
        // Help must not end the dialog, so visibility is read before Ignore is pressed.
        bOpen = IsWindowVisible(h) != FALSE;
        // The help window would otherwise stay open after the test, and a later search for its
        // class could find it.
        if (hwndHelp)
            PostMessageW(hwndHelp, WM_CLOSE, 0, 0);
        driver::PressButton(h, IDC_IGNORE);
    });
    EXPECT_NE(hwndHelp, nullptr);
    EXPECT_FALSE(bBox);
    EXPECT_TRUE(bOpen);
    EXPECT_EQ(run.nResult, 0);
}

// -------------------------------------------------------------- the link --

TEST(AdvancedAssert, LinkLabelShowsTheHandCursor)
{
    HCURSOR hCursor = nullptr;
    RunAdvanced(L"M", L"x", 0, [&](HWND h) {
        DWORD dwDialogThread = GetWindowThreadProcessId(h, nullptr);
        // Cursor state belongs to a thread's input queue. While the two threads are attached they
        // share it, so GetCursor here sees what the dialog's thread set. The arrow is set first so
        // that a leftover cursor can't pass for the label's.
        AttachThreadInput(GetCurrentThreadId(), dwDialogThread, TRUE);
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        HWND hLink = GetDlgItem(h, IDC_LINK);
        // The send returns after the label has handled the message, so GetCursor on the next line
        // reads the new cursor.
        SendMessageW(hLink, WM_SETCURSOR, (WPARAM)hLink, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        hCursor = GetCursor();
        AttachThreadInput(GetCurrentThreadId(), dwDialogThread, FALSE);
        driver::PressButton(h, IDC_IGNORE);
    });
    // Comparing handles works because LoadCursorW returns the existing handle for a cursor
    // resource that is already loaded.
    EXPECT_EQ(hCursor, LoadCursorW(GetModuleHandleW(L"VkDiag.dll"), MAKEINTRESOURCEW(102)));
    EXPECT_NE(hCursor, LoadCursorW(nullptr, IDC_ARROW));
}

// The version resource of this test program (diag_host_test.rc).
const char kHostVersion[] = "3.1.4.1";

// The default thread id is evaluated anew at each call, on the thread that makes the call. It fits
// only when that same thread failed the assertion; for a dialog of SecondThread, pass its
// dwThreadId.
std::string ReportBody(const std::string &module, const std::string &expression, DWORD dwThreadId = GetCurrentThreadId())
{
    return diagtest::ReportBody(module, expression, kHostVersion, dwThreadId);
}

TEST(AdvancedAssert, EachClickOnTheLinkMailsAReportAndTheDialogStaysOpen)
{
    diagtest::MapiDouble mapi(L"report");
    HWND hLink = nullptr;
    bool bOpen = false;
    AdvancedRun run = RunAdvanced(L"Editor.exe", L"pDoc != NULL", 0, [&](HWND h) {
        hLink = GetDlgItem(h, IDC_LINK);
        // The second click waits for the first report, so each click is matched with one call.
        // Waiting for exactly n calls also shows that one click mails one report.
        for (size_t n = 1; n <= 2; ++n) {
            PostMessageW(hLink, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
            diagtest::WaitFor([&]() { return mapi.Calls().size() == n; });
        }
        bOpen = IsWindowVisible(h) != FALSE;
        driver::PressButton(h, IDC_IGNORE);
    });
    EXPECT_EQ(run.nResult, 0);
    EXPECT_TRUE(bOpen);
    std::vector<diagtest::MapiCall> calls = mapi.Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (diagtest::MapiCall &call : calls) {
        // As the expected values show, the double records numbers as plain decimals, strings in
        // quotes and a null pointer as "<null>". The parent handle passed to MAPI is the link
        // label, not the dialog.
        EXPECT_EQ(call["ulUIParam"], std::to_string((ULONG_PTR)hLink));
        EXPECT_EQ(call["parent.enabled"], "0");
        EXPECT_EQ(call["lpszSubject"], "\"Vorkam Error Report\"");
        EXPECT_EQ(call["recip0.lpszAddress"], diagtest::Quoted(VKDIAG_TEST_RECIPIENT));
        EXPECT_EQ(call["recip0.lpszName"], diagtest::Quoted(VKDIAG_TEST_RECIPIENT));
        EXPECT_EQ(call["lpszNoteText"], diagtest::Quoted(ReportBody("Editor.exe", "pDoc != NULL")));
        EXPECT_EQ(call["nFileCount"], "0");
        EXPECT_EQ(call["lpFiles"], "<null>");
        EXPECT_EQ(call["flFlags"], "9");
    }
}

TEST(AdvancedAssert, ReportTooLongLosesTheEndOfTheExpressionFirstAndKeepsThePlaceholderLast)
{
    struct Case {
        const char *lpszWhat;
        std::string module, expression;
    } cases[] = {
        {"a long expression", "Editor.exe", std::string(600, 'e')},
        {"a module name that leaves no room for the expression", std::string(300, 'm'), "bFailed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        diagtest::MapiDouble mapi(L"longreport");
        // Copying char by char widens correctly because the texts are plain ASCII.
        std::wstring module(c.module.begin(), c.module.end()), expression(c.expression.begin(), c.expression.end());
        RunAdvanced(module.c_str(), expression.c_str(), 0, [&](HWND h) {
            PostMessageW(GetDlgItem(h, IDC_LINK), WM_LBUTTONUP, 0, 0);
            diagtest::WaitFor([&]() { return mapi.Calls().size() == 1; });
            driver::PressButton(h, IDC_IGNORE);
        });
        std::vector<diagtest::MapiCall> calls = mapi.Calls();
        ASSERT_EQ(calls.size(), 1u);
        std::string expected = ReportBody(c.module, c.expression);
        // The expected text is checked before it is used: it must be exactly 511 characters and
        // end in the placeholder, which is 28 characters with its newline. Otherwise the
        // comparison below might not test a cut at all.
        EXPECT_EQ(expected.size(), 511u);
        EXPECT_EQ(expected.substr(expected.size() - 28), "\n<Type your message here...>");
        EXPECT_EQ(calls[0]["lpszNoteText"], diagtest::Quoted(expected));
    }
}

// A host window whose procedure fails an assertion of its own when told to,
// as one may while the dialog's loop dispatches the host's messages.
const UINT WM_INNER_ASSERT = WM_APP + 1;

// The inner call runs inside the outer dialog's loop, on the same thread, so two calls are active
// at once. Both strings are destroyed when this returns, and the outer dialog must not be left
// reading them.
LRESULT CALLBACK InnerAssertProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_INNER_ASSERT) {
        std::wstring module = L"Inner";           // strings that end with this call
        std::wstring expression = L"bInnerFailed";
        return AdvancedAssert(module.c_str(), L"inner.cpp", 99, L"OnInner", expression.c_str(), 0);
    }
    return DefWindowProcW(hwnd, uMsg, wParam, lParam);
}

// The first step leaves the outer dialog open and triggers the inner assertion; the second step
// ends the inner one and then checks the outer. Banner and report must both show the outer texts
// again.
TEST(AdvancedAssert, AnAssertionInsideTheDialogsLoopGivesTheOuterOneBackWhenItEnds)
{
    diagtest::MapiDouble mapi(L"nested");
    HWND hwndHost = diagtest::CreateHostWindow(L"nested host");
    // Must be in place before the message is posted, as the host's former procedure does not know
    // WM_INNER_ASSERT.
    SetWindowLongPtrW(hwndHost, GWLP_WNDPROC, (LONG_PTR)InnerAssertProc);
    HWND hOuter = nullptr;
    driver::OwnerDrawing banner;
    driver::DialogAnswerer answerer;
    answerer
        .Then(L"Outer - Assertion failed",
              [&](HWND h) {
                  hOuter = h;
                  // A sent message would not return until the inner assertion had ended, and the
                  // second step, which ends it, could not start.
                  PostMessageW(hwndHost, WM_INNER_ASSERT, 0, 0);
              })
        .Then(L"Inner - Assertion failed", [&](HWND hInner) {
            driver::PressButton(hInner, IDC_IGNORE);
            // The outer dialog is examined once the inner window is gone; earlier, the inner
            // assertion could still be the current one.
            diagtest::WaitFor([&]() { return !IsWindow(hInner); });
            banner = DrawBannerOf(hOuter);
            PostMessageW(GetDlgItem(hOuter, IDC_LINK), WM_LBUTTONUP, 0, 0);
            diagtest::WaitFor([&]() { return mapi.Calls().size() == 1; });
            driver::PressButton(hOuter, IDC_IGNORE);
        })
        .Start();
    int nResult = AdvancedAssert(L"Outer", L"C:\\src\\doc.cpp", 12, L"LoadDocument", L"bOuterFailed", 0);
    std::vector<driver::DialogInfo> seen = answerer.Finish();
    EXPECT_EQ(nResult, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(banner.LastText().text, L"Assertion failed in module Outer");
    std::vector<diagtest::MapiCall> calls = mapi.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["lpszNoteText"], diagtest::Quoted(ReportBody("Outer", "bOuterFailed")));
    DestroyWindow(hwndHost);
}

// An assertion failed on a second thread while this thread's dialog is
// open. Its texts live in buffers that its thread overwrites as soon as its
// call returns, as a caller's temporaries would end.
// With bOwnWindow the thread first makes a window of its own, which owns
// its dialog, so that this thread's dialog stays enabled meanwhile.
struct SecondThread {
    // Start looks for a caption built from this name, so the two must agree. The buffers are part
    // of the object, which therefore has to outlive the thread: call Join before it goes out of
    // scope.
    WCHAR szModule[32] = L"Second";
    WCHAR szExpression[32] = L"bSecondFailed";
    HANDLE hThread = nullptr;
    // Filled in by CreateThread; the expected report of this thread's assertion needs it.
    DWORD dwThreadId = 0;
    bool bOwnWindow = false;
    // Created and destroyed on the second thread, since a window can be destroyed only by the
    // thread that made it. Other code may read it once Start has returned the dialog, because it
    // is set before the assertion.
    HWND hwndOwn = nullptr;

    static DWORD WINAPI Proc(LPVOID lpParam)
    {
        SecondThread *pThis = (SecondThread *)lpParam;
        if (pThis->bOwnWindow) {
            pThis->hwndOwn = diagtest::CreateHostWindow(L"second thread's host");
            MoveWindow(pThis->hwndOwn, 300, 250, 700, 500, TRUE);
        }
        AdvancedAssert(pThis->szModule, L"C:\\src\\doc.cpp", 12, L"LoadDocument", pThis->szExpression, 0);
        // From here on, a dialog that still pointed to these buffers would show "Gone" instead of
        // its own texts.
        lstrcpyW(pThis->szModule, L"Gone");
        lstrcpyW(pThis->szExpression, L"gone");
        if (pThis->hwndOwn)
            DestroyWindow(pThis->hwndOwn);
        return 0;
    }
    // Starts the thread and returns its dialog once it shows.
    HWND Start()
    {
        hThread = CreateThread(nullptr, 0, Proc, this, 0, &dwThreadId);
        HWND hDlg = nullptr;
        // The search runs anew on each poll and the result is null if the caption never turned up,
        // so callers that can go on without the dialog should check it.
        diagtest::WaitFor([&]() {
            hDlg = FindWindowW(nullptr, L"Second - Assertion failed");
            return hDlg && IsWindowVisible(hDlg);
        });
        return hDlg;
    }
    // The dialog must have been dismissed first; otherwise the wait lasts its full 10 seconds and
    // the thread is still running afterwards.
    void Join()
    {
        WaitForSingleObject(hThread, 10000);
        CloseHandle(hThread);
    }
};

// Has the open dialog draw its banner and mail its report; returns both.
std::pair<std::wstring, std::string> BannerAndReport(HWND hDlg, diagtest::MapiDouble &mapi)
{
    // Reports from an earlier call are dropped so that a size of 1 means the report of this click.
    // One test calls this twice with the same double.
    mapi.Clear();
    std::wstring banner = DrawBannerOf(hDlg).LastText().text;
    PostMessageW(GetDlgItem(hDlg, IDC_LINK), WM_LBUTTONUP, 0, 0);
    diagtest::WaitFor([&]() { return mapi.Calls().size() == 1; });
    std::vector<diagtest::MapiCall> calls = mapi.Calls();
    // If no report arrived, the placeholder text makes the caller's comparison fail with a
    // readable message instead of indexing an empty vector.
    return {banner, calls.empty() ? std::string("(no report)") : calls[0]["lpszNoteText"]};
}

TEST(AdvancedAssert, DialogsOpenOnTwoThreadsAtOnceEachShowAndMailTheirOwnAssertion)
{
    diagtest::MapiDouble mapi(L"twothreads0");
    SecondThread second;
    second.bOwnWindow = true;
    std::pair<std::wstring, std::string> outer, inner;
    RECT rcSecond = {}, rcSecondOwner = {};
    bool bOuterEnabled = false;
    driver::DialogAnswerer answerer;
    answerer
        .Then(L"Outer - Assertion failed",
              [&](HWND hOuter) {
                  HWND hSecond = second.Start();
                  // Without a second dialog the outer one is still dismissed so that
                  // AdvancedAssert returns. bOuterEnabled stays false and the test then fails at
                  // its first check.
                  if (!hSecond) {
                      driver::PressButton(hOuter, IDC_IGNORE);
                      return;
                  }
                  bOuterEnabled = IsWindowEnabled(hOuter) != FALSE;
                  GetWindowRect(hSecond, &rcSecond);
                  GetWindowRect(second.hwndOwn, &rcSecondOwner);
                  // The older dialog first, while the newer one is still open.
                  outer = BannerAndReport(hOuter, mapi);
                  // If the dialogs shared one record of the latest assertion, the outer would show
                  // "Second" in the call above; checking both while both are open catches a mix-up
                  // in either direction.
                  inner = BannerAndReport(hSecond, mapi);
                  driver::PressButton(hSecond, IDC_IGNORE);
                  // Joined while the outer dialog is still open, so the thread has finished with
                  // the object second before the test function can leave.
                  second.Join();
                  driver::PressButton(hOuter, IDC_IGNORE);
              })
        .Start();
    AdvancedAssert(L"Outer", L"C:\\src\\doc.cpp", 12, L"LoadDocument", L"bOuterFailed", 0);
    answerer.Finish();
    ASSERT_TRUE(bOuterEnabled) << "the second dialog must not be owned by the first";
    EXPECT_EQ(outer.first, L"Assertion failed in module Outer");
    EXPECT_EQ(outer.second, diagtest::Quoted(ReportBody("Outer", "bOuterFailed")));
    EXPECT_EQ(inner.first, L"Assertion failed in module Second");
    EXPECT_EQ(inner.second, diagtest::Quoted(ReportBody("Second", "bSecondFailed", second.dwThreadId)));
    // The second dialog is centred on its own owner.
    LONG cx = rcSecond.right - rcSecond.left, cy = rcSecond.bottom - rcSecond.top;
    // The second thread moved its window to 300, 250 with a size of 700 by 500, so the expected
    // position follows from that rectangle, not from the outer dialog's.
    EXPECT_EQ(rcSecond.left, rcSecondOwner.left + (rcSecondOwner.right - rcSecondOwner.left - cx) / 2);
    EXPECT_EQ(rcSecond.top, rcSecondOwner.top + (rcSecondOwner.bottom - rcSecondOwner.top - cy) / 2);
}

// Here the first call returns while the second dialog is still open. Whatever it clears or
// restores on its way out must leave the other thread's assertion alone.
TEST(AdvancedAssert, AnotherThreadsDialogOutlivingThisOneKeepsItsOwnAssertion)
{
    diagtest::MapiDouble mapi(L"twothreads1");
    SecondThread second;
    HWND hSecond = nullptr;
    driver::DialogAnswerer answerer;
    answerer
        .Then(L"Outer - Assertion failed",
              [&](HWND hOuter) {
                  hSecond = second.Start();
                  driver::PressButton(hOuter, IDC_IGNORE); // this one closes first
              })
        .Start();
    AdvancedAssert(L"Outer", L"C:\\src\\doc.cpp", 12, L"LoadDocument", L"bOuterFailed", 0);
    answerer.Finish();
    ASSERT_NE(hSecond, nullptr);
    // Runs on the test's own thread after its AdvancedAssert has returned, so the second dialog is
    // the one left to draw and mail.
    std::pair<std::wstring, std::string> shown = BannerAndReport(hSecond, mapi);
    driver::PressButton(hSecond, IDC_IGNORE);
    second.Join();
    EXPECT_EQ(shown.first, L"Assertion failed in module Second");
    EXPECT_EQ(shown.second, diagtest::Quoted(ReportBody("Second", "bSecondFailed", second.dwThreadId)));
}

// The reverse order of the test before: the newer assertion ends first. Join comes before the
// outer dialog is examined, so the second call has fully returned and its buffers are overwritten
// by then.
TEST(AdvancedAssert, ThisDialogGetsItsAssertionBackWhenAnotherThreadsEndsFirst)
{
    diagtest::MapiDouble mapi(L"twothreads2");
    SecondThread second;
    std::pair<std::wstring, std::string> shown;
    driver::DialogAnswerer answerer;
    answerer
        .Then(L"Outer - Assertion failed",
              [&](HWND hOuter) {
                  HWND hSecond = second.Start();
                  driver::PressButton(hSecond, IDC_IGNORE);
                  second.Join(); // its texts now read "Gone"
                  shown = BannerAndReport(hOuter, mapi);
                  driver::PressButton(hOuter, IDC_IGNORE);
              })
        .Start();
    AdvancedAssert(L"Outer", L"C:\\src\\doc.cpp", 12, L"LoadDocument", L"bOuterFailed", 0);
    answerer.Finish();
    EXPECT_EQ(shown.first, L"Assertion failed in module Outer");
    EXPECT_EQ(shown.second, diagtest::Quoted(ReportBody("Outer", "bOuterFailed")));
}

} // namespace
