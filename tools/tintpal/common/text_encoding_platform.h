// The platform's converters of single characters between Windows-1252 and
// UTF-8, beneath text_encoding.h: Windows' own, iconv on Linux.
#pragma once

#include <cstddef>
#include <string>

namespace tool {

// One Windows-1252 byte as UTF-8; "?" for a byte the code page leaves
// undefined.
std::string Utf8OfCp1252Byte(unsigned char byte);

// The Windows-1252 byte of one UTF-8 character, or "" when none.
std::string Cp1252OfUtf8Character(const char* bytes, size_t length);

}  // namespace tool
