#include "text_encoding.h"

#include <cstddef>

#include "text_encoding_platform.h"

namespace tool {

namespace {

// The UTF-8 form of every byte, made once.
const std::string& Utf8Of(unsigned char byte) {
    static const struct Table {
        std::string utf8[256];
        Table() {
            for (int i = 0; i < 256; ++i)
                utf8[i] = i < 0x80 ? std::string(1, static_cast<char>(i))
                                   : Utf8OfCp1252Byte(static_cast<unsigned char>(i));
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
        std::string byte = Cp1252OfUtf8Character(&text[i], length);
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
}  // namespace tool
