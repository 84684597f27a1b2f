// Files for the document tests: byte strings, files written and read back
// whole, and a folder of the test process's own. No window code, so the
// tier-1 tests use them too.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace docs {

using Bytes = std::vector<unsigned char>;

Bytes B(const char *lpsz);          // the bytes of a literal, without terminator
Bytes Utf8Bom(const char *lpsz);     // EF BB BF and the bytes
void Put(const std::wstring &path, const Bytes &bytes);
Bytes Get(const std::wstring &path); // empty when the file cannot be read
bool Exists(const std::wstring &path);

// A folder of the test process's own under %TEMP%, removed with its files
// (one level of subfolders) at the end.
class Folder {
public:
    Folder();
    ~Folder();
    std::wstring Path(const std::wstring &name) const { return m_path + L"\\" + name; }
    const std::wstring &path() const { return m_path; }
    std::vector<std::wstring> Listing() const;

private:
    std::wstring m_path;
};

} // namespace docs
