// A writer thread for the chunks of a text write: while it writes one
// chunk's bytes to the file, the caller makes the next chunk's in the other
// of two slots, so that a save that converts costs about its writes alone.
// Used by the writer in textcodec.cpp only.
#pragma once

#include <windows.h>

// One side's way to wait for a slot: a short spin on the slot's state, then
// its event. The other side sets the event only when fAsleep says the
// waiter has gone to it, so a handover that finds the waiter spinning costs
// no call into the system.
struct PipelineWaiter {
    HANDLE hWake;
    volatile LONG fAsleep;
};

// Work the thread does on a block, in place, before it writes it; returns
// the number of its bytes to write.
typedef DWORD (*PFN_FINISH_BLOCK)(BYTE *pBytes, DWORD nBytes, int nHow);

struct ChunkPipeline {
    HANDLE hFile;
    HANDLE hThread;
    PFN_FINISH_BLOCK pfnFinish; // null: the blocks are written as handed over
    int nHow;                   // handed to pfnFinish
    volatile LONG rgfFilled[2]; // slot k holds a block for the thread (or the end); 0: the caller's
    PipelineWaiter caller;      // waits for a slot to become free
    PipelineWaiter writer;      // waits for a slot to be filled
    BYTE *rgpData[2];
    DWORD rgnBytes[2];
    bool rgfEnd[2];
    bool fTaken;   // the caller holds slot nNext (TakeSlot without HandOver)
    bool fFailed;  // a write failed: every later block is dropped
    DWORD dwError; // the failed write's error
    ULONGLONG cbWritten;
    int nNext;     // the slot the caller fills next
};

// Starts the thread over the open file, each block to go through pfnFinish
// (with nHow) first when it is not null. FALSE when the process runs on
// one processor only, or the thread or its events cannot be had (nothing is
// left to free then): the caller writes serially.
BOOL StartPipeline(ChunkPipeline *pPipe, HANDLE hFile, PFN_FINISH_BLOCK pfnFinish, int nHow);

// Waits until the next slot has been written and returns it (0 or 1), or
// -1 when a write has failed: the caller then stops and finishes.
int TakeSlot(ChunkPipeline *pPipe);

// Gives the taken slot's block (nBytes at pData, the caller's again only
// when the slot is taken again) to the thread to finish and write.
void HandOver(ChunkPipeline *pPipe, BYTE *pData, DWORD nBytes);

// Waits until every block handed over is written (or dropped after a
// failure) and the thread has ended, and frees what StartPipeline made.
// TRUE when every block was written whole, cbWritten bytes in all; else
// FALSE with the failed write's error as the last error.
BOOL FinishPipeline(ChunkPipeline *pPipe);
