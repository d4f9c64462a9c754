/*
 * Copies a file's bytes unchanged through a string stream; an empty file gives an empty string,
 * not nullopt.
 */
#include "file_bytes.h"

#include <fstream>
#include <sstream>

#include "system_path.h"

namespace tool {

std::optional<std::string> FileBytes(const std::string& path) {
    std::ifstream in(FsPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

}  // namespace tool
