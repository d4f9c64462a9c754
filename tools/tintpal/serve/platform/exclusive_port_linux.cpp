#include <httplib.h>

#include "serve_platform.h"

namespace platform {

void BindPortsExclusively(httplib::Server& server) {
    // The library's default lets a second server share a port (SO_REUSEPORT),
    // and the system would then hand each request to either of them.
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

}  // namespace platform
