// Text in the two encodings the tool meets: names and printed texts are
// Windows-1252 bytes, as the driver takes them; JSON, and on Linux the
// command line and everything shown, are UTF-8. The command line on
// Windows is already in the ANSI code page.
#pragma once

#include <cstddef>
#include <string>

namespace tool {

// Windows-1252 bytes as UTF-8; a byte that the code page leaves undefined
// becomes '?'.
std::string Utf8FromCp1252(const std::string& text);

// UTF-8 text as Windows-1252; each character that the code page cannot hold
// (or each byte that is not UTF-8) becomes '?', counted in `replaced`.
std::string Cp1252FromUtf8(const std::string& text, int& replaced);

// A name as this platform shows it: UTF-8 on Linux, unchanged on Windows.
std::string Shown(const std::string& cp1252);

// Columns that text as Shown gives it takes on the screen: its characters,
// which on Linux are UTF-8 (continuation bytes take none).
size_t ShownWidth(const std::string& shown);

// Text as Shown gives it (a message that names records), as UTF-8 for JSON.
std::string Utf8FromShown(const std::string& shown);

// A name in double quotes as a message shows it: as Shown, with control
// characters written as \n, \r, \t or \xNN, so that it stays on its line.
std::string QuotedName(const std::string& cp1252);

// Command-line text as the driver takes it, Windows-1252; `replaced` counts
// the characters that became '?'.
std::string Cp1252FromCommandLine(const std::string& text, int& replaced);

}  // namespace tool
