// Finds a test's own printout among the printer's output files.
#include "printout.h"

#include <commdlg.h>

#include <set>

namespace printout {

namespace {

// Form feeds are not in the trimmed set, as SplitPages has already cut the text at them. A line of
// blanks alone comes back empty, which lets SplitPages drop it.
std::wstring Trim(const std::wstring &s)
{
    size_t b = s.find_first_not_of(L" \t\r");
    if (b == std::wstring::npos)
        return L"";
    size_t e = s.find_last_not_of(L" \t\r");
    return s.substr(b, e - b + 1);
}

// False means only that the file could not be opened; WaitForPages then tries it again on its next
// pass.
bool ReadUtf8(const std::wstring &path, std::wstring *pText)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::string bytes;
    char buf[65536];
    DWORD n;
    while (ReadFile(h, buf, sizeof(buf), &n, nullptr) && n)
        bytes.append(buf, n);
    CloseHandle(h);
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so the byte count is room
    // enough; the second resize cuts the rest.
    pText->assign(bytes.size(), L'\0');
    int cch = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), &(*pText)[0], (int)pText->size());
    pText->resize(cch > 0 ? cch : 0);
    return true;
}

std::vector<std::vector<std::wstring>> SplitPages(const std::wstring &text)
{
    std::vector<std::vector<std::wstring>> pages;
    // Text after the last form feed is not returned. A page without text still adds an empty
    // entry, so indexes stay page numbers less one.
    size_t start = 0;
    // A form feed ends each page.
    for (size_t ff = text.find(L'\f'); ff != std::wstring::npos; ff = text.find(L'\f', start)) {
        std::vector<std::wstring> lines;
        std::wstring page = text.substr(start, ff - start);
        size_t ls = 0;
        // For "a\nb" ls goes 0, 2, 4 and stops past the size of 3; ls equal to the size is still a
        // valid, empty substr.
        while (ls <= page.size()) {
            size_t le = page.find(L'\n', ls);
            if (le == std::wstring::npos)
                le = page.size();
            std::wstring line = Trim(page.substr(ls, le - ls));
            if (!line.empty())
                lines.push_back(line);
            ls = le + 1;
        }
        pages.push_back(lines);
        start = ff + 1;
    }
    return pages;
}

} // namespace

// Process id, 20 bits of the performance counter and a per-process count, in hex. The letters
// between them are no hex digits, so the fields cannot run together.
std::wstring UniqueToken()
{
    static LONG nCount = 0;
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    wchar_t sz[64];
    wsprintfW(sz, L"vk%lxp%lxn%lx", (unsigned long)GetCurrentProcessId(), (unsigned long)(t.LowPart & 0xFFFFF),
              (unsigned long)InterlockedIncrement(&nCount));
    return sz;
}

std::wstring OutputFolder()
{
    wchar_t sz[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"VORKAM_PRINT_OUT", sz, MAX_PATH);
    // A result of MAX_PATH or more is the size needed, with sz not filled.
    if (n == 0 || n >= MAX_PATH)
        return L"";
    // Wine maps Z: to the Unix root: /tmp/out becomes Z:\tmp\out.
    std::wstring path = L"Z:";
    for (const wchar_t *p = sz; *p; p++)
        path += *p == L'/' ? L'\\' : *p;
    return path;
}

// Looks at least once, so a timeout of 0 checks just what is there now. Deleting the files found
// lets a test print the same token again and get the newer printout.
bool WaitForPages(const std::wstring &token, std::vector<std::vector<std::wstring>> *pPages, DWORD dwTimeoutMs)
{
    const std::wstring folder = OutputFolder();
    if (folder.empty())
        return false;
    std::set<std::wstring> others; // texts of other printouts, already read
    DWORD dwStart = GetTickCount();
    do {
        WIN32_FIND_DATAW fd;
        HANDLE hFind = FindFirstFileW((folder + L"\\*.txt").c_str(), &fd);
        if (hFind != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = fd.cFileName;
                // In a do-while, continue still runs FindNextFileW, so the search moves on.
                if (others.count(name))
                    continue;
                std::wstring path = folder + L"\\" + name, text;
                if (!ReadUtf8(path, &text))
                    continue;
                if (text.find(token) == std::wstring::npos) {
                    others.insert(name);
                    continue;
                }
                FindClose(hFind);
                *pPages = SplitPages(text);
                DeleteFileW(path.c_str());
                DeleteFileW((path.substr(0, path.size() - 4) + L".pdf").c_str());
                return true;
            } while (FindNextFileW(hFind, &fd));
            FindClose(hFind);
        }
        Sleep(50);
    } while (GetTickCount() - dwStart < dwTimeoutMs);
    return false;
}

namespace {
const wchar_t kWindowsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
}

std::wstring ReadDefaultPrinterSetting()
{
    wchar_t sz[512] = L"";
    DWORD cb = sizeof(sz) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, kWindowsKey, L"Device", RRF_RT_REG_SZ, nullptr, sz, &cb) != ERROR_SUCCESS)
        return L"";
    return sz;
}

void WriteDefaultPrinterSetting(const std::wstring &device)
{
    HKEY hKey;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kWindowsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The size is in bytes and counts the terminating null.
    RegSetValueExW(hKey, L"Device", 0, REG_SZ, (const BYTE *)device.c_str(),
                   (DWORD)((device.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(hKey);
}

UINT DefaultPrinterLinesPerPage()
{
    PRINTDLGW pd = {};
    pd.lStructSize = sizeof(pd);
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (!PrintDlgW(&pd) || !pd.hDC)
        return 0;
    TEXTMETRICW tm = {};
    GetTextMetricsW(pd.hDC, &tm);
    int nHeight = GetDeviceCaps(pd.hDC, VERTRES);
    DeleteDC(pd.hDC);
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    int nLine = tm.tmHeight + tm.tmExternalLeading;
    // With 99-dot lines, a height of 3508 dots gives 35 - 1 = 34. Requiring two lines keeps the
    // subtraction from wrapping below zero as a UINT.
    return nLine > 0 && nHeight / nLine >= 2 ? (UINT)(nHeight / nLine - 1) : 0;
}

} // namespace printout
