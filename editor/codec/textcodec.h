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
// the entry in the Save As encoding list.
enum TextEncoding : int {
    ENCODING_ANSI = 0,       // no byte-order mark, the ANSI code page
    ENCODING_UNICODE = 1,    // FF FE, UTF-16 little-endian
    ENCODING_UNICODE_BE = 2, // FE FF, UTF-16 big-endian
    ENCODING_UTF8 = 3,       // EF BB BF, code page 65001
};

// Predominant line break of the last file read; only shown, the editor's own
// text always uses CR LF.
enum LineBreakStyle : int {
    BREAK_WINDOWS = 0, // CR LF
    BREAK_UNIX = 1,    // LF alone
    BREAK_MAC = 2,     // CR alone
    BREAK_NONE = 10,   // no file has been read yet
};

// What ReadTextFile hands back. lpszText is terminated, comes from the codec's
// heap and belongs to the caller (HeapFree(GetCodecHeap(), 0, ...)).
struct TextFileContent {
    WCHAR *lpszText;
    DWORD nCount; // code units of lpszText, terminator not counted
    TextEncoding nEncoding;
    LineBreakStyle nLineBreak;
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
BOOL ReadTextFile(HANDLE hFile, TextFileContent *pContent);

// Appends nUnits code units of pSource to pBuffer. Returns FALSE (after an
// error box for a failed allocation) when the buffer cannot hold them.
BOOL Append(TextBuffer *pBuffer, const WCHAR *pSource, DWORD nUnits);

// Reserves room for exactly nUnits code units in an empty buffer.
BOOL ReserveText(TextBuffer *pBuffer, DWORD nUnits);

// Writes nLength code units of lpszText to the open file in nEncoding, byte
// order mark first. TRUE only when every byte was written. The text is
// converted and written kWriteChunkUnits units at a time (UTF-16 LE straight
// from lpszText), so besides the text the writer holds one chunk's bytes, a
// few MB, never a copy of the whole.
BOOL WriteText(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, HANDLE hFile);

// The same with chunks of nChunkUnits units (not 0). A chunk never ends
// between the halves of a surrogate pair, so the bytes are the same for any
// chunk size: those of the whole text converted at once.
BOOL WriteTextInChunks(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, HANDLE hFile,
                       DWORD nChunkUnits);
const DWORD kWriteChunkUnits = 1u << 20;

// The number of bytes WriteText writes for the text, mark included, in
// *pcbFile, found by the same pass over the same chunks without writing or
// keeping any of them. FALSE (and 0) when a conversion fails, as the write
// would.
BOOL MeasureText(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, ULONGLONG *pcbFile);
BOOL MeasureTextInChunks(TextEncoding nEncoding, const WCHAR *lpszText, DWORD nLength, ULONGLONG *pcbFile,
                         DWORD nChunkUnits);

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
