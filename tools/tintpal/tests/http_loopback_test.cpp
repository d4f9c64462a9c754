// The HTTP stack that the tool's server is built on, natively and under
// Wine: a server on 127.0.0.1, on a port that the system picks, answers
// clients that run in other threads. It shows that the Windows build's
// sockets, its thread pool and its request and response framing work.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/loopback_client.h"

namespace {

using namespace std::chrono_literals;

// Every wait of a client is bounded, so that a broken stack fails the test
// instead of hanging it.
constexpr auto kClientTimeout = 20s;

class HttpLoopback : public testing::Test {
protected:
    void SetUp() override {
        server_.Get(R"(/palettes/(\w+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("palette " + request.matches[1].str(), "text/plain");
        });
        // The body and its type as the server received them.
        server_.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, request.get_header_value("Content-Type").c_str());
        });
        // Headers and body leave as separate writes: with Nagle's algorithm
        // the body waits for the peer's delayed acknowledgement of the
        // headers, some 40 ms a request on a kept-alive connection.
        server_.set_tcp_nodelay(true);
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0) << "no port on 127.0.0.1";
        listener_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() ends only a loop that runs: wait until it does.
        const auto deadline = std::chrono::steady_clock::now() + kClientTimeout;
        while (!server_.is_running()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the server's accept loop did not start";
            std::this_thread::yield();
        }
    }

    void TearDown() override {
        if (listener_.joinable()) {
            server_.stop();
            listener_.join();
        }
    }

    httplib::Client Client() const { return LoopbackClient(port_, kClientTimeout); }

    // Every byte value, CR and LF among them, over several receive buffers.
    static std::string BinaryBody(size_t size, unsigned seed) {
        std::string body(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            body[i] = static_cast<char>((i * 7 + seed) % 256);
        }
        return body;
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread listener_;
};

TEST_F(HttpLoopback, AnswersGetsByPath) {
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/palettes/sample", 200, "palette sample"},
        {"/palettes/sample/swatches", 404, ""},
        {"/nowhere", 404, ""},
    };
    httplib::Client client = Client();
    for (const Case& c : cases) {
        const httplib::Result result = client.Get(c.path.c_str());
        ASSERT_TRUE(result) << c.path << ": " << httplib::to_string(result.error());
        EXPECT_EQ(result->status, c.status) << c.path;
        EXPECT_EQ(result->body, c.body) << c.path;
        if (c.status == 200) {
            EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain") << c.path;
        }
    }
}

TEST_F(HttpLoopback, EchoesAPostedBody) {
    const std::string body = BinaryBody(100'000, 0);
    const httplib::Result result = Client().Post("/echo", body, "application/octet-stream");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(result->body.size(), body.size());
    EXPECT_TRUE(result->body == body) << "the echoed body differs";
}

// Clients at once, each sending several requests on its own kept-alive
// connection, as a browser loads a page's parts: each gets its own body back.
TEST_F(HttpLoopback, ServesClientsAtOnce) {
    constexpr unsigned kClients = 4;
    constexpr unsigned kRequestsEach = 3;
    std::vector<std::vector<std::string>> failures(kClients);
    std::vector<std::thread> clients;
    for (unsigned c = 0; c < kClients; ++c) {
        clients.emplace_back([this, c, &failures] {
            httplib::Client client = Client();
            client.set_keep_alive(true);
            for (unsigned r = 0; r < kRequestsEach; ++r) {
                const std::string body = BinaryBody(10'000 + r, c * kRequestsEach + r);
                const httplib::Result result = client.Post("/echo", body, "application/octet-stream");
                const std::string which = "client " + std::to_string(c) + ", request " + std::to_string(r);
                if (!result) {
                    failures[c].push_back(which + ": " + httplib::to_string(result.error()));
                } else if (result->status != 200 || result->body != body) {
                    failures[c].push_back(which + ": status " + std::to_string(result->status) +
                                          ", body of " + std::to_string(result->body.size()) + " bytes");
                }
            }
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    for (unsigned c = 0; c < kClients; ++c) {
        EXPECT_EQ(failures[c], std::vector<std::string>()) << "client " << c;
    }
}

}  // namespace
