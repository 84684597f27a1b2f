// Vorkam's entry point: start-up in its fixed order, then the message loop.
// Every path, a refused start-up included, ends with exit code 0.
#include "shell/shell.h"

#include "base/base.h"
#include "resource.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    InitEditorState();
    if (!CheckWindowsVersion())
        return 0;
    if (!hPrevInstance && !RegisterMainWindowClass(hInstance))
        return 0;
    if (!CreateMainWindow(lpCmdLine, nCmdShow))
        return 0;
    if (!IsTahomaInstalled())
        ShowErrorId(IDS_NO_TAHOMA);
    HACCEL hAccel = LoadEditorAccelerators();
    return RunMessageLoop(hAccel);
}
