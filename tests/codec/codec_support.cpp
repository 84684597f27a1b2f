// Fixtures, the reference reader and the input generator of the codec tests.
#include "codec_support.h"

#include <stdio.h>
#include <string.h>

#include <utility>

namespace codectest {

// Runs the codec's reader and writer on real temporary files and works out separately what they
// should give. On the reading side, InputGenerator makes contents, ScratchFile passes them through
// ReadTextFile, ModelRead decodes the same bytes from memory, and SameResult compares the two. On
// the writing side, WrittenInStyle writes a file and takes its bytes back through ReadBytes, to be
// held against WholeTextBytes or Restyled. File names begin with the process id, so two objects or
// calls using the same name within one process share one path and must not overlap.
std::wstring TempPath(const wchar_t *lpszName)
{
    wchar_t szDir[MAX_PATH];
    GetTempPathW(MAX_PATH, szDir);
    return std::wstring(szDir) + std::to_wstring(GetCurrentProcessId()) + L"_" + lpszName;
}

bool WriteBytes(const std::wstring &path, const Bytes &bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    // An empty vector succeeds without a write, since CREATE_ALWAYS has already left the file
    // empty. A write that stores fewer bytes than asked counts as a failure.
    bool fOk = bytes.empty() || (WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr) && n == bytes.size());
    CloseHandle(h);
    return fOk;
}

// A file that cannot be opened, one that cannot be read in full and an empty one all give an empty
// vector, so a caller that must tell them apart needs another check.
Bytes ReadBytes(const std::wstring &path)
{
    Bytes bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD nSize = GetFileSize(h, nullptr);
    bytes.resize(nSize);
    DWORD n = 0;
    if (nSize && (!ReadFile(h, bytes.data(), nSize, &n, nullptr) || n != nSize))
        bytes.clear();
    CloseHandle(h);
    return bytes;
}

ScratchFile::ScratchFile(const wchar_t *lpszName) : m_path(TempPath(lpszName))
{
    // Opened in the body because m_hFile is declared before m_path: in the initializer list it
    // would be set before the path exists. FILE_FLAG_DELETE_ON_CLOSE ties the file's life to this
    // handle.
    m_hFile = CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

ScratchFile::~ScratchFile()
{
    // Closing the handle also deletes the file. The test covers a constructor whose open failed.
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
}

// Reuses one file for input after input, so each call has to replace the previous contents
// completely. When the write or ReadTextFile fails, the result keeps fOk false and *pfExactSize
// stays false.
ReadResult ScratchFile::Read(const Bytes &bytes, bool *pfExactSize)
{
    ReadResult result;
    if (pfExactSize)
        *pfExactSize = false;
    DWORD n = 0;
    SetFilePointer(m_hFile, 0, nullptr, FILE_BEGIN);
    if (!bytes.empty() && (!WriteFile(m_hFile, bytes.data(), (DWORD)bytes.size(), &n, nullptr) || n != bytes.size()))
        return result;
    // Cuts off what a longer earlier input left behind: after 10 bytes, an input of 3 would
    // otherwise be read with 7 old bytes at its end.
    SetEndOfFile(m_hFile);
    // The write left the file pointer behind the new bytes, so it goes back to the start before
    // the reader gets the handle.
    SetFilePointer(m_hFile, 0, nullptr, FILE_BEGIN);
    TextFileContent content = {};
    if (!ReadTextFile(m_hFile, &content))
        return result;
    result.fOk = true;
    result.text.assign(content.lpszText, content.nCount);
    result.nEncoding = content.nEncoding;
    result.nLineBreak = content.nLineBreak;
    // For a text of 3 units the heap block must be 4 * 2 = 8 bytes. This has to be measured before
    // the buffer is freed.
    if (pfExactSize)
        *pfExactSize = content.lpszText[content.nCount] == 0 &&
                       HeapSize(GetCodecHeap(), 0, content.lpszText) == (content.nCount + 1) * sizeof(WCHAR);
    // The buffer is the caller's to free, on the codec's own heap. The text has been copied into
    // the result by now.
    HeapFree(GetCodecHeap(), 0, content.lpszText);
    return result;
}

namespace {

// Strict UTF-8, decoded by hand: each sequence of the lead byte's length,
// continuation bytes 80 to BF, no overlong form, no surrogate, nothing above
// U+10FFFF, none cut off by the end.
bool IsValidUtf8(const unsigned char *p, size_t n)
{
    for (size_t i = 0; i < n;) {
        unsigned b = p[i];
        size_t nMore = 0;
        unsigned long cp = 0, nMin = 0;
        if (b < 0x80) {
            ++i;
            // C0 and C1 could only start overlong forms, and F5 and above only values past
            // U+10FFFF, so these leads fall through to the final else together with stray
            // continuation bytes.
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            nMore = 1, cp = b & 0x1F, nMin = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            nMore = 2, cp = b & 0x0F, nMin = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            nMore = 3, cp = b & 0x07, nMin = 0x10000;
        } else {
            return false;
        }
        // Counts the bytes left after the lead. As i is below n here, the unsigned subtraction
        // cannot wrap.
        if (n - i - 1 < nMore)
            return false;
        for (size_t k = 1; k <= nMore; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The lead byte's range alone does not rule out these: E0 80 80 decodes to 0, below nMin
        // 0x800; ED A0 80 to the surrogate D800; F4 90 80 80 to 0x110000.
        if (cp < nMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += nMore + 1;
    }
    return true;
}

// Pure ASCII is valid UTF-8 too. Through this test ModelRead reports such a file as ANSI rather
// than as UTF-8 without a mark.
bool HasByteAbove7F(const unsigned char *p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] >= 0x80)
            return true;
    return false;
}

} // namespace

ReadResult ModelRead(const Bytes &bytes)
{
    ReadResult result;
    const size_t nSize = bytes.size();
    size_t nSkip = 0;
    TextEncoding nEncoding = ENCODING_ANSI;
    // A cut-off mark is no mark: a file of EF BB alone fails the UTF-8 test as an unfinished
    // sequence and is read as ANSI. A file holding just a whole mark gives an empty text.
    if (nSize >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        nEncoding = ENCODING_UNICODE;
        nSkip = 2;
    } else if (nSize >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        nEncoding = ENCODING_UNICODE_BE;
        nSkip = 2;
    } else if (nSize >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        nEncoding = ENCODING_UTF8;
        nSkip = 3;
    } else if (HasByteAbove7F(bytes.data(), nSize) && IsValidUtf8(bytes.data(), nSize)) {
        nEncoding = ENCODING_UTF8_NO_BOM;
    }

    std::wstring decoded;
    if (nEncoding == ENCODING_UNICODE || nEncoding == ENCODING_UNICODE_BE) {
        // An odd byte at the end makes no unit and is dropped: FF FE 41 00 42 gives "A".
        for (size_t i = nSkip; i + 1 < nSize; i += 2) {
            unsigned lo = bytes[i], hi = bytes[i + 1];
            if (nEncoding == ENCODING_UNICODE_BE)
                std::swap(lo, hi);
            decoded += (wchar_t)(lo | (hi << 8));
        }
    } else if (nSize > nSkip) {
        UINT nCodePage = nEncoding == ENCODING_ANSI ? CP_ACP : CP_UTF8;
        const char *pBytes = (const char *)bytes.data() + nSkip;
        int nBytes = (int)(nSize - nSkip);
        // In a double-byte ANSI code page a lead byte that makes no
        // character with the ASCII byte after it is the code page's default
        // character alone, and the ASCII byte is itself.
        CPINFOEXW info = {};
        // For any code page that is not double-byte this stays false, and the loop below then
        // converts all the bytes as one stretch.
        bool fDoubleByte = nCodePage == CP_ACP && GetACP() != CP_UTF8 && GetCPInfoExW(CP_ACP, 0, &info) &&
                           info.MaxCharSize == 2;
        int nStart = 0;
        // Bytes from nStart up to i wait to be converted together. The extra pass at i == nBytes
        // converts the last stretch. With 63 82 2E 0D 0A under 932, the lone lead at i = 1 flushes
        // "c" and adds U+30FB, nStart becomes 2, and the pass at i = 5 converts the period and the
        // CR LF.
        for (int i = 0; i <= nBytes; ++i) {
            bool fLoneLead = false;
            if (fDoubleByte && i + 1 < nBytes && IsDBCSLeadByteEx(GetACP(), (BYTE)pBytes[i])) {
                wchar_t sz[2];
                // A second byte of 80 or above never makes the lead a lone one; that pair is left
                // to the platform's conversion. For an ASCII second byte, the strict conversion of
                // the two bytes must give exactly one unit.
                fLoneLead = (BYTE)pBytes[i + 1] < 0x80 &&
                            MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pBytes + i, 2, sz, 2) != 1;
                if (!fLoneLead) {
                    // Steps over the second half, which could itself look like a lead byte and put
                    // the pairing out of step.
                    ++i;
                    continue;
                }
            }
            if (!fLoneLead && i < nBytes)
                continue;
            if (i > nStart) {
                // The size is asked for first and the conversion must then fill exactly that many
                // units. Otherwise the result goes back with fOk false.
                int nNeeded = MultiByteToWideChar(nCodePage, 0, pBytes + nStart, i - nStart, nullptr, 0);
                if (nNeeded <= 0)
                    return result;
                std::wstring part((size_t)nNeeded, L'\0');
                if (MultiByteToWideChar(nCodePage, 0, pBytes + nStart, i - nStart, &part[0], nNeeded) != nNeeded)
                    return result;
                decoded += part;
            }
            if (fLoneLead)
                decoded += info.UnicodeDefaultChar;
            // Leaves out the lone lead byte only, so the ASCII byte after it begins the next
            // stretch.
            nStart = i + 1;
        }
    }

    size_t nCrLf = 0, nLoneCr = 0, nLoneLf = 0, nStart = 0;
    std::wstring text;
    for (size_t i = 0; i < decoded.size(); ++i) {
        // A CR LF is already in its final form, so it stays in the stretch waiting to be copied
        // and is just counted.
        if (decoded[i] == L'\r' && i + 1 < decoded.size() && decoded[i + 1] == L'\n') {
            ++nCrLf;
            ++i;
        } else if (decoded[i] == L'\r' || decoded[i] == L'\n') {
            (decoded[i] == L'\r' ? nLoneCr : nLoneLf) += 1;
            // Copies what came before the lone break, then writes CR LF in its place. For "a", LF,
            // "b" this appends "a" and CR LF, and the append after the loop adds "b".
            text.append(decoded, nStart, i - nStart);
            text += L"\r\n";
            nStart = i + 1;
        }
    }
    text.append(decoded, nStart, std::wstring::npos);

    // The comparisons are strict, so ties go to Windows first, then Unix. One lone LF and one lone
    // CR give BREAK_UNIX, and a text without breaks gives BREAK_WINDOWS.
    LineBreakStyle nStyle = BREAK_WINDOWS;
    size_t nChosen = nCrLf;
    if (nLoneLf > nChosen) {
        nStyle = BREAK_UNIX;
        nChosen = nLoneLf;
    }
    if (nLoneCr > nChosen)
        nStyle = BREAK_MAC;

    result.fOk = true;
    result.text = text;
    result.nEncoding = nEncoding;
    result.nLineBreak = nStyle;
    return result;
}

bool SameResult(const ReadResult &a, const ReadResult &b)
{
    if (a.fOk != b.fOk)
        return false;
    return !a.fOk || (a.text == b.text && a.nEncoding == b.nEncoding && a.nLineBreak == b.nLineBreak);
}

std::string DescribeBytes(const Bytes &bytes)
{
    std::string s = std::to_string(bytes.size()) + " bytes:";
    char sz[8];
    // The dump stops after 96 bytes, while the count in front is that of the whole input.
    for (size_t i = 0; i < bytes.size() && i < 96; ++i) {
        snprintf(sz, sizeof(sz), " %02X", bytes[i]);
        s += sz;
    }
    if (bytes.size() > 96)
        s += " ...";
    return s;
}

// After a non-empty input, about three in ten are mutations of it. Each output becomes m_last, so
// mutations can pile up over several calls; an empty output forces a fresh one next. The sequence
// depends on the seed alone, so a failing iteration can be repeated.
Bytes InputGenerator::Next()
{
    Bytes bytes = (!m_last.empty() && m_rng() % 10 < 3) ? Mutated(m_last) : Fresh();
    m_last = bytes;
    return bytes;
}

Bytes InputGenerator::Fresh()
{
    // The repeated empty entries are weights: three draws in eight start without a mark. The last
    // two entries are incomplete marks.
    static const Bytes kMarks[] = {{}, {}, {}, {0xFF, 0xFE}, {0xFE, 0xFF}, {0xEF, 0xBB, 0xBF}, {0xEF, 0xBB}, {0xFF}};
    // Whole and broken UTF-8, double-byte pairs (Shift-JIS and others), and
    // UTF-16 units of either order: CR, LF, surrogates.
    static const Bytes kPieces[] = {
        {0xD0, 0x9F},       {0xE6, 0x97, 0xA5}, {0xF0, 0x9F, 0x98, 0x80}, {0xE2, 0x82},       {0xC3},
        {0x80},             {0xC0, 0x80},       {0xED, 0xA0, 0x80},       {0xF5, 0x80, 0x80}, {0x93, 0xFA},
        {0x82, 0xA0},       {0x81, '\n'},       {0x82, '\r'},             {0x0D, 0x00},       {0x0A, 0x00},
        {0x00, 0x0D},       {0x00, 0x0A},       {0x3D, 0xD8},             {0x00, 0xDC},       {0xFF, 0xFE},
    };
    Bytes bytes = kMarks[m_rng() % (sizeof(kMarks) / sizeof(kMarks[0]))];
    // Mostly short inputs, now and then some hundreds of bytes.
    size_t nPieces = (m_rng() % 8 == 0) ? 20 + m_rng() % 120 : m_rng() % 24;
    for (size_t p = 0; p < nPieces; ++p) {
        switch (m_rng() % 8) {
        case 0: { // a line break of some kind
            // LF CR counts as two lone breaks, and CR CR LF as a lone CR followed by a CR LF.
            static const char *const kBreaks[] = {"\r", "\n", "\r\n", "\n\r", "\r\r\n"};
            const char *lpsz = kBreaks[m_rng() % 5];
            bytes.insert(bytes.end(), lpsz, lpsz + strlen(lpsz));
            break;
        }
        case 1: { // a run of letters, often longer than sixteen units
            size_t n = 1 + m_rng() % 48;
            for (size_t i = 0; i < n; ++i)
                bytes.push_back((unsigned char)('a' + m_rng() % 26));
            break;
        }
        case 2:
        case 3: {
            const Bytes &piece = kPieces[m_rng() % (sizeof(kPieces) / sizeof(kPieces[0]))];
            bytes.insert(bytes.end(), piece.begin(), piece.end());
            break;
        }
        case 4:
            // Puts zeros inside the text, which must be handled by count, and an odd number of
            // them shifts the pairing of all UTF-16 units that follow.
            bytes.push_back(0);
            break;
        default:
            bytes.push_back((unsigned char)m_rng());
            break;
        }
    }
    return bytes;
}

// Applies one to four edits, each to the result of the one before, so size and position are drawn
// anew every time.
Bytes InputGenerator::Mutated(const Bytes &from)
{
    Bytes bytes = from;
    int nOps = 1 + (int)(m_rng() % 4);
    for (int op = 0; op < nOps; ++op) {
        size_t n = bytes.size();
        // Below n, or 0 for an empty input, where inserting is still valid but the other edits
        // have nothing to work on.
        size_t at = n ? m_rng() % n : 0;
        switch (m_rng() % 5) {
        case 0:
            if (n)
                bytes[at] = (unsigned char)m_rng();
            break;
        case 1:
            bytes.insert(bytes.begin() + (long)at, (unsigned char)((m_rng() % 2) ? '\r' : '\n'));
            break;
        case 2:
            // Removes at least one byte and never runs past the end: with n = 10 and at = 7, the
            // end of the cut is 8, 9 or 10.
            if (n)
                bytes.erase(bytes.begin() + (long)at, bytes.begin() + (long)(at + 1 + m_rng() % (n - at)));
            break;
        case 3:
            if (n) {
                size_t len = 1 + m_rng() % (n - at);
                // Copied out first, because a vector must not be given a range of itself to
                // insert. The run then stands twice in a row.
                Bytes copy(bytes.begin() + (long)at, bytes.begin() + (long)(at + len));
                bytes.insert(bytes.begin() + (long)at, copy.begin(), copy.end());
            }
            break;
        default:
            bytes.resize(at);
            break;
        }
    }
    return bytes;
}

Bytes Utf16Bytes(const std::wstring &text, bool fBigEndian)
{
    Bytes bytes = fBigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    for (wchar_t c : text) {
        // U+20AC becomes AC 20 in little-endian order and 20 AC in big-endian.
        unsigned char lo = (unsigned char)(c & 0xFF), hi = (unsigned char)(c >> 8);
        bytes.push_back(fBigEndian ? hi : lo);
        bytes.push_back(fBigEndian ? lo : hi);
    }
    return bytes;
}

std::wstring Restyled(const std::wstring &text, LineBreakStyle nLineBreak)
{
    // BREAK_NONE is passed through like Windows, lone breaks included.
    if (nLineBreak != BREAK_UNIX && nLineBreak != BREAK_MAC)
        return text;
    const wchar_t *lpszBreak = nLineBreak == BREAK_UNIX ? L"\n" : L"\r";
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            // Takes CR LF as one break, so it does not turn into two. For Unix, CR CR LF gives two
            // LFs.
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            out += lpszBreak;
        } else {
            out += text[i];
        }
    }
    return out;
}

Bytes WholeTextBytes(TextEncoding nEncoding, const std::wstring &text)
{
    if (nEncoding == ENCODING_UNICODE || nEncoding == ENCODING_UNICODE_BE)
        return Utf16Bytes(text, nEncoding == ENCODING_UNICODE_BE);
    Bytes bytes = nEncoding == ENCODING_UTF8 ? Bytes{0xEF, 0xBB, 0xBF} : Bytes{};
    // The conversion call fails for a length of zero, and &bytes[nMark] would lie past the end, so
    // an empty text is its mark alone.
    if (text.empty())
        return bytes;
    UINT nCodePage = nEncoding == ENCODING_ANSI ? CP_ACP : CP_UTF8;
    int n = WideCharToMultiByte(nCodePage, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    // The text goes behind the mark, from index 3 for ENCODING_UTF8 and from 0 where there is no
    // mark.
    size_t nMark = bytes.size();
    bytes.resize(nMark + (size_t)n);
    WideCharToMultiByte(nCodePage, 0, text.data(), (int)text.size(), (LPSTR)&bytes[nMark], n, nullptr, nullptr);
    return bytes;
}

Bytes WrittenBytes(TextEncoding nEncoding, const std::wstring &text, DWORD nChunkUnits, BOOL *pfOk)
{
    // With fInStyle false the line break style is not looked at; BREAK_NONE only fills the
    // parameter.
    return WrittenInStyle(nEncoding, BREAK_NONE, text, nChunkUnits, pfOk, false);
}

Bytes WrittenInStyle(TextEncoding nEncoding, LineBreakStyle nLineBreak, const std::wstring &text, DWORD nChunkUnits,
                     BOOL *pfOk, bool fInStyle)
{
    std::wstring path = TempPath(L"vk_codec_written.txt");
    *pfOk = FALSE;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Bytes();
    const DWORD nLength = (DWORD)text.size();
    if (!fInStyle)
        *pfOk = nChunkUnits ? WriteTextInChunks(nEncoding, text.c_str(), nLength, h, nChunkUnits)
                            : WriteText(nEncoding, text.c_str(), nLength, h);
    else
        *pfOk = nChunkUnits ? WriteTextInStyleInChunks(nEncoding, nLineBreak, text.c_str(), nLength, h, nChunkUnits)
                            : WriteTextInStyle(nEncoding, nLineBreak, text.c_str(), nLength, h);
    // Must come before ReadBytes: the handle was opened without sharing, so a second open would
    // fail and give no bytes.
    CloseHandle(h);
    Bytes bytes = ReadBytes(path);
    DeleteFileW(path.c_str());
    return bytes;
}

namespace {

// Whether the platform's conversion into the ANSI code page, without best
// fit, puts the default character for any unit of the text; under UTF-8 as
// the ANSI code page (no flags allowed), whether the text holds an unpaired
// surrogate. The plain question that TextLosesCharactersInAnsi answers.
bool PlatformLosesCharacters(const std::wstring &text)
{
    BOOL fUsedDefault = FALSE;
    // When the ANSI code page is UTF-8, this call fails because of the flag and the used-default
    // pointer, and the check below decides instead.
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), (int)text.size(), nullptr, 0, nullptr,
                            &fUsedDefault) > 0)
        return fUsedDefault != FALSE;
    // Here an unpaired surrogate makes the conversion fail, and that failure is the answer
    // "loses".
    return WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, text.c_str(), (int)text.size(), nullptr, 0, nullptr,
                               nullptr) <= 0;
}

} // namespace

std::vector<unsigned> UnitsLossDecidedApart()
{
    std::vector<unsigned> apart;
    for (unsigned u = 1; u < 0x10000; ++u) {
        // Alone, and among ASCII letters, inside a block of sixteen.
        std::wstring alone(1, (wchar_t)u);
        // 31 units stand before the tested one, so it is the last of the second sixteen, with
        // ASCII on both sides.
        std::wstring among = L"ASCII text, sixteen at a time: " + alone + L" and on";
        for (const std::wstring &text : {alone, among}) {
            // The BOOL is turned into a bool first, so that any nonzero value compares equal to
            // true.
            if ((TextLosesCharactersInAnsi(text.c_str(), (DWORD)text.size()) != FALSE) !=
                PlatformLosesCharacters(text)) {
                apart.push_back(u);
                // Lists a unit once, even if both texts would differ.
                break;
            }
        }
    }
    return apart;
}

} // namespace codectest
