// Names in UTF-16 big-endian, as ASE keeps them, to and from UTF-8 through
// the platform's converters (utf16_text_platform.h), with the same stand-ins
// on every system for what cannot be converted.
#pragma once

#include <string>

namespace tool {

// UTF-8 text as UTF-16BE code units (two bytes each), no terminator; each
// byte that is not UTF-8 becomes '?'.
std::string Utf16BeFromUtf8(const std::string& utf8);

// Windows-1252 text as UTF-16BE code units, through a table made once; a
// byte that the code page leaves undefined becomes '?'.
std::string Utf16BeFromCp1252(const std::string& cp1252);

// UTF-16BE code units as UTF-8; a unit that is not part of a character (an
// unpaired surrogate) becomes U+FFFD, the replacement character, which
// tells it from a '?' of the text's own.
std::string Utf8FromUtf16Be(const std::string& utf16);

}  // namespace tool
