// The main window fixture: a private registry and the real main window.
#include "main_window_fixture.h"

#include <commctrl.h>

#include "document/document.h"
#include "shell/shell.h"

namespace fixture {

namespace {

// The parent of every private key. PrivateRegistry adds a subkey per instance and removes this
// parent once no other subkey is left.
const wchar_t kTestKeyRoot[] = L"Software\\VorkamTests";
const wchar_t kClassName[] = L"VorkamWndClass";
const wchar_t kRecoveryFolderVariable[] = L"VORKAM_RECOVERY_DIR";

// Keys of the editor's settings under the private HKEY_CURRENT_USER.
HKEY OpenSettings(bool bCreate)
{
    // Returns null on failure; otherwise the caller must close the key. Writers pass true so the
    // key comes into being on first use, while readers pass false so that a lookup never creates
    // it.
    HKEY hKey = nullptr;
    LONG nResult = bCreate ? RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &hKey, nullptr)
                           : RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &hKey);
    return nResult == ERROR_SUCCESS ? hKey : nullptr;
}

} // namespace

// Leaves m_hKey null if the key cannot be created or the override fails. Ok() reports this and the
// destructor relies on it, so a half-built object never undoes an override that it did not set.
PrivateRegistry::PrivateRegistry()
{
    static LONG s_nCount = 0;
    wchar_t szPath[128];
    // Process id plus counter keeps parallel processes and successive instances apart: the first
    // instance in process 1234 gets Software\VorkamTests\1234-1.
    wsprintfW(szPath, L"%s\\%lu-%ld", kTestKeyRoot, GetCurrentProcessId(), InterlockedIncrement(&s_nCount));
    m_path = szPath;
    // An earlier test process of the same id may have left its key.
    RegDeleteTreeW(HKEY_CURRENT_USER, szPath);
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, szPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &hKey,
                        nullptr) != ERROR_SUCCESS)
        return;
    if (RegOverridePredefKey(HKEY_CURRENT_USER, hKey) != ERROR_SUCCESS) {
        RegCloseKey(hKey);
        return;
    }
    m_hKey = hKey;
}

PrivateRegistry::~PrivateRegistry()
{
    if (!m_hKey)
        return;
    // The override has to go first: m_path is relative to the real HKEY_CURRENT_USER, and under
    // the override the deletions below would look for it inside the private key.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(m_hKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, m_path.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kTestKeyRoot); // fails while other tests use it
}

void WriteSettingDword(const wchar_t *lpszName, DWORD dwValue)
{
    HKEY hKey = OpenSettings(true);
    ASSERT_NE(hKey, nullptr);
    RegSetValueExW(hKey, lpszName, 0, REG_DWORD, (const BYTE *)&dwValue, sizeof(dwValue));
    RegCloseKey(hKey);
}

void WriteSettingString(const wchar_t *lpszName, const wchar_t *lpszValue)
{
    HKEY hKey = OpenSettings(true);
    ASSERT_NE(hKey, nullptr);
    // The size is in bytes and includes the terminating null: "abc" gives (3 + 1) * 2 = 8.
    RegSetValueExW(hKey, lpszName, 0, REG_SZ, (const BYTE *)lpszValue, (DWORD)((wcslen(lpszValue) + 1) * 2));
    RegCloseKey(hKey);
}

bool ReadSettingDword(const wchar_t *lpszName, DWORD *pdwValue)
{
    HKEY hKey = OpenSettings(false);
    if (!hKey)
        return false;
    DWORD dwType = 0, cb = sizeof(*pdwValue);
    LONG nResult = RegQueryValueExW(hKey, lpszName, nullptr, &dwType, (BYTE *)pdwValue, &cb);
    RegCloseKey(hKey);
    // The type check matters because other data can fit into four bytes too: the REG_SZ "1" is
    // exactly 4 bytes long and reads without error. In that case *pdwValue has been overwritten
    // although the result is false.
    return nResult == ERROR_SUCCESS && dwType == REG_DWORD;
}

bool OpenClipboardRetrying(HWND hwndOwner)
{
    // 100 tries with 10 ms between them make up about one second.
    for (int i = 0; i < 100; ++i) {
        if (OpenClipboard(hwndOwner))
            return true;
        Sleep(10);
    }
    return false;
}

bool PutClipboardText(const std::wstring &text)
{
    if (!OpenClipboardRetrying())
        return false;
    EmptyClipboard();
    HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (hMem) {
        memcpy(GlobalLock(hMem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(hMem);
        // After a successful call the system owns the memory, so it is freed here only on failure.
        if (!SetClipboardData(CF_UNICODETEXT, hMem))
            GlobalFree(hMem);
    }
    CloseClipboard();
    return hMem != nullptr;
}

std::wstring StatusPaneText(int nPane)
{
    HWND hwndStatus = g_state.hwndStatus;
    if (!hwndStatus)
        return L"";
    // The low word is the length in characters; the high word holds the drawing type. SB_GETTEXTW
    // takes no buffer size, so the length must be asked for first.
    LRESULT nLength = LOWORD(SendMessageW(hwndStatus, SB_GETTEXTLENGTHW, nPane, 0));
    std::wstring text(nLength + 1, L'\0');
    SendMessageW(hwndStatus, SB_GETTEXTW, nPane, (LPARAM)&text[0]);
    // Drops the extra character that was reserved for the terminating null.
    text.resize(nLength);
    return text;
}

bool OpenEditor(const wchar_t *lpszCmdLine)
{
    // Recovery copies go to a folder of this test process's own (unless the
    // test named one), so no test ever sees another's or the prefix's.
    wchar_t szFolder[MAX_PATH];
    if (GetEnvironmentVariableW(kRecoveryFolderVariable, szFolder, MAX_PATH) == 0) {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        // GetTempPathW ends its path with a backslash, so none is added. The variable stays set in
        // the process, so later calls, a restart included, keep the same folder.
        wsprintfW(szFolder, L"%svkrecovery-%lu", szTemp, GetCurrentProcessId());
        SetEnvironmentVariableW(kRecoveryFolderVariable, szFolder);
    }
    InitEditorState();
    if (!RegisterMainWindowClass(GetModuleHandleW(nullptr)))
        return false;
    // CreateMainWindow gets a writable copy. A null command line counts as empty, and &line[0]
    // then points at the terminator.
    std::wstring line = lpszCmdLine ? lpszCmdLine : L"";
    return CreateMainWindow(&line[0], SW_SHOWNORMAL) != FALSE;
}

bool CloseEditorWindow(HACCEL hAccel, WPARAM *pnQuitCode)
{
    bool bQuit = false;
    HWND hwndMain = g_state.hwndMain;
    if (hwndMain && IsWindow(hwndMain)) {
        if (g_state.hwndEdit)
            SendMessageW(g_state.hwndEdit, EM_SETMODIFY, FALSE, 0);
        SendMessageW(hwndMain, WM_CLOSE, 0, 0);
        DWORD dwStart = GetTickCount();
        // The unsigned difference stays right even when the tick count wraps to zero during the
        // wait.
        while (GetTickCount() - dwStart < 5000) {
            // Each round empties the queue, so the WM_QUIT that the
            // destroyed window posts has arrived once the window is gone.
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    bQuit = true;
                    if (pnQuitCode)
                        *pnQuitCode = msg.wParam;
                    continue;
                }
                if (PreTranslateEditorMessage(hAccel, &msg))
                    continue;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (bQuit || !IsWindow(hwndMain))
                break;
            // Sleeps until a message arrives, but no longer than 10 ms, so the window and the time
            // limit are checked again without a busy loop.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        if (IsWindow(hwndMain))
            DestroyWindow(hwndMain);
    }
    // Comes after the window is destroyed, because a class with a live window cannot be
    // unregistered. It also runs when there was no window, so that a later OpenEditor can register
    // the name again.
    UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    return bQuit;
}

bool SettingExists(const wchar_t *lpszName)
{
    HKEY hKey = OpenSettings(false);
    if (!hKey)
        return false;
    // With no type or data buffer the query only tests for presence, so a value of any type
    // counts.
    LONG nResult = RegQueryValueExW(hKey, lpszName, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS;
}

void MainWindowTest::SetUp()
{
    // Must precede StartEditor, so that the settings the editor reads at start-up already come
    // from the private key.
    m_pRegistry = new PrivateRegistry();
    ASSERT_TRUE(m_pRegistry->Ok()) << "cannot point HKEY_CURRENT_USER at a private key";
    StartEditor();
}

// Also runs after a failed SetUp, hence the null checks. The order matters: Pump still uses the
// accelerator table, and the registry goes last so that anything written during closing lands in
// the private key.
void MainWindowTest::TearDown()
{
    if (m_hwndMain && IsWindow(m_hwndMain)) {
        CloseEditor();
        if (IsWindow(m_hwndMain))
            DestroyWindow(m_hwndMain);
    }
    Pump();
    if (m_hAccel)
        DestroyAcceleratorTable(m_hAccel);
    m_hAccel = nullptr;
    UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    delete m_pRegistry;
    m_pRegistry = nullptr;
}

void MainWindowTest::StartEditor()
{
    m_bQuit = false;
    m_nQuitCode = ~(WPARAM)0;
    ASSERT_TRUE(OpenEditor(L""));
    m_hwndMain = g_state.hwndMain;
    // Tests that need the keyboard focus run one at a time (SERIAL); for them
    // the new window must also be the foreground window.
    SetForegroundWindow(m_hwndMain);
    // The table outlives a restart: it is loaded once and destroyed in TearDown.
    if (!m_hAccel)
        m_hAccel = LoadEditorAccelerators();
    Pump();
}

void MainWindowTest::CloseEditor()
{
    // If the test has already closed the window, m_bQuit keeps what Pump recorded, so
    // RestartEditor still works afterwards.
    if (!m_hwndMain || !IsWindow(m_hwndMain))
        return;
    m_bQuit = CloseEditorWindow(m_hAccel, &m_nQuitCode);
}

void MainWindowTest::RestartEditor()
{
    CloseEditor();
    ASSERT_TRUE(m_bQuit);
    StartEditor();
}

void MainWindowTest::Pump()
{
    MSG msg;
    // WM_QUIT is recorded rather than ending the loop, so the messages behind it are dispatched
    // too.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            m_bQuit = true;
            m_nQuitCode = msg.wParam;
            continue;
        }
        if (PreTranslateEditorMessage(m_hAccel, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void MainWindowTest::PressKey(WORD vk, bool bCtrl, bool bShift)
{
    PressKeyIn(g_state.hwndEdit, vk, bCtrl, bShift);
}

void MainWindowTest::PressKeyIn(HWND hwndTarget, WORD vk, bool bCtrl, bool bShift)
{
    BYTE rgState[256];
    GetKeyboardState(rgState);
    // SetKeyboardState changes the state of the calling thread only, which suffices because the
    // editor's window lives on this thread. Both the generic and the left-hand key are set, since
    // code may ask for either.
    rgState[VK_CONTROL] = rgState[VK_LCONTROL] = bCtrl ? 0x80 : 0;
    rgState[VK_SHIFT] = rgState[VK_LSHIFT] = bShift ? 0x80 : 0;
    rgState[vk] = 0x80;
    SetKeyboardState(rgState);
    UINT nScan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    // The low word is the repeat count, and the scan code starts at bit 16: scan code 0x1E gives
    // 0x001E0001. The release below also sets bits 30 (was down) and 31 (going up), giving
    // 0xC01E0001.
    PostMessageW(hwndTarget, WM_KEYDOWN, vk, 1 | (nScan << 16));
    // Must run before the state changes again: handlers read the modifiers while the message is
    // dispatched, not when it is posted.
    Pump();
    rgState[vk] = 0;
    SetKeyboardState(rgState);
    PostMessageW(hwndTarget, WM_KEYUP, vk, 1 | (nScan << 16) | (1u << 30) | (1u << 31));
    Pump();
    rgState[VK_CONTROL] = rgState[VK_LCONTROL] = 0;
    rgState[VK_SHIFT] = rgState[VK_LSHIFT] = 0;
    SetKeyboardState(rgState);
}

void MainWindowTest::TypeText(const wchar_t *lpszText)
{
    for (const wchar_t *p = lpszText; *p; ++p) {
        // WM_CHAR goes in directly, without key messages or modifier state. Pumping after each
        // character lets the control handle it before the next one is posted.
        PostMessageW(g_state.hwndEdit, WM_CHAR, *p, 1);
        Pump();
    }
}

void MainWindowTest::Command(WORD nId)
{
    // Returns only when the handler is done, so a command that opens a modal dialog blocks here
    // until the dialog closes. Pump then handles whatever the command posted.
    SendMessageW(m_hwndMain, WM_COMMAND, MAKEWPARAM(nId, 0), 0);
    Pump();
}

bool MainWindowTest::IsGrayed(UINT nId)
{
    HMENU hMenu = GetMenu(m_hwndMain);
    // Gives the window its usual chance to update the items before their state is read; IsChecked
    // skips this and reads the state as last set.
    SendMessageW(m_hwndMain, WM_INITMENU, (WPARAM)hMenu, 0);
    UINT uState = GetMenuState(hMenu, nId, MF_BYCOMMAND);
    // A missing item yields all bits set and would pass for grayed, so it is reported as a test
    // failure.
    EXPECT_NE(uState, (UINT)-1) << "no menu item " << nId;
    return (uState & MF_GRAYED) != 0;
}

bool MainWindowTest::IsChecked(UINT nId)
{
    UINT uState = GetMenuState(GetMenu(m_hwndMain), nId, MF_BYCOMMAND);
    EXPECT_NE(uState, (UINT)-1) << "no menu item " << nId;
    return (uState & MF_CHECKED) != 0;
}

std::wstring MainWindowTest::Title() const
{
    return WindowText(m_hwndMain);
}

std::wstring MainWindowTest::EditText() const
{
    return WindowText(g_state.hwndEdit);
}

void MainWindowTest::SetEditText(const std::wstring &text)
{
    SetWindowTextW(g_state.hwndEdit, text.c_str());
}

void MainWindowTest::Select(DWORD nStart, DWORD nEnd)
{
    SendMessageW(g_state.hwndEdit, EM_SETSEL, nStart, nEnd);
}

void MainWindowTest::GetSelection(DWORD *pnStart, DWORD *pnEnd) const
{
    *pnStart = *pnEnd = 0;
    // Uses the pointer form because the message's return value has only 16 bits for each position.
    SendMessageW(g_state.hwndEdit, EM_GETSEL, (WPARAM)pnStart, (LPARAM)pnEnd);
}

bool MainWindowTest::IsModified() const
{
    return SendMessageW(g_state.hwndEdit, EM_GETMODIFY, 0, 0) != 0;
}

std::wstring MainWindowTest::StatusText(int nPane) const
{
    return StatusPaneText(nPane);
}

} // namespace fixture
