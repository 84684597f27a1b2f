// WideToAnsi on mail bodies too long for the 2n + 2 bytes SendMail gives
// them (characters of three UTF-8 bytes, so the cut is needed under the
// UTF-8 ANSI code page), each timed against one WideCharToMultiByte of the
// whole body measured in the same run. The ANSI code page is the process's:
//
//   LC_ALL=hi_IN.UTF-8 VORKAM_BENCH=bench_wide_to_ansi ./vorkam.sh bench
//
// runs it under code page 65001. Cost growing with the square of the length
// shows as a ratio that grows tenfold from one size to the next.
#include "bench_support.h"
#include "diagcore.h"

#include <stdio.h>

#include <string>
#include <vector>

using bench::Now;

int wmain()
{
    printf("ANSI code page %u\n", GetACP());
    for (int nChars : {3200, 32000, 320000}) {
        std::wstring body;
        for (int i = 0; i < nChars; ++i)
            body += (i % 60 == 59) ? L'\n' : (i % 7 ? L'\x65E5' : L'a');
        int cbLimit = 2 * nChars + 2;
        std::vector<char> ansi(cbLimit + 8);
        std::vector<char> whole(4 * nChars + 8);
        double tCut = 1e9, tOne = 1e9;
        size_t nKept = 0;
        for (int round = 0; round < 5; ++round) {
            double t0 = Now();
            WideCharToMultiByte(CP_ACP, 0, body.c_str(), -1, whole.data(), (int)whole.size(), nullptr, nullptr);
            double t1 = Now();
            WideToAnsi(body.c_str(), ansi.data(), cbLimit);
            double t2 = Now();
            tOne = t1 - t0 < tOne ? t1 - t0 : tOne;
            tCut = t2 - t1 < tCut ? t2 - t1 : tCut;
            nKept = strlen(ansi.data());
        }
        printf("%7d characters: WideToAnsi %9.3f ms, one conversion %7.3f ms, ratio %6.1f (%zu of %d bytes kept)\n",
               nChars, tCut * 1000, tOne * 1000, tCut / tOne, nKept, cbLimit);
    }
    return 0;
}
