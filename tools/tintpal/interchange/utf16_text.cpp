/*
 * Converts text between UTF-8, Windows-1252 and UTF-16BE. Convert runs the iconv loop for both UTF
 * directions and puts a replacement where iconv stops, while the Windows-1252 path looks up units
 * that were made through the same loop.
 */
#include "utf16_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "text_encoding.h"

namespace tool {
namespace {

struct ConverterCloser {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};
using UniqueConverter = std::unique_ptr<std::remove_pointer_t<iconv_t>, ConverterCloser>;

// Converts all of `text`; at a sequence that cannot be converted, writes
// `replacement` and skips `step` bytes.
std::string Convert(const char* to, const char* from, const std::string& text, const std::string& replacement,
                    size_t step) {
    UniqueConverter converter(iconv_open(to, from));
    // iconv_open reports failure as -1, not null, so the owner must let go of it before the throw
    // or it would pass -1 to iconv_close.
    if (converter.get() == reinterpret_cast<iconv_t>(-1)) {
        converter.release();
        throw std::runtime_error(std::string("the C library cannot convert ") + from + " to " + to);
    }
    std::string out;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* at = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(converter.get(), &in, &inLeft, &at, &outLeft);
        out.append(buffer, static_cast<size_t>(at - buffer));
        // E2BIG only means the buffer is full: in and inLeft have already moved on, and the next
        // pass continues from there.
        if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: a unit that starts no character, or text that ends
        // inside one.
        out += replacement;
        // An odd last byte of UTF-16 leaves inLeft at 1 with a step of 2; without the minimum the
        // subtraction would wrap round.
        size_t skip = std::min(step, inLeft);
        in += skip;
        inLeft -= skip;
    }
    return out;
}

}  // namespace

std::string Utf16BeFromUtf8(const std::string& utf8) {
    // The length 2 is needed because the replacement starts with a zero byte, which would
    // otherwise end the string.
    return Convert("UTF-16BE", "UTF-8", utf8, std::string("\0?", 2), 1);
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

std::string Utf8FromUtf16Be(const std::string& utf16) { return Convert("UTF-8", "UTF-16BE", utf16, "?", 2); }

}  // namespace tool
