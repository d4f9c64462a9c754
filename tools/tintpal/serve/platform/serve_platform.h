// What the web page's server asks of the system: random bytes for its
// token, the default browser, a request to stop and a port of its own.
// Linux implements them in the *_linux.cpp files, Windows in the
// *_windows.cpp files (BCryptGenRandom, ShellExecute, a console control
// handler).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace platform {

// Makes each port that `server` binds its own: a port that another server
// holds is refused, never shared.
void BindPortsExclusively(httplib::Server& server);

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
