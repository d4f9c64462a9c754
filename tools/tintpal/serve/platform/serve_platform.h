// What the web page's server asks of the system: random bytes for its
// token, the default browser, a request to stop, a port of its own and the
// socket calls of its connections. Linux implements them in the *_linux.cpp
// files, Windows in the *_windows.cpp files (BCryptGenRandom, ShellExecute,
// a console control handler, Winsock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace platform {

// cpp-httplib's Socket, without its header, which brings Winsock's in
// before any that includes this one may need.
#ifdef _WIN32
using Socket = std::uintptr_t;  // SOCKET
#else
using Socket = int;
#endif

// Makes each port that `server` binds its own: a port that another server
// holds is refused, never shared. `listening` learns the socket that it
// binds, before it is bound.
void BindPortsExclusively(httplib::Server& server, Socket* listening);

// Lets the system queue at least `backlog` connections on a listening
// socket. Linux takes a second listen; Windows keeps the first one's,
// which the build sets (CPPHTTPLIB_LISTEN_BACKLOG).
void WidenBacklog(Socket listening, int backlog);

// A connection's socket calls. Each wait gives up after `milliseconds`.
enum class SocketWait { ready, timeout, failed };
SocketWait WaitToRead(Socket socket, int milliseconds);
SocketWait WaitToWrite(Socket socket, int milliseconds);
// As recv and send: the bytes moved, 0 at the peer's end, -1 on failure.
long ReceiveSome(Socket socket, char* bytes, size_t count);
long SendSome(Socket socket, const char* bytes, size_t count);
// Answers go out at once rather than waiting for the peer's acknowledgement.
void SendAtOnce(Socket socket);
// Makes every read of the socket end, now and later; writes go on.
void EndReceiving(Socket socket);
// Tells the peer that nothing more comes; reads go on.
void EndSending(Socket socket);
void CloseSocket(Socket socket);
// The address and port of either end; "" and -1 when unknown.
void PeerAddress(Socket socket, std::string& address, int& port);
void LocalAddress(Socket socket, std::string& address, int& port);

// Fills `bytes` from the system's source of cryptographic randomness; false
// when it cannot.
bool SystemRandom(void* bytes, size_t count);

// Opens `url` in the user's default browser; false when no browser could
// be started.
bool OpenInBrowser(const std::string& url);

// The requests to stop the program (Ctrl+C, a termination signal; closing
// the console on Windows), taken from the moment this object exists in every
// thread started after it, until Wait has returned one.
class StopRequests {
public:
    StopRequests();
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

    // Blocks until a stop is requested.
    void Wait();
    // Requests a stop from inside the program, as a signal would.
    void Request();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
