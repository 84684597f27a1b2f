// What the test printer printed. The test script sets up a real print queue
// (cups-pdf, the default printer) whose PDFs land in $VORKAM_PRINT_OUT, each
// with its text beside it (pdftotext, a form feed after each page). Several
// test runs may print at once: a test prints a token of its own and takes the
// printout whose text holds it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace printout {

// A word no other test, process or run prints.
std::wstring UniqueToken();

// The printer's folder of printouts as a Windows path; empty when the test
// script set none up.
std::wstring OutputFolder();

// Waits for the printout whose text holds the token and returns the lines of
// each of its pages (blank lines and the blanks around each line dropped);
// the printout's files are deleted. False when none came within the time.
bool WaitForPages(const std::wstring &token, std::vector<std::vector<std::wstring>> *pPages,
                  DWORD dwTimeoutMs = 30000);

// Lines per page on the default printer: its printable height over the line
// height of its default font, less one. 0 when there is no default printer.
UINT DefaultPrinterLinesPerPage();

// The user's default printer setting ("Device" of the Windows key), to be
// carried into a registry of the test's own.
std::wstring ReadDefaultPrinterSetting();
void WriteDefaultPrinterSetting(const std::wstring &device);

} // namespace printout
