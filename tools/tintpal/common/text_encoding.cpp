#include "text_encoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cstddef>

namespace tool {

namespace {

#ifdef _WIN32
const unsigned kWindows1252 = 1252;

// One character's code points through the system's converters.
std::wstring Wide(const char* bytes, int length, unsigned codePage) {
    wchar_t wide[4];
    int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, wide, 4);
    return std::wstring(wide, count > 0 ? static_cast<size_t>(count) : 0);
}

std::string Narrow(const std::wstring& wide, unsigned codePage, bool& lost) {
    char bytes[8];
    BOOL defaulted = FALSE;
    int count = WideCharToMultiByte(codePage, codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.data(),
                                    static_cast<int>(wide.size()), bytes, sizeof bytes, nullptr,
                                    codePage == CP_UTF8 ? nullptr : &defaulted);
    lost = count <= 0 || defaulted;
    return lost ? std::string() : std::string(bytes, static_cast<size_t>(count));
}

std::string Utf8OfByte(unsigned char byte) {
    char in = static_cast<char>(byte);
    bool lost = false;
    std::string out = Narrow(Wide(&in, 1, kWindows1252), CP_UTF8, lost);
    return lost || out.empty() ? "?" : out;
}

// The Windows-1252 byte of one UTF-8 character, or "" when none.
std::string Cp1252OfCharacter(const char* bytes, size_t length) {
    std::wstring wide = Wide(bytes, static_cast<int>(length), CP_UTF8);
    bool lost = wide.empty();
    std::string out = lost ? std::string() : Narrow(wide, kWindows1252, lost);
    return lost ? std::string() : out;
}
#else
// Converts one character with iconv; "" when it cannot be converted.
std::string Convert(const char* to, const char* from, const char* bytes, size_t length) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string();
    char out[8];
    char* in = const_cast<char*>(bytes);
    char* at = out;
    size_t inLeft = length, outLeft = sizeof out;
    bool converted = iconv(converter, &in, &inLeft, &at, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(converter);
    return converted ? std::string(out, static_cast<size_t>(at - out)) : std::string();
}

std::string Utf8OfByte(unsigned char byte) {
    char in = static_cast<char>(byte);
    std::string out = Convert("UTF-8", "CP1252", &in, 1);
    return out.empty() ? "?" : out;
}

std::string Cp1252OfCharacter(const char* bytes, size_t length) {
    return Convert("CP1252", "UTF-8", bytes, length);
}
#endif

// The UTF-8 form of every byte, made once.
const std::string& Utf8Of(unsigned char byte) {
    static const struct Table {
        std::string utf8[256];
        Table() {
            for (int i = 0; i < 256; ++i)
                utf8[i] = i < 0x80 ? std::string(1, static_cast<char>(i))
                                   : Utf8OfByte(static_cast<unsigned char>(i));
        }
    } table;
    return table.utf8[byte];
}

// Bytes of the UTF-8 character that starts with `lead`, or 0 when it
// cannot start one.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string Utf8FromCp1252(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) out += Utf8Of(static_cast<unsigned char>(c));
    return out;
}

std::string Cp1252FromUtf8(const std::string& text, int& replaced) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += text[i++];
            continue;
        }
        size_t length = Utf8Length(lead);
        if (length == 0 || i + length > text.size()) length = 1;  // not UTF-8: one byte at a time
        std::string byte = Cp1252OfCharacter(&text[i], length);
        if (byte.size() == 1) {
            out += byte;
        } else {
            out += '?';
            ++replaced;
        }
        i += length;
    }
    return out;
}

std::string Shown(const std::string& cp1252) {
#ifdef _WIN32
    return cp1252;
#else
    return Utf8FromCp1252(cp1252);
#endif
}

std::string Utf8FromShown(const std::string& shown) {
#ifdef _WIN32
    return Utf8FromCp1252(shown);
#else
    return shown;
#endif
}

std::string QuotedName(const std::string& cp1252) {
    std::string escaped;
    for (char c : cp1252) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            const char digits[] = "0123456789abcdef";
            escaped += std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
        } else {
            escaped += c;
        }
    }
    return "\"" + Shown(escaped) + "\"";
}

std::string Cp1252FromCommandLine(const std::string& text, int& replaced) {
#ifdef _WIN32
    (void)replaced;
    return text;
#else
    return Cp1252FromUtf8(text, replaced);
#endif
}

}  // namespace tool
