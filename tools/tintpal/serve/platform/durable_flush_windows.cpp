/*
 * Flushes the Windows handle behind a C stream. FlushFileBuffers reports through GetLastError, so
 * errno is set here by hand.
 */
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "durable_flush.h"

namespace platform {

bool FlushToDisk(std::FILE* stream) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (file != INVALID_HANDLE_VALUE && FlushFileBuffers(file) != 0) return true;
    errno = EIO;
    return false;
}

bool FlushFolderToDisk(const std::string&) { return true; }

}  // namespace platform
