// Saving large documents: an ANSI file of 10, 100 and 250 MB (lines of 20 to
// 99 characters, CR LF, some of them letters beyond ASCII) is loaded into
// the editor's real window, then File > Save's SaveFile writes it in each
// encoding and in each line-break style. Each round runs the twelve saves
// and one WriteFile of the control's own UTF-16 text with FlushFileBuffers
// (the disk's share), in an order that rotates from round to round, so the
// disk floor is sampled among the saves and not once before them. For each
// save: the median time with min and max, the ratio of its median to the
// floor's, and the process's peak working set and committed private memory
// above the loaded document, sampled every millisecond while the save runs,
// the largest of its rounds (the goal: below 32 MB for every size, encoding
// and style). A save in Unix or Mac style is held to the Windows-style save
// of the same encoding: the ratio of their medians at most 1.1.
//
// The saves of a shared machine's disk vary by tens of percent from round to
// round, so the medians are taken over nine rounds unless asked otherwise.
//
//   bench_large_save.exe [rounds] [MB ...]     (default 9 rounds, 10 100 250 MB)
#include "bench_editor.h"
#include "document/document.h"
#include "editing/editing.h"
#include "shell/shell.h"
#include "codec/textcodec.h"

#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

using bench::Now;
using bench::Pump;
using bench::Side;

namespace {

SIZE_T WorkingSet()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc.WorkingSetSize;
}

using bench::Committed;

// Samples the working set and the committed memory every millisecond until
// stopped and keeps the largest of each; also answers any box the save
// shows (a failed save), noting it.
struct Watch {
    DWORD dwUiThread = 0;
    volatile LONG fStop = 0;
    SIZE_T cbPeak = 0;
    SIZE_T cbPeakCommitted = 0;
    bool fBox = false;
    HANDLE hThread = nullptr;

    static BOOL CALLBACK AnswerBox(HWND hwnd, LPARAM lParam)
    {
        wchar_t szClass[16] = L"";
        GetClassNameW(hwnd, szClass, 16);
        if (IsWindowVisible(hwnd) && lstrcmpW(szClass, L"#32770") == 0) {
            ((Watch *)lParam)->fBox = true;
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }
    static DWORD WINAPI Proc(LPVOID lpParam)
    {
        Watch *p = (Watch *)lpParam;
        for (int n = 0; !p->fStop; ++n) {
            SIZE_T cb = WorkingSet();
            if (cb > p->cbPeak)
                p->cbPeak = cb;
            cb = Committed();
            if (cb > p->cbPeakCommitted)
                p->cbPeakCommitted = cb;
            if (n % 50 == 0)
                EnumThreadWindows(p->dwUiThread, AnswerBox, (LPARAM)p);
            Sleep(1);
        }
        return 0;
    }
    void Start()
    {
        dwUiThread = GetCurrentThreadId();
        cbPeak = WorkingSet();
        cbPeakCommitted = Committed();
        hThread = CreateThread(nullptr, 0, Proc, this, 0, nullptr);
    }
    void Stop()
    {
        InterlockedExchange(&fStop, 1);
        WaitForSingleObject(hThread, INFINITE);
        CloseHandle(hThread);
    }
};

// The file of about nMegabytes MB, the number of its letters beyond ASCII
// (two bytes each in UTF-8) and of its lines (each ended by CR LF).
bool MakeFile(const std::wstring &path, size_t nMegabytes, size_t *pnChars, size_t *pnWide, size_t *pnLines)
{
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    std::string block;
    unsigned seed = 2024;
    size_t nTotal = 0, nWide = 0, nLines = 0, cbWanted = nMegabytes << 20;
    bool fOk = true;
    while (fOk && nTotal < cbWanted) {
        block.clear();
        while (block.size() < (1u << 20)) {
            seed = seed * 1103515245u + 12345u;
            size_t nLine = 20 + (seed >> 16) % 80;
            for (size_t i = 0; i < nLine; ++i) {
                seed = seed * 1103515245u + 12345u;
                unsigned r = (seed >> 16) % 64;
                char ch = r < 8 ? ' ' : r == 9 ? '\xE9' : (char)('a' + r % 26);
                nWide += ch == '\xE9';
                block += ch;
            }
            block += "\r\n";
            ++nLines;
        }
        DWORD n = 0;
        fOk = WriteFile(hFile, block.data(), (DWORD)block.size(), &n, nullptr) && n == block.size();
        nTotal += block.size();
    }
    CloseHandle(hFile);
    *pnChars = nTotal;
    *pnWide = nWide;
    *pnLines = nLines;
    return fOk;
}

ULONGLONG FileSize(const std::wstring &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

const char *const kNames[] = {"ANSI", "UTF-16 LE", "UTF-16 BE", "UTF-8"};
const LineBreakStyle kStyles[] = {BREAK_WINDOWS, BREAK_UNIX, BREAK_MAC};
const char *const kStyleNames[] = {"Windows", "Unix", "Mac"};

constexpr long long kMemoryGoalMb = 32;
constexpr double kStyleGoal = 1.1; // Unix or Mac over Windows style, at most

// What the rounds of one save found beyond its times.
struct SaveRecord {
    long long nExtraMb = 0;          // the largest working-set peak above the document
    long long nExtraCommittedMb = 0; // the same for committed memory
    bool bFailed = false;
    bool fSaved = true, fBox = false;
    ULONGLONG cbFile = 0;
};

// One save in encoding enc and line-break style to target, watched; its
// seconds.
double TimeSave(const std::wstring &target, int enc, LineBreakStyle style, ULONGLONG cbExpected, SaveRecord *pRecord)
{
    g_state.nEncoding = (TextEncoding)enc;
    g_state.nLineBreak = style;
    Pump();
    Sleep(200);
    Watch watch;
    SIZE_T cbBefore = WorkingSet(), cbCommittedBefore = Committed();
    watch.Start();
    double t0 = Now();
    BOOL fSaved = SaveFile(target.c_str());
    double tSave = Now() - t0;
    watch.Stop();
    ULONGLONG cbFile = FileSize(target);
    DeleteFileW(target.c_str());
    long long nExtra = ((long long)watch.cbPeak - (long long)cbBefore) >> 20;
    long long nExtraCommitted = ((long long)watch.cbPeakCommitted - (long long)cbCommittedBefore) >> 20;
    pRecord->nExtraMb = std::max(pRecord->nExtraMb, nExtra);
    pRecord->nExtraCommittedMb = std::max(pRecord->nExtraCommittedMb, nExtraCommitted);
    if (!fSaved || watch.fBox || cbFile != cbExpected) {
        pRecord->bFailed = true;
        pRecord->fSaved = fSaved != FALSE;
        pRecord->fBox = watch.fBox;
        pRecord->cbFile = cbFile;
    }
    return tSave;
}

// One WriteFile of the control's own text, flushed: the disk's share.
double TimeDiskFloor(const std::wstring &target, size_t nChars)
{
    Sleep(200);
    LPWSTR pText = LockEditText();
    HANDLE hFile =
        CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD nWritten = 0;
    double t0 = Now();
    WriteFile(hFile, pText, (DWORD)(nChars * 2), &nWritten, nullptr);
    FlushFileBuffers(hFile);
    double tDisk = Now() - t0;
    CloseHandle(hFile);
    UnlockEditText();
    DeleteFileW(target.c_str());
    return tDisk;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int nRounds = argc > 1 ? _wtoi(argv[1]) : 9;
    std::vector<size_t> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back((size_t)_wtoi(argv[i]));
    if (sizes.empty())
        sizes = {10, 100, 250};
    if (nRounds <= 0)
        return 2;

    if (!bench::OpenEditorWindow())
        return 1;
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof(status);
    GlobalMemoryStatusEx(&status);
    printf("large saves, %u-bit, address space %llu MB, %d rounds, the saves and the disk floor rotating within each "
           "round\n",
           (unsigned)(sizeof(void *) * 8), status.ullTotalVirtual >> 20, bench::Rounds(nRounds));

    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring base = std::wstring(szTemp) + L"vk_bench_save_" + std::to_wstring(GetCurrentProcessId());
    std::wstring source = base + L"_in.txt", target = base + L"_out.txt";
    int rc = 0;
    bool bGoalMet = true;
    for (size_t nMegabytes : sizes) {
        size_t nChars = 0, nWide = 0, nLines = 0;
        if (!MakeFile(source, nMegabytes, &nChars, &nWide, &nLines)) {
            fprintf(stderr, "cannot write the %u MB file\n", (unsigned)nMegabytes);
            return 1;
        }
        double t0 = Now();
        BOOL fLoaded = LoadFile(source.c_str());
        double tLoad = Now() - t0;
        DeleteFileW(source.c_str());
        Pump();
        if (!fLoaded || (size_t)GetWindowTextLengthW(g_state.hwndEdit) != nChars) {
            printf("%4u MB: the document did not load (%.1f s)\n", (unsigned)nMegabytes, tLoad);
            rc = 1;
            continue;
        }
        printf("\n%u MB document (%u characters), loaded in %.1f s, working set %llu MB\n", (unsigned)nMegabytes,
               (unsigned)nChars, tLoad, (unsigned long long)(WorkingSet() >> 20));

        // Unix and Mac style write one unit fewer for each line.
        const ULONGLONG expected[] = {nChars, 2 + 2ull * nChars, 2 + 2ull * nChars, 3 + nChars + nWide};
        const ULONGLONG unitBytes[] = {1, 2, 2, 1};
        SaveRecord records[4][3];
        ULONGLONG cbExpected[4][3];
        std::vector<Side> sides;
        sides.push_back({"one WriteFile of the UTF-16 text", [&] { return TimeDiskFloor(target, nChars); }});
        for (int enc = 0; enc < 4; ++enc)
            for (int st = 0; st < 3; ++st) {
                cbExpected[enc][st] = expected[enc] - (st ? unitBytes[enc] * nLines : 0);
                sides.push_back({std::string("save as ") + kNames[enc] + ", " + kStyleNames[st] + " style",
                                 [&, enc, st] {
                                     return TimeSave(target, enc, kStyles[st], cbExpected[enc][st], &records[enc][st]);
                                 }});
            }
        bench::RunRounds(&sides, nRounds);
        bench::PrintSide(sides[0]);
        for (int enc = 0; enc < 4; ++enc) {
            const Side &windows = sides[1 + (size_t)enc * 3];
            for (int st = 0; st < 3; ++st) {
                const Side &save = sides[1 + (size_t)enc * 3 + (size_t)st];
                const SaveRecord &record = records[enc][st];
                bench::PrintSide(save);
                printf("      ratio of the medians to the WriteFile: %.2f (no goal: the disk's share shown)\n",
                       save.Median() / sides[0].Median());
                if (st)
                    bGoalMet = bench::PrintGoal("      ratio of the medians to the Windows-style save",
                                                save.Median() / windows.Median(), kStyleGoal, true, "") &&
                               bGoalMet;
                printf("      peak above the document: committed %+lld MB, working set %+lld MB\n",
                       record.nExtraCommittedMb, record.nExtraMb);
                bGoalMet = bench::PrintGoal("      largest peak above the document, MB",
                                            (double)std::max(record.nExtraMb, record.nExtraCommittedMb),
                                            (double)kMemoryGoalMb, true, "") &&
                           bGoalMet;
                if (record.bFailed) {
                    printf("      FAILED (result %d, box %d, %llu bytes, expected %llu)\n", (int)record.fSaved,
                           (int)record.fBox, record.cbFile, cbExpected[enc][st]);
                    rc = 1;
                }
            }
        }
        SetWindowTextW(g_state.hwndEdit, L"");
        Pump();
    }
    printf("\ngoals (below %lld MB above the document for every size, encoding and style; Unix and Mac style "
           "within %.1fx of Windows style): %s\n",
           kMemoryGoalMb, kStyleGoal, bGoalMet ? "met" : "NOT MET");
    DestroyWindow(g_state.hwndMain);
    Pump();
    return rc;
}
