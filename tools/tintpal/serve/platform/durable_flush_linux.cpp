#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "durable_flush.h"
#include "unique_handle.h"

namespace platform {

bool FlushToDisk(std::FILE* stream) { return fsync(fileno(stream)) == 0; }

bool FlushFolderToDisk(const std::string& folder) {
    const UniqueDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A file system that cannot sync a folder (EINVAL) has nothing more to
    // write for it.
    return opened && (fsync(opened.get()) == 0 || errno == EINVAL);
}

}  // namespace platform
