// A file's bytes as they are now, for comparing what is on disk with what
// was read or made.
#pragma once

#include <optional>
#include <string>

namespace tool {

// Read in blocks without taking the file from other programs; nothing for
// a file that cannot be opened or read.
std::optional<std::string> FileBytes(const std::string& path);

}  // namespace tool
