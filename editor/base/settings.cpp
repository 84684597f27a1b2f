// The settings store: view options and window placement in one registry key
// of the current user, read while the main window is created and written
// while it is destroyed. The editor font keeps its values in the same key.
#include "base/base.h"

const WCHAR kSettingsKey[] = L"SOFTWARE\\Tavo\\Vorkam\\1.0";

namespace {

// The placement's four values, in the order of x, y, width and height.
const Setting *const kWindowPos[4] = {&settings::kWindowPosX, &settings::kWindowPosY, &settings::kWindowPosDX,
                                      &settings::kWindowPosDY};

BOOL WriteDword(HKEY hKey, LPCWSTR lpszName, DWORD dwValue)
{
    return RegSetValueExW(hKey, lpszName, 0, REG_DWORD, (const BYTE *)&dwValue, sizeof(dwValue)) == ERROR_SUCCESS;
}

} // namespace

BOOL OpenSettingsKey(HKEY *phKey)
{
    return RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, phKey) == ERROR_SUCCESS;
}

BOOL CreateSettingsKey(HKEY *phKey)
{
    return RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, phKey, nullptr) == ERROR_SUCCESS;
}

BOOL SettingsKeyExists()
{
    HKEY hKey;
    if (!OpenSettingsKey(&hKey))
        return FALSE;
    RegCloseKey(hKey);
    return TRUE;
}

BOOL ReadFlagValue(const Setting &setting)
{
    HKEY hKey;
    if (!OpenSettingsKey(&hKey))
        return FALSE;
    DWORD dwType = 0;
    DWORD dwValue = 0;
    DWORD cbValue = sizeof(dwValue);
    LONG nResult = RegQueryValueExW(hKey, setting.lpszName, nullptr, &dwType, (BYTE *)&dwValue, &cbValue);
    RegCloseKey(hKey);
    if (nResult != ERROR_SUCCESS)
        return FALSE;
    return dwType == REG_DWORD && dwValue == 1;
}

BOOL WriteFlagValue(const Setting &setting, BOOL fValue)
{
    HKEY hKey;
    if (!CreateSettingsKey(&hKey))
        return FALSE;
    BOOL bWritten = WriteDword(hKey, setting.lpszName, fValue ? 1 : 0);
    RegCloseKey(hKey);
    return bWritten;
}

BOOL ReadDwordValue(const Setting &setting, DWORD *pdwValue)
{
    LPCWSTR lpszName = setting.lpszName;
    HKEY hKey;
    if (!OpenSettingsKey(&hKey))
        return FALSE;
    DWORD dwType = 0;
    DWORD cbValue = 0;
    if (RegQueryValueExW(hKey, lpszName, nullptr, &dwType, nullptr, &cbValue) != ERROR_SUCCESS) {
        RegCloseKey(hKey);
        return FALSE;
    }
    // At least four bytes, zero-filled: a REG_DWORD shorter than that reads
    // as its bytes zero-extended rather than past the end of the buffer.
    DWORD cbBuffer = cbValue < sizeof(DWORD) ? (DWORD)sizeof(DWORD) : cbValue;
    BYTE *pBuffer = (BYTE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cbBuffer);
    if (!pBuffer) {
        RegCloseKey(hKey);
        return FALSE;
    }
    BOOL bRead = RegQueryValueExW(hKey, lpszName, nullptr, &dwType, pBuffer, &cbValue) == ERROR_SUCCESS;
    if (bRead && dwType == REG_DWORD)
        CopyMemory(pdwValue, pBuffer, sizeof(DWORD));
    HeapFree(GetProcessHeap(), 0, pBuffer);
    RegCloseKey(hKey);
    return bRead;
}

BOOL ReadStringValue(const Setting &setting, LPWSTR lpszOut, size_t cchOut)
{
    if (!cchOut)
        return FALSE;
    HKEY hKey;
    if (!OpenSettingsKey(&hKey))
        return FALSE;
    DWORD dwType = 0;
    DWORD cbValue = 0;
    LONG nResult = RegQueryValueExW(hKey, setting.lpszName, nullptr, &dwType, nullptr, &cbValue);
    if (nResult != ERROR_SUCCESS || dwType != REG_SZ) {
        RegCloseKey(hKey);
        return FALSE;
    }
    // Zero-filled with room for a terminator the stored text may lack.
    DWORD cbBuffer = cbValue + 2 * sizeof(WCHAR);
    WCHAR *pBuffer = (WCHAR *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cbBuffer);
    if (!pBuffer) {
        RegCloseKey(hKey);
        return FALSE;
    }
    BOOL bRead = RegQueryValueExW(hKey, setting.lpszName, nullptr, &dwType, (BYTE *)pBuffer, &cbValue) ==
                     ERROR_SUCCESS &&
                 dwType == REG_SZ;
    RegCloseKey(hKey);
    if (bRead) {
        size_t n = 0;
        while (n + 1 < cchOut && pBuffer[n])
            n++;
        if (pBuffer[n] && n > 0 && IsHighSurrogate(pBuffer[n - 1]))
            n--;
        CopyMemory(lpszOut, pBuffer, n * sizeof(WCHAR));
        lpszOut[n] = L'\0';
    }
    HeapFree(GetProcessHeap(), 0, pBuffer);
    return bRead;
}

BOOL WriteStringValue(const Setting &setting, LPCWSTR lpszValue)
{
    HKEY hKey;
    if (!CreateSettingsKey(&hKey))
        return FALSE;
    DWORD cb = (DWORD)((lstrlenW(lpszValue) + 1) * sizeof(WCHAR));
    BOOL bWritten = RegSetValueExW(hKey, setting.lpszName, 0, REG_SZ, (const BYTE *)lpszValue, cb) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    return bWritten;
}

BOOL LoadWindowPos()
{
    // A value of another type than REG_DWORD counts as read but supplies no
    // number; its coordinate then keeps the default.
    DWORD rgdwPos[4];
    for (size_t i = 0; i < dimof(kWindowPos); ++i) {
        rgdwPos[i] = kWindowPos[i]->dwDefault;
        if (!ReadDwordValue(*kWindowPos[i], &rgdwPos[i]))
            return FALSE;
    }
    if (rgdwPos[2] == 0 && rgdwPos[3] == 0)
        return FALSE;
    g_state.nWindowPosX = (int)rgdwPos[0];
    g_state.nWindowPosY = (int)rgdwPos[1];
    g_state.nWindowPosDX = (int)rgdwPos[2];
    g_state.nWindowPosDY = (int)rgdwPos[3];
    return TRUE;
}

void SetDefaultWindowPos()
{
    g_state.nWindowPosX = (int)settings::kWindowPosX.dwDefault;
    g_state.nWindowPosY = (int)settings::kWindowPosY.dwDefault;
    // The default size is for 96 DPI; the position is a place on the screen.
    g_state.nWindowPosDX = ScaleToWindowDpi((int)settings::kWindowPosDX.dwDefault);
    g_state.nWindowPosDY = ScaleToWindowDpi((int)settings::kWindowPosDY.dwDefault);
}

namespace {

// The rectangle the window has in its normal state, in screen coordinates:
// where it is, or, while it is maximized or minimized, where restoring it
// would put it.
BOOL GetNormalWindowRect(HWND hwnd, RECT *prc)
{
    if (!IsIconic(hwnd) && !IsZoomed(hwnd))
        return GetWindowRect(hwnd, prc);
    WINDOWPLACEMENT wp;
    ZeroMemory(&wp, sizeof(wp));
    wp.length = sizeof(wp);
    if (!GetWindowPlacement(hwnd, &wp))
        return FALSE;
    *prc = wp.rcNormalPosition;
    // The normal position is in workspace coordinates, whose origin is the
    // top left corner of the work area of the window's monitor.
    MONITORINFO mi;
    ZeroMemory(&mi, sizeof(mi));
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi))
        OffsetRect(prc, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
    return TRUE;
}

} // namespace

BOOL SaveWindowPos()
{
    HKEY hKey;
    if (!OpenSettingsKey(&hKey))
        return TRUE;
    // A window whose rectangle cannot be had stores the default placement.
    DWORD rgdwPos[4];
    for (size_t i = 0; i < dimof(kWindowPos); ++i)
        rgdwPos[i] = kWindowPos[i]->dwDefault;
    RECT rc;
    if (GetNormalWindowRect(g_state.hwndMain, &rc)) {
        rgdwPos[0] = (DWORD)rc.left;
        rgdwPos[1] = (DWORD)rc.top;
        rgdwPos[2] = (DWORD)(rc.right - rc.left);
        rgdwPos[3] = (DWORD)(rc.bottom - rc.top);
    }
    for (size_t i = 0; i < dimof(kWindowPos); ++i)
        WriteDword(hKey, kWindowPos[i]->lpszName, rgdwPos[i]);
    RegCloseKey(hKey);
    return TRUE;
}
