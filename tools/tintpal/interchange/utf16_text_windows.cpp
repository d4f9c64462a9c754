/*
 * Converts strictly between UTF-8 and big-endian UTF-16 bytes with the Win32 converters, with a
 * wide string of 16-bit units between the two forms. Each direction calls its converter twice,
 * first with no output to learn the size and then to fill a string of that size. Input that is
 * malformed or too long for the converters' int lengths gives false.
 */
#include <windows.h>

#include <climits>

#include "utf16_text_platform.h"

namespace tool {

bool Utf16BeOfValidUtf8(const std::string& utf8, std::string& utf16) {
    utf16.clear();
    // A length of 0 is an error to the converter, so empty text is answered before the call.
    if (utf8.empty()) return true;
    if (utf8.size() > INT_MAX) return false;
    const int length = static_cast<int>(utf8.size());
    const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (count <= 0) return false;
    std::wstring wide(static_cast<size_t>(count), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, &wide[0], count) != count)
        return false;
    utf16.reserve(wide.size() * 2);
    for (wchar_t unit : wide) {
        // The high byte goes first: U+20AC is written as 0x20, 0xAC.
        utf16 += static_cast<char>((unit >> 8) & 0xFF);
        utf16 += static_cast<char>(unit & 0xFF);
    }
    return true;
}

bool Utf8OfValidUtf16Be(const std::string& utf16, std::string& utf8) {
    utf8.clear();
    if (utf16.empty()) return true;
    if (utf16.size() % 2 != 0 || utf16.size() / 2 > INT_MAX) return false;
    std::wstring wide;
    wide.reserve(utf16.size() / 2);
    // Without the unsigned casts a byte such as 0xAC would be sign-extended and overwrite the high
    // byte.
    for (size_t i = 0; i < utf16.size(); i += 2)
        wide += static_cast<wchar_t>((static_cast<unsigned char>(utf16[i]) << 8) |
                                     static_cast<unsigned char>(utf16[i + 1]));
    const int length = static_cast<int>(wide.size());
    const int count =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (count <= 0) return false;
    utf8.assign(static_cast<size_t>(count), '\0');
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, &utf8[0], count, nullptr,
                               nullptr) == count;
}

}  // namespace tool
