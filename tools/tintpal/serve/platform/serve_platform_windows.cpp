// The web page server's system calls on Windows: BCryptGenRandom for the
// token, ShellExecuteW for the browser, a console control handler for the
// requests to stop, Winsock for the connections.
#include <winsock2.h>
// After winsock2.h, which must come before it.
#include <windows.h>
// After windows.h, which declares the types these use.
#include <bcrypt.h>
#include <shellapi.h>

#include <climits>
#include <mutex>
#include <stdexcept>
#include <string>

#include "serve_platform.h"
#include "unique_handle.h"

namespace platform {

bool SystemRandom(void* bytes, size_t count) {
    auto* at = static_cast<UCHAR*>(bytes);
    while (count > 0) {
        const ULONG part = count > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(count);
        if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, at, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            return false;
        at += part;
        count -= part;
    }
    return true;
}

bool OpenInBrowser(const std::string& url) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, url.data(),
                                           static_cast<int>(url.size()), nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, url.data(), static_cast<int>(url.size()), &wide[0],
                        length);
    // ShellExecuteW gives a value above 32 when it started the handler of
    // the address.
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return started > 32;
}

namespace {

// The console control handler takes no argument: it reaches the event of
// the StopRequests that exists through this pointer, under the mutex, so
// that a handler that runs while the object goes never sees a closed event.
std::mutex activeMutex;
HANDLE activeEvent = nullptr;

void SetActiveEvent(HANDLE event) {
    std::lock_guard<std::mutex> lock(activeMutex);
    activeEvent = event;
}

BOOL WINAPI OnConsoleControl(DWORD control) {
    switch (control) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: {
            std::lock_guard<std::mutex> lock(activeMutex);
            if (!activeEvent) return FALSE;
            SetEvent(activeEvent);
            // Taken: Ctrl+C and Ctrl+Break no longer end the process. After
            // a close, logoff or shutdown the system ends it when this
            // returns or a few seconds later, whichever comes first.
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

// One StopRequests at a time: the handler signals the one event.
struct StopRequests::State {
    UniqueKernelObject stopped;
};

StopRequests::StopRequests() : state_(new State) {
    // Manual reset: a stop once requested stays requested.
    state_->stopped.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!state_->stopped) throw std::runtime_error("no event to wait for Ctrl+C on");
    SetActiveEvent(state_->stopped.get());
    // The mutex is not held across the calls of the console's handler list,
    // which a handler running at that moment may hold.
    if (!SetConsoleCtrlHandler(OnConsoleControl, TRUE)) {
        SetActiveEvent(nullptr);
        throw std::runtime_error("Ctrl+C cannot be taken: the console refused a handler");
    }
}

StopRequests::~StopRequests() {
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    SetActiveEvent(nullptr);
}

void StopRequests::Wait() { WaitForSingleObject(state_->stopped.get(), INFINITE); }

void StopRequests::Request() { SetEvent(state_->stopped.get()); }

namespace {

SocketWait WaitFor(Socket socket, short events, int milliseconds) {
    WSAPOLLFD watched = {};
    watched.fd = socket;
    watched.events = events;
    const int ready = WSAPoll(&watched, 1, milliseconds);
    if (ready < 0) return SocketWait::failed;
    return ready == 0 ? SocketWait::timeout : SocketWait::ready;
}

// Winsock moves at most INT_MAX bytes a call.
int Part(size_t count) { return count > INT_MAX ? INT_MAX : static_cast<int>(count); }

}  // namespace

SocketWait WaitToRead(Socket socket, int milliseconds) { return WaitFor(socket, POLLRDNORM, milliseconds); }

SocketWait WaitToWrite(Socket socket, int milliseconds) { return WaitFor(socket, POLLWRNORM, milliseconds); }

long ReceiveSome(Socket socket, char* bytes, size_t count) { return recv(socket, bytes, Part(count), 0); }

long SendSome(Socket socket, const char* bytes, size_t count) { return send(socket, bytes, Part(count), 0); }

void SendAtOnce(Socket socket) {
    BOOL yes = TRUE;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
}

void EndReceiving(Socket socket) { shutdown(socket, SD_RECEIVE); }

void EndSending(Socket socket) { shutdown(socket, SD_SEND); }

void CloseSocket(Socket socket) {
    shutdown(socket, SD_BOTH);
    closesocket(socket);
}

}  // namespace platform
