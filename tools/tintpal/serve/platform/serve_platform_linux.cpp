/*
 * Wraps the Linux calls and turns their return codes and errno into the results of the shared
 * interface. StopRequests works through the signal mask: it has to exist before the other threads
 * start, since a new thread inherits the mask of the thread that creates it.
 */
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "serve_platform.h"

extern char** environ;

namespace platform {

bool SystemRandom(void* bytes, size_t count) {
    auto* at = static_cast<std::uint8_t*>(bytes);
    while (count > 0) {
        // May give fewer bytes than asked for, or be interrupted by a signal, so the loop goes on
        // from where it got to.
        ssize_t got = getrandom(at, count, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

bool OpenInBrowser(const std::string& url) {
    std::string program = "xdg-open", argument = url;
    char* arguments[] = {&program[0], &argument[0], nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) return false;
    // xdg-open hands the address to the browser and ends.
    int status = 0;
    // Blocks until the child ends and reaps it, so that no zombie process stays behind; an
    // interrupted wait is taken up again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// SIGINT and SIGTERM are blocked in every thread and taken by sigwait, so
// that no handler runs inside a thread that holds a lock.
struct StopRequests::State {
    sigset_t stops, before;
};

StopRequests::StopRequests() : state_(new State) {
    sigemptyset(&state_->stops);
    sigaddset(&state_->stops, SIGINT);
    sigaddset(&state_->stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &state_->stops, &state_->before);
}

StopRequests::~StopRequests() { pthread_sigmask(SIG_SETMASK, &state_->before, nullptr); }

void StopRequests::Wait() {
    int signal = 0;
    while (sigwait(&state_->stops, &signal) != 0) {
    }
}

// The blocked signal stays pending until sigwait takes it, so a request made before Wait is not
// lost.
void StopRequests::Request() { kill(getpid(), SIGTERM); }

namespace {

SocketWait WaitFor(Socket socket, short events, int milliseconds) {
    pollfd watched = {socket, events, 0};
    const int ready = poll(&watched, 1, milliseconds);
    // A signal ends the wait early and counts as a timeout.
    if (ready < 0) return errno == EINTR ? SocketWait::timeout : SocketWait::failed;
    // Ready also covers an error or a hang-up, which the next recv or send then reports.
    return ready == 0 ? SocketWait::timeout : SocketWait::ready;
}

}  // namespace

SocketWait WaitToRead(Socket socket, int milliseconds) { return WaitFor(socket, POLLIN, milliseconds); }

SocketWait WaitToWrite(Socket socket, int milliseconds) { return WaitFor(socket, POLLOUT, milliseconds); }

long ReceiveSome(Socket socket, char* bytes, size_t count) { return recv(socket, bytes, count, 0); }

// MSG_NOSIGNAL: a peer gone is a failed write, not a SIGPIPE.
long SendSome(Socket socket, const char* bytes, size_t count) {
    return send(socket, bytes, count, MSG_NOSIGNAL);
}

void SendAtOnce(Socket socket) {
    int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

void EndReceiving(Socket socket) { shutdown(socket, SHUT_RD); }

void EndSending(Socket socket) { shutdown(socket, SHUT_WR); }

void CloseSocket(Socket socket) {
    // Ends the connection even for a thread still blocked in recv on it, which close alone would
    // not wake.
    shutdown(socket, SHUT_RDWR);
    close(socket);
}

}  // namespace platform
