// The library's two logo bitmaps, compiled into the tool from the same
// files, as stored: a BMP file's bytes.
#pragma once

#include <cstddef>

namespace tool {

struct LogoBitmap {
    const unsigned char* bytes;
    size_t size;
};

extern const LogoBitmap kLogoBitmap;         // 2001
extern const LogoBitmap kEditionLogoBitmap;  // 2002

}  // namespace tool
