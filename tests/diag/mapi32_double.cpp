// A stand-in for the mail program's Mapi32.dll. Its MAPISendMail appends to
// the file named by VKDIAG_MAPI_RECORD every field of the message it gets,
// the other arguments, its own path and the state of the parent window
// during the call, then returns the value in VKDIAG_MAPI_RESULT (0 when
// unset). With VKDIAG_MAPI_MODE=noexport it hides its MAPISendMail from
// GetProcAddress, as a Mapi32.dll without that function would.
#include "simplemapi.h"

#include <stdio.h>
#include <string>

namespace {

// Each MAPISendMail call becomes a block of key=value lines that a test can read back from a file.
// DllMain stores the module handle first, because both HideExport and the module line of the
// record depend on it. MAPISendMail gathers its block in one string and opens the record file just
// once, at the end. The environment of the host process decides whether the export can be found,
// where the record goes and what the call returns.
HMODULE g_hSelf = nullptr;

std::string Env(const char *lpszName)
{
    char szValue[1024];
    DWORD n = GetEnvironmentVariableA(lpszName, szValue, sizeof(szValue));
    // When the buffer is too small, n is the size needed, so the upper check drops a value that
    // did not fit. Unset, empty and overlong values all come back as an empty string.
    return n && n < sizeof(szValue) ? std::string(szValue, n) : std::string();
}

// A text exactly as its bytes are, printable ASCII kept, the rest as \xHH;
// <null> for a null pointer.
std::string Quoted(const char *lpsz)
{
    if (!lpsz)
        return "<null>";
    std::string out = "\"";
    // Read as unsigned, so that byte 0xE9 comes out as \xE9; a signed char would be sign-extended
    // before it is formatted.
    for (const unsigned char *p = (const unsigned char *)lpsz; *p; ++p) {
        // A doubled backslash keeps a literal \x41 in the text apart from an escaped byte.
        if (*p == '\\') {
            out += "\\\\";
        } else if (*p >= 0x20 && *p < 0x7F) {
            out += (char)*p;
        } else {
            char sz[8];
            snprintf(sz, sizeof(sz), "\\x%02X", *p);
            out += sz;
        }
    }
    return out + "\"";
}

std::string Pointer(const void *p)
{
    return p ? "set" : "<null>";
}

void Line(std::string *pOut, const char *lpszKey, const std::string &value)
{
    *pOut += lpszKey;
    *pOut += "=";
    *pOut += value;
    *pOut += "\n";
}

void Number(std::string *pOut, const char *lpszKey, unsigned long long n)
{
    Line(pOut, lpszKey, std::to_string(n));
}

// The prefix keeps several recipients apart in the flat list, as in recip0.lpszName and
// recip1.lpszName.
void RecordRecipient(std::string *pOut, const char *lpszPrefix, const MapiRecipDesc &r)
{
    std::string p = lpszPrefix;
    Number(pOut, (p + ".ulReserved").c_str(), r.ulReserved);
    Number(pOut, (p + ".ulRecipClass").c_str(), r.ulRecipClass);
    Line(pOut, (p + ".lpszName").c_str(), Quoted(r.lpszName));
    Line(pOut, (p + ".lpszAddress").c_str(), Quoted(r.lpszAddress));
    Number(pOut, (p + ".ulEIDSize").c_str(), r.ulEIDSize);
    Line(pOut, (p + ".lpEntryID").c_str(), Pointer(r.lpEntryID));
}

// Removes MAPISendMail from the name table that GetProcAddress searches.
void HideExport()
{
    // A module handle is the address where the image is mapped, and the offsets in its headers and
    // export directory are relative to it.
    BYTE *pBase = (BYTE *)g_hSelf;
    IMAGE_NT_HEADERS *pNt = (IMAGE_NT_HEADERS *)(pBase + ((IMAGE_DOS_HEADER *)pBase)->e_lfanew);
    IMAGE_DATA_DIRECTORY dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    IMAGE_EXPORT_DIRECTORY *pExports = (IMAGE_EXPORT_DIRECTORY *)(pBase + dir.VirtualAddress);
    DWORD *pNames = (DWORD *)(pBase + pExports->AddressOfNames);
    for (DWORD i = 0; i < pExports->NumberOfNames; ++i) {
        char *lpszName = (char *)(pBase + pNames[i]);
        if (strcmp(lpszName, "MAPISendMail") == 0) {
            DWORD dwOld = 0;
            // The page is made writable for this one byte and then gets its former protection
            // back. The name becomes XAPISendMail in the mapped image, so a lookup by the real
            // name finds nothing; the DLL file stays unchanged.
            VirtualProtect(lpszName, 1, PAGE_READWRITE, &dwOld);
            lpszName[0] = 'X';
            VirtualProtect(lpszName, 1, dwOld, &dwOld);
        }
    }
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    // The mode is read once, at load, before the loader hands the module to a caller. Setting the
    // variable later has no effect.
    if (dwReason == DLL_PROCESS_ATTACH) {
        g_hSelf = hInstance;
        if (Env("VKDIAG_MAPI_MODE") == "noexport")
            HideExport();
    }
    return TRUE;
}

extern "C" __declspec(dllexport) ULONG WINAPI MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam, MapiMessage *lpMessage, ULONG flFlags,
                                     ULONG ulReserved)
{
    std::string out = "call\n";
    char szSelf[MAX_PATH] = "";
    // The module's own handle is needed here, since a null one would give the path of the program
    // instead.
    GetModuleFileNameA(g_hSelf, szSelf, MAX_PATH);
    Line(&out, "module", Quoted(szSelf));
    Number(&out, "lhSession", lhSession);
    Number(&out, "ulUIParam", ulUIParam);
    Number(&out, "flFlags", flFlags);
    Number(&out, "ulReserved", ulReserved);

    // What the caller did to its parent window before handing it over.
    HWND hwndParent = (HWND)ulUIParam;
    if (hwndParent) {
        Number(&out, "parent.enabled", IsWindowEnabled(hwndParent) ? 1 : 0);
        // GetCapture and GetFocus report on the calling thread only, so both lines depend on which
        // thread makes the call.
        Number(&out, "parent.capture", GetCapture() == hwndParent ? 1 : 0);
    }
    Line(&out, "focus", GetFocus() ? "set" : "<null>");

    if (!lpMessage) {
        Line(&out, "message", "<null>");
    } else {
        const MapiMessage &m = *lpMessage;
        Number(&out, "ulReserved.msg", m.ulReserved);
        Line(&out, "lpszSubject", Quoted(m.lpszSubject));
        Line(&out, "lpszNoteText", Quoted(m.lpszNoteText));
        Line(&out, "lpszMessageType", Quoted(m.lpszMessageType));
        Line(&out, "lpszDateReceived", Quoted(m.lpszDateReceived));
        Line(&out, "lpszConversationID", Quoted(m.lpszConversationID));
        Number(&out, "flFlags.msg", m.flFlags);
        Line(&out, "lpOriginator", Pointer(m.lpOriginator));
        Number(&out, "nRecipCount", m.nRecipCount);
        Line(&out, "lpRecips", Pointer(m.lpRecips));
        // At most eight entries are followed: a count of 20 is recorded as 20, but only recip0 to
        // recip7 are listed.
        for (ULONG i = 0; m.lpRecips && i < m.nRecipCount && i < 8; ++i)
            RecordRecipient(&out, ("recip" + std::to_string(i)).c_str(), m.lpRecips[i]);
        Number(&out, "nFileCount", m.nFileCount);
        Line(&out, "lpFiles", Pointer(m.lpFiles));
        for (ULONG i = 0; m.lpFiles && i < m.nFileCount && i < 8; ++i) {
            std::string p = "file" + std::to_string(i);
            const MapiFileDesc &f = m.lpFiles[i];
            Number(&out, (p + ".ulReserved").c_str(), f.ulReserved);
            Number(&out, (p + ".flFlags").c_str(), f.flFlags);
            Number(&out, (p + ".nPosition").c_str(), f.nPosition);
            Line(&out, (p + ".lpszPathName").c_str(), Quoted(f.lpszPathName));
            Line(&out, (p + ".lpszFileName").c_str(), Quoted(f.lpszFileName));
            Line(&out, (p + ".lpFileType").c_str(), Pointer(f.lpFileType));
        }
    }
    out += "end\n";

    std::string path = Env("VKDIAG_MAPI_RECORD");
    if (!path.empty()) {
        // Append access with OPEN_ALWAYS creates the file at the first call and adds later blocks
        // after the earlier ones.
        HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD n = 0;
            WriteFile(h, out.data(), (DWORD)out.size(), &n, nullptr);
            CloseHandle(h);
        }
    }
    std::string result = Env("VKDIAG_MAPI_RESULT");
    // Base 0 accepts decimal, hex and octal: 0x10 gives 16 and 010 gives 8.
    return result.empty() ? 0 : strtoul(result.c_str(), nullptr, 0);
}
