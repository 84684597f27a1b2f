// Looks at an installed Vorkam the way the Windows shell does, for the
// installer test:
//   vkpkgprobe version <module>  prints the file version in the module's
//                                version resource as major.minor.build.revision
//   vkpkgprobe openwith <file>   runs the command of the user's "Open with"
//                                entry for Vorkam.exe with %1 replaced by the
//                                file, waits for that program to end and
//                                exits with its exit code
//   vkpkgprobe key <key>         prints "present" or "absent"
//   vkpkgprobe value <key> <name> prints the text or number of a value ("" is
//                                the key's default value); nothing, and exit
//                                code 1, when there is no such value
//   vkpkgprobe create <key>      creates the key (and those above it)
//   vkpkgprobe delete <key>      deletes the key with everything below it
//   vkpkgprobe hold <file> <flag> opens the file sharing nothing (as a program
//                                that has it open does), prints "holding", and
//                                keeps it open while the flag file exists (at
//                                most 120 s)
//   vkpkgprobe hold-readable <file> <flag> the same, letting others read it:
//                                it can be copied, not written or removed
// Keys are under HKEY_CURRENT_USER, written "HKCU\Software\...". Every answer
// is printed, so that a probe that did not start at all (no output) is never
// taken for an absent key. Exit code 2, with the reason on stderr, when there
// is no version resource or Open with entry, or a program cannot be started.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

void Write(DWORD nStdHandle, const std::wstring &text)
{
    std::wstring line = text + L"\n";
    int cb = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8(cb, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), (int)line.size(), &utf8[0], cb, nullptr, nullptr);
    DWORD cbWritten = 0;
    WriteFile(GetStdHandle(nStdHandle), utf8.data(), (DWORD)utf8.size(), &cbWritten, nullptr);
}

int Fail(const std::wstring &text)
{
    Write(STD_ERROR_HANDLE, L"vkpkgprobe: " + text);
    return 2;
}

int PrintVersion(const wchar_t *lpszModule)
{
    DWORD dwIgnored = 0;
    DWORD cb = GetFileVersionInfoSizeW(lpszModule, &dwIgnored);
    if (!cb)
        return Fail(std::wstring(L"no version resource in ") + lpszModule);
    std::string data(cb, '\0');
    VS_FIXEDFILEINFO *pInfo = nullptr;
    UINT cbInfo = 0;
    if (!GetFileVersionInfoW(lpszModule, 0, cb, &data[0]) ||
        !VerQueryValueW(data.data(), L"\\", (void **)&pInfo, &cbInfo) || cbInfo < sizeof(*pInfo))
        return Fail(std::wstring(L"unreadable version resource in ") + lpszModule);
    Write(STD_OUTPUT_HANDLE, std::to_wstring(HIWORD(pInfo->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(pInfo->dwFileVersionMS)) + L"." +
                                 std::to_wstring(HIWORD(pInfo->dwFileVersionLS)) + L"." +
                                 std::to_wstring(LOWORD(pInfo->dwFileVersionLS)));
    return 0;
}

int OpenWith(const wchar_t *lpszFile)
{
    static const wchar_t kCommandKey[] = L"Software\\Classes\\Applications\\Vorkam.exe\\shell\\open\\command";
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kCommandKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return Fail(L"no Open with entry for Vorkam.exe");
    wchar_t szCommand[1024] = L"";
    DWORD cbCommand = sizeof(szCommand) - sizeof(wchar_t);
    DWORD dwType = 0;
    LONG nResult = RegQueryValueExW(hKey, nullptr, nullptr, &dwType, (BYTE *)szCommand, &cbCommand);
    RegCloseKey(hKey);
    if (nResult != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ))
        return Fail(L"the Open with entry has no command");
    std::wstring command = szCommand;
    if (dwType == REG_EXPAND_SZ) {
        wchar_t szExpanded[1024] = L"";
        if (!ExpandEnvironmentStringsW(szCommand, szExpanded, (DWORD)(sizeof(szExpanded) / sizeof(szExpanded[0]))))
            return Fail(L"the Open with command cannot be expanded");
        command = szExpanded;
    }
    size_t at = command.find(L"%1");
    if (at == std::wstring::npos)
        return Fail(L"the Open with command does not take the file: " + command);
    command.replace(at, 2, lpszFile);

    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return Fail(L"cannot start " + command);
    CloseHandle(pi.hThread);
    DWORD dwExitCode = 2;
    if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0 || !GetExitCodeProcess(pi.hProcess, &dwExitCode))
        dwExitCode = 2;
    CloseHandle(pi.hProcess);
    return (int)dwExitCode;
}

// The key's path below HKEY_CURRENT_USER, or null for another root.
const wchar_t *BelowCurrentUser(const wchar_t *lpszKey)
{
    static const wchar_t kRoot[] = L"HKCU\\";
    size_t cchRoot = sizeof(kRoot) / sizeof(kRoot[0]) - 1;
    return wcsncmp(lpszKey, kRoot, cchRoot) == 0 ? lpszKey + cchRoot : nullptr;
}

int Key(const wchar_t *lpszKey)
{
    const wchar_t *lpszPath = BelowCurrentUser(lpszKey);
    if (!lpszPath)
        return Fail(std::wstring(L"not a key of HKCU: ") + lpszKey);
    HKEY hKey = nullptr;
    LONG nResult = RegOpenKeyExW(HKEY_CURRENT_USER, lpszPath, 0, KEY_READ, &hKey);
    if (nResult == ERROR_SUCCESS) {
        RegCloseKey(hKey);
        Write(STD_OUTPUT_HANDLE, L"present");
        return 0;
    }
    if (nResult == ERROR_FILE_NOT_FOUND) {
        Write(STD_OUTPUT_HANDLE, L"absent");
        return 0;
    }
    return Fail(std::wstring(L"cannot open ") + lpszKey);
}

int Value(const wchar_t *lpszKey, const wchar_t *lpszName)
{
    const wchar_t *lpszPath = BelowCurrentUser(lpszKey);
    if (!lpszPath)
        return Fail(std::wstring(L"not a key of HKCU: ") + lpszKey);
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, lpszPath, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
        return 1;
    wchar_t szData[1024] = L"";
    DWORD cbData = sizeof(szData) - sizeof(wchar_t);
    DWORD dwType = 0;
    LONG nResult = RegQueryValueExW(hKey, *lpszName ? lpszName : nullptr, nullptr, &dwType, (BYTE *)szData, &cbData);
    RegCloseKey(hKey);
    if (nResult != ERROR_SUCCESS)
        return 1;
    if (dwType == REG_DWORD && cbData == sizeof(DWORD)) {
        DWORD dwValue = 0;
        memcpy(&dwValue, szData, sizeof(dwValue));
        Write(STD_OUTPUT_HANDLE, std::to_wstring(dwValue));
    }
    else if (dwType == REG_SZ || dwType == REG_EXPAND_SZ)
        Write(STD_OUTPUT_HANDLE, szData);
    else
        return Fail(std::wstring(L"a value of another type: ") + lpszName);
    return 0;
}

int Create(const wchar_t *lpszKey)
{
    const wchar_t *lpszPath = BelowCurrentUser(lpszKey);
    if (!lpszPath)
        return Fail(std::wstring(L"not a key of HKCU: ") + lpszKey);
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, lpszPath, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return Fail(std::wstring(L"cannot create ") + lpszKey);
    RegCloseKey(hKey);
    Write(STD_OUTPUT_HANDLE, L"created");
    return 0;
}

int Delete(const wchar_t *lpszKey)
{
    const wchar_t *lpszPath = BelowCurrentUser(lpszKey);
    if (!lpszPath)
        return Fail(std::wstring(L"not a key of HKCU: ") + lpszKey);
    LONG nResult = RegDeleteTreeW(HKEY_CURRENT_USER, lpszPath);
    if (nResult == ERROR_SUCCESS || nResult == ERROR_FILE_NOT_FOUND)
        nResult = RegDeleteKeyW(HKEY_CURRENT_USER, lpszPath);
    if (nResult != ERROR_SUCCESS && nResult != ERROR_FILE_NOT_FOUND)
        return Fail(std::wstring(L"cannot delete ") + lpszKey);
    Write(STD_OUTPUT_HANDLE, L"deleted");
    return 0;
}

int Hold(const wchar_t *lpszFile, const wchar_t *lpszFlag, DWORD dwShare)
{
    HANDLE hFile = CreateFileW(lpszFile, GENERIC_READ, dwShare, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return Fail(std::wstring(L"cannot open ") + lpszFile);
    Write(STD_OUTPUT_HANDLE, L"holding");
    for (int nWait = 0; nWait < 2400 && GetFileAttributesW(lpszFlag) != INVALID_FILE_ATTRIBUTES; ++nWait)
        Sleep(50);
    CloseHandle(hFile);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3 && lstrcmpW(argv[1], L"version") == 0)
        return PrintVersion(argv[2]);
    if (argc == 3 && lstrcmpW(argv[1], L"openwith") == 0)
        return OpenWith(argv[2]);
    if (argc == 3 && lstrcmpW(argv[1], L"key") == 0)
        return Key(argv[2]);
    if (argc == 4 && lstrcmpW(argv[1], L"value") == 0)
        return Value(argv[2], argv[3]);
    if (argc == 3 && lstrcmpW(argv[1], L"create") == 0)
        return Create(argv[2]);
    if (argc == 3 && lstrcmpW(argv[1], L"delete") == 0)
        return Delete(argv[2]);
    if (argc == 4 && lstrcmpW(argv[1], L"hold") == 0)
        return Hold(argv[2], argv[3], 0);
    if (argc == 4 && lstrcmpW(argv[1], L"hold-readable") == 0)
        return Hold(argv[2], argv[3], FILE_SHARE_READ);
    return Fail(L"usage: vkpkgprobe version <module> | openwith <file> | key <key> | value <key> <name> | "
                L"create <key> | delete <key> | hold <file> <flag> | hold-readable <file> <flag>");
}
