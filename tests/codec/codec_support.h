// What the codec's tests and its long run share: byte fixtures written to and
// read from files, a plain reference model of the reader to compare
// ReadTextFile with, and a generator of random and mutated file contents.
#pragma once

#include "codec/textcodec.h"

#include <random>
#include <string>
#include <vector>

namespace codectest {

using Bytes = std::vector<unsigned char>;

// A file name under %TEMP% of this process's own (parallel test processes
// never share one).
std::wstring TempPath(const wchar_t *lpszName);

// Writes the bytes to a new file at path; false when it cannot be written.
bool WriteBytes(const std::wstring &path, const Bytes &bytes);
Bytes ReadBytes(const std::wstring &path);

// What a read gave: the text as exactly nCount units (embedded zeros kept).
struct ReadResult {
    bool fOk = false;
    std::wstring text;
    TextEncoding nEncoding = ENCODING_ANSI;
    LineBreakStyle nLineBreak = BREAK_NONE;
};

// A scratch file kept open for reading and writing, so that a long run of
// inputs costs no file creation each.
class ScratchFile {
public:
    explicit ScratchFile(const wchar_t *lpszName);
    ~ScratchFile();
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

    // Puts the bytes into the file and reads them through ReadTextFile.
    // *pfExactSize, when given, tells whether the result's buffer held
    // exactly the count and its terminator, terminator in place.
    ReadResult Read(const Bytes &bytes, bool *pfExactSize = nullptr);

private:
    HANDLE m_hFile;
    std::wstring m_path;
};

// The reader as plainly as it can be written: the mark, then for ANSI and
// UTF-8 a conversion that first asks for the size and then converts, the
// line breaks rewritten by exact appends to a string, the style from the
// three counters. Slow and obvious; ReadTextFile must give the same result.
ReadResult ModelRead(const Bytes &bytes);

// Text, encoding and style equal (fOk equal, and the rest when both read).
bool SameResult(const ReadResult &a, const ReadResult &b);

// A short description of a mismatch for a failure message.
std::string DescribeBytes(const Bytes &bytes);

// Random file contents for the reader: byte-order marks or none, line breaks
// of every kind, runs longer than sixteen units between lone breaks, UTF-8
// sequences whole and broken, double-byte lead bytes, any byte at all; and
// mutations (bytes flipped, inserted, cut or repeated) of the input before.
class InputGenerator {
public:
    explicit InputGenerator(unsigned nSeed) : m_rng(nSeed) {}
    Bytes Next();

private:
    Bytes Fresh();
    Bytes Mutated(const Bytes &from);
    std::mt19937 m_rng;
    Bytes m_last;
};

// UTF-16 LE/BE file bytes of a text, mark first.
Bytes Utf16Bytes(const std::wstring &text, bool fBigEndian);

// The file bytes of a text in an encoding as one conversion of the whole
// text makes them, mark first: what the writer must write however it cuts
// the text into chunks.
Bytes WholeTextBytes(TextEncoding nEncoding, const std::wstring &text);

// The bytes of a file written by WriteTextInChunks with nChunkUnits (0:
// by WriteText); *pfOk is its result.
Bytes WrittenBytes(TextEncoding nEncoding, const std::wstring &text, DWORD nChunkUnits, BOOL *pfOk);
// The same by WriteTextInStyleInChunks (0: WriteTextInStyle) when fInStyle.
Bytes WrittenInStyle(TextEncoding nEncoding, LineBreakStyle nLineBreak, const std::wstring &text, DWORD nChunkUnits,
                     BOOL *pfOk, bool fInStyle = true);

// The text with every line break (CR LF, lone CR, lone LF) as the style's
// for Unix and Mac, and as it is for Windows, done plainly: what a write in
// that style must give.
std::wstring Restyled(const std::wstring &text, LineBreakStyle nLineBreak);

// The units (from 1 to FFFF, surrogate halves alone included) for which
// TextLosesCharactersInAnsi, of the unit alone or among ASCII letters,
// differs from the platform's own conversion without best fit under the
// running ANSI code page; empty when it decides as the platform does.
std::vector<unsigned> UnitsLossDecidedApart();

} // namespace codectest
