#include "serve_platform.h"

namespace platform {

// Windows' default already binds a port exclusively.
void BindPortsExclusively(httplib::Server&) {}

}  // namespace platform
