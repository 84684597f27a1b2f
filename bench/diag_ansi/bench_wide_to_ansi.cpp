// WideToAnsi on mail bodies too long for the 2n + 2 bytes SendMail gives
// them (characters of three UTF-8 bytes, so the cut is needed under the
// UTF-8 ANSI code page), against one WideCharToMultiByte of the whole body;
// the two alternate within each round. The ANSI code page is the process's,
// and only under one whose characters can take more than two bytes is there
// anything to cut: ./vorkam.sh bench runs it under hi_IN.UTF-8 (code page
// 65001), the locale in bench_wide_to_ansi.locale beside it, and a run
// where a body was not cut fails, since it timed nothing it is named for.
// The cut is found by halving, so it costs about as many conversions as the
// length has binary digits: the goal is at most 20x one conversion at every
// size. Cost growing with the square of the length shows as a ratio that
// grows tenfold from one size to the next.
//
//   bench_wide_to_ansi.exe [rounds]     (default 5, at least 5)
#include "bench_support.h"
#include "diagcore.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using bench::Side;

namespace {

constexpr double kGoal = 20.0;

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int nRounds = argc > 1 ? _wtoi(argv[1]) : 5;
    if (nRounds <= 0)
        return 2;
    printf("ANSI code page %u, %d rounds, the two sides alternating within each round\n", GetACP(),
           bench::Rounds(nRounds));
    bool bGoalMet = true, bCut = true;
    for (int nChars : {3200, 32000, 320000}) {
        std::wstring body;
        for (int i = 0; i < nChars; ++i)
            body += (i % 60 == 59) ? L'\n' : (i % 7 ? L'\x65E5' : L'a');
        int cbLimit = 2 * nChars + 2;
        std::vector<char> ansi(cbLimit + 8);
        std::vector<char> whole(4 * nChars + 8);
        std::vector<Side> sides = {
            {"WideToAnsi",
             [&] { return bench::Timed([&] { WideToAnsi(body.c_str(), ansi.data(), cbLimit); }); }},
            {"one WideCharToMultiByte", [&] {
                 return bench::Timed([&] {
                     WideCharToMultiByte(CP_ACP, 0, body.c_str(), -1, whole.data(), (int)whole.size(), nullptr,
                                         nullptr);
                 });
             }},
        };
        bench::RunRounds(&sides, nRounds);
        int cbWhole = WideCharToMultiByte(CP_ACP, 0, body.c_str(), -1, nullptr, 0, nullptr, nullptr);
        bool bThisCut = cbWhole > cbLimit;
        bCut = bCut && bThisCut;
        printf("%d characters (%zu of %d bytes kept, the whole body %d bytes: %s)\n", nChars, strlen(ansi.data()),
               cbLimit, cbWhole, bThisCut ? "cut" : "NOT CUT, nothing measured");
        for (const Side &side : sides)
            bench::PrintSide(side);
        bGoalMet = bench::PrintRatio(sides[0], sides[1], kGoal, true) && bGoalMet;
    }
    printf("\ngoal (WideToAnsi at most %.0fx one conversion at every size): %s\n", kGoal, bGoalMet ? "met" : "NOT MET");
    if (!bCut)
        printf("the bodies fit the ANSI code page %u uncut: run it under hi_IN.UTF-8 (./vorkam.sh bench does)\n",
               GetACP());
    return bCut ? 0 : 1;
}
