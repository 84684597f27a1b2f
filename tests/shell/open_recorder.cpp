// Stands in for the Web browser in the About box tests: registered for .html
// in the test's own HKEY_CLASSES_ROOT, it writes the file name it was asked
// to open (its first argument) into open_recorder.txt beside itself, as
// UTF-16, and ends. The name is written to a temporary file first and then
// renamed, so the test never reads half of it.
#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2)
        return 1;
    wchar_t szPath[MAX_PATH];
    DWORD cch = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return 1;
    std::wstring folder(szPath);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    const std::wstring temp = folder + L"open_recorder.tmp", record = folder + L"open_recorder.txt";
    HANDLE hFile = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    DWORD cbWritten = 0;
    BOOL bWritten = WriteFile(hFile, argv[1], (DWORD)(wcslen(argv[1]) * sizeof(wchar_t)), &cbWritten, nullptr);
    CloseHandle(hFile);
    LocalFree(argv);
    return bWritten && MoveFileExW(temp.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
