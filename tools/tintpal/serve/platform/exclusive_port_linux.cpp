#include <httplib.h>
#include <sys/socket.h>

#include "serve_platform.h"

namespace platform {

void BindPortsExclusively(httplib::Server& server, Socket* listening) {
    // The library's default lets a second server share a port (SO_REUSEPORT),
    // and the system would then hand each request to either of them.
    server.set_socket_options([listening](Socket socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        *listening = socket;
    });
}

void WidenBacklog(Socket listening, int backlog) { listen(listening, backlog); }

}  // namespace platform
