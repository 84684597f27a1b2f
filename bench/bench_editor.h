// The editor's real main window for the benchmarks that drive it.
#pragma once

#include "base/base.h"
#include "bench_support.h"
#include "editing/editing.h"
#include "shell/shell.h"

#include <stdio.h>

#include <string>

namespace bench {

// Creates the main window as start-up does, with no command line; false
// (and a line on stderr) when it cannot.
inline bool OpenEditorWindow()
{
    InitEditorState();
    wchar_t szNoArguments[] = L"";
    if (!RegisterMainWindowClass(GetModuleHandleW(nullptr)) || !CreateMainWindow(szNoArguments, SW_SHOWNORMAL)) {
        fprintf(stderr, "cannot create the main window\n");
        return false;
    }
    Pump();
    return true;
}

// The whole text of an edit control, the caret at the start; the editor's
// document is marked not modified.
inline void SetText(HWND hwndEdit, const std::wstring &text)
{
    SetWindowTextW(hwndEdit, text.c_str());
    SendMessageW(hwndEdit, EM_SETSEL, 0, 0);
    if (hwndEdit == g_state.hwndEdit)
        SetModified(FALSE);
    Pump();
}

inline std::wstring ControlText(HWND hwndEdit)
{
    int nLength = GetWindowTextLengthW(hwndEdit);
    std::wstring text((size_t)nLength + 1, L'\0');
    GetWindowTextW(hwndEdit, &text[0], nLength + 1);
    text.resize((size_t)nLength);
    return text;
}

// A plain EDIT control of the editor control's size, style and font, in a
// window of its own at the screen's far corner (so that it does not cover
// the editor's): the reference for the control's own cost of taking a text.
inline HWND CreatePlainEdit()
{
    RECT rc;
    GetWindowRect(g_state.hwndEdit, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    HWND hwndHolder = CreateWindowExW(0, L"Static", nullptr, WS_POPUP | WS_VISIBLE,
                                      GetSystemMetrics(SM_CXSCREEN) - cx, GetSystemMetrics(SM_CYSCREEN) - cy, cx, cy,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND hwndPlain = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", nullptr,
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE, 0, 0, cx, cy,
                                     hwndHolder, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwndPlain)
        return nullptr;
    SendMessageW(hwndPlain, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(hwndPlain, WM_SETFONT, (WPARAM)g_state.hFont, FALSE);
    Pump();
    return hwndPlain;
}

} // namespace bench
