// The text-file codec: turns the bytes of a text file into the editor's
// UTF-16 text and back, in the four encodings the editor knows. It needs no
// window of ours, only file access, code-page conversion and the process heap,
// so it is built as a library of its own and tested apart from the editor.
#pragma once

#include <windows.h>

// The two halves of a UTF-16 surrogate pair. Every cut of a text (a chunk
// boundary, a truncated copy) asks these, so no cut falls inside a pair.
inline bool IsHighSurrogate(WCHAR ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}

inline bool IsLowSurrogate(WCHAR ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

// Encoding of a text file and of the document. The value is also the index of
// the entry in the Save As encoding list (and, one on, in the Open list).
enum TextEncoding : int {
    ENCODING_ANSI = 0,        // no byte-order mark, the ANSI code page
    ENCODING_UNICODE = 1,     // FF FE, UTF-16 little-endian
    ENCODING_UNICODE_BE = 2,  // FE FF, UTF-16 big-endian
    ENCODING_UTF8 = 3,        // EF BB BF, code page 65001
    ENCODING_UTF8_NO_BOM = 4, // UTF-8 without a mark
};
const int kEncodingCount = 5;

// What the reader is asked to read a file as: a TextEncoding, or this for
// the mark and the bytes to decide.
const int READ_AUTODETECT = -1;

// Line breaks of a document: the predominant style found when its file was
// read, and the style a save writes (the control itself always holds CR LF).
// BREAK_NONE (no file read yet) is written as Windows style.
enum LineBreakStyle : int {
    BREAK_WINDOWS = 0, // CR LF
    BREAK_UNIX = 1,    // LF alone
    BREAK_MAC = 2,     // CR alone
    BREAK_NONE = 10,   // no file has been read yet
};
const int kLineBreakStyleCount = 3;

// What ReadTextFile hands back. lpszText is terminated, comes from the codec's
// heap and belongs to the caller (HeapFree(GetCodecHeap(), 0, ...)).
struct TextFileContent {
    WCHAR *lpszText;
    DWORD nCount; // code units of lpszText, terminator not counted
    TextEncoding nEncoding;
    LineBreakStyle nLineBreak;
    DWORD nMarkBytes;     // bytes of the byte-order mark skipped (0 to 3)
    BOOL fMixedBreaks;    // more than one kind of line break: a save writes them all as nLineBreak
    BOOL fOddByteDropped; // UTF-16 of an odd number of bytes: the last byte is not in the text
    BOOL fValid;          // every byte decoded strictly, so the text converts back to exactly them
};

// A growing UTF-16 buffer: Append copies into reserved room and grows the
// buffer to the exact size needed only when the room runs out.
struct TextBuffer {
    WCHAR *pText;
    DWORD nLength;   // code units in use
    DWORD nCapacity; // code units allocated
};

// Reads the whole open file and decodes it. Returns FALSE on any failure
// (size, memory, read, conversion); the file stays open for the caller.
// The encoding comes from the byte-order mark; a file without one whose
// bytes are valid UTF-8 throughout, with at least one byte of 0x80 or above,
// is UTF-8 without a mark, every other one ANSI.
BOOL ReadTextFile(HANDLE hFile, TextFileContent *pContent);

// The same, read as nChoice (READ_AUTODETECT or a TextEncoding) whatever the
// mark says: a mark of that encoding is skipped, any other is decoded as
// text. Any other nChoice fails the read.
BOOL ReadTextFileAs(HANDLE hFile, int nChoice, TextFileContent *pContent);

// Appends nUnits code units of pSource to pBuffer. Returns FALSE (after an
// error box for a failed allocation) when the buffer cannot hold them.
BOOL Append(TextBuffer *pBuffer, const WCHAR *pSource, DWORD nUnits);

// Reserves room for exactly nUnits code units in an empty buffer.
BOOL ReserveText(TextBuffer *pBuffer, DWORD nUnits);

// Writes nLength code units of lpszText to the open file in nEncoding, byte
// order mark first. TRUE only when every byte was written. The text is
// converted and written kWriteChunkUnits units at a time (UTF-16 LE straight
// from lpszText), so besides the text the writer holds one chunk's bytes, a
// few MB, never a copy of the whole. A text of more than one chunk that is
// converted goes in chunks of half the size, each written by a thread of the
// writer's own while the caller's thread makes the next, the two in the
// room of one chunk. Line breaks are written as the text holds them.
BOOL WriteText(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, HANDLE hFile);

// The same with the line breaks in nLineBreak's style: for Unix and Mac every
// break of the text (CR LF, and a lone CR or LF, as pasted text may hold)
// becomes LF or CR alone; BREAK_WINDOWS and BREAK_NONE write the text as it
// holds them, as WriteText does. The breaks are rewritten in a chunk's
// converted bytes (or, for UTF-16, while the chunk is copied), for ANSI and
// UTF-8 on the writer's thread when it has one.
BOOL WriteTextInStyle(TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText, DWORD nLength,
                      HANDLE hFile);

// Both with chunks of nChunkUnits units (not 0). A chunk never ends between
// the halves of a surrogate pair or between the CR and LF of a break, so the
// bytes are the same for any chunk size: those of the whole text converted
// at once.
BOOL WriteTextInChunks(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, HANDLE hFile,
                       DWORD nChunkUnits);
BOOL WriteTextInStyleInChunks(TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText,
                              DWORD nLength, HANDLE hFile, DWORD nChunkUnits);
const DWORD kWriteChunkUnits = 1u << 20;

// The number of bytes WriteText writes for the text, mark included, in
// *pcbFile, found by the same pass over the same chunks without writing or
// keeping any of them. FALSE (and 0) when a conversion fails, as the write
// would.
BOOL MeasureText(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, ULONGLONG *pcbFile);
BOOL MeasureTextInChunks(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, ULONGLONG *pcbFile,
                         DWORD nChunkUnits);
// The same for WriteTextInStyle.
BOOL MeasureTextInStyle(TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText, DWORD nLength,
                        ULONGLONG *pcbFile);

// A write that has everything it needs before its first byte goes out, for
// a write over a file whose old bytes must survive a failure: once
// PrepareTextWrite has succeeded, WritePreparedText needs no memory and
// fails only where the file does. cbFile is the number of bytes it writes,
// mark included. The text must stay as it is until the write is done.
struct PreparedText {
    TextEncoding nEncoding;
    LineBreakStyle nLineBreak;
    const WCHAR *lpszText;
    DWORD nLength;
    DWORD nChunkUnits; // the units of each chunk as written
    ULONGLONG cbFile;
    BYTE *pBuffer; // the chunk buffer, from the codec's heap; null when none is needed
    SIZE_T cbBuffer;
    SIZE_T cbSlot; // a write on the writer thread: pBuffer is two slots of this size; else 0
};
// FALSE when a conversion fails or the buffer cannot be had; nothing to free then.
BOOL PrepareTextWrite(TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText, DWORD nLength,
                      PreparedText *pWrite);
BOOL PrepareTextWriteInChunks(TextEncoding nEncoding, LineBreakStyle nLineBreak, const WCHAR *lpszText,
                              DWORD nLength, DWORD nChunkUnits, PreparedText *pWrite);
// Writes the prepared text at the file's position; TRUE when exactly cbFile
// bytes were written.
BOOL WritePreparedText(const PreparedText *pWrite, HANDLE hFile);
void FreePreparedText(PreparedText *pWrite);

// A new heap buffer with the bytes of each of the nLength units exchanged;
// null when it cannot be allocated.
WCHAR *SwapBytes(const WCHAR *lpszText, DWORD nLength);

// A new heap buffer with the text converted to nCodePage (0 = ANSI, 65001 =
// UTF-8) and its size in *pnBytes. Null on failure; an empty text gives a
// non-null buffer of 0 bytes.
BYTE *WideToMultiByte(UINT nCodePage, const WCHAR *lpszText, DWORD nLength, DWORD *pnBytes);

// Tells whether converting the text to the ANSI code page would replace
// characters by the default character (the conversion cannot hold them).
BOOL TextLosesCharactersInAnsi(const WCHAR *lpszText, DWORD nLength);

// Owner of the codec's error boxes; the editor sets its main window here once
// it exists. Null until then.
void SetCodecOwnerWindow(HWND hwndOwner);

// The heap the codec allocates from; the process heap unless a test hands in
// a size-limited heap of its own to make allocations fail.
void SetCodecHeap(HANDLE hHeap);
HANDLE GetCodecHeap();
