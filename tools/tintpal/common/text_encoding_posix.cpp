/*
 * Converts single characters through iconv, with a converter opened and closed on each call, and
 * passes whole texts to the shared UTF-8 and Windows-1252 functions. Shown text is UTF-8 here, so
 * turning it back changes nothing.
 */
#include <iconv.h>

#include "text_encoding.h"
#include "text_encoding_platform.h"

namespace tool {
namespace {

// Converts one character with iconv; "" when it cannot be converted.
std::string Convert(const char* to, const char* from, const char* bytes, size_t length) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string();
    char out[8];
    // iconv takes a non-const pointer but does not write to the input.
    char* in = const_cast<char*>(bytes);
    char* at = out;
    size_t inLeft = length, outLeft = sizeof out;
    // Input left over counts as failure too, so a partial result is never returned.
    bool converted = iconv(converter, &in, &inLeft, &at, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(converter);
    return converted ? std::string(out, static_cast<size_t>(at - out)) : std::string();
}

}  // namespace

std::string Utf8OfCp1252Byte(unsigned char byte) {
    char in = static_cast<char>(byte);
    std::string out = Convert("UTF-8", "CP1252", &in, 1);
    // Byte 0 is not mistaken for a failure: it converts to a string of length one.
    return out.empty() ? "?" : out;
}

std::string Cp1252OfUtf8Character(const char* bytes, size_t length) {
    return Convert("CP1252", "UTF-8", bytes, length);
}

std::string Shown(const std::string& cp1252) { return Utf8FromCp1252(cp1252); }

size_t ShownWidth(const std::string& shown) {
    size_t width = 0;
    // Continuation bytes add nothing, so a two-byte letter counts as one column.
    for (char c : shown) width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return width;
}

std::string Utf8FromShown(const std::string& shown) { return shown; }

std::string Cp1252FromCommandLine(const std::string& text, int& replaced) {
    return Cp1252FromUtf8(text, replaced);
}

}  // namespace tool
