#include <cerrno>

#include "text_console.h"

namespace tool {

// Terminals take the bytes themselves.
bool WroteToConsole(std::FILE*, const std::string&) { return false; }

// Where SIGPIPE is not ignored, it ends the program before the write fails.
bool ReaderClosed(std::FILE*) { return errno == EPIPE; }

}  // namespace tool
