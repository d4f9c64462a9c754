#include "text_console.h"

namespace tool {

// Terminals take the bytes themselves.
bool WroteToConsole(std::FILE*, const std::string&, TextEncoding) { return false; }

}  // namespace tool
