#include <unistd.h>

#include "durable_flush.h"

namespace platform {

bool FlushToDisk(std::FILE* stream) { return fsync(fileno(stream)) == 0; }

}  // namespace platform
