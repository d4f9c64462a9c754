#include <httplib.h>

#include "serve_platform.h"

namespace platform {

// The library's default on Windows binds a port exclusively
// (SO_EXCLUSIVEADDRUSE); it is kept.
void BindPortsExclusively(httplib::Server& server, Socket* listening) {
    server.set_socket_options([listening](Socket socket) {
        httplib::default_socket_options(socket);
        *listening = socket;
    });
}

// A second listen on Windows keeps the first one's queue, which the build
// makes long enough (CPPHTTPLIB_LISTEN_BACKLOG in tools/tintpal/CMakeLists.txt).
void WidenBacklog(Socket, int) {}

}  // namespace platform
