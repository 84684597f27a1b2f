// Recovery copies of large documents: for 1, 10 and 100 MB of text in the
// editor's real window, the longest pause of the UI thread per snapshot
// (KeepRecoveryCopy, which asks the writer thread for a buffer, and the
// handling of the writer's reports, one of which copies the text out of the
// control's locked buffer into it and hands it over) and the transient
// memory (private memory committed above the document, sampled every
// millisecond until the writer reports the copy written). The reference is
// the same copy written whole on the UI thread (GetWindowTextW into a buffer,
// then the recovery file written, flushed and moved into place). The sides
// alternate within every round.
//
//   bench_recovery.exe [rounds] [MB ...]     (default 5 rounds; 1 10 100)
//
// Goal: a pause under 20 ms at 10 MB, and transient memory of at most one
// copy of the UTF-16 text.
#include "bench_editor.h"
#include "recovery/recovery.h"
#include "editing/editing.h"
#include "shell/shell.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

using bench::Median;
using bench::Now;
using bench::Pump;

namespace {

using bench::Committed;

// Samples the committed memory every millisecond and keeps the largest.
struct Watch {
    volatile LONG fStop = 0;
    SIZE_T cbBefore = 0;
    SIZE_T cbPeak = 0;
    HANDLE hThread = nullptr;

    HANDLE hStarted = nullptr;

    static DWORD WINAPI Proc(LPVOID lpParam)
    {
        Watch *p = (Watch *)lpParam;
        // The baseline is taken by the running sampler, its own stack in it.
        p->cbBefore = p->cbPeak = Committed();
        SetEvent(p->hStarted);
        while (!p->fStop) {
            SIZE_T cb = Committed();
            if (cb > p->cbPeak)
                p->cbPeak = cb;
            Sleep(1);
        }
        return 0;
    }
    void Start()
    {
        hStarted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        hThread = CreateThread(nullptr, 0, Proc, this, 0, nullptr);
        WaitForSingleObject(hStarted, INFINITE);
        CloseHandle(hStarted);
    }
    double StopMegabytes()
    {
        InterlockedExchange(&fStop, 1);
        WaitForSingleObject(hThread, INFINITE);
        CloseHandle(hThread);
        SIZE_T cb = Committed();
        if (cb > cbPeak)
            cbPeak = cb;
        return (double)(cbPeak - cbBefore) / (1 << 20);
    }
};

// Runs the editor's loop until the writer reports the copy written; the
// longest time the UI thread spent on one of its reports (the copy into the
// writer's buffer is one of them) goes into *pdLongest.
bool WaitForWriter(DWORD dwTimeoutMs, double *pdLongest)
{
    DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < dwTimeoutMs) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, WM_RECOVERY_WRITTEN, WM_RECOVERY_WRITTEN, PM_REMOVE)) {
            double t0 = Now();
            DispatchMessageW(&msg);
            *pdLongest = std::max(*pdLongest, Now() - t0);
            if (msg.wParam != RECOVERY_BUFFER_READY)
                return msg.wParam == RECOVERY_WRITE_DONE;
            continue;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_POSTMESSAGE);
    }
    return false;
}

struct Sample {
    double dPause; // seconds on the UI thread
    double dMemory; // MB
};

Sample Ours(bool *pfOk)
{
    Watch watch;
    watch.Start();
    double t0 = Now();
    KeepRecoveryCopy();
    double dPause = Now() - t0;
    *pfOk = WaitForWriter(120000, &dPause) && *pfOk;
    return {dPause, watch.StopMegabytes()};
}

Sample Reference(const std::wstring &temp, const std::wstring &target, bool *pfOk)
{
    Watch watch;
    watch.Start();
    double t0 = Now();
    DWORD nLength = (DWORD)GetWindowTextLengthW(g_state.hwndEdit);
    WCHAR *pText = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, ((SIZE_T)nLength + 1) * sizeof(WCHAR));
    bool fOk = pText && (DWORD)GetWindowTextW(g_state.hwndEdit, pText, nLength + 1) == nLength;
    if (fOk) {
        RecoveryHeader header = {};
        header.nLength = nLength;
        GetSystemTimeAsFileTime(&header.ftKept);
        HANDLE hFile = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
        fOk = hFile != INVALID_HANDLE_VALUE && WriteRecoveryFile(hFile, &header, pText, nullptr) &&
              FlushFileBuffers(hFile);
        if (hFile != INVALID_HANDLE_VALUE)
            CloseHandle(hFile);
        fOk = fOk && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (pText)
        HeapFree(GetProcessHeap(), 0, pText);
    double dPause = Now() - t0;
    *pfOk = fOk && *pfOk;
    return {dPause, watch.StopMegabytes()};
}

void PrintSide(const char *lpszName, const std::vector<Sample> &samples, double dTextMb)
{
    std::vector<double> pauses, memory;
    for (const Sample &s : samples) {
        pauses.push_back(s.dPause * 1000);
        memory.push_back(s.dMemory);
    }
    printf("    %-10s pause median %8.2f ms (min %8.2f, max %8.2f); transient median %7.1f MB (max %7.1f) = %.3f x the "
           "text\n",
           lpszName, Median(pauses), *std::min_element(pauses.begin(), pauses.end()),
           *std::max_element(pauses.begin(), pauses.end()), Median(memory),
           *std::max_element(memory.begin(), memory.end()),
           *std::max_element(memory.begin(), memory.end()) / dTextMb);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int nRounds = argc > 1 ? _wtoi(argv[1]) : 5;
    if (nRounds < 5)
        nRounds = 5;
    std::vector<size_t> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back((size_t)_wtoi(argv[i]));
    if (sizes.empty())
        sizes = {1, 10, 100};

    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring folder = std::wstring(szTemp) + L"vk_bench_recovery_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"VORKAM_RECOVERY_DIR", folder.c_str());
    std::wstring temp = folder + L"\\reference.tmp", target = folder + L"\\reference.vkr";

    if (!bench::OpenEditorWindow())
        return 1;
    printf("recovery snapshots, %u-bit, %d rounds, sides alternating\n", (unsigned)(sizeof(void *) * 8), nRounds);
    int rc = 0;
    for (size_t nMegabytes : sizes) {
        // Lines of 60 letters and CR LF, nMegabytes million characters.
        size_t nChars = nMegabytes * 1000000;
        std::wstring text;
        text.reserve(nChars + 64);
        while (text.size() < nChars)
            text += std::wstring(60, (wchar_t)(L'a' + text.size() % 26)) + L"\r\n";
        SetWindowTextW(g_state.hwndEdit, text.c_str());
        bool fLoaded = (size_t)GetWindowTextLengthW(g_state.hwndEdit) == text.size();
        double dTextMb = (double)text.size() * sizeof(WCHAR) / (1 << 20);
        std::wstring().swap(text);
        if (!fLoaded) {
            printf("%4u MB: the control did not take the text\n", (unsigned)nMegabytes);
            rc = 1;
            continue;
        }
        SendMessageW(g_state.hwndEdit, EM_SETMODIFY, TRUE, 0);
        Pump();
        // The writer thread lives for the session: it is started here, not
        // in a measured round.
        bool fOk = true;
        Ours(&fOk);
        std::vector<Sample> ours, reference;
        for (int r = 0; r < nRounds; ++r) {
            if (r % 2 == 0) {
                ours.push_back(Ours(&fOk));
                reference.push_back(Reference(temp, target, &fOk));
            } else {
                reference.push_back(Reference(temp, target, &fOk));
                ours.push_back(Ours(&fOk));
            }
        }
        printf("%4u MB document (%.1f MB of UTF-16 text)%s\n", (unsigned)nMegabytes, dTextMb,
               fOk ? "" : " -- A COPY FAILED");
        PrintSide("snapshot", ours, dTextMb);
        PrintSide("reference", reference, dTextMb);
        std::vector<double> po, pr, mo;
        for (const Sample &s : ours) {
            po.push_back(s.dPause);
            mo.push_back(s.dMemory);
        }
        for (const Sample &s : reference)
            pr.push_back(s.dPause);
        double dMaxMemory = *std::max_element(mo.begin(), mo.end());
        printf("    ratio of the median pauses (snapshot / reference): %.3f\n", Median(po) / Median(pr));
        bool fPauseGoal = nMegabytes != 10 || *std::max_element(po.begin(), po.end()) < 0.020;
        // One copy of the text, give or take the heap's rounding.
        bool fMemoryGoal = dMaxMemory <= dTextMb * 1.01 + 0.1;
        printf("    goal: pause under 20 ms at 10 MB%s; transient memory at most one copy of the text: %s\n",
               nMegabytes == 10 ? (fPauseGoal ? ": met" : ": MISSED") : " (not this size)",
               fMemoryGoal ? "met" : "MISSED");
        if (!fOk || !fPauseGoal || !fMemoryGoal)
            rc = 1;
        SetWindowTextW(g_state.hwndEdit, L"");
        SendMessageW(g_state.hwndEdit, EM_SETMODIFY, FALSE, 0);
        Pump();
    }
    SendMessageW(g_state.hwndEdit, EM_SETMODIFY, FALSE, 0);
    DestroyWindow(g_state.hwndMain);
    Pump();
    DeleteFileW(target.c_str());
    RemoveDirectoryW(folder.c_str());
    return rc;
}
