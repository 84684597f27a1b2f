// What the end-to-end probes share: printing a line of UTF-8 to standard
// output, a window's text, and a text with its line breaks escaped so that
// it fits on one line of a script's output.
#pragma once

#include <windows.h>

#include <string>

namespace probe {

inline void Print(const std::wstring &text)
{
    int cb = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8(cb, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], cb, nullptr, nullptr);
    utf8 += '\n';
    DWORD cbWritten = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), (DWORD)utf8.size(), &cbWritten, nullptr);
}

inline std::wstring WindowText(HWND hwnd)
{
    int n = (int)SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(n + 1, L'\0');
    n = (int)SendMessageW(hwnd, WM_GETTEXT, n + 1, (LPARAM)&text[0]);
    text.resize(n > 0 ? n : 0);
    return text;
}

// CR and LF written as \r and \n.
inline std::wstring Escaped(const std::wstring &text)
{
    std::wstring out;
    for (wchar_t ch : text) {
        if (ch == L'\r')
            out += L"\\r";
        else if (ch == L'\n')
            out += L"\\n";
        else
            out += ch;
    }
    return out;
}

} // namespace probe
