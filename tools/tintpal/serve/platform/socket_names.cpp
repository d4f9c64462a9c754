// The addresses of a connection's two ends, the same on both systems:
// cpp-httplib's header brings in the socket calls of each.
#include <httplib.h>

#include <cstdlib>

#include "serve_platform.h"

namespace platform {
namespace {

void NameOf(const sockaddr_storage& name, socklen_t length, std::string& address, int& port) {
    char host[NI_MAXHOST] = "", service[NI_MAXSERV] = "";
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&name), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    address = host;
    port = std::atoi(service);
}

}  // namespace

void PeerAddress(Socket socket, std::string& address, int& port) {
    sockaddr_storage name = {};
    socklen_t length = sizeof name;
    address.clear();
    port = -1;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&name), &length) == 0)
        NameOf(name, length, address, port);
}

void LocalAddress(Socket socket, std::string& address, int& port) {
    sockaddr_storage name = {};
    socklen_t length = sizeof name;
    address.clear();
    port = -1;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&name), &length) == 0)
        NameOf(name, length, address, port);
}

}  // namespace platform
