// The editor's real main window for the benchmarks that drive it.
#pragma once

#include "base/base.h"
#include "bench_support.h"
#include "shell/shell.h"

#include <stdio.h>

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

} // namespace bench
