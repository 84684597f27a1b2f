// Saving large documents: an ANSI file of 10, 100 and 250 MB (lines of 20 to
// 99 characters, CR LF, some of them letters beyond ASCII) is loaded into
// the editor's real window, then File > Save's SaveFile writes it in each
// encoding. For each save: the time, the same against one WriteFile of the
// control's own UTF-16 text (the disk's share), and the process's peak
// working set and committed private memory above the loaded document,
// sampled every millisecond while the save runs (the goal: below 32 MB for
// every size).
//
//   bench_large_save.exe [MB ...]     (default 10 100 250)
#include "bench_editor.h"
#include "document/document.h"
#include "editing/editing.h"
#include "shell/shell.h"
#include "codec/textcodec.h"

#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

using bench::Now;
using bench::Pump;

namespace {

SIZE_T WorkingSet()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc.WorkingSetSize;
}

// Private memory committed in the process's address space: what a 32-bit
// process runs out of first.
SIZE_T Committed()
{
    SIZE_T cb = 0;
    MEMORY_BASIC_INFORMATION info;
    for (const BYTE *p = nullptr; VirtualQuery(p, &info, sizeof(info)) == sizeof(info);
         p = (const BYTE *)info.BaseAddress + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
            cb += info.RegionSize;
        if ((const BYTE *)info.BaseAddress + info.RegionSize < p)
            break;
    }
    return cb;
}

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

// The file of about nMegabytes MB and the number of its letters beyond
// ASCII (two bytes each in UTF-8).
bool MakeFile(const std::wstring &path, size_t nMegabytes, size_t *pnChars, size_t *pnWide)
{
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    std::string block;
    unsigned seed = 2024;
    size_t nTotal = 0, nWide = 0, cbWanted = nMegabytes << 20;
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
        }
        DWORD n = 0;
        fOk = WriteFile(hFile, block.data(), (DWORD)block.size(), &n, nullptr) && n == block.size();
        nTotal += block.size();
    }
    CloseHandle(hFile);
    *pnChars = nTotal;
    *pnWide = nWide;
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

} // namespace

int wmain(int argc, wchar_t **argv)
{
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back((size_t)_wtoi(argv[i]));
    if (sizes.empty())
        sizes = {10, 100, 250};

    if (!bench::OpenEditorWindow())
        return 1;
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof(status);
    GlobalMemoryStatusEx(&status);
    printf("large saves, %u-bit, address space %llu MB\n", (unsigned)(sizeof(void *) * 8), status.ullTotalVirtual >> 20);

    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring base = std::wstring(szTemp) + L"vk_bench_save_" + std::to_wstring(GetCurrentProcessId());
    std::wstring source = base + L"_in.txt", target = base + L"_out.txt";
    int rc = 0;
    for (size_t nMegabytes : sizes) {
        size_t nChars = 0, nWide = 0;
        if (!MakeFile(source, nMegabytes, &nChars, &nWide)) {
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
        printf("%4u MB document (%u characters), loaded in %.1f s, working set %llu MB\n", (unsigned)nMegabytes,
               (unsigned)nChars, tLoad, (unsigned long long)(WorkingSet() >> 20));

        // The disk's share: the control's own text in one write.
        LPWSTR pText = LockEditText();
        HANDLE hFile = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
        DWORD nWritten = 0;
        t0 = Now();
        WriteFile(hFile, pText, (DWORD)(nChars * 2), &nWritten, nullptr);
        FlushFileBuffers(hFile);
        double tDisk = Now() - t0;
        CloseHandle(hFile);
        UnlockEditText();
        DeleteFileW(target.c_str());
        printf("       one WriteFile of the control's text (%u MB): %.2f s\n", (unsigned)(nChars * 2 >> 20), tDisk);

        const ULONGLONG expected[] = {nChars, 2 + 2ull * nChars, 2 + 2ull * nChars, 3 + nChars + nWide};
        for (int enc = 0; enc < 4; ++enc) {
            g_state.nEncoding = (TextEncoding)enc;
            Pump();
            Sleep(200);
            Watch watch;
            SIZE_T cbBefore = WorkingSet(), cbCommittedBefore = Committed();
            watch.Start();
            t0 = Now();
            BOOL fSaved = SaveFile(target.c_str());
            double tSave = Now() - t0;
            watch.Stop();
            ULONGLONG cbFile = FileSize(target);
            bool fRight = fSaved && !watch.fBox && cbFile == expected[enc];
            long long nExtra = ((long long)watch.cbPeak - (long long)cbBefore) >> 20;
            long long nExtraCommitted = ((long long)watch.cbPeakCommitted - (long long)cbCommittedBefore) >> 20;
            printf("       %-9s %s in %6.2f s (%5.2f x the WriteFile), peak above the document: working set %+5lld MB, "
                   "committed %+5lld MB\n",
                   kNames[enc], fRight ? "saved" : "FAILED", tSave, tSave / tDisk, nExtra, nExtraCommitted);
            if (!fRight) {
                printf("         (result %d, box %d, %llu bytes, expected %llu)\n", (int)fSaved, (int)watch.fBox,
                       cbFile, expected[enc]);
                rc = 1;
            }
            DeleteFileW(target.c_str());
        }
        SetWindowTextW(g_state.hwndEdit, L"");
        Pump();
    }
    DestroyWindow(g_state.hwndMain);
    Pump();
    return rc;
}
