// Reading and writing text files in ANSI, UTF-16 LE/BE and UTF-8 with and
// without a mark.
//
// Reading makes one read call, recognises the encoding by its byte-order mark,
// or, for a file without one, by its bytes being valid UTF-8 (the decoder's
// own strict mode checks them while it decodes, so a valid file costs one
// pass), decodes to UTF-16 and turns every lone CR or LF into CR LF, the only
// line break the edit control shows. The output is counted first and
// allocated once at its exact final size, so the cost stays linear however
// many lone breaks a file has. Every size is checked before it is used: a
// file whose size or decoded length does not fit fails the read.
//
// Writing converts the text a chunk at a time, and writes the line breaks in
// the document's style: in Windows style the text goes out as it is; in
// Unix and Mac style the breaks are rewritten in the copy that UTF-16 makes
// of a chunk, and for ANSI and UTF-8 in the converted bytes themselves, in
// place, sixteen at a time without a branch for each break. A text of more
// than one chunk is written by a thread of its own (chunk_pipeline.cpp)
// while the next chunk is made, so the conversion costs little more than the
// writes. A prepared write has its one chunk buffer before the first byte
// goes out.
#include "codec/textcodec.h"

#include "codec/chunk_pipeline.h"

#include <stdint.h>
#include <string.h>
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VK_HAVE_SSE2 1
#endif

namespace {

HWND g_hwndCodecOwner = nullptr;
HANDLE g_hCodecHeap = nullptr;

const WCHAR kErrorCaption[] = L"Vorkam - Error";
const WCHAR kAppendNoMemory[] = L"Function Append failed for lack of available memory.";

const WCHAR CR = 13;
const WCHAR LF = 10;

void ShowAppendNoMemory()
{
    MessageBeep(MB_ICONHAND);
    MessageBoxW(g_hwndCodecOwner, kAppendNoMemory, kErrorCaption, MB_ICONHAND | MB_SYSTEMMODAL);
}

// Bytes for nUnits UTF-16 units, or 0 when they cannot be addressed.
SIZE_T UnitBytes(uint64_t nUnits)
{
    uint64_t nBytes = nUnits * sizeof(WCHAR);
    if (nUnits > UINT32_MAX || nBytes > (uint64_t)SIZE_MAX)
        return 0;
    return (SIZE_T)nBytes;
}

void FreeBlock(void *p)
{
    if (p)
        HeapFree(GetCodecHeap(), 0, p);
}

// Index of the first CR or LF at or after i, or nUnits when there is none.
// Line breaks are rare among the units, so eight units are tested at a time.
DWORD NextBreak(const WCHAR *pText, DWORD i, DWORD nUnits)
{
#ifdef VK_HAVE_SSE2
    const __m128i cr = _mm_set1_epi16(CR);
    const __m128i lf = _mm_set1_epi16(LF);
    while (nUnits - i >= 8) {
        __m128i v = _mm_loadu_si128((const __m128i *)(pText + i));
        int nMask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)));
        if (nMask) {
            while (!(nMask & 1)) {
                nMask >>= 2;
                ++i;
            }
            return i;
        }
        i += 8;
    }
#endif
    while (i < nUnits && pText[i] != CR && pText[i] != LF)
        ++i;
    return i;
}

// The same for bytes of an ANSI or UTF-8 text, where a CR or LF byte is
// always a CR or LF character.
DWORD NextBreakByte(const BYTE *pBytes, DWORD i, DWORD nBytes)
{
#ifdef VK_HAVE_SSE2
    const __m128i cr = _mm_set1_epi8(CR);
    const __m128i lf = _mm_set1_epi8(LF);
    while (nBytes - i >= 16) {
        __m128i v = _mm_loadu_si128((const __m128i *)(pBytes + i));
        int nMask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (nMask) {
            while (!(nMask & 1)) {
                nMask >>= 1;
                ++i;
            }
            return i;
        }
        i += 16;
    }
#endif
    while (i < nBytes && pBytes[i] != CR && pBytes[i] != LF)
        ++i;
    return i;
}

// TRUE when some byte is 0x80 or above: only then can a file without a mark
// be anything but ASCII.
BOOL HasHighByte(const BYTE *pBytes, DWORD nBytes)
{
    DWORD i = 0;
#ifdef VK_HAVE_SSE2
    while (nBytes - i >= 16) {
        if (_mm_movemask_epi8(_mm_loadu_si128((const __m128i *)(pBytes + i))))
            return TRUE;
        i += 16;
    }
#endif
    for (; i < nBytes; ++i)
        if (pBytes[i] >= 0x80)
            return TRUE;
    return FALSE;
}

// Counts of the three kinds of line break in a stretch of UTF-16 units.
struct BreakCounts {
    DWORD nCrLf;
    DWORD nLoneCr;
    DWORD nLoneLf;
};

DWORD LoneBreaks(const BreakCounts &counts)
{
    return counts.nLoneCr + counts.nLoneLf;
}

// Lone breaks among the bytes of an ANSI or UTF-8 text.
DWORD CountLoneBreakBytes(const BYTE *pBytes, DWORD nBytes)
{
    DWORD nLone = 0;
    for (DWORD i = NextBreakByte(pBytes, 0, nBytes); i < nBytes; i = NextBreakByte(pBytes, i + 1, nBytes)) {
        if (pBytes[i] == CR && i + 1 < nBytes && pBytes[i + 1] == LF)
            ++i;
        else
            ++nLone;
    }
    return nLone;
}

BreakCounts CountBreaks(const WCHAR *pText, DWORD nUnits)
{
    BreakCounts counts = {0, 0, 0};
    for (DWORD i = NextBreak(pText, 0, nUnits); i < nUnits; i = NextBreak(pText, i + 1, nUnits)) {
        if (pText[i] == CR) {
            if (i + 1 < nUnits && pText[i + 1] == LF) {
                ++counts.nCrLf;
                ++i;
            } else {
                ++counts.nLoneCr;
            }
        } else {
            ++counts.nLoneLf;
        }
    }
    return counts;
}

BOOL HasMixedBreaks(const BreakCounts &counts)
{
    int nKinds = (counts.nCrLf > 0) + (counts.nLoneCr > 0) + (counts.nLoneLf > 0);
    return nKinds > 1;
}

LineBreakStyle ChooseStyle(const BreakCounts &counts)
{
    LineBreakStyle style = BREAK_WINDOWS;
    DWORD nChosen = counts.nCrLf;
    if (counts.nLoneLf > nChosen) {
        style = BREAK_UNIX;
        nChosen = counts.nLoneLf;
    }
    if (counts.nLoneCr > nChosen)
        style = BREAK_MAC;
    return style;
}

// Copies the decoded units into pOut, which has room for exactly the
// normalised text and its terminator, writing CR LF for every lone break.
BOOL CopyNormalised(TextBuffer *pOut, const WCHAR *pText, DWORD nUnits)
{
    static const WCHAR kCrLf[2] = {CR, LF};
    static const WCHAR kTerminator[1] = {0};
    DWORD nStart = 0;
    for (DWORD i = NextBreak(pText, 0, nUnits); i < nUnits; i = NextBreak(pText, i + 1, nUnits)) {
        if (pText[i] == CR && i + 1 < nUnits && pText[i + 1] == LF) {
            ++i;
        } else {
            if (!Append(pOut, pText + nStart, i - nStart) || !Append(pOut, kCrLf, 2))
                return FALSE;
            nStart = i + 1;
        }
    }
    return Append(pOut, pText + nStart, nUnits - nStart) && Append(pOut, kTerminator, 1);
}

// Cuts a buffer to exactly nUnits units; null (the buffer freed) on failure.
WCHAR *ShrinkToFit(WCHAR *pText, DWORD nUnits)
{
    if (HeapSize(GetCodecHeap(), 0, pText) == UnitBytes(nUnits))
        return pText;
    void *pExact = HeapReAlloc(GetCodecHeap(), 0, pText, UnitBytes(nUnits));
    if (!pExact)
        FreeBlock(pText);
    return (WCHAR *)pExact;
}

// Copies decoded units that hold lone breaks into an output buffer of
// exactly the normalised size (the result, returned), or null.
WCHAR *NormaliseCopy(const WCHAR *pUnits, DWORD nUnits, const BreakCounts &counts)
{
    uint64_t nFinal = (uint64_t)nUnits + LoneBreaks(counts);
    if (nFinal + 1 > UINT32_MAX)
        return nullptr;
    TextBuffer out = {nullptr, 0, 0};
    if (!ReserveText(&out, (DWORD)nFinal + 1) || !CopyNormalised(&out, pUnits, nUnits)) {
        FreeBlock(out.pText);
        return nullptr;
    }
    return out.pText;
}

// Which ASCII bytes make no character after a lead byte of a double-byte
// code page, found for each lead byte once (by asking the code page about
// each pair strictly) and kept for the rest of the run.
struct AsciiTrails {
    UINT nCodePage; // the code page the rows are for
    BYTE rgfFound[256];
    BYTE rgBad[256][16]; // bit t of row l: l then t is no character
};
AsciiTrails g_trails;

bool IsBadAsciiTrail(UINT nCodePage, BYTE bLead, BYTE bTrail)
{
    if (g_trails.nCodePage != nCodePage) {
        ZeroMemory(&g_trails, sizeof(g_trails));
        g_trails.nCodePage = nCodePage;
    }
    if (!g_trails.rgfFound[bLead]) {
        for (int t = 0; t < 0x80; ++t) {
            const char pair[2] = {(char)bLead, (char)t};
            WCHAR sz[2];
            if (MultiByteToWideChar(nCodePage, MB_ERR_INVALID_CHARS, pair, 2, sz, 2) != 1)
                g_trails.rgBad[bLead][t >> 3] |= (BYTE)(1u << (t & 7));
        }
        g_trails.rgfFound[bLead] = 1;
    }
    return bTrail < 0x80 && (g_trails.rgBad[bLead][bTrail >> 3] & (1u << (bTrail & 7)));
}

// Converts bytes nFrom to nTo behind the *pnOut units already in pOut (of
// nRoom); false on failure.
bool DecodeStretch(UINT nCodePage, DWORD dwFlags, const BYTE *pBytes, DWORD nFrom, DWORD nTo, WCHAR *pOut,
                   DWORD *pnOut, DWORD nRoom)
{
    if (nTo == nFrom)
        return true;
    int nUnits = MultiByteToWideChar(nCodePage, dwFlags, (LPCCH)(pBytes + nFrom), (int)(nTo - nFrom), pOut + *pnOut,
                                     (int)(nRoom - *pnOut));
    if (nUnits <= 0)
        return false;
    *pnOut += (DWORD)nUnits;
    return true;
}

// Converts nBytes bytes into at most nRoom units; the units, or 0 on
// failure. In a double-byte code page the lenient conversion would take the
// byte after a lead byte as its second half even where the two make no
// character, and an ASCII byte (a period, a line break) would vanish into
// the default character: there the lead byte stands alone, shown as the
// code page's default character, and the byte after it is read as itself.
// No byte yields more than one unit either way.
int DecodeBytes(UINT nCodePage, DWORD dwFlags, const BYTE *pBytes, DWORD nBytes, WCHAR *pOut, DWORD nRoom)
{
    CPINFOEXW info;
    UINT nResolved = nCodePage == CP_ACP ? GetACP() : nCodePage;
    if ((dwFlags & MB_ERR_INVALID_CHARS) || nResolved == CP_UTF8 || !GetCPInfoExW(nResolved, 0, &info) ||
        info.MaxCharSize != 2)
        return MultiByteToWideChar(nCodePage, dwFlags, (LPCCH)pBytes, (int)nBytes, pOut, (int)nRoom);
    DWORD nOut = 0, nStart = 0;
    for (DWORD i = 0; i < nBytes;) {
#ifdef VK_HAVE_SSE2
        // Runs of ASCII, which holds no lead byte, sixteen bytes at a time.
        if (nBytes - i >= 16 && !_mm_movemask_epi8(_mm_loadu_si128((const __m128i *)(pBytes + i)))) {
            i += 16;
            continue;
        }
#endif
        if (pBytes[i] < 0x80 || !IsDBCSLeadByteEx(nResolved, pBytes[i])) {
            ++i;
            continue;
        }
        if (i + 1 >= nBytes || !IsBadAsciiTrail(nResolved, pBytes[i], pBytes[i + 1])) {
            i += 2;
            continue;
        }
        if (!DecodeStretch(nResolved, dwFlags, pBytes, nStart, i, pOut, &nOut, nRoom) || nOut >= nRoom)
            return 0;
        pOut[nOut++] = info.UnicodeDefaultChar;
        nStart = ++i;
    }
    return DecodeStretch(nResolved, dwFlags, pBytes, nStart, nBytes, pOut, &nOut, nRoom) ? (int)nOut : 0;
}

// Decodes ANSI or UTF-8 bytes and normalises their line breaks with a single
// conversion into a single buffer. No byte yields more than one UTF-16 unit
// (a four-byte UTF-8 sequence yields two), so bytes + lone breaks units hold
// the result. The text is converted into the end of that buffer, leaving room
// for one extra unit per lone break in front, and then moved forward stretch
// by stretch as CR LF replaces each lone break; the buffer is then cut to
// exactly the result and its terminator.
//
// With fStrict the conversion refuses any byte that is not valid in the code
// page (UTF-8: overlong forms, encoded surrogates, anything above U+10FFFF, a
// sequence cut off by the end); *pfInvalid then tells that this was why it
// failed.
WCHAR *ReadMultiByteText(UINT nCodePage, BOOL fStrict, const BYTE *pBytes, DWORD nBytes, DWORD *pnCount,
                         BreakCounts *pCounts, BOOL *pfInvalid)
{
    *pfInvalid = FALSE;
    if (nBytes > (DWORD)INT32_MAX)
        return nullptr;
    DWORD nLone = CountLoneBreakBytes(pBytes, nBytes);
    uint64_t nRoom = (uint64_t)nBytes + nLone + 1;
    if (nRoom > UINT32_MAX || UnitBytes(nRoom) == 0)
        return nullptr;
    TextBuffer out = {nullptr, 0, 0};
    if (nLone) {
        if (!ReserveText(&out, (DWORD)nRoom))
            return nullptr;
    } else {
        out.pText = (WCHAR *)HeapAlloc(GetCodecHeap(), 0, UnitBytes(nRoom));
        if (!out.pText)
            return nullptr;
        out.nCapacity = (DWORD)nRoom;
    }
    WCHAR *pTail = out.pText + nLone;
    DWORD dwFlags = fStrict ? MB_ERR_INVALID_CHARS : 0;
    int nUnits = DecodeBytes(nCodePage, dwFlags, pBytes, nBytes, pTail, nBytes);
    if (nUnits <= 0) {
        *pfInvalid = fStrict && GetLastError() == ERROR_NO_UNICODE_TRANSLATION;
        FreeBlock(out.pText);
        return nullptr;
    }
    BreakCounts counts = CountBreaks(pTail, (DWORD)nUnits);
    WCHAR *pResult = nullptr;
    if (nLone == 0 && LoneBreaks(counts) == 0) {
        // Nothing to insert: the converted text is the result.
        pTail[nUnits] = 0;
        pResult = ShrinkToFit(out.pText, (DWORD)nUnits + 1);
    } else if (LoneBreaks(counts) != nLone) {
        // A code page that turned break bytes into something else: normalise
        // into a buffer of its own.
        pResult = NormaliseCopy(pTail, (DWORD)nUnits, counts);
        FreeBlock(out.pText);
    } else if (CopyNormalised(&out, pTail, (DWORD)nUnits)) {
        pResult = ShrinkToFit(out.pText, out.nLength);
    } else {
        FreeBlock(out.pText);
    }
    if (!pResult)
        return nullptr;
    *pnCount = (DWORD)nUnits + LoneBreaks(counts);
    *pCounts = counts;
    return pResult;
}

// The most bytes one UTF-16 unit can become in nCodePage: three in UTF-8
// (a surrogate pair, two units, becomes four), and otherwise the code page's
// longest character (two in the double-byte pages; four in GB 18030 and
// when the ANSI code page is itself UTF-8). 0 when the code page is unknown.
UINT MaxBytesPerUnit(UINT nCodePage)
{
    if (nCodePage == CP_UTF8)
        return 3;
    CPINFO info;
    if (!GetCPInfo(nCodePage, &info))
        return 0;
    return info.MaxCharSize;
}

// Where the writer's bytes go: into the open file, or, without a file,
// nowhere, so that the same pass over the text only counts them.
struct ByteSink {
    HANDLE hFile; // null: count only
    ULONGLONG cbTotal;
    SIZE_T cbLargestBuffer; // counting: the chunk buffer the write of the largest chunk needs
};

BOOL WriteBlock(ByteSink *pSink, const void *pData, DWORD nBytes)
{
    pSink->cbTotal += nBytes;
    if (!pSink->hFile)
        return TRUE;
    DWORD nWritten = 0;
    return WriteFile(pSink->hFile, pData, nBytes, &nWritten, nullptr) && nWritten == nBytes;
}

// TRUE when a cut between the two units would split what must stay whole:
// a surrogate pair, or the CR and LF of one line break.
bool KeptTogether(WCHAR chBefore, WCHAR chAfter)
{
    return (IsHighSurrogate(chBefore) && IsLowSurrogate(chAfter)) || (chBefore == CR && chAfter == LF);
}

// Where the chunk of the text that starts at nStart ends: nChunkUnits units
// on, or at the end of the text, and one unit earlier when that would fall
// between the two halves of a surrogate pair or of a CR LF (a chunk of one
// unit takes the whole pair instead). No conversion ever sees half a
// character and no chunk half a break, so the chunks' bytes are those of the
// whole text.
DWORD ChunkEnd(const WCHAR *pText, DWORD nStart, DWORD nLength, DWORD nChunkUnits)
{
    DWORD nEnd = nLength - nStart > nChunkUnits ? nStart + nChunkUnits : nLength;
    if (nEnd < nLength && KeptTogether(pText[nEnd - 1], pText[nEnd]))
        nEnd = nEnd - 1 > nStart ? nEnd - 1 : nEnd + 1;
    return nEnd;
}

// How a write treats the text's line breaks.
enum BreakMode {
    BREAKS_AS_HELD, // as the text holds them: CR LF, Windows style
    BREAKS_LF,      // every break LF alone
    BREAKS_CR,      // every break CR alone
};

// Windows style is the control's own: its text goes out as it is, at the
// cost of a save before line breaks were kept.
BreakMode ModeForStyle(LineBreakStyle nLineBreak)
{
    switch (nLineBreak) {
    case BREAK_UNIX:
        return BREAKS_LF;
    case BREAK_MAC:
        return BREAKS_CR;
    default:
        return BREAKS_AS_HELD;
    }
}

// CR LF pairs among the units: each is one unit (and one byte) shorter in
// Unix and Mac style, where every other break keeps its length.
DWORD CountCrLf(const WCHAR *pText, DWORD nUnits)
{
    DWORD nPairs = 0;
    for (DWORD i = NextBreak(pText, 0, nUnits); i < nUnits; i = NextBreak(pText, i + 1, nUnits)) {
        if (pText[i] == CR && i + 1 < nUnits && pText[i + 1] == LF) {
            ++nPairs;
            ++i;
        }
    }
    return nPairs;
}

inline WCHAR Swapped(WCHAR ch)
{
    return (WCHAR)((ch << 8) | (ch >> 8));
}

// Index of the lowest set bit of a non-zero mask.
inline unsigned LowestBit(unsigned nMask)
{
#ifdef _MSC_VER
    unsigned long nIndex = 0;
    _BitScanForward(&nIndex, nMask);
    return (unsigned)nIndex;
#else
    return (unsigned)__builtin_ctz(nMask);
#endif
}

#ifdef VK_HAVE_SSE2
// Row k: 0xFF in the bytes below k, 0 from k on (k from 0 to 16), the bytes
// of a vector kept in place when the one at k goes and those above it move
// down.
struct KeptBelow {
    BYTE rgRows[17][16];
    KeptBelow()
    {
        for (int k = 0; k <= 16; ++k)
            for (int b = 0; b < 16; ++b)
                rgRows[k][b] = b < k ? 0xFF : 0;
    }
};
const KeptBelow g_keptBelow;

// The sixteen bytes with every one that isBreak marks made brk, and the
// lowest that the mask nDrop marks squeezed out, those above it moving down
// one (none when nDrop is 0).
inline __m128i Restyled(__m128i v, __m128i isBreak, __m128i brk, unsigned nDrop)
{
    v = _mm_or_si128(_mm_andnot_si128(isBreak, v), _mm_and_si128(isBreak, brk));
    __m128i keep = _mm_loadu_si128((const __m128i *)g_keptBelow.rgRows[LowestBit(nDrop | 0x10000)]);
    return _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, _mm_srli_si128(v, 1)));
}

// A line break among the lanes of a vector (RestyleBytes), rewritten without
// a branch of its own: every CR and LF lane becomes the mode's break, and
// the LF of a CR LF pair goes (its CR stands for the pair). nCr and nLf hold
// a bit for each lane, fCrBefore tells that the unit before the first lane
// is a CR.
// The lanes' mask of the one that goes, 0 for none; more than one bit when
// the caller must take the lanes one by one.
inline unsigned DroppedLane(unsigned nCr, unsigned nLf, bool fCrBefore, unsigned nLanes)
{
    return nLf & ((nCr << 1) | (fCrBefore ? 1u : 0u)) & ((1u << nLanes) - 1);
}
#endif

// Copies the units into pOut, each with its two bytes exchanged when fSwap,
// and every line break (CR LF, lone CR, lone LF) written as the mode's one
// unit; returns the units written, never more than nUnits. One pass: eight
// units are loaded at a time and stored whole, and only a break among them
// is handled on its own.
DWORD CopyUnits(const WCHAR *pText, DWORD nUnits, BreakMode nMode, bool fSwap, WCHAR *pOut)
{
    const bool fRestyle = nMode != BREAKS_AS_HELD;
    const WCHAR chBreak = nMode == BREAKS_LF ? LF : CR;
    const WCHAR chBreakOut = fSwap ? Swapped(chBreak) : chBreak;
    DWORD i = 0, nOut = 0;
#ifdef VK_HAVE_SSE2
    const __m128i cr = _mm_set1_epi16(CR);
    const __m128i lf = _mm_set1_epi16(LF);
    while (nUnits - i >= 8) {
        __m128i v = _mm_loadu_si128((const __m128i *)(pText + i));
        unsigned nMask =
            fRestyle ? (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf))) : 0;
        if (fSwap)
            v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        // Stored whole even when a break cuts it short: the units behind the
        // break are stored again from the next load (nOut never passes i).
        _mm_storeu_si128((__m128i *)(pOut + nOut), v);
        if (!nMask) {
            i += 8;
            nOut += 8;
            continue;
        }
        DWORD nBefore = LowestBit(nMask) / 2;
        i += nBefore;
        nOut += nBefore;
        if (pText[i] == CR && i + 1 < nUnits && pText[i + 1] == LF)
            ++i;
        ++i;
        pOut[nOut++] = chBreakOut;
    }
#endif
    while (i < nUnits) {
        WCHAR ch = pText[i++];
        if (fRestyle && (ch == CR || ch == LF)) {
            if (ch == CR && i < nUnits && pText[i] == LF)
                ++i;
            ch = chBreak;
        }
        pOut[nOut++] = fSwap ? Swapped(ch) : ch;
    }
    return nOut;
}

// The same for the bytes of a converted ANSI or UTF-8 text, in place: a CR
// or LF byte is always a CR or LF character there, so the breaks can be
// rewritten after the conversion, over bytes just made, and the
// text converted straight from the control's units as in Windows style.
// Every CR and LF becomes the mode's break and the LF of a CR LF goes (its
// CR stands for the pair); sixteen bytes are taken at a time and stored
// whole, the one that goes squeezed out in the vector. Returns the bytes
// kept.
DWORD RestyleBytes(BYTE *pBytes, DWORD nBytes, BreakMode nMode)
{
    const BYTE chBreak = nMode == BREAKS_LF ? LF : CR;
    DWORD i = 0, nOut = 0;
    bool fCrBefore = false; // the byte before pBytes[i], as it was, is a CR
#ifdef VK_HAVE_SSE2
    const __m128i cr = _mm_set1_epi8(CR);
    const __m128i lf = _mm_set1_epi8(LF);
    const __m128i brk = _mm_set1_epi8((char)chBreak);
    // The stores never pass the bytes loaded: nOut never passes i.
    while (nBytes - i >= 16) {
        // No branch for a break: lines are short enough that it would be
        // mispredicted at every one.
        __m128i v = _mm_loadu_si128((const __m128i *)(pBytes + i));
        __m128i isCr = _mm_cmpeq_epi8(v, cr);
        __m128i isLf = _mm_cmpeq_epi8(v, lf);
        __m128i isBreak = _mm_or_si128(isCr, isLf);
        unsigned nCr = (unsigned)_mm_movemask_epi8(isCr);
        unsigned nDrop = DroppedLane(nCr, (unsigned)_mm_movemask_epi8(isLf), fCrBefore, 16);
        fCrBefore = (nCr >> 15) & 1;
        bool fOneDropped = !(nDrop & (nDrop - 1));
        v = Restyled(v, isBreak, brk, fOneDropped ? nDrop : 0);
        if (fOneDropped) {
            _mm_storeu_si128((__m128i *)(pBytes + nOut), v);
            i += 16;
            nOut += 16 - (nDrop != 0);
            continue;
        }
        BYTE rgLanes[16];
        _mm_storeu_si128((__m128i *)rgLanes, v);
        for (unsigned k = 0; k < 16; ++k)
            if (!(nDrop & (1u << k)))
                pBytes[nOut++] = rgLanes[k];
        i += 16;
    }
#endif
    for (; i < nBytes; ++i) {
        BYTE b = pBytes[i];
        bool fDropped = b == LF && fCrBefore;
        fCrBefore = b == CR;
        if (!fDropped)
            pBytes[nOut++] = b == CR || b == LF ? chBreak : b;
    }
    return nOut;
}

// The writer's own conversions, for the code pages whose bytes follow from
// each unit alone: UTF-8, and the single-byte ANSI code pages through a
// table of all their characters made once by the platform's own conversion.
// They take sixteen ASCII units at a time. Their bytes are exactly the
// platform's for the same units.
const DWORD kEncodeSlack = 16; // bytes an encoder may store past its last one

// The single-byte ANSI code page's byte for every unit but the surrogates
// (which the table cannot hold: a chunk with one is converted by the
// platform), for the code page nCodePage; nCodePage 0 when none could be made.
// A bit for each unit tells whether the conversion without best fit
// replaces it by the default character (TextLosesCharactersInAnsi).
struct SingleByteTable {
    UINT nCodePage;
    bool fTried;
    BYTE rgByte[0x10000];
    BYTE rgLost[0x10000 / 8];
};
SingleByteTable g_single;

bool IsLostInAnsi(const SingleByteTable *pTable, WCHAR ch)
{
    return (pTable->rgLost[ch >> 3] >> (ch & 7)) & 1;
}

const SingleByteTable *GetSingleByteTable()
{
    UINT nAnsi = GetACP();
    if (g_single.fTried && g_single.nCodePage == nAnsi)
        return g_single.nCodePage ? &g_single : nullptr;
    g_single.nCodePage = 0;
    CPINFO info;
    if (nAnsi == CP_UTF8 || !GetCPInfo(nAnsi, &info) || info.MaxCharSize != 1) {
        g_single.fTried = true;
        return nullptr;
    }
    // Every unit but the surrogates, converted at once: one byte each. The
    // units are the high half of the block, the bytes come in front of them.
    // The units lost without best fit are those whose bytes differ between
    // two such conversions with two different default characters.
    const DWORD nAll = 0x10000 - 0x800;
    BYTE *pBlock = (BYTE *)HeapAlloc(GetProcessHeap(), 0, nAll * 5);
    if (!pBlock)
        return nullptr; // tried again at the next write
    g_single.fTried = true;
    BYTE *pFirstDefault = pBlock + nAll, *pSecondDefault = pBlock + 2 * nAll;
    WCHAR *pUnits = (WCHAR *)(pBlock + 3 * nAll);
    DWORD n = 0;
    for (DWORD u = 0; u < 0x10000; ++u)
        if (u < 0xD800 || u > 0xDFFF)
            pUnits[n++] = (WCHAR)u;
    const CHAR chFirst = '?', chSecond = '*';
    bool fMade =
        WideCharToMultiByte(nAnsi, 0, pUnits, (int)n, (LPSTR)pBlock, (int)n, nullptr, nullptr) == (int)n &&
        WideCharToMultiByte(nAnsi, WC_NO_BEST_FIT_CHARS, pUnits, (int)n, (LPSTR)pFirstDefault, (int)n, &chFirst,
                            nullptr) == (int)n &&
        WideCharToMultiByte(nAnsi, WC_NO_BEST_FIT_CHARS, pUnits, (int)n, (LPSTR)pSecondDefault, (int)n, &chSecond,
                            nullptr) == (int)n;
    ZeroMemory(g_single.rgLost, sizeof(g_single.rgLost));
    for (DWORD i = 0; fMade && i < n; ++i) {
        g_single.rgByte[pUnits[i]] = pBlock[i];
        if (pFirstDefault[i] != pSecondDefault[i])
            g_single.rgLost[pUnits[i] >> 3] |= (BYTE)(1u << (pUnits[i] & 7));
    }
    HeapFree(GetProcessHeap(), 0, pBlock);
    // The ASCII fast paths take units below 0x80 as their own bytes, never
    // lost.
    for (DWORD u = 0; fMade && u < 0x80; ++u)
        fMade = g_single.rgByte[u] == u && !IsLostInAnsi(&g_single, (WCHAR)u);
    if (!fMade)
        return nullptr;
    g_single.nCodePage = nAnsi;
    return &g_single;
}

// The most bytes a unit becomes in the writer's own conversion into
// nCodePage (0, CP_ACP, or CP_UTF8), or 0 when it has none for it.
UINT OwnEncodingBytesPerUnit(UINT nCodePage)
{
    if (nCodePage == CP_UTF8 || (nCodePage == CP_ACP && GetACP() == CP_UTF8))
        return 3;
    if (nCodePage == CP_ACP && GetSingleByteTable())
        return 1;
    return 0;
}

// Converts nUnits units into pOut (room for 3 bytes a unit, or 1 for a
// single-byte table, and kEncodeSlack more), the breaks as the text holds
// them (RestyleBytes rewrites them after); the bytes written, or -1 when a
// single-byte table meets a surrogate, and when the text's first units are
// mostly not ASCII: one by one the platform's conversion is the faster, and
// the caller takes it instead. Sixteen ASCII units at a time become their
// bytes.
int EncodeUnits(const SingleByteTable *pTable, const WCHAR *pText, DWORD nUnits, BYTE *pOut)
{
    DWORD i = 0, nOut = 0;
    DWORD nOneByOne = 0; // units up to here are taken one by one: the sixteen from here were not all ASCII
    const DWORD kProbeUnits = 4096; // the units that show whether the text is mostly ASCII
    DWORD nInVectors = 0;
    while (i < nUnits) {
#ifdef VK_HAVE_SSE2
        if (i >= kProbeUnits && nInVectors < kProbeUnits / 2 && nUnits >= 2 * kProbeUnits)
            return -1;
        if (i >= nOneByOne && nUnits - i >= 16) {
            nOneByOne = i + 16;
            __m128i a = _mm_loadu_si128((const __m128i *)(pText + i));
            __m128i b = _mm_loadu_si128((const __m128i *)(pText + i + 8));
            __m128i high = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16((short)0xFF80));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
                _mm_storeu_si128((__m128i *)(pOut + nOut), _mm_packus_epi16(a, b));
                i += 16;
                nOut += 16;
                nInVectors += 16;
                continue;
            }
        }
#endif
        WCHAR ch = pText[i++];
        if (ch < 0x80) {
            pOut[nOut++] = (BYTE)ch;
        } else if (pTable) {
            if (IsHighSurrogate(ch) || IsLowSurrogate(ch))
                return -1;
            pOut[nOut++] = pTable->rgByte[ch];
        } else if (ch < 0x800) {
            pOut[nOut++] = (BYTE)(0xC0 | (ch >> 6));
            pOut[nOut++] = (BYTE)(0x80 | (ch & 0x3F));
        } else if (IsHighSurrogate(ch) && i < nUnits && IsLowSurrogate(pText[i])) {
            DWORD nCode = 0x10000 + (((DWORD)ch - 0xD800) << 10) + ((DWORD)pText[i++] - 0xDC00);
            pOut[nOut++] = (BYTE)(0xF0 | (nCode >> 18));
            pOut[nOut++] = (BYTE)(0x80 | ((nCode >> 12) & 0x3F));
            pOut[nOut++] = (BYTE)(0x80 | ((nCode >> 6) & 0x3F));
            pOut[nOut++] = (BYTE)(0x80 | (nCode & 0x3F));
        } else {
            // An unpaired surrogate is the replacement character, as the
            // platform writes it.
            if (IsHighSurrogate(ch) || IsLowSurrogate(ch))
                ch = 0xFFFD;
            pOut[nOut++] = (BYTE)(0xE0 | (ch >> 12));
            pOut[nOut++] = (BYTE)(0x80 | ((ch >> 6) & 0x3F));
            pOut[nOut++] = (BYTE)(0x80 | (ch & 0x3F));
        }
    }
    return (int)nOut;
}

// A buffer kept from one chunk to the next; it only grows, unless it was
// made beforehand for the whole write (fFixed), which never allocates.
struct ChunkBuffer {
    BYTE *pBytes;
    SIZE_T cbRoom;
    bool fFixed;
};

// At least cb bytes of room; the old contents are not kept. When the larger
// block cannot be had the buffer stays as it was.
bool MakeRoom(ChunkBuffer *pBuffer, SIZE_T cb)
{
    if (cb <= pBuffer->cbRoom)
        return true;
    if (pBuffer->fFixed)
        return false;
    BYTE *pLarger = cb ? (BYTE *)HeapAlloc(GetCodecHeap(), 0, cb) : nullptr;
    if (!pLarger)
        return false;
    FreeBlock(pBuffer->pBytes);
    pBuffer->pBytes = pLarger;
    pBuffer->cbRoom = cb;
    return true;
}

// Converts nUnits units (at most INT32_MAX) into the buffer; the number of
// bytes, or 0 on failure. Room of the largest size the units can need takes
// them in one conversion, where asking for the size first would convert
// them twice. When that room cannot be had (too long for an int, or memory
// too short), or a code page wrote more than it said it could, the size is
// measured and the units converted into exactly that. A buffer made for the
// whole write has room for its largest chunk already.
int ConvertInto(UINT nCodePage, const WCHAR *pText, DWORD nUnits, ChunkBuffer *pBuffer)
{
    if (nUnits == 0 || nUnits > (DWORD)INT32_MAX)
        return 0;
    if (pBuffer->fFixed) {
        int nRoom = pBuffer->cbRoom > (SIZE_T)INT32_MAX ? INT32_MAX : (int)pBuffer->cbRoom;
        int nDone = WideCharToMultiByte(nCodePage, 0, pText, (int)nUnits, (LPSTR)pBuffer->pBytes, nRoom, nullptr,
                                        nullptr);
        return nDone > 0 ? nDone : 0;
    }
    uint64_t nBound = (uint64_t)nUnits * MaxBytesPerUnit(nCodePage);
    if (nBound > 0 && nBound <= (uint64_t)INT32_MAX && MakeRoom(pBuffer, (SIZE_T)nBound)) {
        int nRoom = pBuffer->cbRoom > (SIZE_T)INT32_MAX ? INT32_MAX : (int)pBuffer->cbRoom;
        int nDone = WideCharToMultiByte(nCodePage, 0, pText, (int)nUnits, (LPSTR)pBuffer->pBytes, nRoom, nullptr,
                                        nullptr);
        if (nDone > 0 || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return nDone > 0 ? nDone : 0;
    }
    int nNeeded = WideCharToMultiByte(nCodePage, 0, pText, (int)nUnits, nullptr, 0, nullptr, nullptr);
    if (nNeeded <= 0 || !MakeRoom(pBuffer, (SIZE_T)nNeeded))
        return 0;
    int nDone = WideCharToMultiByte(nCodePage, 0, pText, (int)nUnits, (LPSTR)pBuffer->pBytes, nNeeded, nullptr, nullptr);
    return nDone > 0 ? nDone : 0;
}

} // namespace

void SetCodecOwnerWindow(HWND hwndOwner)
{
    g_hwndCodecOwner = hwndOwner;
}

void SetCodecHeap(HANDLE hHeap)
{
    g_hCodecHeap = hHeap;
}

HANDLE GetCodecHeap()
{
    return g_hCodecHeap ? g_hCodecHeap : GetProcessHeap();
}

BOOL ReserveText(TextBuffer *pBuffer, DWORD nUnits)
{
    if (nUnits == 0 || pBuffer->pText)
        return TRUE;
    SIZE_T cb = UnitBytes(nUnits);
    WCHAR *pText = cb ? (WCHAR *)HeapAlloc(GetCodecHeap(), 0, cb) : nullptr;
    if (!pText) {
        ShowAppendNoMemory();
        return FALSE;
    }
    pBuffer->pText = pText;
    pBuffer->nCapacity = nUnits;
    return TRUE;
}

BOOL Append(TextBuffer *pBuffer, const WCHAR *pSource, DWORD nUnits)
{
    if (nUnits == 0)
        return TRUE;
    uint64_t nNeeded = (uint64_t)pBuffer->nLength + nUnits;
    if (nNeeded > pBuffer->nCapacity) {
        SIZE_T cb = UnitBytes(nNeeded);
        void *pGrown = nullptr;
        if (cb)
            pGrown = pBuffer->pText ? HeapReAlloc(GetCodecHeap(), 0, pBuffer->pText, cb)
                                    : HeapAlloc(GetCodecHeap(), 0, cb);
        if (!pGrown) {
            ShowAppendNoMemory();
            return FALSE;
        }
        pBuffer->pText = (WCHAR *)pGrown;
        pBuffer->nCapacity = (DWORD)nNeeded;
    }
    // The source may lie further on in the same buffer (see ReadMultiByteText),
    // never before the destination. Short lines are the common case: copy
    // them unit by unit rather than pay for a call.
    WCHAR *pDest = pBuffer->pText + pBuffer->nLength;
    if (nUnits <= 16) {
        for (DWORD i = 0; i < nUnits; ++i)
            pDest[i] = pSource[i];
    } else {
        memmove(pDest, pSource, (SIZE_T)nUnits * sizeof(WCHAR));
    }
    pBuffer->nLength = (DWORD)nNeeded;
    return TRUE;
}

BOOL ReadTextFile(HANDLE hFile, TextFileContent *pContent)
{
    return ReadTextFileAs(hFile, READ_AUTODETECT, pContent);
}

BOOL ReadTextFileAs(HANDLE hFile, int nChoice, TextFileContent *pContent)
{
    if (nChoice != READ_AUTODETECT && (nChoice < 0 || nChoice >= kEncodingCount))
        return FALSE;
    DWORD nSizeHigh = 0;
    SetLastError(NO_ERROR);
    DWORD nSize = GetFileSize(hFile, &nSizeHigh);
    if ((nSize == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || nSizeHigh != 0)
        return FALSE;
    // The two zero bytes behind the data must fit as well.
    if ((uint64_t)nSize + 2 > (uint64_t)SIZE_MAX || nSize > UINT32_MAX - 2)
        return FALSE;

    BYTE *pRaw = (BYTE *)HeapAlloc(GetCodecHeap(), HEAP_ZERO_MEMORY, (SIZE_T)nSize + 2);
    if (!pRaw)
        return FALSE;
    DWORD nRead = 0;
    if (!ReadFile(hFile, pRaw, nSize, &nRead, nullptr) || nRead != nSize) {
        FreeBlock(pRaw);
        return FALSE;
    }

    TextEncoding nMarked = ENCODING_ANSI;
    DWORD nSkip = 0;
    if (nSize >= 2 && pRaw[0] == 0xFF && pRaw[1] == 0xFE) {
        nMarked = ENCODING_UNICODE;
        nSkip = 2;
    } else if (nSize >= 2 && pRaw[0] == 0xFE && pRaw[1] == 0xFF) {
        nMarked = ENCODING_UNICODE_BE;
        nSkip = 2;
    } else if (nSize >= 3 && pRaw[0] == 0xEF && pRaw[1] == 0xBB && pRaw[2] == 0xBF) {
        nMarked = ENCODING_UTF8;
        nSkip = 3;
    }
    // A chosen encoding skips only its own mark; any other is text.
    TextEncoding nEncoding = nMarked;
    if (nChoice != READ_AUTODETECT) {
        nEncoding = (TextEncoding)nChoice;
        if (nEncoding != nMarked)
            nSkip = 0;
    }

    static const WCHAR kEmpty[1] = {0};
    DWORD nBytes = nSize - nSkip;
    BYTE *pFirst = pRaw + nSkip;
    WCHAR *pResult = nullptr;
    DWORD nCount = 0;
    BreakCounts counts = {0, 0, 0};
    BOOL fValid = TRUE;
    BOOL fOddByte = FALSE;
    if (nEncoding == ENCODING_UNICODE || nEncoding == ENCODING_UNICODE_BE) {
        // The bytes are the units; a trailing odd byte is dropped.
        DWORD nUnits = nBytes / 2;
        fOddByte = nBytes % 2 != 0;
        fValid = !fOddByte;
        if (nEncoding == ENCODING_UNICODE_BE) {
            for (DWORD i = 0; i < nUnits; ++i) {
                BYTE b = pFirst[2 * i];
                pFirst[2 * i] = pFirst[2 * i + 1];
                pFirst[2 * i + 1] = b;
            }
        }
        counts = CountBreaks((const WCHAR *)pFirst, nUnits);
        pResult = NormaliseCopy((const WCHAR *)pFirst, nUnits, counts);
        nCount = nUnits + LoneBreaks(counts);
    } else if (nBytes == 0) {
        pResult = NormaliseCopy(kEmpty, 0, counts);
    } else {
        // UTF-8 is decoded strictly first: valid bytes (for a file without
        // a mark, the sign that it is UTF-8 at all) are decoded in that one
        // pass. Bytes that are not valid are decoded again, leniently, as
        // the encoding read (a mark or a choice) or as ANSI.
        BOOL fTryUtf8 = nEncoding == ENCODING_UTF8 || nEncoding == ENCODING_UTF8_NO_BOM ||
                        (nChoice == READ_AUTODETECT && HasHighByte(pFirst, nBytes));
        BOOL fInvalid = FALSE;
        if (fTryUtf8) {
            pResult = ReadMultiByteText(CP_UTF8, TRUE, pFirst, nBytes, &nCount, &counts, &fInvalid);
            if (pResult && nEncoding == ENCODING_ANSI)
                nEncoding = ENCODING_UTF8_NO_BOM;
        }
        if (!fTryUtf8 || fInvalid) {
            UINT nCodePage = nEncoding == ENCODING_ANSI ? CP_ACP : CP_UTF8;
            pResult = ReadMultiByteText(nCodePage, FALSE, pFirst, nBytes, &nCount, &counts, &fInvalid);
            fValid = FALSE;
        }
    }
    FreeBlock(pRaw);
    if (!pResult)
        return FALSE;

    pContent->lpszText = pResult;
    pContent->nCount = nCount;
    pContent->nEncoding = nEncoding;
    pContent->nLineBreak = ChooseStyle(counts);
    pContent->nMarkBytes = nSkip;
    pContent->fMixedBreaks = HasMixedBreaks(counts);
    pContent->fOddByteDropped = fOddByte;
    pContent->fValid = fValid;
    return TRUE;
}

WCHAR *SwapBytes(const WCHAR *lpszText, DWORD nLength)
{
    SIZE_T cb = UnitBytes(nLength ? nLength : 1);
    WCHAR *pSwapped = cb ? (WCHAR *)HeapAlloc(GetCodecHeap(), 0, cb) : nullptr;
    if (pSwapped)
        CopyUnits(lpszText, nLength, BREAKS_AS_HELD, true, pSwapped);
    return pSwapped;
}

BYTE *WideToMultiByte(UINT nCodePage, const WCHAR *lpszText, DWORD nLength, DWORD *pnBytes)
{
    *pnBytes = 0;
    if (nLength == 0)
        return (BYTE *)HeapAlloc(GetCodecHeap(), 0, 1);
    ChunkBuffer buffer = {nullptr, 0, false};
    int nBytes = ConvertInto(nCodePage, lpszText, nLength, &buffer);
    if (nBytes <= 0) {
        FreeBlock(buffer.pBytes);
        return nullptr;
    }
    *pnBytes = (DWORD)nBytes;
    return buffer.pBytes;
}

namespace {

// Whether the single-byte code page's table marks a unit of the text as
// lost: 1 or 0, or -1 at a surrogate, which the table does not hold.
// Sixteen ASCII units are passed at a time.
int FindLostUnit(const SingleByteTable *pTable, const WCHAR *pText, DWORD nUnits)
{
    DWORD i = 0;
#ifdef VK_HAVE_SSE2
    const __m128i high = _mm_set1_epi16((short)0xFF80);
    for (; nUnits - i >= 16; i += 16) {
        __m128i a = _mm_loadu_si128((const __m128i *)(pText + i));
        __m128i b = _mm_loadu_si128((const __m128i *)(pText + i + 8));
        __m128i any = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, _mm_setzero_si128())) == 0xFFFF)
            continue;
        for (DWORD k = i; k < i + 16; ++k) {
            if (IsHighSurrogate(pText[k]) || IsLowSurrogate(pText[k]))
                return -1;
            if (IsLostInAnsi(pTable, pText[k]))
                return 1;
        }
    }
#endif
    for (; i < nUnits; ++i) {
        if (IsHighSurrogate(pText[i]) || IsLowSurrogate(pText[i]))
            return -1;
        if (IsLostInAnsi(pTable, pText[i]))
            return 1;
    }
    return 0;
}

} // namespace

BOOL TextLosesCharactersInAnsi(const WCHAR *lpszText, DWORD nLength)
{
    if (nLength == 0 || nLength > (DWORD)INT32_MAX)
        return FALSE;
    // A single-byte code page converts each unit on its own: its table
    // answers, unless the text holds a surrogate.
    if (const SingleByteTable *pTable = GetSingleByteTable()) {
        int nLost = FindLostUnit(pTable, lpszText, nLength);
        if (nLost >= 0)
            return nLost;
    }
    // Without best-fit mapping, every character that would not come back the
    // same from the file counts as lost.
    BOOL fUsedDefault = FALSE;
    int nBytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, lpszText, (int)nLength, nullptr, 0, nullptr,
                                     &fUsedDefault);
    if (nBytes > 0)
        return fUsedDefault;
    // UTF-8 as the ANSI code page (Windows' "UTF-8 for worldwide language
    // support") takes neither flag nor default character: there an unpaired
    // surrogate, written as U+FFFD, is the only thing lost.
    nBytes = WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, lpszText, (int)nLength, nullptr, 0, nullptr, nullptr);
    if (nBytes > 0)
        return FALSE;
    if (GetLastError() == ERROR_NO_UNICODE_TRANSLATION)
        return TRUE;
    fUsedDefault = FALSE;
    WideCharToMultiByte(CP_ACP, 0, lpszText, (int)nLength, nullptr, 0, nullptr, &fUsedDefault);
    return fUsedDefault;
}

namespace {

// What every chunk of one write shares: its encoding and breaks, and the
// writer's own conversion where it has one.
struct ChunkMaker {
    TextEncoding nEncoding;
    BreakMode nMode;
    UINT nCodePage;
    UINT nOwnBytesPerUnit; // 0: the platform's conversion
    const SingleByteTable *pTable;
};

bool IsUtf16(TextEncoding nEncoding)
{
    return nEncoding == ENCODING_UNICODE || nEncoding == ENCODING_UNICODE_BE;
}

ChunkMaker MakerFor(TextEncoding nEncoding, BreakMode nMode)
{
    ChunkMaker maker = {nEncoding, nMode, nEncoding == ENCODING_ANSI ? (UINT)CP_ACP : (UINT)CP_UTF8, 0, nullptr};
    if (!IsUtf16(nEncoding)) {
        maker.nOwnBytesPerUnit = OwnEncodingBytesPerUnit(maker.nCodePage);
        maker.pTable = maker.nOwnBytesPerUnit == 1 ? GetSingleByteTable() : nullptr;
    }
    return maker;
}

// UTF-16 in Windows style goes out straight from the text's own units; every
// other write makes its chunks' bytes in a buffer.
bool WritesUnitsAsHeld(TextEncoding nEncoding, BreakMode nMode)
{
    return nEncoding == ENCODING_UNICODE && nMode == BREAKS_AS_HELD;
}

// The chunk's length in the file and the buffer its bytes need, found
// without making them: the code page is asked for the size only, and a
// chunk in Unix or Mac style is one byte or unit shorter for each of its
// CR LF pairs. No pass looks for the breaks before the bytes are made.
bool CountChunk(const ChunkMaker &maker, const WCHAR *pUnits, DWORD nUnits, DWORD *pnBytes, SIZE_T *pcbNeeded)
{
    DWORD nShorter = maker.nMode != BREAKS_AS_HELD ? CountCrLf(pUnits, nUnits) : 0;
    if (IsUtf16(maker.nEncoding)) {
        *pcbNeeded = WritesUnitsAsHeld(maker.nEncoding, maker.nMode) ? 0 : UnitBytes(nUnits);
        *pnBytes = (nUnits - nShorter) * 2;
        return true;
    }
    SIZE_T cbOwn = maker.nOwnBytesPerUnit ? (SIZE_T)nUnits * maker.nOwnBytesPerUnit + kEncodeSlack : 0;
    int nBytes = WideCharToMultiByte(maker.nCodePage, 0, pUnits, (int)nUnits, nullptr, 0, nullptr, nullptr);
    *pcbNeeded = nBytes > 0 && (SIZE_T)nBytes > cbOwn ? (SIZE_T)nBytes : cbOwn;
    *pnBytes = nBytes > 0 ? (DWORD)nBytes - nShorter : 0;
    return nBytes > 0;
}

// Makes the chunk's bytes, the breaks rewritten: for UTF-16 in the copy
// that big-endian needs anyway (little-endian in Windows style is the units
// themselves, no copy), for ANSI and UTF-8 in the converted bytes, by the
// writer's own conversion where it has one and its room can be had, else by
// the platform's; with fBreaksLater ANSI and UTF-8 keep the text's breaks,
// which the writer thread rewrites (RestyleBytes). *ppBytes is then the
// units or pBuffer's bytes.
bool MakeChunk(const ChunkMaker &maker, const WCHAR *pUnits, DWORD nUnits, ChunkBuffer *pBuffer, bool fBreaksLater,
               const void **ppBytes, DWORD *pnBytes)
{
    const bool fRestyle = maker.nMode != BREAKS_AS_HELD;
    *ppBytes = pBuffer->pBytes;
    *pnBytes = 0;
    if (IsUtf16(maker.nEncoding)) {
        if (WritesUnitsAsHeld(maker.nEncoding, maker.nMode)) {
            *ppBytes = pUnits;
            *pnBytes = nUnits * 2;
            return true;
        }
        if (!MakeRoom(pBuffer, UnitBytes(nUnits)))
            return false;
        *ppBytes = pBuffer->pBytes;
        *pnBytes = 2 * CopyUnits(pUnits, nUnits, maker.nMode, maker.nEncoding == ENCODING_UNICODE_BE,
                                 (WCHAR *)pBuffer->pBytes);
        return true;
    }
    SIZE_T cbOwn = maker.nOwnBytesPerUnit ? (SIZE_T)nUnits * maker.nOwnBytesPerUnit + kEncodeSlack : 0;
    int nBytes = cbOwn && MakeRoom(pBuffer, cbOwn) ? EncodeUnits(maker.pTable, pUnits, nUnits, pBuffer->pBytes) : -1;
    if (nBytes < 0)
        nBytes = ConvertInto(maker.nCodePage, pUnits, nUnits, pBuffer);
    if (nBytes > 0 && fRestyle && !fBreaksLater)
        nBytes = (int)RestyleBytes(pBuffer->pBytes, (DWORD)nBytes, maker.nMode);
    *ppBytes = pBuffer->pBytes;
    *pnBytes = nBytes > 0 ? (DWORD)nBytes : 0;
    return nBytes > 0;
}

// RestyleBytes as the writer thread calls it.
DWORD RestyleBlock(BYTE *pBytes, DWORD nBytes, int nMode)
{
    return RestyleBytes(pBytes, nBytes, (BreakMode)nMode);
}

// Chunks of at most this many units: the largest conversion of one (four
// bytes a unit) must fit an int.
DWORD UsableChunkUnits(DWORD nChunkUnits)
{
    return nChunkUnits > (DWORD)INT32_MAX / 4 ? (DWORD)INT32_MAX / 4 : nChunkUnits;
}

// Whether a write goes through the writer thread, and the units of its
// chunks: a text of more than one chunk whose bytes are made in a buffer is
// cut in chunks of half the size, made in turn in two buffers of half the
// size, so the thread costs no memory. A shorter text, and UTF-16 written
// from its own units, has nothing to overlap.
bool PlanChunks(TextEncoding nEncoding, BreakMode nMode, DWORD nLength, DWORD *pnChunkUnits)
{
    *pnChunkUnits = UsableChunkUnits(*pnChunkUnits);
    if (WritesUnitsAsHeld(nEncoding, nMode) || nLength <= *pnChunkUnits)
        return false;
    *pnChunkUnits = *pnChunkUnits / 2 + *pnChunkUnits % 2;
    return true;
}

// The bytes of the text in nEncoding, mark first, chunk by chunk into the
// sink, its line breaks as nMode has them. Counting (a sink without a file)
// makes no bytes and needs no buffer. Writing makes each chunk in
// rgBuffers[0], or, when fPipelined, in rgBuffers[0] and [1] in turn while
// a thread writes the other; when that thread cannot start, the same chunks
// are made and written one after the other in rgBuffers[0], as are those
// made before it runs. Either way the first write that fails ends the
// write.
BOOL EmitText(TextEncoding nEncoding, BreakMode nMode, const WCHAR *lpszText, DWORD nLength, ByteSink *pSink,
              DWORD nChunkUnits, ChunkBuffer *rgBuffers, bool fPipelined)
{
    static const BYTE kBomLe[2] = {0xFF, 0xFE};
    static const BYTE kBomBe[2] = {0xFE, 0xFF};
    static const BYTE kBomUtf8[3] = {0xEF, 0xBB, 0xBF};

    nChunkUnits = UsableChunkUnits(nChunkUnits);
    if (nChunkUnits == 0 || nEncoding < ENCODING_ANSI || nEncoding >= kEncodingCount)
        return FALSE;

    BOOL fOk = TRUE;
    switch (nEncoding) {
    case ENCODING_UNICODE:
        fOk = WriteBlock(pSink, kBomLe, 2);
        break;
    case ENCODING_UNICODE_BE:
        fOk = WriteBlock(pSink, kBomBe, 2);
        break;
    case ENCODING_UTF8:
        fOk = WriteBlock(pSink, kBomUtf8, 3);
        break;
    default:
        break;
    }
    const ChunkMaker maker = MakerFor(nEncoding, nMode);
    if (!pSink->hFile) {
        for (DWORD nStart = 0, nEnd = 0; fOk && nStart < nLength; nStart = nEnd) {
            nEnd = ChunkEnd(lpszText, nStart, nLength, nChunkUnits);
            DWORD nBytes = 0;
            SIZE_T cbNeeded = 0;
            fOk = CountChunk(maker, lpszText + nStart, nEnd - nStart, &nBytes, &cbNeeded) &&
                  WriteBlock(pSink, nullptr, nBytes);
            if (cbNeeded > pSink->cbLargestBuffer)
                pSink->cbLargestBuffer = cbNeeded;
        }
        return fOk;
    }
    // The breaks of ANSI and UTF-8 are rewritten on the writer thread, so
    // that a save in Unix or Mac style makes its chunks as fast as one in
    // Windows style.
    const bool fBreaksLater = !IsUtf16(nEncoding) && nMode != BREAKS_AS_HELD;
    ChunkPipeline pipe;
    const bool fThread = fOk && fPipelined && nLength > 0 &&
                         StartPipeline(&pipe, pSink->hFile, fBreaksLater ? RestyleBlock : nullptr, nMode);
    // Until the thread runs, the chunks are written here, in rgBuffers[0]
    // (no block has been handed over yet); after the first one handed over,
    // every one goes to the thread.
    bool fHanding = false;
    for (DWORD nStart = 0, nEnd = 0; fOk && nStart < nLength; nStart = nEnd) {
        nEnd = ChunkEnd(lpszText, nStart, nLength, nChunkUnits);
        fHanding = fHanding || (fThread && PipelineRunning(&pipe));
        int nSlot = fHanding ? TakeSlot(&pipe) : 0;
        const void *pBytes = nullptr;
        DWORD nBytes = 0;
        fOk = nSlot >= 0 && MakeChunk(maker, lpszText + nStart, nEnd - nStart, &rgBuffers[nSlot],
                                      fHanding && fBreaksLater, &pBytes, &nBytes);
        if (fOk && fHanding)
            HandOver(&pipe, rgBuffers[nSlot].pBytes, nBytes); // never the text's own units
        else if (fOk)
            fOk = WriteBlock(pSink, pBytes, nBytes);
    }
    if (fThread) {
        if (!FinishPipeline(&pipe))
            fOk = FALSE;
        pSink->cbTotal += pipe.cbWritten;
    }
    return fOk;
}

// A write that makes its chunk buffers as it goes.
BOOL EmitToFile(TextEncoding nEncoding, BreakMode nMode, const WCHAR *lpszText, DWORD nLength, HANDLE hFile,
                DWORD nChunkUnits)
{
    if (!hFile)
        return FALSE;
    ByteSink sink = {hFile, 0, 0};
    ChunkBuffer rgBuffers[2] = {{nullptr, 0, false}, {nullptr, 0, false}};
    bool fPipelined = PlanChunks(nEncoding, nMode, nLength, &nChunkUnits);
    BOOL fOk = EmitText(nEncoding, nMode, lpszText, nLength, &sink, nChunkUnits, rgBuffers, fPipelined);
    FreeBlock(rgBuffers[0].pBytes);
    FreeBlock(rgBuffers[1].pBytes);
    return fOk;
}

BOOL Measure(TextEncoding nEncoding, BreakMode nMode, const WCHAR *lpszText, DWORD nLength, ULONGLONG *pcbFile,
             DWORD nChunkUnits)
{
    ByteSink sink = {nullptr, 0, 0};
    BOOL fOk = EmitText(nEncoding, nMode, lpszText, nLength, &sink, nChunkUnits, nullptr, false);
    *pcbFile = fOk ? sink.cbTotal : 0;
    return fOk;
}

} // namespace

BOOL WriteTextInChunks(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, HANDLE hFile,
                       DWORD nChunkUnits)
{
    return EmitToFile(nEncoding, BREAKS_AS_HELD, lpszText, nLength, hFile, nChunkUnits);
}

BOOL WriteTextInStyleInChunks(TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText,
                              DWORD nLength, HANDLE hFile, DWORD nChunkUnits)
{
    return EmitToFile(nEncoding, ModeForStyle(nLineBreak), lpszText, nLength, hFile, nChunkUnits);
}

BOOL WriteTextInStyle(TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText, DWORD nLength,
                      HANDLE hFile)
{
    return WriteTextInStyleInChunks(nEncoding, nLineBreak, lpszText, nLength, hFile, kWriteChunkUnits);
}

BOOL MeasureTextInChunks(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, ULONGLONG *pcbFile,
                         DWORD nChunkUnits)
{
    return Measure(nEncoding, BREAKS_AS_HELD, lpszText, nLength, pcbFile, nChunkUnits);
}

BOOL MeasureText(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, ULONGLONG *pcbFile)
{
    return MeasureTextInChunks(nEncoding, lpszText, nLength, pcbFile, kWriteChunkUnits);
}

BOOL MeasureTextInStyle(TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText, DWORD nLength,
                        ULONGLONG *pcbFile)
{
    return Measure(nEncoding, ModeForStyle(nLineBreak), lpszText, nLength, pcbFile, kWriteChunkUnits);
}

BOOL WriteText(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, HANDLE hFile)
{
    return WriteTextInChunks(nEncoding, lpszText, nLength, hFile, kWriteChunkUnits);
}

BOOL PrepareTextWriteInChunks(TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText,
                              DWORD nLength, DWORD nChunkUnits, PreparedText *pWrite)
{
    PreparedText prepared = {nEncoding, nLineBreak, lpszText, nLength, nChunkUnits, 0, nullptr, 0, 0};
    *pWrite = prepared;
    const BreakMode nMode = ModeForStyle(nLineBreak);
    bool fPipelined = PlanChunks(nEncoding, nMode, nLength, &pWrite->nChunkUnits);
    ByteSink sink = {nullptr, 0, 0};
    if (!EmitText(nEncoding, nMode, lpszText, nLength, &sink, pWrite->nChunkUnits, nullptr, false))
        return FALSE;
    // Two slots of the largest chunk's size for the writer thread, each
    // starting on a 16-byte boundary.
    SIZE_T cbSlot = sink.cbLargestBuffer;
    SIZE_T cbBuffer = cbSlot;
    if (fPipelined && cbSlot) {
        cbSlot = (cbSlot + 15) & ~(SIZE_T)15;
        cbBuffer = cbSlot <= SIZE_MAX / 2 ? 2 * cbSlot : 0;
        if (!cbBuffer)
            return FALSE;
        pWrite->cbSlot = cbSlot;
    }
    if (cbBuffer) {
        pWrite->pBuffer = (BYTE *)HeapAlloc(GetCodecHeap(), 0, cbBuffer);
        if (!pWrite->pBuffer) {
            pWrite->cbSlot = 0;
            return FALSE;
        }
        pWrite->cbBuffer = cbBuffer;
    }
    pWrite->cbFile = sink.cbTotal;
    return TRUE;
}

BOOL PrepareTextWrite(TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText, DWORD nLength,
                      PreparedText *pWrite)
{
    return PrepareTextWriteInChunks(nEncoding, nLineBreak, lpszText, nLength, kWriteChunkUnits, pWrite);
}

BOOL WritePreparedText(const PreparedText *pWrite, HANDLE hFile)
{
    if (!hFile)
        return FALSE;
    ByteSink sink = {hFile, 0, 0};
    const bool fPipelined = pWrite->cbSlot != 0;
    ChunkBuffer rgBuffers[2] = {{pWrite->pBuffer, fPipelined ? pWrite->cbSlot : pWrite->cbBuffer, true},
                                {fPipelined ? pWrite->pBuffer + pWrite->cbSlot : nullptr, pWrite->cbSlot, true}};
    return EmitText(pWrite->nEncoding, ModeForStyle(pWrite->nLineBreak), pWrite->lpszText, pWrite->nLength, &sink,
                    pWrite->nChunkUnits, rgBuffers, fPipelined) &&
           sink.cbTotal == pWrite->cbFile;
}

void FreePreparedText(PreparedText *pWrite)
{
    FreeBlock(pWrite->pBuffer);
    pWrite->pBuffer = nullptr;
    pWrite->cbBuffer = 0;
    pWrite->cbSlot = 0;
}
