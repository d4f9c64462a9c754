// The platform's converters between UTF-8 and UTF-16BE, beneath
// utf16_text.h: Windows' own, iconv on Linux. Each converts all of its text
// or reports that it cannot; utf16_text.cpp decides what stands for what
// cannot be converted, the same on every system.
#pragma once

#include <string>

namespace tool {

// `utf8` as UTF-16BE code units into `utf16`; false when `utf8` is not
// whole characters of valid UTF-8 (then `utf16` is unspecified).
bool Utf16BeOfValidUtf8(const std::string& utf8, std::string& utf16);

// `utf16`, UTF-16BE code units, as UTF-8 into `utf8`; false when a unit is
// part of no character (a lone surrogate) or the bytes end inside a unit.
bool Utf8OfValidUtf16Be(const std::string& utf16, std::string& utf8);

}  // namespace tool
