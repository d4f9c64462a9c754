// cpp-httplib's queue of accepted connections for the palette's server: a
// thread for each connection, a new one whenever none waits, so that no
// connection waits for another to end (served_connections.h).
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tool {

class ConnectionThreads : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> job) override;
    void shutdown() override;

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t waiting_ = 0;
    bool shutdown_ = false;
};

}  // namespace tool
