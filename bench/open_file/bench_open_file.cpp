// Opening a 10 MB Unix-style ANSI file from the command line, end to end
// (ProcessCommandLine: find, read, decode, normalise, put into the control,
// bind, repaint), against SetWindowTextW of the same, already normalised text
// into the same edit control, measured in the same run, rounds alternating.
// Reading the file alone is shown beside them. Reports the median of each
// and their ratio (the goal is 1.2 or less), and the ratio of the best
// rounds: the control's own time varies by a fifth from round to round on a
// busy machine, so single rounds say little.
//
//   bench_open_file.exe [MB] [rounds]     (default 10 MB, 9 rounds)
#include "bench_editor.h"
#include "document/document.h"
#include "editing/editing.h"
#include "codec/textcodec.h"
#include "shell/shell.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

using bench::Now;
using bench::Pump;
using bench::Median;

namespace {

// Lines of 20 to 99 letters and blanks, each ended by LF.
std::string MakeUnixText(size_t cbWanted)
{
    std::string text;
    text.reserve(cbWanted + 128);
    unsigned seed = 2024;
    while (text.size() < cbWanted) {
        seed = seed * 1103515245u + 12345u;
        size_t nLine = 20 + (seed >> 16) % 80;
        for (size_t i = 0; i < nLine; ++i) {
            seed = seed * 1103515245u + 12345u;
            unsigned r = (seed >> 16) % 32;
            text += r < 5 ? ' ' : (char)('a' + r % 26);
        }
        text += '\n';
    }
    return text;
}

std::wstring WithCrLf(const std::string &text)
{
    std::wstring wide;
    wide.reserve(text.size() * 2);
    for (char ch : text) {
        if (ch == '\n')
            wide += L'\r';
        wide += (wchar_t)(unsigned char)ch;
    }
    return wide;
}

void EmptyDocument()
{
    SetWindowTextW(g_state.hwndEdit, L"");
    SetModified(FALSE);
    Pump();
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    size_t nMegabytes = argc > 1 ? (size_t)_wtoi(argv[1]) : 10;
    int nRounds = argc > 2 ? _wtoi(argv[2]) : 9;
    if (nMegabytes == 0 || nRounds <= 0)
        return 2;

    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    std::wstring path = std::wstring(szTemp) + L"vk_bench_open_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    std::string bytes = MakeUnixText(nMegabytes << 20);
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD nWritten = 0;
    if (hFile == INVALID_HANDLE_VALUE || !WriteFile(hFile, bytes.data(), (DWORD)bytes.size(), &nWritten, nullptr)) {
        fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    CloseHandle(hFile);
    std::wstring text = WithCrLf(bytes);

    if (!bench::OpenEditorWindow())
        return 1;

    std::vector<double> open, reference, read;
    std::wstring line = L"\"" + path + L"\"";
    for (int i = 0; i < nRounds; ++i) {
        EmptyDocument();
        double t0 = Now();
        SetWindowTextW(g_state.hwndEdit, text.c_str());
        UpdateWindow(g_state.hwndEdit);
        reference.push_back(Now() - t0);

        t0 = Now();
        HANDLE hRead = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        TextFileContent content = {};
        if (hRead == INVALID_HANDLE_VALUE || !ReadTextFile(hRead, &content))
            return 1;
        CloseHandle(hRead);
        HeapFree(GetCodecHeap(), 0, content.lpszText);
        read.push_back(Now() - t0);

        EmptyDocument();
        t0 = Now();
        ProcessCommandLine(line.c_str());
        UpdateWindow(g_state.hwndEdit);
        open.push_back(Now() - t0);
        if ((size_t)GetWindowTextLengthW(g_state.hwndEdit) != text.size()) {
            fprintf(stderr, "the opened text has %d units, expected %u\n", GetWindowTextLengthW(g_state.hwndEdit),
                    (unsigned)text.size());
            return 1;
        }
    }

    for (int i = 0; i < nRounds; ++i)
        printf("  round %d: SetWindowTextW %7.1f ms, reading alone %6.1f ms, open %7.1f ms\n", i + 1,
               reference[i] * 1000, read[i] * 1000, open[i] * 1000);
    double tOpen = Median(open), tReference = Median(reference);
    double tOpenBest = *std::min_element(open.begin(), open.end());
    double tReferenceBest = *std::min_element(reference.begin(), reference.end());
    printf("open file, %u MB Unix-style ANSI (%u characters shown), median of %d rounds\n", (unsigned)nMegabytes,
           (unsigned)text.size(), nRounds);
    printf("  SetWindowTextW alone:     %8.1f ms\n", tReference * 1000);
    printf("  command line to text:     %8.1f ms\n", tOpen * 1000);
    printf("  ratio of the medians:     %8.2f  (goal 1.20 or less)\n", tOpen / tReference);
    printf("  ratio of the best rounds: %8.2f\n", tOpenBest / tReferenceBest);

    EmptyDocument();
    DestroyWindow(g_state.hwndMain);
    Pump();
    DeleteFileW(path.c_str());
    return 0;
}
