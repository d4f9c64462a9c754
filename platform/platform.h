// The seam between the portable core and Windows. On Windows this is the
// system's own headers; on Linux it declares the few Win32 calls that the
// core makes, implemented by a small stand-in library (platform/linux).
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include "wintypes.h"

#define TINTPAL_PLATFORM_API __attribute__((visibility("default")))

const DWORD HEAP_ZERO_MEMORY = 0x00000008;

const UINT MB_OK = 0x00000000;
const UINT MB_ICONWARNING = 0x00000030;
const int IDOK = 1;

TINTPAL_PLATFORM_API HANDLE GetProcessHeap();
TINTPAL_PLATFORM_API LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
TINTPAL_PLATFORM_API BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
TINTPAL_PLATFORM_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
// Converts `length` bytes from the OEM code page (437) to the ANSI one (1252).
TINTPAL_PLATFORM_API BOOL OemToCharBuffA(LPCSTR source, LPSTR target, DWORD length);
#endif
