// Stands in for the program that opens mailto: addresses in the report
// tests: registered for mailto: in the test's own HKEY_CLASSES_ROOT, it
// writes the address it was handed (its first argument) as UTF-16 into the
// file that VKDIAG_MAILTO_RECORD names, and ends. It writes a temporary file
// first and renames it, so the test never reads half of it.
#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2)
        return 1;
    wchar_t szRecord[MAX_PATH];
    DWORD cch = GetEnvironmentVariableW(L"VKDIAG_MAILTO_RECORD", szRecord, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return 1;
    const std::wstring record = szRecord, temp = record + L".tmp";
    HANDLE hFile = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    DWORD cbWritten = 0;
    BOOL bWritten = WriteFile(hFile, argv[1], (DWORD)(wcslen(argv[1]) * sizeof(wchar_t)), &cbWritten, nullptr);
    CloseHandle(hFile);
    LocalFree(argv);
    return bWritten && MoveFileExW(temp.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
