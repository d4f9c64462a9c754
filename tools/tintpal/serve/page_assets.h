// The web page's files (page/), compiled into the program at build time.
#pragma once

#include <cstddef>
#include <string>

namespace tool {

struct PageAsset {
    const char* path;  // as requested: "/", "/app.js", "/app.css", "/favicon.svg"
    const char* contentType;
    const unsigned char* bytes;
    size_t size;
};

// The file served at `path`, or null.
const PageAsset* FindPageAsset(const std::string& path);

}  // namespace tool
