// Runs one program at another screen DPI: dpi_runner <dpi> <program> [args].
// The DPI a process gets is the user's LogPixels setting
// (HKCU\Control Panel\Desktop) as it is when the process starts; the runner
// sets it, starts the program with its own standard handles, waits, and puts
// the setting back as it was (gone, when it was not there), whatever the
// program did. The program sees VORKAM_EXPECT_DPI=<dpi>, to check that it
// got it. Exit code: the program's, or 2 when it could not be run.
// Tests that run programs this way run alone: a process that starts
// meanwhile would get the DPI too.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>

namespace {

const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
const wchar_t kLogPixels[] = L"LogPixels";

struct SavedSetting {
    bool bPresent;
    DWORD dwValue;
};

SavedSetting ReadLogPixels(HKEY hKey)
{
    SavedSetting saved = {false, 0};
    DWORD dwType = 0, cb = sizeof(saved.dwValue);
    if (RegQueryValueExW(hKey, kLogPixels, nullptr, &dwType, (BYTE *)&saved.dwValue, &cb) == ERROR_SUCCESS &&
        dwType == REG_DWORD)
        saved.bPresent = true;
    return saved;
}

bool WriteLogPixels(HKEY hKey, DWORD dwValue)
{
    return RegSetValueExW(hKey, kLogPixels, 0, REG_DWORD, (const BYTE *)&dwValue, sizeof(dwValue)) == ERROR_SUCCESS;
}

// The rest of the command line after its first two arguments (the runner
// and the DPI), as typed.
const wchar_t *ArgumentsAfterTwo(const wchar_t *lpsz)
{
    for (int nSkip = 0; nSkip < 2; ++nSkip) {
        while (*lpsz == L' ' || *lpsz == L'\t')
            ++lpsz;
        bool bQuoted = false;
        while (*lpsz && (bQuoted || (*lpsz != L' ' && *lpsz != L'\t'))) {
            if (*lpsz == L'"')
                bQuoted = !bQuoted;
            ++lpsz;
        }
    }
    while (*lpsz == L' ' || *lpsz == L'\t')
        ++lpsz;
    return lpsz;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3) {
        fwprintf(stderr, L"usage: dpi_runner <dpi> <program> [arguments]\n");
        return 2;
    }
    const DWORD dwDpi = (DWORD)_wtoi(argv[1]);
    if (dwDpi < 48 || dwDpi > 480) {
        fwprintf(stderr, L"dpi_runner: no such DPI: %ls\n", argv[1]);
        return 2;
    }
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                        &hKey, nullptr) != ERROR_SUCCESS) {
        fwprintf(stderr, L"dpi_runner: cannot open HKCU\\%ls\n", kDesktopKey);
        return 2;
    }
    const SavedSetting saved = ReadLogPixels(hKey);
    if (!WriteLogPixels(hKey, dwDpi)) {
        RegCloseKey(hKey);
        fwprintf(stderr, L"dpi_runner: cannot set LogPixels\n");
        return 2;
    }
    SetEnvironmentVariableW(L"VORKAM_EXPECT_DPI", argv[1]);

    // The program and its arguments, as they were given to the runner.
    std::wstring line = ArgumentsAfterTwo(GetCommandLineW());

    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    DWORD dwExit = 2;
    if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &dwExit);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        fwprintf(stderr, L"dpi_runner: cannot start %ls (error %lu)\n", argv[2], GetLastError());
    }

    if (saved.bPresent)
        WriteLogPixels(hKey, saved.dwValue);
    else
        RegDeleteValueW(hKey, kLogPixels);
    RegCloseKey(hKey);
    return (int)dwExit;
}
