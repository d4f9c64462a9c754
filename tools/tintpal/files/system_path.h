// Paths as the tool holds them, UTF-8 on every system, and as the system,
// std::filesystem and the library take them. The library's interface is
// ANSI on Windows (the driver's): a path that the ANSI code page cannot say
// is reached through the scratch folder instead.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "file_access.h"

namespace tool {

// A UTF-8 path as std::filesystem takes it, and back.
std::filesystem::path FsPath(const std::string& utf8);
std::string Utf8Path(const std::filesystem::path& path);

// As the system's calls take it: UTF-16 on Windows, the bytes on Linux.
tintpal::SystemPath SystemPathOf(const std::string& utf8);

// The bytes that the library's calls take for text (Windows: in the ANSI
// code page); nothing when they cannot hold it.
std::optional<std::string> LibraryTextOf(const std::string& utf8);

// The name that the library's calls take for an existing file or folder
// (Windows: in the ANSI code page and shorter than MAX_PATH, else its short
// name where the disk keeps short names); nothing when there is none.
std::optional<std::string> LibraryNameOf(const std::string& utf8);

// fopen of a UTF-8 path.
std::FILE* OpenStdio(const std::string& utf8, const char* mode);

}  // namespace tool
