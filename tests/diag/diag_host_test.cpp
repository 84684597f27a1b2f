// The helpers of the tier-2 tests (diag_host_util.h).
#include "diag_host_util.h"

#include <stdio.h>

#include <gtest/gtest.h>

namespace diagtest {

namespace {

LRESULT CALLBACK HostWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, uMsg, wParam, lParam);
}

std::wstring LongForm(const std::wstring &path)
{
    return path.size() >= MAX_PATH - 12 ? L"\\\\?\\" + path : path;
}

} // namespace

std::wstring BinDir()
{
    WCHAR szPath[MAX_PATH];
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring path = szPath;
    // The + 1 keeps the separator, so file names can be appended directly.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring ThisExeName()
{
    WCHAR szPath[MAX_PATH];
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(path.find_last_of(L"\\/") + 1);
}

HWND CreateHostWindow(const wchar_t *lpszTitle)
{
    static ATOM atom = 0;
    // A class name can be registered only once in a process, so the static atom makes later calls
    // skip this step.
    if (!atom) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = L"VkDiagTestHost";
        atom = RegisterClassW(&wc);
    }
    HWND hwnd = CreateWindowExW(0, L"VkDiagTestHost", lpszTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 400,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
    // Handles what showing and activating the window has queued before the caller looks at its
    // state.
    driver::PumpMessages(20);
    return hwnd;
}

bool CreateFolders(const std::wstring &dir)
{
    // Starting at 3 skips the drive root. For C:\a\b the loop creates C:\a at i = 4 and the whole
    // path at i = 6, parents first, since CreateDirectoryW makes just the last folder of a path.
    for (size_t i = 3; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == L'\\') {
            std::wstring part = LongForm(dir.substr(0, i));
            // A folder that already exists counts as success, so the call can be repeated over a
            // partly existing path.
            if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                return false;
        }
    }
    return true;
}

std::wstring NewTempDir(const wchar_t *lpszName)
{
    WCHAR szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    // The process id keeps test programs that run at the same time apart. Within one process the
    // same name gives the same folder again, with whatever files an earlier test left there.
    std::wstring dir = std::wstring(szTemp) + L"vkdiag_" + std::to_wstring(GetCurrentProcessId()) + L"_" + lpszName;
    CreateFolders(dir);
    return dir + L"\\";
}

std::wstring CopyScenario(const std::wstring &dir, const std::wstring &exe)
{
    std::wstring target = dir + exe;
    CopyFileW((BinDir() + L"diag_scenario.exe").c_str(), LongForm(target).c_str(), FALSE);
    CopyFileW((BinDir() + L"VkDiag.dll").c_str(), LongForm(dir + L"VkDiag.dll").c_str(), FALSE);
    return target;
}

ScenarioRun RunScenario(const std::wstring &args, const std::wstring *pEnvironment,
                        const std::function<void(driver::DialogAnswerer &)> &answer, const std::wstring &exePath)
{
    ScenarioRun result;
    std::wstring exe = exePath.empty() ? BinDir() + L"diag_scenario.exe" : exePath;
    // Wine starts no program named by a path of MAX_PATH characters or more,
    // but one named relative to a current folder that deep: the child still
    // gets the full, long path as its own.
    WCHAR szOldDir[MAX_PATH] = L"";
    // Same limit as in LongForm. For a long C:\deep\run.exe the current folder becomes C:\deep and
    // the command line names just run.exe.
    bool bLong = exe.size() >= MAX_PATH - 12;
    if (bLong) {
        GetCurrentDirectoryW(MAX_PATH, szOldDir);
        size_t nSlash = exe.find_last_of(L'\\');
        SetCurrentDirectoryW(LongForm(exe.substr(0, nSlash)).c_str());
        exe = exe.substr(nSlash + 1);
    }
    // Declared outside the callback so that the answerer outlives it and can still be asked for
    // its results after the child has ended.
    std::unique_ptr<driver::DialogAnswerer> answerer;
    result.run = debugrun::RunUnderDebugger(
        L"\"" + exe + L"\" " + args, pEnvironment,
                                            [&](const PROCESS_INFORMATION &pi) {
                                                if (!answer)
                                                    return;
                                                // The child's thread id is known only once the
                                                // process exists, hence the answerer is built here;
                                                // the script has to be complete before Start.
                                                answerer.reset(new driver::DialogAnswerer(pi.dwThreadId));
                                                answer(*answerer);
                                                answerer->Start(15000);
                                            },
        60000, bLong ? exe.c_str() : nullptr);
    // The current folder belongs to the whole process; without this, later tests would go on in
    // the child's deep folder.
    if (bLong)
        SetCurrentDirectoryW(szOldDir);
    // seen stays empty when no script was given or Done() does not hold.
    if (answerer && answerer->Done())
        result.seen = answerer->Finish();
    return result;
}

// The path and the result travel in environment variables, which children started with the
// inherited environment get too. They are process-wide, so two objects alive at once would
// overwrite each other's settings.
MapiDouble::MapiDouble(const wchar_t *lpszName)
{
    m_path = NewTempDir(L"mapi") + lpszName + L".txt";
    // The folder is the same for each object in this process, so a record left under this name
    // would otherwise add its calls to the new test's.
    DeleteFileW(m_path.c_str());
    SetEnvironmentVariableW(L"VKDIAG_MAPI_RECORD", m_path.c_str());
    SetEnvironmentVariableW(L"VKDIAG_MAPI_RESULT", L"0");
}

MapiDouble::~MapiDouble()
{
    DeleteFileW(m_path.c_str());
    SetEnvironmentVariableW(L"VKDIAG_MAPI_RECORD", nullptr);
    SetEnvironmentVariableW(L"VKDIAG_MAPI_RESULT", nullptr);
}

void MapiDouble::SetResult(ULONG nResult)
{
    SetEnvironmentVariableW(L"VKDIAG_MAPI_RESULT", std::to_wstring(nResult).c_str());
}

void MapiDouble::Clear()
{
    DeleteFileW(m_path.c_str());
}

// Reads a text of lines: "call" opens a record, "field=value" fills the latest one and "end" is
// skipped. A missing file means that no call was recorded and gives an empty vector.
std::vector<MapiCall> MapiDouble::Calls() const
{
    std::vector<MapiCall> calls;
    FILE *f = _wfopen(m_path.c_str(), L"rb");
    if (!f)
        return calls;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        text.append(buffer, n);
    fclose(f);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a line feed is still taken.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line == "call") {
            calls.emplace_back();
        } else if (!calls.empty() && line != "end") {
            size_t eq = line.find('=');
            // Splitting at the first '=' keeps any further ones in the value: a=b=c gives a ->
            // b=c. A line without '=' becomes a field with an empty value.
            calls.back()[line.substr(0, eq)] = eq == std::string::npos ? "" : line.substr(eq + 1);
        }
    }
    return calls;
}

std::string Quoted(const std::string &ansi)
{
    std::string out = "\"";
    // unsigned char matters for the \x form: a signed 0xE9 would be negative and be formatted as
    // FFFFFFE9 instead of E9.
    for (unsigned char ch : ansi) {
        if (ch == '\\') {
            out += "\\\\";
        } else if (ch >= 0x20 && ch < 0x7F) {
            out += (char)ch;
        } else {
            char sz[8];
            snprintf(sz, sizeof(sz), "\\x%02X", ch);
            out += sz;
        }
    }
    return out + "\"";
}

std::string ReportInfoLines(const std::string &hostVersion, DWORD dwThreadId, const std::wstring &hostName)
{
    typedef LONG(WINAPI * LPRTLGETVERSION)(RTL_OSVERSIONINFOW *);
    RTL_OSVERSIONINFOW os = {};
    os.dwOSVersionInfoSize = sizeof(os);
    LPRTLGETVERSION pfn = (LPRTLGETVERSION)(void *)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    EXPECT_NE(pfn, nullptr);
    if (pfn)
        pfn(&os);
    char szWindows[200];
    snprintf(szWindows, sizeof(szWindows), "%lu.%lu.%lu%s%ls", os.dwMajorVersion, os.dwMinorVersion, os.dwBuildNumber,
             os.szCSDVersion[0] ? " " : "", os.szCSDVersion);
    std::wstring exe = hostName.empty() ? ThisExeName() : hostName;
    return "Program " + std::string(exe.begin(), exe.end()) + ", version " + hostVersion +
           "\nVkDiag version 1.0.0.1\nWindows version " + szWindows + "\nThread " + std::to_string(dwThreadId) + "\n";
}

std::wstring ReportBodyW(const std::wstring &module, const std::wstring &expression, const std::string &hostVersion,
                         DWORD dwThreadId)
{
    std::wstring head = L"Dear author!\nWe get an assertion in module " + module +
                        L"\nFile C:\\src\\doc.cpp\nLine 12\nAt function LoadDocument\nExpression " + expression;
    std::string info = ReportInfoLines(hostVersion, dwThreadId);
    std::wstring tail = L"\n" + std::wstring(info.begin(), info.end()) + L"<Type your message here...>";
    size_t nHead = 511 - tail.size();
    if (nHead < head.size() && head[nHead - 1] >= 0xD800 && head[nHead - 1] <= 0xDBFF)
        --nHead;
    return head.substr(0, nHead) + tail;
}

std::string ReportBody(const std::string &module, const std::string &expression, const std::string &hostVersion,
                       DWORD dwThreadId)
{
    std::wstring body = ReportBodyW(std::wstring(module.begin(), module.end()),
                                    std::wstring(expression.begin(), expression.end()), hostVersion, dwThreadId);
    return std::string(body.begin(), body.end());
}

std::wstring LongText(const wchar_t *lpszStart, size_t n)
{
    std::wstring text = lpszStart;
    for (size_t i = 0; text.size() < n; ++i)
        text += i % 3 ? L"\U0001F600" : L"a";
    return text;
}

bool HasLoneSurrogate(const std::wstring &text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        bool bHigh = text[i] >= 0xD800 && text[i] <= 0xDBFF, bLow = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        if (bLow)
            return true;
        if (bHigh) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return true;
            ++i;
        }
    }
    return false;
}

::testing::AssertionResult ShowsField(const std::wstring &shown, const std::wstring &text, bool bShortened)
{
    if (!bShortened)
        return shown == text ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "not whole";
    const std::wstring kEllipsis = L"...";
    if (shown.size() < kEllipsis.size() || shown.compare(shown.size() - 3, 3, kEllipsis) != 0)
        return ::testing::AssertionFailure() << "shortened without \"...\"";
    std::wstring start = shown.substr(0, shown.size() - 3);
    if (start.size() >= text.size() || text.compare(0, start.size(), start) != 0)
        return ::testing::AssertionFailure() << "not the start of the text";
    if (HasLoneSurrogate(start))
        return ::testing::AssertionFailure() << "cut inside a surrogate pair";
    return ::testing::AssertionSuccess();
}

bool WaitFor(const std::function<bool()> &done, DWORD dwLimitMs)
{
    DWORD dwStart = GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when GetTickCount wraps to 0. done() is asked before
        // the limit is, so a condition that already holds returns true without any wait.
        if (GetTickCount() - dwStart > dwLimitMs)
            return false;
        driver::PumpMessages(10);
    }
    return true;
}

} // namespace diagtest
