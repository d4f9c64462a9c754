#include "served_connections.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <list>
#include <mutex>
#include <string>

#include "connection_threads.h"
#include "serve_platform.h"

namespace tool {
namespace {

using Clock = std::chrono::steady_clock;
using platform::SocketWait;

// After a refusal the rest of the request is read and dropped for at most
// this long, so that closing with bytes unread does not reset the
// connection before the peer has read the answer.
const int kDrainMs = 2000;
const size_t kMostDrained = 4 << 20;

// How often a waiting read looks whether its connection is being closed:
// ending the receiving side wakes it at once on Linux, but not on every
// Windows.
const int kLookEveryMs = 100;

struct Connection {
    socket_t socket;
    std::string client;
    // Set by an eviction or the stop, under the table's mutex: no read of
    // this connection succeeds any more.
    std::atomic<bool> closing{false};
    // Under the table's mutex.
    bool page = false;
    Clock::time_point lastRequest = Clock::now();
    // The serving thread's own.
    bool dropped = false, closeAfterAnswer = false, bodyTooLarge = false;
};

// The connections open, each served by its own thread.
class ConnectionTable {
public:
    explicit ConnectionTable(const ConnectionLimits& limits) : limits_(limits) {}

    // The connection made of `socket`, or null once stopped. Makes room:
    // the client's, or anyone's, longest waiting connection goes.
    std::shared_ptr<Connection> Join(socket_t socket) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        int port = 0;
        platform::PeerAddress(socket, connection->client, port);
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_) return nullptr;
        int ofClient = 0, live = 0;
        for (const auto& other : open_) {
            if (other->closing) continue;
            ++live;
            if (other->client == connection->client) ++ofClient;
        }
        if (ofClient >= limits_.mostPerClient) Evict(&connection->client);
        if (live >= limits_.mostConnections) Evict(nullptr);
        open_.push_back(connection);
        return connection;
    }

    void Leave(const std::shared_ptr<Connection>& connection) {
        std::lock_guard<std::mutex> lock(mutex_);
        open_.remove(connection);
    }

    void RequestBegins(Connection& connection) {
        std::lock_guard<std::mutex> lock(mutex_);
        connection.lastRequest = Clock::now();
    }

    void MarkThePage(Connection& connection) {
        std::lock_guard<std::mutex> lock(mutex_);
        connection.page = true;
    }

    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        for (const auto& connection : open_) Close(*connection);
    }

    bool Stopped() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopped_;
    }

private:
    // Under the mutex: the connection of `client` (of anyone when null)
    // that has waited longest for a request, those that never showed the
    // token before the page's.
    void Evict(const std::string* client) {
        Connection* chosen = nullptr;
        for (const auto& candidate : open_) {
            if (candidate->closing || (client && candidate->client != *client)) continue;
            if (!chosen || (chosen->page && !candidate->page) ||
                (chosen->page == candidate->page && candidate->lastRequest < chosen->lastRequest))
                chosen = candidate.get();
        }
        if (chosen) Close(*chosen);
    }

    // Under the mutex, so that the socket is still open: its thread leaves
    // the table before it closes it.
    static void Close(Connection& connection) {
        connection.closing = true;
        platform::EndReceiving(connection.socket);
    }

    const ConnectionLimits limits_;
    mutable std::mutex mutex_;
    std::list<std::shared_ptr<Connection>> open_;
    bool stopped_ = false;
};

// A connection's bytes for cpp-httplib's reading and writing, within the
// connection's deadlines. Bytes read past one request wait for the next.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(Connection& connection, const ConnectionLimits& limits)
        : connection_(connection), limits_(limits) {}

    // Waits for the first byte of the next request; false when the
    // connection stayed idle too long, was closed or failed.
    bool AwaitRequest() {
        if (begin_ < end_) return true;
        deadline_ = Clock::now() + std::chrono::milliseconds(limits_.idleMilliseconds);
        return WaitToRead();
    }

    // The request has this long to arrive whole.
    void RequestBegins() {
        deadline_ = Clock::now() + std::chrono::milliseconds(limits_.requestMilliseconds);
        inBody_ = false;
    }

    // Its head has been read: what follows is its body.
    void BodyBegins() {
        inBody_ = true;
        bodyRead_ = 0;
    }

    // After an answer that ends the connection: reads and drops what the
    // peer still sends, until it ends or the drain's limits.
    void Drain() {
        platform::EndSending(connection_.socket);
        deadline_ = Clock::now() + std::chrono::milliseconds(kDrainMs);
        for (size_t drained = 0; drained < kMostDrained && WaitToRead();) {
            const long got = platform::ReceiveSome(connection_.socket, buffer_, sizeof buffer_);
            if (got <= 0) break;
            drained += static_cast<size_t>(got);
        }
    }

    bool is_readable() const override { return begin_ < end_ || WaitToRead(); }

    bool is_writable() const override {
        return !connection_.dropped &&
               platform::WaitToWrite(connection_.socket, limits_.stallMilliseconds) == SocketWait::ready;
    }

    ssize_t read(char* bytes, size_t size) override {
        if (connection_.closing) {
            Cut();
            return -1;
        }
        if (begin_ == end_) {
            if (!WaitToRead()) return -1;
            const long got = platform::ReceiveSome(connection_.socket, buffer_, sizeof buffer_);
            if (got <= 0) return got < 0 ? -1 : 0;
            begin_ = 0;
            end_ = static_cast<size_t>(got);
        }
        const size_t count = std::min(size, end_ - begin_);
        if (inBody_ && bodyRead_ + count > limits_.largestBody) {
            connection_.bodyTooLarge = true;
            return -1;
        }
        std::memcpy(bytes, buffer_ + begin_, count);
        begin_ += count;
        if (inBody_) bodyRead_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* bytes, size_t size) override {
        if (!is_writable()) return -1;
        return platform::SendSome(connection_.socket, bytes, size);
    }

    void get_remote_ip_and_port(std::string& address, int& port) const override {
        platform::PeerAddress(connection_.socket, address, port);
    }
    void get_local_ip_and_port(std::string& address, int& port) const override {
        platform::LocalAddress(connection_.socket, address, port);
    }
    socket_t socket() const override { return connection_.socket; }

private:
    // A request cut short by the connection's closing is not answered
    // either: an answer would say that it was read, if only in part.
    void Cut() const { connection_.dropped = true; }

    // Until a byte can be read, the deadline passes (the sooner of the
    // request's and a stall's), or the connection is closed.
    bool WaitToRead() const {
        const auto stall = Clock::now() + std::chrono::milliseconds(limits_.stallMilliseconds);
        const auto until = std::min(deadline_, stall);
        for (;;) {
            if (connection_.closing) {
                Cut();
                return false;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            const int slice = static_cast<int>(std::min<long long>(left, kLookEveryMs));
            const SocketWait wait = platform::WaitToRead(connection_.socket, slice);
            if (wait == SocketWait::failed) return false;
            if (wait == SocketWait::ready && !connection_.closing) return true;
        }
    }

    Connection& connection_;
    const ConnectionLimits& limits_;
    Clock::time_point deadline_ = Clock::now();
    char buffer_[4096];
    size_t begin_ = 0, end_ = 0;
    bool inBody_ = false;
    size_t bodyRead_ = 0;
};

// The connection that the calling thread serves, for the handlers.
struct Serving {
    Connection* connection = nullptr;
    ConnectionTable* table = nullptr;
};
thread_local Serving serving;

}  // namespace

struct ConnectionServer::Parts {
    explicit Parts(const ConnectionLimits& given) : limits(given), table(given) {}

    const ConnectionLimits limits;
    ConnectionTable table;
};

ConnectionServer::ConnectionServer(const ConnectionLimits& limits) : parts_(new Parts(limits)) {
    new_task_queue = [] { return new ConnectionThreads; };
}

ConnectionServer::~ConnectionServer() = default;

void ConnectionServer::StopConnections() { parts_->table.Stop(); }

bool ConnectionServer::Stopped() const { return parts_->table.Stopped(); }

void ConnectionServer::CurrentIsThePage() {
    if (serving.connection) serving.table->MarkThePage(*serving.connection);
}

void ConnectionServer::CloseCurrentAfterAnswer() {
    if (serving.connection) serving.connection->closeAfterAnswer = true;
}

void ConnectionServer::DropCurrent() {
    if (serving.connection) serving.connection->dropped = true;
}

bool ConnectionServer::CurrentBodyTooLarge() {
    return serving.connection && serving.connection->bodyTooLarge;
}

bool ConnectionServer::process_and_close_socket(socket_t socket) {
    platform::SendAtOnce(socket);
    ConnectionTable& table = parts_->table;
    const std::shared_ptr<Connection> connection = table.Join(socket);
    if (!connection) {
        platform::CloseSocket(socket);
        return false;
    }
    ConnectionStream stream(*connection, parts_->limits);
    serving = {connection.get(), &table};
    bool served = true;
    while (!connection->closing && stream.AwaitRequest()) {
        table.RequestBegins(*connection);
        stream.RequestBegins();
        bool closed = false;
        served =
            process_request(stream, false, closed, [&stream](httplib::Request&) { stream.BodyBegins(); });
        if (connection->closeAfterAnswer || connection->bodyTooLarge) {
            stream.Drain();
            break;
        }
        if (!served || closed || connection->dropped) break;
    }
    serving = {};
    table.Leave(connection);
    platform::CloseSocket(socket);
    return served;
}

}  // namespace tool
