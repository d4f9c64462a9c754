// Text in the two encodings the tool meets: names and printed texts are
// Windows-1252 bytes, as the driver takes them, on every system; everything
// else (the command line, paths, messages, tables, JSON) is UTF-8, on
// Windows too, where the program takes its command line as UTF-16 and the
// console is written in UTF-16.
#pragma once

#include <cstddef>
#include <string>

namespace tool {

// Windows-1252 bytes as UTF-8; a byte that the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) becomes '?'.
std::string Utf8FromCp1252(const std::string& text);

// UTF-8 text as Windows-1252; each character that the code page cannot hold
// (or each byte that is not UTF-8) becomes '?', counted in `replaced`.
std::string Cp1252FromUtf8(const std::string& text, int& replaced);

// Whether the bytes are UTF-8 throughout: every sequence whole, in its
// shortest form, no surrogate and nothing past Unicode's end.
bool IsUtf8(const std::string& bytes);

// Columns that UTF-8 text takes on the screen: its characters (continuation
// bytes take none).
size_t Utf8Width(const std::string& utf8);

// A name in double quotes as a message shows it: as UTF-8, with control
// characters written as \n, \r, \t or \xNN, so that it stays on its line.
std::string QuotedName(const std::string& cp1252);

}  // namespace tool
