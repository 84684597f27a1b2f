// Start-up of the editor against its floor: Vorkam.exe and a minimal window
// with a menu, a multiline edit control and a status bar (startup_floor.exe),
// each started as a whole process, the two alternating within every round.
// A start is timed from CreateProcess until the process waits for input with
// its window shown; its working set is read then. Each process is closed
// (WM_CLOSE) before the next starts.
//
//   bench_startup.exe [rounds]   (at least 15)
#include "bench_support.h"

#include <psapi.h>

#include <stdlib.h>

namespace {

constexpr int kMinStartRounds = 15;
constexpr double kGoalRatio = 1.03;
constexpr double kGoalExtraMB = 2.0;

struct Found {
    DWORD dwProcessId;
    HWND hwnd;
};

BOOL CALLBACK FindShownWindowProc(HWND hwnd, LPARAM lParam)
{
    Found *pFound = (Found *)lParam;
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hwnd, &dwProcessId);
    if (dwProcessId == pFound->dwProcessId && IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER)) {
        pFound->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND ShownWindowOf(DWORD dwProcessId)
{
    Found found = {dwProcessId, nullptr};
    EnumWindows(FindShownWindowProc, (LPARAM)&found);
    return found.hwnd;
}

// One program: its start-up times (the side) and working sets.
struct Program {
    std::wstring exe;
    std::vector<double> workingSetsMB;
};

// Starts the program, returns the seconds until it waits for input with its
// window shown, records its working set and closes it.
double StartOnce(Program *pProgram)
{
    std::wstring cmd = L"\"" + pProgram->exe + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    double t0 = bench::Now();
    if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        fprintf(stderr, "cannot start %ls (%lu)\n", pProgram->exe.c_str(), GetLastError());
        exit(1);
    }
    WaitForInputIdle(pi.hProcess, 30000);
    HWND hwnd = ShownWindowOf(pi.dwProcessId);
    while (!hwnd && WaitForSingleObject(pi.hProcess, 1) == WAIT_TIMEOUT)
        hwnd = ShownWindowOf(pi.dwProcessId);
    double dSeconds = bench::Now() - t0;
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof(pmc)))
        pProgram->workingSetsMB.push_back(pmc.WorkingSetSize / (1024.0 * 1024.0));
    if (hwnd)
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_TIMEOUT) {
        fprintf(stderr, "%ls did not close; ended\n", pProgram->exe.c_str());
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return dSeconds;
}

std::wstring BesideThisProgram(const wchar_t *lpszName)
{
    wchar_t szPath[MAX_PATH];
    DWORD cch = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring path(szPath, cch < MAX_PATH ? cch : 0);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + lpszName;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int nRounds = argc > 1 ? _wtoi(argv[1]) : kMinStartRounds;
    if (nRounds < kMinStartRounds)
        nRounds = kMinStartRounds;
    Program editor = {BesideThisProgram(L"Vorkam.exe"), {}};
    Program floor = {BesideThisProgram(L"startup_floor.exe"), {}};
    // One start of each first, untimed: the files are in the cache for both.
    StartOnce(&editor);
    StartOnce(&floor);
    editor.workingSetsMB.clear();
    floor.workingSetsMB.clear();

    std::vector<bench::Side> sides;
    sides.emplace_back("Vorkam.exe", [&] { return StartOnce(&editor); });
    sides.emplace_back("minimal window", [&] { return StartOnce(&floor); });
    printf("Start-up to an idle, shown window, %d rounds:\n", nRounds);
    bench::RunRounds(&sides, nRounds);
    bench::PrintSide(sides[0]);
    bench::PrintSide(sides[1]);
    bool bMet = bench::PrintRatio(sides[0], sides[1], kGoalRatio, true);

    if (editor.workingSetsMB.empty() || floor.workingSetsMB.empty()) {
        printf("    working set: not reported by this system\n");
        return bMet ? 0 : 1;
    }
    double dEditor = bench::Median(editor.workingSetsMB);
    double dFloor = bench::Median(floor.workingSetsMB);
    printf("Working set once idle (median):\n    Vorkam.exe %.2f MB, minimal window %.2f MB\n", dEditor, dFloor);
    bMet = bench::PrintGoal("Vorkam.exe above the minimal window, MB", dEditor - dFloor, kGoalExtraMB, true) && bMet;
    return bMet ? 0 : 1;
}
