/*
 * Converts between UTF-8 and wide strings that hold one UTF-16 unit per element, even where
 * wchar_t is wider. Neither direction fails: what cannot be read becomes U+FFFD and the walk goes
 * on behind it.
 */
#include "wide_text.h"

#include "text_encoding.h"

namespace tool {

static_assert(sizeof(wchar_t) >= 2, "a wide character holds a UTF-16 unit");

std::wstring WideFromUtf8(const std::string& utf8) {
    std::wstring wide;
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Character c = Utf8CharacterAt(utf8.data() + i, utf8.size() - i);
        // A byte that is not UTF-8 is a character that cannot be read.
        const char32_t code = c.valid ? c.code : 0xFFFD;
        if (code < 0x10000) {
            wide += static_cast<wchar_t>(code);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits
            // 0x200 give 0xDE00.
            wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        i += c.length;
    }
    return wide;
}

std::string Utf8FromWide(const std::wstring& wide) {
    std::string utf8;
    for (size_t i = 0; i < wide.size(); ++i) {
        auto code = static_cast<char32_t>(wide[i]);
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        // At the end of the text `next` is 0, which is no low surrogate, so a final high one
        // counts as lone.
        const auto next = i + 1 < wide.size() ? static_cast<char32_t>(wide[i + 1]) : 0;
        if (high && next >= 0xDC00 && next <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
            // The low half is used up here; otherwise the loop would read it again as a lone
            // surrogate.
            ++i;
        } else if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // U+20AC takes this branch and becomes E2 82 AC.
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

}  // namespace tool
