// UTF-8 and the wide strings of Little CMS's metadata dictionary and
// localised text, which it writes and reads one UTF-16 unit per wide
// character whatever the width of wchar_t (two bytes on Windows, four on
// Linux): characters beyond U+FFFF are surrogate pairs on every system.
#pragma once

#include <string>

namespace tool {

// One wide character per UTF-16 unit; each byte that is not UTF-8 becomes
// U+FFFD.
std::wstring WideFromUtf8(const std::string& utf8);

// Each wide character that is no Unicode scalar value (a lone surrogate,
// beyond U+10FFFF) becomes U+FFFD; surrogate pairs are joined.
std::string Utf8FromWide(const std::wstring& wide);

}  // namespace tool
