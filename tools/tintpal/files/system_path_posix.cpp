#include "system_path.h"

namespace tool {

// The library and the system take the bytes as they are.
tintpal::SystemPath SystemPathOf(const std::string& utf8) { return utf8; }

std::optional<std::string> LibraryTextOf(const std::string& utf8) { return utf8; }

std::optional<std::string> LibraryNameOf(const std::string& utf8) { return utf8; }

std::FILE* OpenStdio(const std::string& utf8, const char* mode) { return std::fopen(utf8.c_str(), mode); }

}  // namespace tool
