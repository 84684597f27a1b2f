// Helpers shared by the tier-2 tests of VkDiag.dll: host windows, files and
// folders of the test's own, the diag_scenario child, and the records of
// the Mapi32.dll test double.
#pragma once

#include <windows.h>

#include "debug_runner.h"
#include "dialog_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace diagtest {

// The folder of the test programs, VkDiag.dll and vkdiag.chm (ends in '\').
std::wstring BinDir();

// The base file name of this test program.
std::wstring ThisExeName();

// A visible top-level window of this thread, made the foreground and active
// window (tests that rely on it run serially); destroyed by the caller.
HWND CreateHostWindow(const wchar_t *lpszTitle);

// A fresh folder under %TEMP% of this process's own (ends in '\').
std::wstring NewTempDir(const wchar_t *lpszName);

// Copies diag_scenario.exe and VkDiag.dll into lpszDir (which may be longer
// than MAX_PATH) under the name lpszExe; returns the exe's full path.
std::wstring CopyScenario(const std::wstring &dir, const std::wstring &exe);

// Creates the folders of a path of any length.
bool CreateFolders(const std::wstring &dir);

// Runs diag_scenario (or the copy at exePath) with the arguments under the
// debugger. answer, when given, scripts the child's boxes: it is handed an
// answerer for the child's main thread before the child runs far.
struct ScenarioRun {
    debugrun::DebugRun run;
    std::vector<driver::DialogInfo> seen;
};
ScenarioRun RunScenario(const std::wstring &args, const std::wstring *pEnvironment = nullptr,
                        const std::function<void(driver::DialogAnswerer &)> &answer = nullptr,
                        const std::wstring &exePath = L"");

// One MAPISendMail call as the test double recorded it: field -> value.
using MapiCall = std::map<std::string, std::string>;

// Points the test double at a record file of this test and sets the result
// it returns; the file is removed when the object goes.
class MapiDouble {
public:
    explicit MapiDouble(const wchar_t *lpszName);
    ~MapiDouble();
    void SetResult(ULONG nResult);
    std::vector<MapiCall> Calls() const;
    void Clear();

private:
    std::wstring m_path;
};

// The ANSI text as the double writes it: quoted, \xHH for bytes outside
// printable ASCII, backslashes doubled.
std::string Quoted(const std::string &ansi);

// The lines an error report adds after the assertion's, as the system and
// this program report them: the host's file name (this program's when
// empty) and the version given (the test programs' version resources),
// VkDiag's version, Windows's version from RtlGetVersion and the thread's id.
std::string ReportInfoLines(const std::string &hostVersion, DWORD dwThreadId, const std::wstring &hostName = L"");

// The report's body for an assertion in C:\src\doc.cpp, line 12, function
// LoadDocument, failed on the thread given, cut as VkDiag cuts it: to 511
// characters in all, from the end of the assertion's lines and never
// between the halves of a surrogate pair, so that the placeholder line
// stays last.
std::wstring ReportBodyW(const std::wstring &module, const std::wstring &expression, const std::string &hostVersion,
                         DWORD dwThreadId = GetCurrentThreadId());
// The same for ASCII texts.
std::string ReportBody(const std::string &module, const std::string &expression, const std::string &hostVersion,
                       DWORD dwThreadId = GetCurrentThreadId());

// A text of n characters, lpszStart and then surrogate pairs at odd and
// even places, so that a cut falls inside a pair if it is going to.
std::wstring LongText(const wchar_t *lpszStart, size_t n);

// True when text holds half of a surrogate pair without the other half.
bool HasLoneSurrogate(const std::wstring &text);

// Checks a field as a box shows it: the whole text, or (bShortened) its
// start, cut on a whole character, followed by "...".
::testing::AssertionResult ShowsField(const std::wstring &shown, const std::wstring &text, bool bShortened);

// Waits, pumping this thread's messages, until done() or dwLimitMs passed.
bool WaitFor(const std::function<bool()> &done, DWORD dwLimitMs = 5000);

} // namespace diagtest
