// The entry point of every GoogleTest program: the cases run on a thread of
// their own, and the process ends only once the threads that the program
// itself started have ended.
//
// Why: Wine crashes now and then (SIGSEGV in its signal handling) when a
// process ends while one of its threads is still starting: the exit kills
// the thread before the thread has set itself up. GoogleTest starts such
// threads itself: on Windows it keeps its per-thread values (the SCOPED_TRACE
// stack, the result reporter) in a registry that starts a watcher thread for
// each thread that has any, and a case of a millisecond ends its program
// while, under load, the watcher it caused is not yet running. ctest then
// reports a case that passed as a crash. So the process waits for its own
// threads before it ends; and since a watcher ends only with the thread it
// watches, the cases run on a thread that ends before that wait.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <vector>

namespace {

struct Arguments {
    int *pArgc;
    char **argv;
};

DWORD WINAPI RunTests(LPVOID lpParam)
{
    Arguments *pArgs = (Arguments *)lpParam;
    testing::InitGoogleTest(pArgs->pArgc, pArgs->argv);
    return (DWORD)RUN_ALL_TESTS();
}

typedef LONG(WINAPI *NtQueryInformationThreadProc)(HANDLE, int, PVOID, ULONG, PULONG);
const int kThreadQuerySetWin32StartAddress = 9;

// True when the thread runs a routine of one of the system's DLLs, such as
// the RPC thread that the common file dialogs leave behind: those live as
// long as the process. False for a routine of the program itself (the
// thread of the cases, GoogleTest's watchers, the helpers of the cases) and
// for a thread still starting, whose routine is not known yet.
bool IsSystemThread(HANDLE hThread)
{
    static NtQueryInformationThreadProc pfnQuery = (NtQueryInformationThreadProc)(void *)GetProcAddress(
        GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread");
    PVOID pStart = nullptr;
    if (!pfnQuery ||
        pfnQuery(hThread, kThreadQuerySetWin32StartAddress, &pStart, sizeof(pStart), nullptr) != 0 || !pStart)
        return false;
    HMODULE hModule = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              (LPCWSTR)pStart, &hModule) &&
           hModule != GetModuleHandleW(nullptr);
}

// Closes the handles and empties the list.
void CloseAll(std::vector<HANDLE> *pThreads)
{
    for (HANDLE hThread : *pThreads)
        CloseHandle(hThread);
    pThreads->clear();
}

// The other threads of this process that are not the system's own, opened
// to be waited for. A thread appears here as soon as CreateThread has
// returned to its creator, also while it is still starting.
std::vector<HANDLE> OpenProgramThreads()
{
    std::vector<HANDLE> threads;
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return threads;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    const DWORD dwProcess = GetCurrentProcessId(), dwSelf = GetCurrentThreadId();
    for (BOOL bMore = Thread32First(hSnapshot, &entry); bMore; bMore = Thread32Next(hSnapshot, &entry)) {
        if (entry.th32OwnerProcessID != dwProcess || entry.th32ThreadID == dwSelf)
            continue;
        HANDLE hThread = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        if (!hThread)
            continue;
        if (IsSystemThread(hThread))
            CloseHandle(hThread);
        else
            threads.push_back(hThread);
    }
    CloseHandle(hSnapshot);
    return threads;
}

// Waits up to dwTimeout ms until no thread of the program is left. A thread
// still starting is waited for in short rounds, since once started it may
// turn out to be one of the system's.
void WaitForProgramThreads(DWORD dwTimeout)
{
    const DWORD dwStart = GetTickCount();
    for (;;) {
        std::vector<HANDLE> threads = OpenProgramThreads();
        DWORD dwElapsed = GetTickCount() - dwStart;
        if (threads.empty() || dwElapsed >= dwTimeout) {
            CloseAll(&threads);
            return;
        }
        DWORD dwRound = dwTimeout - dwElapsed < 50 ? dwTimeout - dwElapsed : 50;
        DWORD nCount = threads.size() < MAXIMUM_WAIT_OBJECTS ? (DWORD)threads.size() : MAXIMUM_WAIT_OBJECTS;
        WaitForMultipleObjects(nCount, threads.data(), TRUE, dwRound);
        CloseAll(&threads);
    }
}

} // namespace

int main(int argc, char **argv)
{
    Arguments args = {&argc, argv};
    HANDLE hThread = CreateThread(nullptr, 0, RunTests, &args, 0, nullptr);
    if (!hThread) {
        fprintf(stderr, "cannot start the thread of the tests (error %lu)\n", GetLastError());
        return 2;
    }
    WaitForSingleObject(hThread, INFINITE);
    DWORD dwResult = 1;
    GetExitCodeThread(hThread, &dwResult);
    CloseHandle(hThread);
    // The watchers end at once; a helper thread that a case left behind is
    // given a few seconds, then ended with the process as before.
    WaitForProgramThreads(5000);
    fflush(stdout);
    fflush(stderr);
    return (int)dwResult;
}
