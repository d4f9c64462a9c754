// Copying text into the tool's fixed buffers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace spoolbypass {

// Copies as much of `text` as fits into `out`, which holds `room` wide
// characters (at least one), and ends it with a zero.
inline void CopyCutToFit(std::wstring_view text, wchar_t* out, std::size_t room) {
    const std::size_t count = std::min(text.size(), room - 1);
    text.copy(out, count);
    out[count] = L'\0';
}

}  // namespace spoolbypass
