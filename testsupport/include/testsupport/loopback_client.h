// A client of a server on this machine's loopback address, as the tests of
// the tool's web server ask: every wait bounded, so that a server that never
// answers fails the test rather than hangs it, and no Nagle delay, which
// would hold each request of a kept-alive connection for the server's
// delayed acknowledgement.
#pragma once

#include <httplib.h>

#include <chrono>

inline httplib::Client LoopbackClient(int port, std::chrono::seconds timeout = std::chrono::seconds(20)) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_tcp_nodelay(true);
    return client;
}
