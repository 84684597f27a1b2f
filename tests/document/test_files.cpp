// Files for the document tests.
#include "test_files.h"

#include <string.h>

namespace docs {

// Gives the tests files with exact bytes, written and read without any text conversion, and a
// temporary folder that lasts as long as its Folder object. Failures are not reported: Put just
// returns and Get gives no bytes, so Get cannot tell a missing file from an empty one, while
// Exists can.
Bytes B(const char *lpsz)
{
    return Bytes(lpsz, lpsz + strlen(lpsz));
}

Bytes Utf8Bom(const char *lpsz)
{
    size_t cb = strlen(lpsz);
    Bytes bytes(3 + cb);
    bytes[0] = 0xEF;
    bytes[1] = 0xBB;
    bytes[2] = 0xBF;
    // With an empty text the vector ends after the mark, and bytes[3] would be out of range.
    if (cb)
        memcpy(&bytes[3], lpsz, cb);
    return bytes;
}

void Put(const std::wstring &path, const Bytes &bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD n = 0;
    if (!bytes.empty())
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
}

Bytes Get(const std::wstring &path)
{
    Bytes bytes;
    // Shares everything, so that a file another handle has open for writing or deletion can still
    // be read.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(h, nullptr));
    DWORD n = 0;
    if (!bytes.empty())
        ReadFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
    return bytes;
}

bool Exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Folder::Folder()
{
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    // Only the process id tells the folders apart, so Folder objects of one process use the same
    // path, and the first one destroyed removes it.
    m_path = std::wstring(szTemp) + L"vk_docs_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(m_path.c_str(), nullptr);
}

namespace {

void RemoveTree(const std::wstring &path, int nDepth)
{
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0)
                continue;
            std::wstring child = path + L"\\" + data.cFileName;
            // DeleteFileW refuses a read-only file, so the attribute is cleared first. The
            // directory test below uses the attributes found before this change.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // The top folder has depth 0 and the deepest one entered has 8. Anything further
                // down stays, and then its parents stay too, since RemoveDirectoryW takes only
                // empty folders.
                if (nDepth < 8)
                    RemoveTree(child, nDepth + 1);
            } else {
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(hFind, &data));
        // Closed before the folder is removed, because an open search handle keeps the directory
        // in use.
        FindClose(hFind);
    }
    RemoveDirectoryW(path.c_str());
}

} // namespace

Folder::~Folder()
{
    RemoveTree(m_path, 0);
}

// Names come in the order the file system gives them, subfolders included, so a caller that
// compares lists has to sort them.
std::vector<std::wstring> Folder::Listing() const
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW((m_path + L"\\*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
            names.push_back(data.cFileName);
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
    return names;
}

} // namespace docs
