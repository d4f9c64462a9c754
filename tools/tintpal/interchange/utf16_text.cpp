#include "utf16_text.h"

#include <algorithm>

#include "text_encoding.h"
#include "utf16_text_platform.h"

namespace tool {
namespace {

// The length in bytes of the UTF-16BE character at `at`: two units for a
// high surrogate followed by a low one, else one.
size_t Utf16Length(const std::string& utf16, size_t at) {
    const auto unit = [&utf16](size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(utf16[i]) << 8 |
                                     static_cast<unsigned char>(utf16[i + 1]));
    };
    if (at + 4 > utf16.size()) return 2;
    const unsigned first = unit(at), second = unit(at + 2);
    return first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF ? 4 : 2;
}

// Converts all of `text` with `convert`; when it cannot, character by
// character, each that cannot be converted written as `replacement` with
// `step` bytes skipped.
template <typename Convert, typename Length>
std::string ConvertAll(const std::string& text, Convert convert, Length length,
                       const std::string& replacement, size_t step) {
    std::string out;
    if (convert(text, out)) return out;
    out.clear();
    std::string character;
    for (size_t at = 0; at < text.size();) {
        const size_t size = std::min(length(text, at), text.size() - at);
        if (convert(text.substr(at, size), character)) {
            out += character;
            at += size;
        } else {
            out += replacement;
            at += std::min(step, text.size() - at);
        }
    }
    return out;
}

}  // namespace

std::string Utf16BeFromUtf8(const std::string& utf8) {
    // What is UTF-8 is decided here, the same on every system, and only
    // runs of whole characters go to the platform's converter: a byte that
    // is not UTF-8 becomes '?' by itself.
    std::string out;
    const auto characterLength = [](const std::string& text, size_t at) {
        return Utf8CharacterAt(text.data() + at, text.size() - at).length;
    };
    for (size_t at = 0; at < utf8.size();) {
        size_t end = at;
        while (end < utf8.size()) {
            const Utf8Character c = Utf8CharacterAt(utf8.data() + end, utf8.size() - end);
            if (!c.valid) break;
            end += c.length;
        }
        if (end > at) {
            out += ConvertAll(utf8.substr(at, end - at), Utf16BeOfValidUtf8, characterLength,
                              std::string("\0?", 2), 1);
            at = end;
        } else {
            out += std::string("\0?", 2);
            ++at;
        }
    }
    return out;
}

std::string Utf16BeFromCp1252(const std::string& cp1252) {
    static const struct Table {
        std::string units[256];
        Table() {
            for (int i = 0; i < 256; ++i)
                units[i] = Utf16BeFromUtf8(Utf8FromCp1252(std::string(1, static_cast<char>(i))));
        }
    } table;
    std::string out;
    out.reserve(cp1252.size() * 2);
    for (char c : cp1252) out += table.units[static_cast<unsigned char>(c)];
    return out;
}

std::string Utf8FromUtf16Be(const std::string& utf16) {
    return ConvertAll(utf16, Utf8OfValidUtf16Be, Utf16Length, "\xEF\xBF\xBD", 2);
}

}  // namespace tool
