// What the benchmark programs share: a clock in seconds, the median of a
// set of timed rounds, a pump for the windows a benchmark creates, and the
// rounds themselves: every side of a comparison runs once in each round, in
// an order that rotates from round to round (so with two sides they
// alternate), and each is reported by its median with its min and max; a
// comparison is the ratio of the medians, printed with the goal it is held to.
#pragma once

#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// No benchmark reports fewer rounds than this.
constexpr int kMinRounds = 5;

// Seconds on the performance counter.
inline double Now()
{
    static LARGE_INTEGER freq = {};
    if (!freq.QuadPart)
        QueryPerformanceFrequency(&freq);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)freq.QuadPart;
}

// The middle value (the upper one of an even count); values is not empty.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Dispatches every message waiting for this thread.
inline void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Private memory committed in the process's address space: what a 32-bit
// process runs out of first.
inline SIZE_T Committed()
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

// The seconds that fn takes.
inline double Timed(const std::function<void()> &fn)
{
    double t0 = Now();
    fn();
    return Now() - t0;
}

// The rounds asked for, but never fewer than kMinRounds.
inline int Rounds(int nAsked)
{
    return nAsked < kMinRounds ? kMinRounds : nAsked;
}

// One side of a comparison: run does whatever set-up it needs untimed, then
// returns the seconds of the part it measures.
struct Side {
    std::string name;
    std::function<double()> run;
    std::vector<double> times;

    Side(std::string nameIn, std::function<double()> runIn) : name(std::move(nameIn)), run(std::move(runIn)) {}

    double Median() const { return bench::Median(times); }
    double Min() const { return *std::min_element(times.begin(), times.end()); }
    double Max() const { return *std::max_element(times.begin(), times.end()); }
};

// Runs every side once a round, round r starting with side r mod the count.
inline void RunRounds(std::vector<Side> *pSides, int nRounds)
{
    const size_t nSides = pSides->size();
    for (int r = 0; r < Rounds(nRounds); ++r)
        for (size_t i = 0; i < nSides; ++i) {
            Side &side = (*pSides)[(r + i) % nSides];
            side.times.push_back(side.run());
        }
}

// "<indent>name  median 12.3 ms  (min 11.0, max 14.2, 5 rounds)"
inline void PrintSide(const Side &side, const char *pszIndent = "    ")
{
    printf("%s%-34s median %10.3f ms  (min %10.3f, max %10.3f, %u rounds)\n", pszIndent, side.name.c_str(),
           side.Median() * 1000, side.Min() * 1000, side.Max() * 1000, (unsigned)side.times.size());
}

// Prints a figure against its goal (at most or at least dGoal) and returns
// whether it is met.
inline bool PrintGoal(const char *pszWhat, double dValue, double dGoal, bool bAtMost, const char *pszIndent = "    ")
{
    bool bMet = bAtMost ? dValue <= dGoal : dValue >= dGoal;
    printf("%s%s: %.2f  (goal: %s %.2f, %s)\n", pszIndent, pszWhat, dValue, bAtMost ? "at most" : "at least", dGoal,
           bMet ? "met" : "NOT MET");
    fflush(stdout);
    return bMet;
}

// The ratio of two sides' medians, a over b, against its goal.
inline bool PrintRatio(const Side &a, const Side &b, double dGoal, bool bAtMost, const char *pszIndent = "    ")
{
    std::string what = "ratio of the medians, " + a.name + " / " + b.name;
    return PrintGoal(what.c_str(), a.Median() / b.Median(), dGoal, bAtMost, pszIndent);
}

} // namespace bench
