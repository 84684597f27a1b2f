// Runs a program under our own small debugger and collects, exactly and in
// order, every string it writes with OutputDebugString. A process cannot
// read its own debugger output, so tests of it start a child this way.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace debugrun {

struct DebugRun {
    bool bStarted = false;          // the process could be created
    DWORD dwExitCode = 0;
    std::vector<std::wstring> outputs; // one entry per OutputDebugString call, terminator dropped
};

// Starts lpszCommandLine (the program first, quoted as needed) with
// DEBUG_ONLY_THIS_PROCESS and runs it to its end. lpEnvironment is a
// UTF-16 environment block for the child, or null for ours. A child still
// running after dwLimitMs is ended and counts as not started. onStarted,
// when given, runs once the child exists (to watch its windows, say).
// lpszApplication, when given, names the program apart from the command line.
DebugRun RunUnderDebugger(const std::wstring &commandLine, const std::wstring *pEnvironment = nullptr,
                          const std::function<void(const PROCESS_INFORMATION &)> &onStarted = nullptr,
                          DWORD dwLimitMs = 60000, const wchar_t *lpszApplication = nullptr);

// Our environment block with one variable set to a new value (or removed
// when lpszValue is null), for RunUnderDebugger.
std::wstring EnvironmentWith(const wchar_t *lpszName, const wchar_t *lpszValue);

// All outputs joined, for messages of failed checks.
std::wstring Joined(const std::vector<std::wstring> &outputs);

} // namespace debugrun
