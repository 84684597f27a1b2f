// A minimal debugger: creates the child with DEBUG_ONLY_THIS_PROCESS and
// answers its debug events until it exits, keeping its debugger output.
#include "debug_runner.h"

#include <map>

namespace debugrun {

namespace {

// Runs a child process under the Windows debugging functions and gathers its exit code and
// debugger output. RunUnderDebugger starts the child and handles its events in a loop; for an
// output event this function copies the text out of the child's memory, which has to happen while
// the child is still stopped, before the event is continued. EnvironmentWith prepares an
// environment block that can be passed to the run, and Joined turns the collected outputs into one
// string.
std::wstring ReadDebugString(HANDLE hProcess, const OUTPUT_DEBUG_STRING_INFO &info)
{
    std::wstring text;
    // Stays 0 if the read fails, and the text is then empty.
    SIZE_T nRead = 0;
    if (info.fUnicode) {
        std::vector<WCHAR> buffer(info.nDebugStringLength + 1, 0);
        ReadProcessMemory(hProcess, info.lpDebugStringData, buffer.data(), info.nDebugStringLength * sizeof(WCHAR),
                          &nRead);
        text.assign(buffer.data(), nRead / sizeof(WCHAR));
    } else {
        std::vector<char> buffer(info.nDebugStringLength + 1, 0);
        ReadProcessMemory(hProcess, info.lpDebugStringData, buffer.data(), info.nDebugStringLength, &nRead);
        // The first call only measures. The length is passed explicitly, so a terminator is
        // converted too and trimmed below.
        int n = MultiByteToWideChar(CP_ACP, 0, buffer.data(), (int)nRead, nullptr, 0);
        text.resize(n);
        if (n)
            MultiByteToWideChar(CP_ACP, 0, buffer.data(), (int)nRead, &text[0], n);
    }
    // The length counts the terminator.
    while (!text.empty() && text.back() == 0)
        text.pop_back();
    return text;
}

} // namespace

// Call and loop stay on one thread, because only the thread that created the child can wait for
// its debug events. In the result, bStarted is false both when the child could not be created and
// when it ran out of time.
DebugRun RunUnderDebugger(const std::wstring &commandLine, const std::wstring *pEnvironment,
                          const std::function<void(const PROCESS_INFORMATION &)> &onStarted, DWORD dwLimitMs,
                          const wchar_t *lpszApplication)
{
    DebugRun run;
    // CreateProcessW may write into the command line, so it gets a copy.
    std::wstring line = commandLine;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(lpszApplication, &line[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS | CREATE_UNICODE_ENVIRONMENT,
                        pEnvironment ? (LPVOID)pEnvironment->c_str() : nullptr, nullptr, &si, &pi))
        return run;
    run.bStarted = true;
    // The child is still held at its first debug event here, so the callback runs before any of
    // the child's own code.
    if (onStarted)
        onStarted(pi);

    DWORD dwStart = GetTickCount();
    for (;;) {
        DEBUG_EVENT event = {};
        if (!WaitForDebugEvent(&event, 500)) {
            // The limit is looked at only when 500 ms pass without an event. The unsigned
            // subtraction stays right when the tick count wraps.
            if (GetTickCount() - dwStart > dwLimitMs) {
                TerminateProcess(pi.hProcess, 1);
                // The loop goes on after the termination, since the exit event still has to be
                // received; the cleared flag keeps its exit code out of the result.
                run.bStarted = false;
            }
            continue;
        }
        DWORD dwContinue = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            // The file handle in this event belongs to the debugger and would leak if left open.
            if (event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case OUTPUT_DEBUG_STRING_EVENT:
            run.outputs.push_back(ReadDebugString(pi.hProcess, event.u.DebugString));
            break;
        // Every breakpoint exception is continued as handled, not just the first.
        case EXCEPTION_DEBUG_EVENT:
            // The loader's first breakpoint is ours to pass; every other
            // exception goes back to the child's own handlers.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                dwContinue = DBG_EXCEPTION_NOT_HANDLED;
            break;
        default:
            break;
        }
        // Tested outside the switch, where break leaves the loop. The event is continued first so
        // that the child can finish exiting.
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
            if (run.bStarted)
                run.dwExitCode = event.u.ExitProcess.dwExitCode;
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, dwContinue);
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, dwContinue);
    }
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return run;
}

// Copies the current environment with one variable set, or removed when the value is null.
std::wstring EnvironmentWith(const wchar_t *lpszName, const wchar_t *lpszValue)
{
    // Sorted, as Windows expects, case-insensitively by name.
    struct Less {
        bool operator()(const std::wstring &a, const std::wstring &b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::wstring, std::wstring, Less> vars;
    LPWCH pBlock = GetEnvironmentStringsW();
    for (LPCWSTR p = pBlock; *p; p += wcslen(p) + 1) {
        std::wstring entry = p;
        // For "=C:=C:\dir" the search from index 1 finds the sign at 3, so the name is "=C:".
        size_t eq = entry.find(L'=', 1); // names such as "=C:" begin with '='
        if (eq == std::wstring::npos)
            continue;
        vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    FreeEnvironmentStringsW(pBlock);
    if (lpszValue)
        vars[lpszName] = lpszValue;
    else
        vars.erase(lpszName);
    std::wstring block;
    for (const auto &var : vars) {
        block += var.first + L"=" + var.second;
        block.push_back(0);
    }
    // An empty string ends the block: A=1, null, B=2, null, null.
    block.push_back(0);
    return block;
}

// The brackets keep the outputs apart and make empty ones visible: "a" and "" give "[a][]".
std::wstring Joined(const std::vector<std::wstring> &outputs)
{
    std::wstring text;
    for (const std::wstring &s : outputs)
        text += L"[" + s + L"]";
    return text;
}

} // namespace debugrun
