/* VkDiag.h - the interface of VkDiag.dll for C and C++ host programs.
 *
 * Link with the import library libVkDiag.dll.a and ship VkDiag.dll (and its
 * help file vkdiag.chm) beside the program. Every string is a zero-terminated
 * UTF-16 string; every function uses the C calling convention.
 *
 *   SimpleAssert    OK/Cancel error box naming expression, file and line.
 *                   Returns 1 (OK), 2 (Cancel) or 0 when no box could be shown.
 *   AdvancedAssert  dialog with Debug, Retry, Ignore and Help, and a link that
 *                   mails an error report. Returns 1 for Debug, 0 otherwise,
 *                   -1 when the dialog could not be created. nHelp -1 hides Help.
 *   GetModuleName   file name of the host's executable (no folder), or NULL.
 *                   The text stays until the next call.
 *   SendMail        hands one message to the user's mail program (Simple MAPI).
 *                   Returns 1 when it went out, was cancelled or the log-on
 *                   failed, 0 on any other failure (the user is told, also of
 *                   a NULL address, name or subject and of a hwndParent that
 *                   is no window; not when no mail program is installed).
 *
 * The boxes and the dialog are owned by the calling thread's active window,
 * else by a visible window of the thread or of the process, never by another
 * program's; without one they are centred on the screen.
 *
 * The library never breaks into the debugger itself. The macros below do it
 * for the caller, and only on the result that asks for it: Cancel in the
 * simple box, Debug in the dialog.
 */
#ifndef VKDIAG_H
#define VKDIAG_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef VKDIAG_API
#define VKDIAG_API __declspec(dllimport)
#endif

VKDIAG_API int __cdecl AdvancedAssert(const wchar_t *lpszModule, const wchar_t *lpszFile, int nLine,
                                      const wchar_t *lpszFunction, const wchar_t *lpszExpression, int nHelp);
VKDIAG_API const wchar_t *__cdecl GetModuleName(void);
VKDIAG_API int __cdecl SendMail(HWND hwndParent, const wchar_t *lpszToAddress, const wchar_t *lpszToName,
                                const wchar_t *lpszSubject, const wchar_t *lpszBody, const wchar_t *lpszAttachment);
VKDIAG_API int __cdecl SimpleAssert(const wchar_t *lpszFile, int nLine, const wchar_t *lpszExpression);

/* ------------------------------------------------------------------ macros --
 *
 *   VK_SIMPLE_ASSERT(expr)          SimpleAssert; breaks when the user pressed Cancel
 *   VK_ADVANCED_ASSERT(expr, help)  AdvancedAssert; breaks when the user pressed Debug
 *
 * Both evaluate expr once and do nothing when it holds. Define VKDIAG_DISABLE
 * to compile them away (expr is then not evaluated), VKDIAG_BREAK() to break
 * in another way, and VKDIAG_MODULE to name the module shown in the dialog
 * (a wide string; the executable's file name by default).
 */
#ifndef VKDIAG_BREAK
#define VKDIAG_BREAK() DebugBreak()
#endif

/* __func__ is a narrow array, not a literal: the macros widen it at run time
 * into a buffer of the caller's stack frame. */
static __inline const wchar_t *VkDiagWidenName_(const char *lpszName, wchar_t *lpszOut, int nOut)
{
    int i = 0;
    if (lpszName)
        for (; i < nOut - 1 && lpszName[i]; ++i)
            lpszOut[i] = (wchar_t)(unsigned char)lpszName[i];
    lpszOut[i] = 0;
    return lpszOut;
}

static __inline const wchar_t *VkDiagModuleName_(void)
{
    const wchar_t *lpszName = GetModuleName();
    return lpszName ? lpszName : L"";
}

#ifndef VKDIAG_MODULE
#define VKDIAG_MODULE VkDiagModuleName_()
#endif

/* The name of the function that fails: __func__ where the language has it
 * (C99, C++11, and Visual C++ 2015 on), else a fixed text. */
#if (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L) || (defined(__cplusplus) && __cplusplus >= 201103L) || \
    (defined(_MSC_VER) && _MSC_VER >= 1900)
#define VKDIAG_FUNCTION_ __func__
#else
#define VKDIAG_FUNCTION_ "(unknown function)"
#endif

#ifdef VKDIAG_DISABLE
#define VK_SIMPLE_ASSERT(expr) ((void)0)
#define VK_ADVANCED_ASSERT(expr, help) ((void)0)
#else
#define VK_SIMPLE_ASSERT(expr)                                                                 \
    do {                                                                                       \
        if (!(expr) && SimpleAssert(L"" __FILE__, __LINE__, L"" #expr) == IDCANCEL)            \
            VKDIAG_BREAK();                                                                    \
    } while (0)

#define VK_ADVANCED_ASSERT(expr, help)                                                         \
    do {                                                                                       \
        if (!(expr)) {                                                                         \
            wchar_t vkdiag_szFunction_[128];                                                   \
            if (AdvancedAssert(VKDIAG_MODULE, L"" __FILE__, __LINE__,                          \
                               VkDiagWidenName_(VKDIAG_FUNCTION_, vkdiag_szFunction_, 128),    \
                               L"" #expr, (help)) == 1)                                        \
                VKDIAG_BREAK();                                                                \
        }                                                                                      \
    } while (0)
#endif

#ifdef __cplusplus
}
#endif

#endif /* VKDIAG_H */
