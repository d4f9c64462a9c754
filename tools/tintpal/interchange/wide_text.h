// UTF-8 and the wide strings of Little CMS's metadata dictionary (UTF-32 on
// Linux, where the interchange formats are built).
#pragma once

#include <string>

namespace tool {

// `utf8` must be valid UTF-8 (as Utf8FromCp1252 gives).
std::wstring WideFromUtf8(const std::string& utf8);

// Each wide character that is no Unicode scalar value (a lone surrogate,
// beyond U+10FFFF) becomes U+FFFD; surrogate pairs are joined.
std::string Utf8FromWide(const std::wstring& wide);

}  // namespace tool
