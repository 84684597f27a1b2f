// The long run of the text-file reader: random and mutated file contents
// (the codec tests' generator) read by ReadTextFile and by the plain
// reference reader, every result compared (text, encoding, style, and the
// result buffer sized exactly). Not part of the test run: it takes minutes.
//
//   bench_reader_model.exe [inputs] [seed]     (default 1000000, 1)
//
// Prints the inputs, the time, the mismatches (the first few in full) and
// exits non-zero on any: the goal is no mismatch and no crash. A crash is
// caught by the process's last-chance filter, which names the input it
// happened on and exits with code 3. The time of the two readers is shown
// beside it: the inputs run in 10 rounds (at least 5 inputs each), the two
// readers alternating which goes first from input to input, each round's
// total per reader a sample, reported by median, min and max.
#include "bench_support.h"
#include "codec_support.h"

#include <stdio.h>
#include <stdlib.h>

using namespace codectest;

using bench::Now;
using bench::Side;

namespace {

const Bytes *g_pCurrent = nullptr;
unsigned long long g_nCurrent = 0;

LONG WINAPI OnCrash(EXCEPTION_POINTERS *pInfo)
{
    printf("CRASH: exception 0x%08lX on input %llu: %s\n", pInfo->ExceptionRecord->ExceptionCode, g_nCurrent,
           g_pCurrent ? DescribeBytes(*g_pCurrent).c_str() : "(none)");
    fflush(stdout);
    ExitProcess(3);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    unsigned long long nInputs = argc > 1 ? wcstoull(argv[1], nullptr, 10) : 1000000ull;
    unsigned nSeed = argc > 2 ? (unsigned)wcstoul(argv[2], nullptr, 10) : 1u;
    SetUnhandledExceptionFilter(OnCrash);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);

    printf("reader against its reference model: %llu inputs, seed %u, %d-bit, ANSI code page %u\n", nInputs, nSeed,
           (int)(sizeof(void *) * 8), GetACP());
    ScratchFile file(L"vk_reader_model.txt");
    if (!file.IsOpen()) {
        printf("cannot create the scratch file\n");
        return 2;
    }
    InputGenerator inputs(nSeed);
    unsigned long long nMismatches = 0, nBytes = 0, nFailedReads = 0;
    unsigned long long nByEncoding[4] = {0, 0, 0, 0};
    const int nRounds = 10;
    const unsigned long long nPerRound = nInputs / nRounds < 5 ? 5 : nInputs / nRounds;
    Side reader("ReadTextFile (through a file)", nullptr);
    Side reference("the reference model", nullptr);
    double tReader = 0, tReference = 0;
    double tStart = Now();
    for (unsigned long long i = 0; i < nInputs; ++i) {
        Bytes bytes = inputs.Next();
        g_pCurrent = &bytes;
        g_nCurrent = i;
        nBytes += bytes.size();
        bool fExact = false;
        ReadResult read, model;
        if (i % 2) {
            tReference += bench::Timed([&] { model = ModelRead(bytes); });
            tReader += bench::Timed([&] { read = file.Read(bytes, &fExact); });
        } else {
            tReader += bench::Timed([&] { read = file.Read(bytes, &fExact); });
            tReference += bench::Timed([&] { model = ModelRead(bytes); });
        }
        if ((i + 1) % nPerRound == 0 || i + 1 == nInputs) {
            reader.times.push_back(tReader);
            reference.times.push_back(tReference);
            tReader = tReference = 0;
        }
        if (!read.fOk)
            ++nFailedReads;
        else
            ++nByEncoding[read.nEncoding & 3];
        if (!SameResult(read, model) || (read.fOk && !fExact)) {
            if (++nMismatches <= 10)
                printf("MISMATCH on input %llu (%s, exact size %d): %s\n", i,
                       read.fOk == model.fOk ? "both read" : "one failed", (int)fExact, DescribeBytes(bytes).c_str());
        }
        if ((i + 1) % 100000 == 0) {
            printf("  %llu inputs, %.1f s, %llu mismatches\n", i + 1, Now() - tStart, nMismatches);
            fflush(stdout);
        }
    }
    g_pCurrent = nullptr;
    double t = Now() - tStart;
    printf("inputs %llu (%.1f MB; ANSI %llu, UTF-16 LE %llu, UTF-16 BE %llu, UTF-8 %llu; failed reads %llu)\n", nInputs,
           nBytes / 1e6, nByEncoding[0], nByEncoding[1], nByEncoding[2], nByEncoding[3], nFailedReads);
    printf("time %.1f s, crashes 0, mismatches %llu  (goal: no crash and no mismatch, %s)\n", t, nMismatches,
           nMismatches ? "NOT MET" : "met");
    printf("time of each reader per round of %llu inputs:\n", nPerRound);
    bench::PrintSide(reader);
    bench::PrintSide(reference);
    printf("    ratio of the medians, reader / model: %.2f (no goal: the reader also writes and reads a file)\n",
           reader.Median() / reference.Median());
    return nMismatches ? 1 : 0;
}
