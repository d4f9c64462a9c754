#include <iconv.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "utf16_text_platform.h"

namespace tool {
namespace {

struct ConverterCloser {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};
using UniqueConverter = std::unique_ptr<std::remove_pointer_t<iconv_t>, ConverterCloser>;

// Converts all of `text` with iconv; false at the first sequence that cannot
// be converted.
bool Convert(const char* to, const char* from, const std::string& text, std::string& out) {
    UniqueConverter converter(iconv_open(to, from));
    if (converter.get() == reinterpret_cast<iconv_t>(-1)) {
        converter.release();
        throw std::runtime_error(std::string("the C library cannot convert ") + from + " to " + to);
    }
    out.clear();
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* at = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter.get(), &in, &inLeft, &at, &outLeft);
        out.append(buffer, static_cast<size_t>(at - buffer));
        // E2BIG: the buffer is full, and the rest follows. EILSEQ or EINVAL: a
        // unit that starts no character, or text that ends inside one.
        if (result == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
}

}  // namespace

bool Utf16BeOfValidUtf8(const std::string& utf8, std::string& utf16) {
    return Convert("UTF-16BE", "UTF-8", utf8, utf16);
}

bool Utf8OfValidUtf16Be(const std::string& utf16, std::string& utf8) {
    return Convert("UTF-8", "UTF-16BE", utf16, utf8);
}

}  // namespace tool
