// Throughput of the text-file codec: ReadTextFile and WriteText on generated
// files of 1, 10 and 100 MB in four encodings and three line-break layouts.
// Each round writes, reads and copies (a memcpy of the file's size), in an
// order that rotates from round to round; each is reported by the MB/s of
// its median with those of its slowest and fastest round, and held to the
// memcpy measured in the same rounds: the ratio of the medians, codec over
// memcpy, against its goal, so that the goals do not depend on the speed of
// the machine. Goals, at 10 and 100 MB (a memcpy of 1 MB runs from the
// cache, so its ratio says little): reading at most 110 times the memcpy,
// writing ANSI and UTF-16 at most 85 times, Cyrillic UTF-8 at most 110
// times (where the memcpy runs at 17 GB/s, the 150 and 200 MB/s these goals
// once were); the per-MB cost of reading at 10 and 100 MB within 1.5 of
// that at 1 MB (1.0 = linear).
// For the CR LF layout the Unix- and Mac-style writes that a save of a Unix
// or Mac document makes (its breaks rewritten on the way out) join the
// rounds and are held to the plain write, which is also the Windows-style
// one: at most 1.1 times it at 10 and 100 MB.
//
//   bench_codec.exe [max-MB] [rounds]     (default 100 MB, 5 rounds, at least 5)
#include "bench_support.h"
#include "codec/textcodec.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

using bench::Now;
using bench::Side;

namespace {

struct Layout {
    const char *name;
    int nLineLength;
    bool fCrLf;
};

struct Format {
    const char *name;
    TextEncoding encoding;
    bool fCyrillic;      // about 30% of the letters Cyrillic
    double bytesPerChar; // to size the text for a file of N MB
    double dWriteGoal;   // the write's median over the memcpy's, at most
};

constexpr double kReadGoal = 110;   // the read's median over the memcpy's, at most
constexpr double kLinearGoal = 1.5; // per-MB cost of reading against 1 MB, at most
constexpr double kStyleGoal = 1.1;  // Unix or Mac style over the plain write, at most (10 MB and up)

const Layout kLayouts[] = {
    {"CRLF/60", 60, true},
    {"LF/60", 60, false},
    {"LF/10", 10, false},
};

const Format kFormats[] = {
    {"ANSI", ENCODING_ANSI, false, 1.0, 85},
    {"UTF-8 30% Cyrillic", ENCODING_UTF8, true, 1.3, 110},
    {"UTF-16 LE", ENCODING_UNICODE, true, 2.0, 85},
    {"UTF-16 BE", ENCODING_UNICODE_BE, true, 2.0, 85},
};

std::wstring MakeText(size_t nChars, const Layout &layout, bool fCyrillic)
{
    std::wstring text;
    text.reserve(nChars + 2);
    unsigned seed = 12345;
    int nColumn = 0;
    while (text.size() < nChars) {
        if (nColumn == layout.nLineLength) {
            if (layout.fCrLf)
                text += L'\r';
            text += L'\n';
            nColumn = 0;
            continue;
        }
        seed = seed * 1103515245u + 12345u;
        unsigned r = (seed >> 16) % 100;
        WCHAR c;
        if (r < 15)
            c = L' ';
        else if (fCyrillic && r < 45)
            c = (WCHAR)(0x0430 + r % 32);
        else
            c = (WCHAR)(L'a' + r % 26);
        text += c;
        ++nColumn;
    }
    return text;
}

std::wstring TempFile()
{
    wchar_t szDir[MAX_PATH];
    GetTempPathW(MAX_PATH, szDir);
    return std::wstring(szDir) + L"vk_bench_codec.txt";
}

double TimeWrite(const std::wstring &path, TextEncoding enc, const std::wstring &text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    double t0 = Now();
    BOOL fOk = WriteText(enc, text.c_str(), (DWORD)text.size(), h);
    double t = Now() - t0;
    CloseHandle(h);
    return fOk ? t : -1;
}

double TimeWriteInStyle(const std::wstring &path, TextEncoding enc, LineBreakStyle style, const std::wstring &text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    double t0 = Now();
    BOOL fOk = WriteTextInStyle(enc, style, text.c_str(), (DWORD)text.size(), h);
    double t = Now() - t0;
    CloseHandle(h);
    return fOk ? t : -1;
}

double TimeRead(const std::wstring &path, DWORD *pnSize)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    *pnSize = GetFileSize(h, nullptr);
    TextFileContent content = {};
    double t0 = Now();
    BOOL fOk = ReadTextFile(h, &content);
    double t = Now() - t0;
    CloseHandle(h);
    if (!fOk)
        return -1;
    HeapFree(GetCodecHeap(), 0, content.lpszText);
    return t;
}

// One memcpy of nBytes between two buffers made beforehand.
double TimeMemcpy(std::vector<char> *pFrom, std::vector<char> *pTo)
{
    double t = bench::Timed([&] { memcpy(pTo->data(), pFrom->data(), pFrom->size()); });
    (*pFrom)[0] = (*pTo)[pTo->size() - 1]; // keep the copies observable
    return t;
}

// "name  N MB/s (slowest S, fastest F)"
void PrintRate(const Side &side, double mb)
{
    printf("    %-8s %8.0f MB/s  (slowest %8.0f, fastest %8.0f, %u rounds)\n", side.name.c_str(), mb / side.Median(),
           mb / side.Max(), mb / side.Min(), (unsigned)side.times.size());
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int nMaxMb = argc > 1 ? _wtoi(argv[1]) : 100;
    int nRounds = argc > 2 ? _wtoi(argv[2]) : 5;
    if (nMaxMb <= 0 || nRounds <= 0)
        return 2;
    const int sizes[] = {1, 10, 100};
    std::wstring path = TempFile();
    printf("codec throughput, %d rounds, write, read and memcpy rotating within each round\n", bench::Rounds(nRounds));
    bool fAllOk = true, bGoalMet = true;
    for (const Format &format : kFormats) {
        for (const Layout &layout : kLayouts) {
            double readPerMb1 = 0;
            for (int nMb : sizes) {
                if (nMb > nMaxMb)
                    continue;
                size_t nChars = (size_t)(nMb * 1048576.0 / format.bytesPerChar);
                std::wstring text = MakeText(nChars, layout, format.fCyrillic);
                // The file's size, from one write before the rounds.
                DWORD nSize = 0;
                if (TimeWrite(path, format.encoding, text) < 0 || TimeRead(path, &nSize) < 0) {
                    printf("%s, %s, %d MB: FAILED\n", format.name, layout.name, nMb);
                    fAllOk = false;
                    continue;
                }
                std::vector<char> from(nSize, 1), to(nSize);
                bool fFailed = false;
                std::vector<Side> sides = {
                    {"write",
                     [&] {
                         double t = TimeWrite(path, format.encoding, text);
                         fFailed = fFailed || t < 0;
                         return t < 0 ? 0 : t;
                     }},
                    {"read",
                     [&] {
                         DWORD nRead = 0;
                         double t = TimeRead(path, &nRead);
                         fFailed = fFailed || t < 0;
                         return t < 0 ? 0 : t;
                     }},
                    {"memcpy", [&] { return TimeMemcpy(&from, &to); }},
                };
                if (layout.fCrLf) {
                    for (LineBreakStyle style : {BREAK_UNIX, BREAK_MAC})
                        sides.push_back({style == BREAK_UNIX ? "Unix" : "Mac", [&, style] {
                                             double t = TimeWriteInStyle(path, format.encoding, style, text);
                                             fFailed = fFailed || t < 0;
                                             return t < 0 ? 0 : t;
                                         }});
                }
                bench::RunRounds(&sides, nRounds);
                double mb = nSize / 1048576.0;
                printf("%s, %s, %.1f MB\n", format.name, layout.name, mb);
                if (fFailed) {
                    printf("    FAILED\n");
                    fAllOk = false;
                    continue;
                }
                for (const Side &side : sides)
                    PrintRate(side, mb);
                // Against the memcpy (sides 1 and 0 over 2), and the styled
                // writes against the plain one (3 and on over 0).
                const std::pair<size_t, size_t> ratios[] = {{1, 2}, {0, 2}, {3, 0}, {4, 0}};
                for (const auto &r : ratios) {
                    if (r.first >= sides.size())
                        continue;
                    double dGoal = r.first == 1 ? kReadGoal : r.first == 0 ? format.dWriteGoal : kStyleGoal;
                    if (nMb >= 10)
                        bGoalMet = bench::PrintRatio(sides[r.first], sides[r.second], dGoal, true) && bGoalMet;
                    else
                        printf("    ratio of the medians, %s / %s: %.2f (no goal at 1 MB)\n",
                               sides[r.first].name.c_str(), sides[r.second].name.c_str(),
                               sides[r.first].Median() / sides[r.second].Median());
                }
                double perMb = sides[1].Median() / mb;
                if (nMb == 1)
                    readPerMb1 = perMb;
                else if (readPerMb1 > 0)
                    bGoalMet = bench::PrintGoal("per-MB cost of reading against 1 MB", perMb / readPerMb1,
                                                kLinearGoal, true) &&
                               bGoalMet;
                fflush(stdout);
            }
        }
    }
    DeleteFileW(path.c_str());
    printf("\ngoals (at 10 and 100 MB: read at most %.0fx the memcpy, write at most 85x or 110x, Unix and Mac style "
           "within %.1fx of the plain write; reading linear within %.1f): %s\n",
           kReadGoal, kStyleGoal, kLinearGoal, bGoalMet ? "met" : "NOT MET");
    return fAllOk ? 0 : 1;
}
