#include <sys/socket.h>

#include "serve_platform.h"

namespace platform {

void BindPortsExclusively(httplib::Server& server, socket_t* listening) {
    // The library's default lets a second server share a port (SO_REUSEPORT),
    // and the system would then hand each request to either of them.
    server.set_socket_options([listening](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        *listening = socket;
    });
}

void WidenBacklog(socket_t listening, int backlog) { listen(listening, backlog); }

}  // namespace platform
