// Writing a stream's bytes through the system's caches to the disk, so
// that what was written survives a power cut.
#pragma once

#include <cstdio>

namespace platform {

// The stream's bytes, already flushed out of its buffer, made durable;
// false (errno set) when the system could not.
bool FlushToDisk(std::FILE* stream);

}  // namespace platform
