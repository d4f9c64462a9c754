/*
 * Converts between UTF-8 text and std::filesystem paths; u8string gives a std::string only before
 * C++20.
 */
#include "system_path.h"

namespace tool {

std::filesystem::path FsPath(const std::string& utf8) { return std::filesystem::u8path(utf8); }

std::string Utf8Path(const std::filesystem::path& path) { return path.u8string(); }

}  // namespace tool
