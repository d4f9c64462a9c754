#include "text_encoding.h"

#include <cstddef>
#include <cstdint>

namespace tool {

namespace {

// The characters of Windows-1252's bytes 0x80..0x9F; 0 for the five bytes
// that the code page leaves undefined. Every byte from 0xA0 is the
// character of the same number.
const char32_t kHighHalf[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::string Utf8OfCharacter(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The UTF-8 form of every byte, made once; "?" for an undefined byte.
const std::string& Utf8Of(unsigned char byte) {
    static const struct Table {
        std::string utf8[256];
        Table() {
            for (int i = 0; i < 256; ++i) {
                const char32_t c = i >= 0x80 && i < 0xA0 ? kHighHalf[i - 0x80] : static_cast<char32_t>(i);
                utf8[i] = c == 0 && i != 0 ? "?" : Utf8OfCharacter(c);
            }
        }
    } table;
    return table.utf8[byte];
}

// The character of the UTF-8 sequence of `length` bytes at `bytes`, or
// nothing when it is not one: a byte that does not continue it, a longer
// form than the character needs, a surrogate or a value past Unicode's end.
bool DecodeUtf8(const unsigned char* bytes, size_t length, char32_t& c) {
    static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    c = bytes[0] & kLeadBits[length];
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return false;
        c = c << 6 | (bytes[i] & 0x3F);
    }
    return c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// The small letter of each byte that is a capital letter, else the byte.
unsigned char LowerOf(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return static_cast<unsigned char>(byte + 0x20);
    switch (byte) {
        case 0x8A:
            return 0x9A;  // Š
        case 0x8C:
            return 0x9C;  // Œ
        case 0x8E:
            return 0x9E;  // Ž
        case 0x9F:
            return 0xFF;  // Ÿ
        default:
            return byte;
    }
}

}  // namespace

int Cp1252ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHighHalf[i] != 0 && kHighHalf[i] == c) return 0x80 + i;
    }
    return -1;
}

namespace {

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

Utf8Character Utf8CharacterAt(const char* text, size_t size) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    if (bytes[0] < 0x80) return {bytes[0], 1, true};
    const size_t length = Utf8Length(bytes[0]);
    char32_t c = 0;
    if (length == 0 || length > size || !DecodeUtf8(bytes, length, c)) return {bytes[0], 1, false};
    return {c, length, true};
}

std::string Cp1252FromUtf8(const std::string& text, int& replaced) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i++];
            continue;
        }
        const Utf8Character c = Utf8CharacterAt(text.data() + i, text.size() - i);
        const int byte = c.valid ? Cp1252ByteOf(c.code) : -1;
        if (byte >= 0) {
            out += static_cast<char>(byte);
        } else {
            out += '?';
            ++replaced;
        }
        i += c.length;
    }
    return out;
}

bool IsUtf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Character c = Utf8CharacterAt(bytes.data() + i, bytes.size() - i);
        if (!c.valid) return false;
        i += c.length;
    }
    return true;
}

size_t Utf8Width(const std::string& utf8) {
    size_t width = 0;
    for (char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return width;
}

std::string EscapedControls(const std::string& text) {
    std::string escaped;
    for (char c : text) {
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
    return escaped;
}

std::string EscapedName(const std::string& cp1252) { return Utf8FromCp1252(EscapedControls(cp1252)); }

std::string QuotedName(const std::string& cp1252) { return "\"" + EscapedName(cp1252) + "\""; }

std::string QuotedUtf8Name(const std::string& utf8) { return "\"" + EscapedControls(utf8) + "\""; }

std::string LowerCp1252(std::string cp1252) {
    for (char& c : cp1252) c = static_cast<char>(LowerOf(static_cast<unsigned char>(c)));
    return cp1252;
}

}  // namespace tool
