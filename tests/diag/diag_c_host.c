/* A C host built against VkDiag.h and the import library: it calls the four
 * exports and both macros, and answers the boxes from a helper thread.
 * Exits 0 when every check held; otherwise prints what failed. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

static int g_nBreaks;
#define VKDIAG_BREAK() (++g_nBreaks)
#include "VkDiag.h"

static DWORD g_dwMainThread;
static const int g_answers[] = {IDOK, IDCANCEL, 1002, 1000, IDCANCEL, IDOK};
static volatile LONG g_nAnswered;
static int g_nFailures;

#define CHECK(cond)                                                   \
    do {                                                              \
        if (!(cond)) {                                                \
            printf("%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++g_nFailures;                                            \
        }                                                             \
    } while (0)

static BOOL CALLBACK FindBoxProc(HWND hwnd, LPARAM lParam)
{
    wchar_t szClass[16];
    GetClassNameW(hwnd, szClass, 16);
    if (IsWindowVisible(hwnd) && wcscmp(szClass, L"#32770") == 0) {
        *(HWND *)lParam = hwnd;
        return FALSE;
    }
    return TRUE;
}

/* Answers each box of the main thread with the next button of the script. */
static DWORD WINAPI AnswerProc(LPVOID lpParam)
{
    HWND hwndLast = NULL;
    (void)lpParam;
    while (g_nAnswered < (LONG)(sizeof(g_answers) / sizeof(g_answers[0]))) {
        HWND hwnd = NULL;
        if (hwndLast && IsWindow(hwndLast)) {
            Sleep(10); /* the last one answered is still closing */
            continue;
        }
        EnumThreadWindows(g_dwMainThread, FindBoxProc, (LPARAM)&hwnd);
        if (hwnd) {
            Sleep(30);
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(g_answers[g_nAnswered], BN_CLICKED), 0);
            hwndLast = hwnd;
            InterlockedIncrement(&g_nAnswered);
        }
        Sleep(10);
    }
    return 0;
}

int main(void)
{
    int nEvaluated = 0;
    const wchar_t *lpszName;
    HANDLE hThread;

    g_dwMainThread = GetCurrentThreadId();
    hThread = CreateThread(NULL, 0, AnswerProc, NULL, 0, NULL);

    lpszName = GetModuleName();
    CHECK(lpszName != NULL && wcscmp(lpszName, L"diag_c_host.exe") == 0);

    CHECK(SimpleAssert(L"host.c", 1, L"first") == IDOK);         /* answered OK */
    VK_SIMPLE_ASSERT(++nEvaluated == 0);                         /* Cancel: breaks */
    VK_ADVANCED_ASSERT(++nEvaluated == 0, -1);                   /* Ignore */
    VK_ADVANCED_ASSERT(++nEvaluated == 0, -1);                   /* Debug: breaks */
    CHECK(AdvancedAssert(L"host", L"host.c", 2, L"main", L"x", 0) == 0); /* Esc */
    VK_SIMPLE_ASSERT(++nEvaluated > 0);                          /* holds: no box */
    CHECK(SendMail(NULL, L"a@b", NULL, L"S", NULL, NULL) == 0);  /* null name: refused, a box says so */

    CHECK(nEvaluated == 4);
    CHECK(g_nBreaks == 2);
    CHECK(g_nAnswered == 6);
    WaitForSingleObject(hThread, 5000);
    CloseHandle(hThread);
    if (g_nFailures == 0)
        printf("C host: all checks passed\n");
    return g_nFailures == 0 ? 0 : 1;
}
