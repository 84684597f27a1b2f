// Throughput of the text-file codec: ReadTextFile and WriteText on generated
// files of 1, 10 and 100 MB in four encodings and three line-break layouts,
// each reported in MB/s beside a memcpy of the same size measured in the
// same run, and the per-MB cost at 100 MB against 1 MB (1.0 = linear).
//
//   bench_codec.exe [max-MB]     (default 100)
#include "bench_support.h"
#include "codec/textcodec.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using bench::Now;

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
};

const Layout kLayouts[] = {
    {"CRLF/60", 60, true},
    {"LF/60", 60, false},
    {"LF/10", 10, false},
};

const Format kFormats[] = {
    {"ANSI", ENCODING_ANSI, false, 1.0},
    {"UTF-8 30% Cyrillic", ENCODING_UTF8, true, 1.3},
    {"UTF-16 LE", ENCODING_UNICODE, true, 2.0},
    {"UTF-16 BE", ENCODING_UNICODE_BE, true, 2.0},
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

double TimeMemcpy(size_t nBytes)
{
    std::vector<char> a(nBytes, 1), b(nBytes);
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        double t0 = Now();
        memcpy(b.data(), a.data(), nBytes);
        double t = Now() - t0;
        if (t < best)
            best = t;
        a[i] = b[nBytes - 1 - i]; // keep the copies observable
    }
    return best;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int nMaxMb = argc > 1 ? _wtoi(argv[1]) : 100;
    const int sizes[] = {1, 10, 100};
    std::wstring path = TempFile();
    printf("%-20s %-8s %5s %10s %8s %10s %8s %8s\n", "format", "layout", "MB", "read MB/s", "/memcpy", "write MB/s",
           "/memcpy", "s/MB x");
    bool fAllOk = true;
    for (const Format &format : kFormats) {
        for (const Layout &layout : kLayouts) {
            double readPerMb1 = 0;
            for (int nMb : sizes) {
                if (nMb > nMaxMb)
                    continue;
                size_t nChars = (size_t)(nMb * 1048576.0 / format.bytesPerChar);
                std::wstring text = MakeText(nChars, layout, format.fCyrillic);
                int nRuns = nMb >= 100 ? 3 : 5;
                double bestWrite = 1e9, bestRead = 1e9;
                DWORD nSize = 0;
                for (int run = 0; run < nRuns; ++run) {
                    double w = TimeWrite(path, format.encoding, text);
                    double r = TimeRead(path, &nSize);
                    if (w < 0 || r < 0) {
                        fAllOk = false;
                        break;
                    }
                    if (w < bestWrite)
                        bestWrite = w;
                    if (r < bestRead)
                        bestRead = r;
                }
                if (!fAllOk) {
                    printf("%-20s %-8s %5d  FAILED\n", format.name, layout.name, nMb);
                    break;
                }
                double mb = nSize / 1048576.0;
                double copy = TimeMemcpy(nSize);
                double readRate = mb / bestRead, writeRate = mb / bestWrite, copyRate = mb / copy;
                double perMb = bestRead / mb;
                if (nMb == 1)
                    readPerMb1 = perMb;
                printf("%-20s %-8s %5.1f %10.0f %8.3f %10.0f %8.3f", format.name, layout.name, mb, readRate,
                       readRate / copyRate, writeRate, writeRate / copyRate);
                if (nMb > 1 && readPerMb1 > 0)
                    printf(" %8.2f", perMb / readPerMb1);
                printf("\n");
                fflush(stdout);
            }
        }
    }
    DeleteFileW(path.c_str());
    return fAllOk ? 0 : 1;
}
