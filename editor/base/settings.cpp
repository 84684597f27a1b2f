// The settings store: view options and window placement in one registry key
// of the current user, read while the main window is created and written
// while it is destroyed. The editor font keeps its values in the same key.
#include "base/base.h"

const WCHAR kSettingsKey[] = L"SOFTWARE\\Tavo\\Vorkam\\1.0";

namespace {

const int kDefaultPosX = 20;
const int kDefaultPosY = 40;
const int kDefaultPosDX = 580;
const int kDefaultPosDY = 400;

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

BOOL ReadFlagValue(LPCWSTR lpszName)
{
    HKEY hKey;
    if (!OpenSettingsKey(&hKey))
        return FALSE;
    DWORD dwType = 0;
    DWORD dwValue = 0;
    DWORD cbValue = sizeof(dwValue);
    LONG nResult = RegQueryValueExW(hKey, lpszName, nullptr, &dwType, (BYTE *)&dwValue, &cbValue);
    RegCloseKey(hKey);
    if (nResult != ERROR_SUCCESS)
        return FALSE;
    return dwType == REG_DWORD && dwValue == 1;
}

BOOL WriteFlagValue(LPCWSTR lpszName, BOOL fValue)
{
    HKEY hKey;
    if (!CreateSettingsKey(&hKey))
        return FALSE;
    BOOL bWritten = WriteDword(hKey, lpszName, fValue ? 1 : 0);
    RegCloseKey(hKey);
    return bWritten;
}

BOOL ReadDwordValue(LPCWSTR lpszName, DWORD *pdwValue)
{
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

BOOL LoadWindowPos()
{
    // A value of another type than REG_DWORD counts as read but supplies no
    // number; its coordinate then keeps the default.
    DWORD rgdwPos[4] = {kDefaultPosX, kDefaultPosY, kDefaultPosDX, kDefaultPosDY};
    static const LPCWSTR rgpszNames[4] = {L"nWindowPosX", L"nWindowPosY", L"nWindowPosDX", L"nWindowPosDY"};
    for (size_t i = 0; i < dimof(rgpszNames); ++i)
        if (!ReadDwordValue(rgpszNames[i], &rgdwPos[i]))
            return FALSE;
    if (rgdwPos[2] == 0 && rgdwPos[3] == 0)
        return FALSE;
    g_state.nWindowPosX = (int)rgdwPos[0];
    g_state.nWindowPosY = (int)rgdwPos[1];
    g_state.nWindowPosDX = (int)rgdwPos[2];
    g_state.nWindowPosDY = (int)rgdwPos[3];
    return TRUE;
}

BOOL SaveWindowPos()
{
    HKEY hKey;
    if (!OpenSettingsKey(&hKey))
        return TRUE;
    int x = kDefaultPosX, y = kDefaultPosY, dx = kDefaultPosDX, dy = kDefaultPosDY;
    HWND hwnd = g_state.hwndMain;
    RECT rc;
    if (!IsIconic(hwnd) && !IsZoomed(hwnd) && GetWindowRect(hwnd, &rc)) {
        x = rc.left;
        y = rc.top;
        dx = rc.right - rc.left;
        dy = rc.bottom - rc.top;
    }
    WriteDword(hKey, L"nWindowPosX", (DWORD)x);
    WriteDword(hKey, L"nWindowPosY", (DWORD)y);
    WriteDword(hKey, L"nWindowPosDX", (DWORD)dx);
    WriteDword(hKey, L"nWindowPosDY", (DWORD)dy);
    RegCloseKey(hKey);
    return TRUE;
}
