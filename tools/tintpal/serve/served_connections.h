// The connections of the palette's server: cpp-httplib reads the requests
// and runs the routes; this holds the sockets they come on. Every
// connection has a thread of its own (threads that wait for the next
// connection are kept), so that a slow or idle client holds only its own
// and the page's requests always find one free. A client that opens more
// connections than it may loses its longest waiting ones, those that never
// showed the session's token before the page's own. Every read ends at the
// connection's deadlines. A stop ends every read at once, so that a request
// that had not arrived whole by then is never carried out, and closes each
// connection once the answer it is writing has gone.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <memory>

namespace tool {

struct ConnectionLimits {
    int mostConnections = 128;
    int mostPerClient = 48;           // a client is an address: every local program shares 127.0.0.1
    int idleMilliseconds = 5000;      // a connection without a request is closed
    int requestMilliseconds = 10000;  // a request, from its first byte to its last
    int stallMilliseconds = 5000;     // a read or write that moves nothing fails
    // A body's bytes as they come, a chunked body's framing included.
    size_t largestBody = 1 << 20;
};

class ConnectionServer : public httplib::Server {
public:
    explicit ConnectionServer(const ConnectionLimits& limits);
    ~ConnectionServer() override;

    // Ends every read now and closes each connection after its answer;
    // connections that come later are closed at once.
    void StopConnections();
    bool Stopped() const;

    // For the handlers, about the request that the calling thread serves.
    // It showed the session's token: its connection is the page's.
    static void CurrentIsThePage();
    // Its answer is the last of its connection (a refusal leaves the body
    // it did not read in the way of the next request).
    static void CloseCurrentAfterAnswer();
    // It gets no answer at all: its connection closes without a word.
    static void DropCurrent();
    // Its body passed `largestBody`.
    static bool CurrentBodyTooLarge();

private:
    bool process_and_close_socket(socket_t socket) override;

    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tool
