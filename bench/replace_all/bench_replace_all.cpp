// Replace All on a 40 MB text (40 Mi characters of English words, one hit
// per thousand characters), replaced by a shorter and by a longer text, in
// the editor's real edit control, against one SetWindowTextW of the result
// into a plain EDIT control of the same size, style and font that holds the
// document (the floor: the control's own cost of taking a text). Each side
// runs in a process of its own, the two alternating within every round, so
// that the process's peak working set (what GetProcessMemoryInfo reads) is
// that side's alone. The document is made in place in a block handed to the
// control (EM_SETHANDLE), so making it raises the peak no higher than the
// document itself. Figures:
//   - the time, median, min and max; goal: Replace All at most 1.2x the
//     SetWindowTextW of its result;
//   - the peak working set above the document while the side runs (the
//     locale's sort keys, which the first search of a process reads, read
//     before); goal for Replace All: at most one copy of the result (in
//     bytes), not counting the undo step it leaves in the history (the
//     positions of its hits, kept for Undo under the history's own budget),
//     which is shown beside. The floor's figure counts the result it holds
//     in a buffer of its own to hand over.
// Also Undo of the Replace All (after it, in the same process), its time
// against the same floor and its peak above the result in copies of the
// document it brings back, where that peak rises above the Replace All's.
//
//   bench_replace_all.exe [rounds]         default 5, at least 5
//   bench_replace_all.exe /side SIDE CASE  one side, its figures on stdout
#include "base/base.h"
#include "bench_editor.h"
#include "editing/editing.h"
#include "editing/text_search.h"
#include "resource.h"
#include "history/history.h"

#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

using bench::Side;

namespace {

constexpr double kTimeGoal = 1.2;  // Replace All over SetWindowTextW, at most
constexpr double kCopiesGoal = 1.0; // the peak above the document, in copies of the result, at most
constexpr DWORD kDocumentChars = 40u << 20;
constexpr DWORD kMarkEvery = 1000;

struct Case {
    const char *pszName;
    const wchar_t *lpszFind;
    const wchar_t *lpszReplace;
};

const Case kCases[] = {
    {"by a shorter text", L"marker", L"MARK!"},
    {"by a longer text", L"marker", L"MARKER, MUCH LONGER"},
};

enum SideKind { SIDE_REPLACE_ALL, SIDE_SET_TEXT, SIDE_UNDO, SIDE_COUNT };

const char *const kSideNames[] = {"Replace All", "SetWindowTextW of the result", "Undo of the Replace All"};

// The document's words, 1 to 9 letters with a blank between them, lines of
// about 70 characters ended by CR LF, and every kMarkEvery characters the
// mark lpszMark, into p (null: only counted). Positions count the mark as
// lpszCounted's length, so that the text made with the replacement as the
// mark is the document's after Replace All. The length made.
DWORD MakeText(WCHAR *p, LPCWSTR lpszMark, LPCWSTR lpszCounted)
{
    static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZetaoinshr";
    const DWORD nLetters = (DWORD)wcslen(kLetters);
    const DWORD nMark = (DWORD)wcslen(lpszMark);
    const DWORD nCounted = (DWORD)wcslen(lpszCounted);
    DWORD nOut = 0, nPos = 0; // written, and counted
    DWORD nNextMark = kMarkEvery, nLine = 0;
    unsigned seed = 2024;
    auto Put = [&](WCHAR ch) {
        if (p)
            p[nOut] = ch;
        ++nOut;
        ++nPos;
    };
    while (nPos < kDocumentChars) {
        seed = seed * 1103515245u + 12345u;
        DWORD nWord = 1 + (seed >> 16) % 9;
        for (DWORD i = 0; i < nWord; ++i) {
            seed = seed * 1103515245u + 12345u;
            Put(kLetters[(seed >> 16) % nLetters]);
        }
        if (nPos >= nNextMark) {
            Put(L' ');
            if (p)
                CopyMemory(p + nOut, lpszMark, nMark * sizeof(WCHAR));
            nOut += nMark;
            nPos += nCounted;
            nNextMark += kMarkEvery;
        }
        if (nPos - nLine > 70) {
            Put(L'\r');
            Put(L'\n');
            nLine = nPos;
        } else {
            Put(L' ');
        }
    }
    if (p)
        p[nOut] = L'\0';
    return nOut;
}

// The text made in a moveable block of its own and handed to the control,
// whose old block goes.
bool LoadByHandle(HWND hwndEdit, LPCWSTR lpszMark)
{
    const DWORD nLength = MakeText(nullptr, lpszMark, lpszMark);
    HLOCAL hText = LocalAlloc(LMEM_MOVEABLE, ((SIZE_T)nLength + 1) * sizeof(WCHAR));
    WCHAR *p = hText ? (WCHAR *)LocalLock(hText) : nullptr;
    if (!p)
        return false;
    MakeText(p, lpszMark, lpszMark);
    LocalUnlock(hText);
    HLOCAL hOld = (HLOCAL)SendMessageW(hwndEdit, EM_GETHANDLE, 0, 0);
    SendMessageW(hwndEdit, EM_SETHANDLE, (WPARAM)hText, 0);
    if (hOld && hOld != hText)
        LocalFree(hOld);
    return (DWORD)GetWindowTextLengthW(hwndEdit) == nLength;
}

PROCESS_MEMORY_COUNTERS Memory()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc;
}

// Whether the control's text is the one MakeText makes with lpszMark.
bool HoldsText(HWND hwndEdit, LPCWSTR lpszMark, LPCWSTR lpszCounted)
{
    const DWORD nResult = MakeText(nullptr, lpszMark, lpszCounted);
    if ((DWORD)GetWindowTextLengthW(hwndEdit) != nResult)
        return false;
    WCHAR *pExpected = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, ((SIZE_T)nResult + 1) * sizeof(WCHAR));
    if (!pExpected)
        return false;
    MakeText(pExpected, lpszMark, lpszCounted);
    HLOCAL hText = (HLOCAL)SendMessageW(hwndEdit, EM_GETHANDLE, 0, 0);
    const WCHAR *pText = hText ? (const WCHAR *)LocalLock(hText) : nullptr;
    bool bSame = pText && memcmp(pText, pExpected, ((SIZE_T)nResult + 1) * sizeof(WCHAR)) == 0;
    HeapFree(GetProcessHeap(), 0, pExpected);
    return bSame;
}

// One side in this process: "<seconds> <peak above the document> <headroom>
// <result bytes> <held when done> <undo step> <right>" on stdout, the sizes
// in bytes; the undo step is what the history keeps for Undo of the side.
// The headroom is how far making the document took the peak above the
// document: a side's own peak is read exactly when it is higher. What is
// held when done is the working set then less the document's before: the
// result's size less the document's, when everything else has gone again.
int RunSide(SideKind side, const Case &c)
{
    if (!bench::OpenEditorWindow())
        return 1;
    HWND hwndEdit = side == SIDE_SET_TEXT ? bench::CreatePlainEdit() : g_state.hwndEdit;
    if (!hwndEdit || !LoadByHandle(hwndEdit, c.lpszFind)) {
        fprintf(stderr, "cannot load the document\n");
        return 1;
    }
    if (side != SIDE_SET_TEXT)
        SetModified(FALSE);
    SendMessageW(hwndEdit, EM_SETSEL, 0, 0);
    UpdateWindow(hwndEdit);
    bench::Pump();
    // Undo's document is the result, made by the Replace All it undoes.
    if (side == SIDE_UNDO) {
        ReplaceAllText(c.lpszFind, c.lpszReplace, TRUE, FALSE);
        UpdateWindow(hwndEdit);
        bench::Pump();
    }
    // The first search of a process reads the locale's sort keys, once for
    // the run: read before, so that the figure is the side's own.
    WCHAR szWarm[] = L"a marker";
    DWORD nWarmHit;
    FindInText(szWarm, 8, c.lpszFind, 0, TRUE, TRUE, &nWarmHit);
    const SIZE_T cbHistoryBefore = GetHistoryBytes();
    const PROCESS_MEMORY_COUNTERS before = Memory();
    DWORD nResult = MakeText(nullptr, c.lpszReplace, c.lpszFind);
    double t;
    if (side == SIDE_SET_TEXT) {
        WCHAR *pResult = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, ((SIZE_T)nResult + 1) * sizeof(WCHAR));
        if (!pResult)
            return 1;
        MakeText(pResult, c.lpszReplace, c.lpszFind);
        t = bench::Timed([&] {
            SetWindowTextW(hwndEdit, pResult);
            UpdateWindow(hwndEdit);
        });
        HeapFree(GetProcessHeap(), 0, pResult);
    } else if (side == SIDE_UNDO) {
        nResult = MakeText(nullptr, c.lpszFind, c.lpszFind);
        t = bench::Timed([&] {
            SendMessageW(g_state.hwndMain, WM_COMMAND, MAKEWPARAM(IDM_EDIT_UNDO, 0), 0);
            UpdateWindow(hwndEdit);
        });
    } else {
        t = bench::Timed([&] {
            ReplaceAllText(c.lpszFind, c.lpszReplace, TRUE, FALSE);
            UpdateWindow(hwndEdit);
        });
    }
    const PROCESS_MEMORY_COUNTERS after = Memory();
    const SIZE_T cbUndoStep = side == SIDE_UNDO ? 0 : GetHistoryBytes() - cbHistoryBefore;
    const bool bRight = side == SIDE_UNDO ? HoldsText(hwndEdit, c.lpszFind, c.lpszFind)
                                          : HoldsText(hwndEdit, c.lpszReplace, c.lpszFind);
    printf("%.6f %llu %llu %llu %lld %llu %d\n", t,
           (unsigned long long)(after.PeakWorkingSetSize - before.WorkingSetSize),
           (unsigned long long)(before.PeakWorkingSetSize - before.WorkingSetSize),
           (unsigned long long)nResult * sizeof(WCHAR),
           (long long)after.WorkingSetSize - (long long)before.WorkingSetSize, (unsigned long long)cbUndoStep,
           bRight ? 1 : 0);
    fflush(stdout);
    ExitProcess(0);
}

// A side's figures from the process that ran it.
struct Figures {
    double dSeconds;
    double dPeakMB;
    double dHeadroomMB;
    double dResultMB;
    double dHeldMB;
    double dUndoStepMB;
    bool bRight;
};

double MB(unsigned long long cb)
{
    return (double)cb / (1024.0 * 1024.0);
}

bool RunSideProcess(SideKind side, size_t nCase, Figures *pFigures)
{
    WCHAR szExe[MAX_PATH];
    GetModuleFileNameW(nullptr, szExe, MAX_PATH);
    std::wstring cmd = L"\"" + std::wstring(szExe) + L"\" /side " + std::to_wstring((int)side) + L" " +
                       std::to_wstring(nCase);
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    if (!CreatePipe(&hRead, &hWrite, &sa, 0))
        return false;
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    BOOL bStarted = CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(hWrite);
    std::string out;
    if (bStarted) {
        char buf[256];
        DWORD n;
        while (ReadFile(hRead, buf, sizeof(buf), &n, nullptr) && n)
            out.append(buf, n);
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(hRead);
    unsigned long long cbPeak = 0, cbHeadroom = 0, cbResult = 0;
    long long cbHeld = 0;
    unsigned long long cbUndoStep = 0;
    int nRight = 0;
    if (sscanf(out.c_str(), "%lf %llu %llu %llu %lld %llu %d", &pFigures->dSeconds, &cbPeak, &cbHeadroom, &cbResult,
               &cbHeld, &cbUndoStep, &nRight) != 7) {
        fprintf(stderr, "the %s process gave no figures: %s\n", kSideNames[side], out.c_str());
        return false;
    }
    pFigures->dPeakMB = MB(cbPeak);
    pFigures->dHeadroomMB = MB(cbHeadroom);
    pFigures->dResultMB = MB(cbResult);
    pFigures->dHeldMB = (double)cbHeld / (1024.0 * 1024.0);
    pFigures->dUndoStepMB = MB(cbUndoStep);
    pFigures->bRight = nRight != 0;
    return true;
}

// Median, min and max of a figure over the rounds.
void PrintSpread(const char *pszWhat, const std::vector<double> &values)
{
    printf("    %-34s median %10.1f MB  (min %10.1f, max %10.1f)\n", pszWhat, bench::Median(values),
           *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
}

bool RunCase(size_t nCase, int nRounds, bool *pbGoalMet)
{
    const Case &c = kCases[nCase];
    std::vector<Figures> figures[SIDE_COUNT];
    bool bRight = true;
    std::vector<Side> sides;
    for (int s = 0; s < SIDE_COUNT; ++s)
        sides.push_back({kSideNames[s], [&, s] {
                             Figures f = {};
                             if (!RunSideProcess((SideKind)s, nCase, &f))
                                 exit(1);
                             bRight = bRight && f.bRight;
                             figures[s].push_back(f);
                             return f.dSeconds;
                         }});
    bench::RunRounds(&sides, nRounds);
    // Every hit changes the length by the same amount.
    const long long nGrowth = (long long)MakeText(nullptr, c.lpszReplace, c.lpszFind) -
                              (long long)MakeText(nullptr, c.lpszFind, c.lpszFind);
    const long long nHits = nGrowth / ((long long)wcslen(c.lpszReplace) - (long long)wcslen(c.lpszFind));
    char szFind[64], szReplace[64];
    WideCharToMultiByte(CP_UTF8, 0, c.lpszFind, -1, szFind, (int)sizeof(szFind), nullptr, nullptr);
    WideCharToMultiByte(CP_UTF8, 0, c.lpszReplace, -1, szReplace, (int)sizeof(szReplace), nullptr, nullptr);
    printf("\n  %lld hits of \"%s\" %s, \"%s\": the result %.1f MB in the control\n", nHits, szFind, c.pszName,
           szReplace, figures[0][0].dResultMB);
    printf("  time\n");
    for (const Side &side : sides)
        bench::PrintSide(side);
    *pbGoalMet = bench::PrintRatio(sides[0], sides[1], kTimeGoal, true) && *pbGoalMet;
    bench::PrintRatio(sides[2], sides[1], kTimeGoal, true);
    printf("  peak working set above the document (for Undo: the result, which it starts from)\n");
    for (int s = 0; s < SIDE_COUNT; ++s) {
        std::vector<double> peaks, headrooms, helds;
        for (const Figures &f : figures[s]) {
            peaks.push_back(f.dPeakMB);
            headrooms.push_back(f.dHeadroomMB);
            helds.push_back(f.dHeldMB);
        }
        PrintSpread(kSideNames[s], peaks);
        printf("      (making the document took the peak %.1f MB above it at most; held when done: %+.1f MB, "
               "median)\n",
               *std::max_element(headrooms.begin(), headrooms.end()), bench::Median(helds));
    }
    // The undo step is the history's, kept for Undo under its own budget,
    // not a copy of the text: counted apart.
    double dWorst = 0, dUndoStepMB = 0;
    for (const Figures &f : figures[0]) {
        dWorst = std::max(dWorst, (f.dPeakMB - f.dUndoStepMB) / f.dResultMB);
        dUndoStepMB = std::max(dUndoStepMB, f.dUndoStepMB);
    }
    printf("    the undo step Replace All leaves in the history: %.2f MB\n", dUndoStepMB);
    *pbGoalMet = bench::PrintGoal("Replace All's highest peak above the document less its undo step, in copies of "
                                  "the result",
                                  dWorst, kCopiesGoal, true) &&
                 *pbGoalMet;
    // Undo brings the document back. Its peak is read only where it rises
    // above the one the Replace All before it reached.
    double dUndoWorst = 0, dUndoHeadroom = 0, dUndoLowest = 1e30;
    for (const Figures &f : figures[SIDE_UNDO]) {
        dUndoWorst = std::max(dUndoWorst, f.dPeakMB / f.dResultMB);
        dUndoHeadroom = std::max(dUndoHeadroom, f.dHeadroomMB);
        dUndoLowest = std::min(dUndoLowest, f.dPeakMB);
    }
    if (dUndoHeadroom < dUndoLowest)
        bench::PrintGoal("Undo's highest peak above the result, in copies of the document it brings back",
                         dUndoWorst, kCopiesGoal, true);
    else
        printf("    Undo's peak is not read here: the Replace All before it took the peak %.1f MB above the result\n",
               dUndoHeadroom);
    if (!bRight)
        printf("    TEXT WRONG: a side's control does not hold the text it should\n");
    return bRight;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 4 && wcscmp(argv[1], L"/side") == 0) {
        int nSide = _wtoi(argv[2]);
        size_t nCase = (size_t)_wtoi(argv[3]);
        if (nSide < 0 || nSide >= SIDE_COUNT || nCase >= sizeof(kCases) / sizeof(kCases[0]))
            return 2;
        return RunSide((SideKind)nSide, kCases[nCase]);
    }
    int nRounds = argc > 1 ? _wtoi(argv[1]) : 5;
    if (nRounds <= 0)
        return 2;
    // The sides' recovery copies go to a folder of the run's own.
    WCHAR szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring folder = std::wstring(szTemp) + L"vorkam_bench_replace_all";
    CreateDirectoryW(folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"VORKAM_RECOVERY_DIR", folder.c_str());
    printf("Replace All on %u characters (%.0f MB of text, %.0f MB in the control), one hit per %u characters, "
           "each side in a process of its own, %d rounds, sides alternating within each round\n",
           (unsigned)kDocumentChars, MB(kDocumentChars), MB((unsigned long long)kDocumentChars * 2),
           (unsigned)kMarkEvery,
           bench::Rounds(nRounds));
    bool bRight = true, bGoalMet = true;
    for (size_t i = 0; i < sizeof(kCases) / sizeof(kCases[0]); ++i)
        bRight = RunCase(i, nRounds, &bGoalMet) && bRight;
    printf("\ngoals (Replace All at most %.1fx SetWindowTextW of its result, its peak above the document at most "
           "%.0f copy of the result): %s\n",
           kTimeGoal, kCopiesGoal, bGoalMet ? "met" : "NOT MET");
    return bRight ? 0 : 1;
}
