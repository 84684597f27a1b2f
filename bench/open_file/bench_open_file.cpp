// Opening a large file from the command line, end to end (ProcessCommandLine:
// find, read, decode, normalise, put into the control, bind, repaint),
// against SetWindowTextW of the same, already normalised text into the same
// edit control, and reading the file alone beside them; the three rotate
// their order from round to round. Two files of the same size, both with Unix
// line breaks: ASCII letters, and Cyrillic words in UTF-8 without a
// byte-order mark. Goal: the open within 1.05 of SetWindowTextW for each.
// The opened text is checked against the file's after every open.
//
//   bench_open_file.exe [MB] [rounds]     (default 10 MB, 9 rounds, at least 5)
//
// Linked large-address aware like the editor, so that 250 MB can be opened.
#include "bench_editor.h"
#include "codec/textcodec.h"
#include "document/document.h"
#include "editing/editing.h"
#include "shell/shell.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

using bench::Now;
using bench::Pump;
using bench::Side;

namespace {

constexpr double kGoal = 1.05;

// Lines of 20 to 99 characters, each ended by LF: lower-case ASCII letters
// and blanks, or Cyrillic letters and blanks.
std::wstring MakeUnixText(size_t cchWanted, bool bCyrillic)
{
    std::wstring text;
    text.reserve(cchWanted + 128);
    unsigned seed = 2024;
    while (text.size() < cchWanted) {
        seed = seed * 1103515245u + 12345u;
        size_t nLine = 20 + (seed >> 16) % 80;
        for (size_t i = 0; i < nLine; ++i) {
            seed = seed * 1103515245u + 12345u;
            unsigned r = (seed >> 16) % 32;
            text += r < 5 ? L' ' : (wchar_t)((bCyrillic ? 0x0430 : L'a') + r % 26);
        }
        text += L'\n';
    }
    return text;
}

std::wstring WithCrLf(const std::wstring &text)
{
    std::wstring crlf;
    crlf.reserve(text.size() + text.size() / 20);
    for (wchar_t ch : text) {
        if (ch == L'\n')
            crlf += L'\r';
        crlf += ch;
    }
    return crlf;
}

bool WriteBytes(const std::wstring &path, const std::string &bytes)
{
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD nWritten = 0;
    BOOL bOk = WriteFile(hFile, bytes.data(), (DWORD)bytes.size(), &nWritten, nullptr) && nWritten == bytes.size();
    CloseHandle(hFile);
    return bOk != FALSE;
}

void EmptyDocument()
{
    SetWindowTextW(g_state.hwndEdit, L"");
    SetModified(FALSE);
    Pump();
}

// Whether the control holds exactly text.
bool ControlHolds(const std::wstring &text)
{
    int nLength = GetWindowTextLengthW(g_state.hwndEdit);
    if ((size_t)nLength != text.size())
        return false;
    LPWSTR pText = LockEditText();
    bool bSame = pText && text.compare(0, text.size(), pText, text.size()) == 0;
    UnlockEditText();
    return bSame;
}

struct FileKind {
    const char *pszName;
    bool bCyrillic;
};

// One file: written, then the rounds; false when it could not be measured
// or the opened text was not the file's.
bool RunFile(const FileKind &kind, size_t nMegabytes, int nRounds, const std::wstring &path, bool *pbGoalMet)
{
    std::wstring text;
    {
        // A Cyrillic letter is two bytes in UTF-8, a blank or LF one.
        std::wstring unix =
            MakeUnixText(kind.bCyrillic ? (nMegabytes << 20) / 184 * 100 : nMegabytes << 20, kind.bCyrillic);
        int cb = WideCharToMultiByte(CP_UTF8, 0, unix.data(), (int)unix.size(), nullptr, 0, nullptr, nullptr);
        std::string bytes((size_t)cb, '\0');
        WideCharToMultiByte(CP_UTF8, 0, unix.data(), (int)unix.size(), &bytes[0], cb, nullptr, nullptr);
        if (!WriteBytes(path, bytes)) {
            fprintf(stderr, "cannot write the test file\n");
            return false;
        }
        printf("\nopen file, %s: %.1f MB, %u characters shown\n", kind.pszName, bytes.size() / 1048576.0,
               (unsigned)(unix.size() + std::count(unix.begin(), unix.end(), L'\n')));
        text = WithCrLf(unix);
    }
    const std::wstring line = L"\"" + path + L"\"";
    bool bReadFailed = false, bTextDiffers = false;
    int nShown = 0;
    std::vector<Side> sides = {
        {"SetWindowTextW of the text",
         [&] {
             EmptyDocument();
             return bench::Timed([&] {
                 SetWindowTextW(g_state.hwndEdit, text.c_str());
                 UpdateWindow(g_state.hwndEdit);
             });
         }},
        {"reading the file alone",
         [&] {
             TextFileContent content = {};
             double t = bench::Timed([&] {
                 HANDLE hRead =
                     CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
                 if (hRead == INVALID_HANDLE_VALUE || !ReadTextFile(hRead, &content))
                     bReadFailed = true;
                 if (hRead != INVALID_HANDLE_VALUE)
                     CloseHandle(hRead);
             });
             if (content.lpszText)
                 HeapFree(GetCodecHeap(), 0, content.lpszText);
             return t;
         }},
        {"open from the command line",
         [&] {
             EmptyDocument();
             double t = bench::Timed([&] {
                 ProcessCommandLine(line.c_str());
                 UpdateWindow(g_state.hwndEdit);
             });
             if (!ControlHolds(text)) {
                 bTextDiffers = true;
                 nShown = GetWindowTextLengthW(g_state.hwndEdit);
             }
             return t;
         }},
    };
    bench::RunRounds(&sides, nRounds);
    EmptyDocument();
    for (const Side &side : sides)
        bench::PrintSide(side);
    *pbGoalMet = bench::PrintRatio(sides[2], sides[0], kGoal, true) && *pbGoalMet;
    if (bReadFailed)
        printf("    READ FAILED\n");
    if (bTextDiffers)
        printf("    THE OPENED TEXT IS NOT THE FILE'S (%d characters shown, %u in the file)\n", nShown,
               (unsigned)text.size());
    return !bReadFailed && !bTextDiffers;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    size_t nMegabytes = argc > 1 ? (size_t)_wtoi(argv[1]) : 10;
    int nRounds = argc > 2 ? _wtoi(argv[2]) : 9;
    if (nMegabytes == 0 || nRounds <= 0)
        return 2;
    if (!bench::OpenEditorWindow())
        return 1;
    printf("open file against SetWindowTextW, %u MB files, %d rounds, sides rotating within each round\n",
           (unsigned)nMegabytes, bench::Rounds(nRounds));

    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    const std::wstring path =
        std::wstring(szTemp) + L"vk_bench_open_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const FileKind kinds[] = {
        {"ASCII, LF", false},
        {"Cyrillic UTF-8 without a byte-order mark, LF", true},
    };
    bool bAllRight = true, bGoalMet = true;
    for (const FileKind &kind : kinds) {
        bAllRight = RunFile(kind, nMegabytes, nRounds, path, &bGoalMet) && bAllRight;
        DeleteFileW(path.c_str());
    }
    printf("\ngoal (open within %.2f of SetWindowTextW for each file): %s\n", kGoal, bGoalMet ? "met" : "NOT MET");
    DestroyWindow(g_state.hwndMain);
    Pump();
    return bAllRight ? 0 : 1;
}
