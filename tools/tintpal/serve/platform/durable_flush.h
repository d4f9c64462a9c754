// Writing a stream's bytes through the system's caches to the disk, so
// that what was written survives a power cut.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The stream's bytes, already flushed out of its buffer, made durable;
// false (errno set) when the system could not.
bool FlushToDisk(std::FILE* stream);

// A file just created in `folder` (as the system's calls name it, UTF-8 on
// Windows too) made durable as an entry of the folder: on Linux the folder
// is synced; on Windows flushing the file keeps its entry. False (errno
// set) when the system could not.
bool FlushFolderToDisk(const std::string& folder);

}  // namespace platform
