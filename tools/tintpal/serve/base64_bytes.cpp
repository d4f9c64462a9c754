/*
 * Decodes base64 by shifting six bits per character into a small buffer and taking a byte out
 * whenever eight are held.
 */
#include "base64_bytes.h"

namespace tool {
namespace {

int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> BytesOfBase64(const std::string& text) {
    size_t end = text.size();
    // At most two "=" are dropped; a third stays and fails as a character.
    for (int padding = 0; padding < 2 && end > 0 && text[end - 1] == '='; ++padding) --end;
    // One character left over holds less than a byte.
    if (end % 4 == 1 || (end < text.size() && text.size() % 4 != 0)) return std::nullopt;
    std::string bytes;
    bytes.reserve(end / 4 * 3 + 2);
    unsigned bits = 0;
    int held = 0;
    for (size_t i = 0; i < end; ++i) {
        const int sextet = SextetOf(text[i]);
        if (sextet < 0) return std::nullopt;
        bits = (bits << 6 | static_cast<unsigned>(sextet)) & 0xFFFFFF;
        held += 6;
        if (held >= 8) {
            held -= 8;
            // For "TQ==", T is 19 and Q is 16: bits are 1232, held 12, and 1232 >> 4 gives 77,
            // "M".
            bytes.push_back(static_cast<char>(bits >> held & 0xFF));
        }
    }
    return bytes;
}

}  // namespace tool
