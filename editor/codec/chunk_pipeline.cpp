// The writer thread of a text write. The two slots take turns in a fixed
// order, 0, 1, 0, ..., on both sides, so the blocks reach the file in the
// order they were handed over. A slot's flag says whose it is; its other
// fields are written only by the side that holds it, and the interlocked
// flag orders them. After a failed write the thread drops the blocks still
// coming, so the caller never waits for a write that will not happen, and it
// ends at the end block, which the caller always sends before it waits for
// the thread.
//
// A chunk takes a fraction of a millisecond either side, about what a wait
// on an event costs when it goes through the system, so each side first
// spins on the flag for a while and only then sleeps on its event.
#include "codec/chunk_pipeline.h"

namespace {

// Room for the thread's few frames; the file system's own calls run in it.
const SIZE_T kWriterStack = 64 * 1024;

// How long a side spins before it sleeps: longer than a chunk's conversion
// or write usually takes, short enough not to matter when a slow disk keeps
// the caller waiting.
const double kSpinSeconds = 0.002;

double Seconds()
{
    LARGE_INTEGER liNow, liFrequency;
    QueryPerformanceCounter(&liNow);
    QueryPerformanceFrequency(&liFrequency);
    return (double)liNow.QuadPart / (double)liFrequency.QuadPart;
}

bool FlagIs(volatile LONG *pfFlag, LONG fWanted)
{
    return InterlockedCompareExchange(pfFlag, fWanted, fWanted) == fWanted;
}

// Waits until *pfFlag is fWanted.
void WaitForFlag(PipelineWaiter *pWaiter, volatile LONG *pfFlag, LONG fWanted)
{
    if (FlagIs(pfFlag, fWanted))
        return;
    double dUntil = Seconds() + kSpinSeconds;
    for (unsigned n = 1;; ++n) {
        YieldProcessor();
        if (FlagIs(pfFlag, fWanted))
            return;
        if (n % 256 == 0 && Seconds() > dUntil)
            break;
    }
    // Asleep first, then the last look: a flag set after the look finds
    // fAsleep and sets the event. A wake meant for an earlier wait only
    // costs one more look.
    for (;;) {
        InterlockedExchange(&pWaiter->fAsleep, 1);
        if (FlagIs(pfFlag, fWanted)) {
            InterlockedExchange(&pWaiter->fAsleep, 0);
            return;
        }
        WaitForSingleObject(pWaiter->hWake, INFINITE);
    }
}

// Sets *pfFlag to fValue and wakes the other side if it sleeps.
void SetFlag(PipelineWaiter *pOther, volatile LONG *pfFlag, LONG fValue)
{
    InterlockedExchange(pfFlag, fValue);
    if (InterlockedCompareExchange(&pOther->fAsleep, 0, 1) == 1)
        SetEvent(pOther->hWake);
}

DWORD WINAPI PipelineWriterProc(LPVOID lpParam)
{
    ChunkPipeline *pPipe = (ChunkPipeline *)lpParam;
    for (int k = 0;; k ^= 1) {
        WaitForFlag(&pPipe->writer, &pPipe->rgfFilled[k], 1);
        if (pPipe->rgfEnd[k])
            return 0;
        if (!pPipe->fFailed) {
            DWORD nBytes = pPipe->rgnBytes[k];
            if (pPipe->pfnFinish)
                nBytes = pPipe->pfnFinish(pPipe->rgpData[k], nBytes, pPipe->nHow);
            DWORD nWritten = 0;
            if (!WriteFile(pPipe->hFile, pPipe->rgpData[k], nBytes, &nWritten, nullptr)) {
                pPipe->dwError = GetLastError();
                pPipe->fFailed = true;
            } else if (nWritten != nBytes) {
                pPipe->dwError = ERROR_HANDLE_DISK_FULL;
                pPipe->fFailed = true;
            }
            pPipe->cbWritten += nWritten;
        }
        SetFlag(&pPipe->caller, &pPipe->rgfFilled[k], 0);
    }
}

void CloseEvents(ChunkPipeline *pPipe)
{
    if (pPipe->caller.hWake)
        CloseHandle(pPipe->caller.hWake);
    if (pPipe->writer.hWake)
        CloseHandle(pPipe->writer.hWake);
    pPipe->caller.hWake = pPipe->writer.hWake = nullptr;
}

// The thread pays only when it runs beside the caller: with one processor
// the two would take turns, and each side's spin would keep the other from
// running.
bool HasSecondProcessor()
{
    DWORD_PTR dwProcess = 0, dwSystem = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &dwProcess, &dwSystem))
        return false;
    return (dwProcess & (dwProcess - 1)) != 0;
}

} // namespace

BOOL StartPipeline(ChunkPipeline *pPipe, HANDLE hFile, PFN_FINISH_BLOCK pfnFinish, int nHow)
{
    ZeroMemory((void *)pPipe, sizeof(*pPipe));
    pPipe->hFile = hFile;
    pPipe->pfnFinish = pfnFinish;
    pPipe->nHow = nHow;
    if (!HasSecondProcessor())
        return FALSE;
    pPipe->caller.hWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    pPipe->writer.hWake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (pPipe->caller.hWake && pPipe->writer.hWake)
        pPipe->hThread =
            CreateThread(nullptr, kWriterStack, PipelineWriterProc, pPipe, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!pPipe->hThread) {
        CloseEvents(pPipe);
        return FALSE;
    }
    return TRUE;
}

int TakeSlot(ChunkPipeline *pPipe)
{
    WaitForFlag(&pPipe->caller, &pPipe->rgfFilled[pPipe->nNext], 0);
    pPipe->fTaken = true;
    return pPipe->fFailed ? -1 : pPipe->nNext;
}

void HandOver(ChunkPipeline *pPipe, BYTE *pData, DWORD nBytes)
{
    int k = pPipe->nNext;
    pPipe->rgpData[k] = pData;
    pPipe->rgnBytes[k] = nBytes;
    pPipe->rgfEnd[k] = false;
    pPipe->fTaken = false;
    pPipe->nNext = k ^ 1;
    SetFlag(&pPipe->writer, &pPipe->rgfFilled[k], 1);
}

BOOL FinishPipeline(ChunkPipeline *pPipe)
{
    // The end goes into the next slot in turn, once the thread is done with
    // it, so it comes after every block.
    int k = pPipe->nNext;
    if (!pPipe->fTaken)
        WaitForFlag(&pPipe->caller, &pPipe->rgfFilled[k], 0);
    pPipe->rgfEnd[k] = true;
    SetFlag(&pPipe->writer, &pPipe->rgfFilled[k], 1);
    WaitForSingleObject(pPipe->hThread, INFINITE);
    CloseHandle(pPipe->hThread);
    pPipe->hThread = nullptr;
    CloseEvents(pPipe);
    if (pPipe->fFailed) {
        SetLastError(pPipe->dwError);
        return FALSE;
    }
    return TRUE;
}
