// Puts the Mapi32.dll test double into the system folder of the prefix, the
// only place VkDiag loads Mapi32.dll from. Run once before the mail tests.
#include <windows.h>

#include <stdio.h>
#include <string>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        fwprintf(stderr, L"usage: mapi32_install <Mapi32.dll of the test double>\n");
        return 2;
    }
    wchar_t szSystem[MAX_PATH];
    UINT n = GetSystemDirectoryW(szSystem, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 1;
    std::wstring target = std::wstring(szSystem) + L"\\Mapi32.dll";
    if (!CopyFileW(argv[1], target.c_str(), FALSE)) {
        fwprintf(stderr, L"cannot copy %ls to %ls: error %lu\n", argv[1], target.c_str(), GetLastError());
        return 1;
    }
    wprintf(L"installed %ls\n", target.c_str());
    return 0;
}
