// Windows type names for the Linux build, with the widths they have on
// 64-bit Windows, so that every structure means the same bytes on both
// targets. Only included where <windows.h> is not available.
#pragma once

#ifdef _WIN32
#error "wintypes.h is the Linux stand-in; include <windows.h> on Windows"
#endif

#include <cstddef>
#include <cstdint>

typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uint32_t UINT;
typedef int BOOL;
typedef DWORD COLORREF;
typedef std::int64_t INT_PTR;
typedef std::size_t SIZE_T;
typedef void* HANDLE;
typedef void* LPVOID;
typedef void* HWND;
typedef const char* LPCSTR;
typedef char* LPSTR;
