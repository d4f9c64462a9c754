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

// One character of UTF-8 text: its code point and its bytes. A byte that
// starts no valid character (no lead byte, cut short, a longer form than
// the character needs, a surrogate, past U+10FFFF) is a character of its
// own, one byte long and not valid: every decoder of the tool reads text
// that is not UTF-8 so, a byte at a time.
struct Utf8Character {
    char32_t code;
    size_t length;
    bool valid;
};

// The character that starts at `bytes`, of which `size` (at least 1) are
// left.
Utf8Character Utf8CharacterAt(const char* bytes, size_t size);

// The Windows-1252 byte of a character, or -1 when the code page has none.
int Cp1252ByteOf(char32_t c);

// Whether the bytes are UTF-8 throughout: every character valid as
// Utf8CharacterAt reads it.
bool IsUtf8(const std::string& bytes);

// Windows-1252 text with every capital letter that the code page holds
// (A-Z, À-Þ but ×, Š, Œ, Ž, Ÿ) as its small letter, so that comparing
// ignores case.
std::string LowerCp1252(std::string cp1252);

// Columns that UTF-8 text takes on the screen: its characters (continuation
// bytes take none).
size_t Utf8Width(const std::string& utf8);

// Control characters written as \n, \r, \t or \xNN, every other byte as
// it is.
std::string EscapedControls(const std::string& text);

// A name as a message or a table shows it: as UTF-8, with control
// characters written as \n, \r, \t or \xNN, so that it stays on its line
// and sends the terminal nothing but text.
std::string EscapedName(const std::string& cp1252);

// EscapedName in double quotes, as messages name things.
std::string QuotedName(const std::string& cp1252);
// The same for a name that is UTF-8 already (a measurement file's).
std::string QuotedUtf8Name(const std::string& utf8);

}  // namespace tool
