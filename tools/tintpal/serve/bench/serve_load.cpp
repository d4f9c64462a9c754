// 8 clients x 500 requests against tintpal serve's API on loopback: windows
// of records, colour questions, edits and, now and then, a save. Every
// answer must be a success, and the file saved last must hold each client's
// last edit of each of its records. Prints requests per second and the
// median and 99th-percentile latencies.
//
// Then, in the same run, one kept-alive connection asks a window of 100
// records and the style sheet again and again, of our server and of a bare
// cpp-httplib server that answers a body of the same size: the ratio of
// the two is the cost of our server's own work. Last, 200 slow or idle
// connections are opened and a request of the page is timed.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "palette_server.h"
#include "scratch_folder.h"
#include "tintpal.h"

namespace {

const int kClients = 8;
const int kRequestsPerClient = 500;
// Must be at least kClients times kRecordsPerClient, 8 x 16 = 128, since the clients' own records
// are taken from index 0 upwards.
const int kRecords = 20000;
const int kRecordsPerClient = 16;  // each client edits only its own
// With 500 requests a client saves on its 100th, 200th and so on to its 500th: five times, before
// the untimed save that ends its run.
const int kSaveEvery = 100;        // a client's every 100th request saves

// The kinds of request, as the figures name them.
const char* const kKinds[] = {"window of records", "colour asked", "record edited", "save"};
// The values index both kKinds and latenciesOfKindMs, and main's report runs from window to save,
// so a new kind must be added to all of them in the same order.
enum Kind { window, ask, edit, save };

struct ClientResult {
    std::vector<double> latenciesMs;
    std::vector<double> latenciesOfKindMs[4];
    int failures = 0;
    std::string firstFailure;
    // The last RGB the client gave each of its records.
    std::vector<std::array<int, 3>> lastRgb =
        std::vector<std::array<int, 3>>(kRecordsPerClient, {-1, -1, -1});
};

// Record i carries i in its red and green bytes, so below 65536 records no two share a colour:
// record 300 gets red 44, green 1 and, from 2100 modulo 256, blue 52.
std::string MakePalette(const tool::ScratchFolder& scratch) {
    CTintmatchPalette palette;
    for (int i = 0; i < kRecords; ++i) {
        PR_PALETTE_RECORD_V3 record = {};
        record.printer = 125;
        record.substrate = static_cast<BYTE>(i % 4);
        record.resolution = 2;
        record.inkType = 1;
        record.mode = 1;
        record.type = 2;
        std::snprintf(record.name, sizeof record.name, "Colour %05d", i);
        record.sequence = static_cast<DWORD>(i + 1);
        record.red = static_cast<BYTE>(i);
        record.green = static_cast<BYTE>(i >> 8);
        record.blue = static_cast<BYTE>(i * 7);
        palette.Add(record);
    }
    std::string path = scratch.File("load.pal");
    if (!palette.Save(&path[0])) throw std::runtime_error("cannot save the load test's palette");
    return path;
}

void RunClient(int port, const std::string& token, int client, ClientResult& result) {
    httplib::Client http("127.0.0.1", port);
    const httplib::Headers reading = {{"X-Tintpal-Token", token}};
    const httplib::Headers writing = {{"X-Tintpal-Token", token}};
    std::mt19937 random(static_cast<unsigned>(client) * 7919u + 1);
    // The latest revision the client has seen: its edits are drawn from it,
    // and only the client itself edits its records.
    long long revision = 0;
    for (int n = 0; n < kRequestsPerClient; ++n) {
        const int kind = static_cast<int>(random() % 100);
        const auto start = std::chrono::steady_clock::now();
        int owned = -1;
        std::array<int, 3> rgb = {};
        Kind sent = window;
        auto send = [&]() -> httplib::Result {
            if (n % kSaveEvery == kSaveEvery - 1) {
                sent = save;
                return http.Post("/api/save", writing, "{}", "application/json");
            }
            if (kind < 55) {
                const std::string path =
                    "/api/records?limit=60&offset=" + std::to_string(random() % kRecords);
                return http.Get(path.c_str(), reading);
            }
            if (kind < 80) {
                sent = ask;
                const std::string colour =
                    std::to_string(random() % 256) + "," + std::to_string(random() % 256) + ",7";
                return http.Post("/api/ask", writing, nlohmann::json{{"colour", colour}}.dump(),
                                 "application/json");
            }
            sent = edit;
            owned = static_cast<int>(random() % kRecordsPerClient);
            rgb = {static_cast<int>(random() % 256), static_cast<int>(random() % 256), client};
            // Ids count from 1 in the file's order; no record is inserted.
            const int id = client * kRecordsPerClient + owned + 1;
            return http.Patch(("/api/records/" + std::to_string(id)).c_str(), writing,
                              nlohmann::json{{"revision", revision}, {"rgb", rgb}}.dump(),
                              "application/json");
        };
        const httplib::Result answer = send();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        result.latenciesMs.push_back(ms);
        result.latenciesOfKindMs[sent].push_back(ms);
        if (!answer || answer->status < 200 || answer->status > 299) {
            if (result.failures++ == 0) {
                result.firstFailure = answer ? std::to_string(answer->status) + " " + answer->body
                                             : httplib::to_string(answer.error());
            }
            continue;
        }
        if (owned >= 0) result.lastRgb[static_cast<size_t>(owned)] = rgb;
        const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
        if (body.is_object() && body.contains("revision") && body["revision"].is_number_integer())
            revision = std::max(revision, body["revision"].get<long long>());
    }
    // The client's last edits saved.
    httplib::Result saved = http.Post("/api/save", writing, "{}", "application/json");
    if (!saved || saved->status != 200) {
        ++result.failures;
        if (result.firstFailure.empty()) result.firstFailure = "the last save failed";
    }
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

const int kKeptAliveRequests = 2000;

// The median latency in ms of `path` asked again and again on one
// kept-alive connection; the body's size in `size`. Negative when a request
// failed.
double KeptAliveMedianMs(int port, const std::string& path, const httplib::Headers& headers, size_t& size) {
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    std::vector<double> latencies;
    for (int n = 0; n < kKeptAliveRequests; ++n) {
        const auto start = std::chrono::steady_clock::now();
        const httplib::Result answer = http.Get(path.c_str(), headers);
        latencies.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!answer || answer->status != 200) return -1;
        size = answer->body.size();
    }
    return Percentile(latencies, 0.5);
}

// A bare cpp-httplib server that answers every GET with `size` bytes, its
// option of no delay set before it binds.
class BareServer {
public:
    explicit BareServer(size_t size) : body_(size, 'x') {
        server_.set_tcp_nodelay(true);
        server_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(body_, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        serving_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~BareServer() {
        server_.stop();
        serving_.join();
    }
    int Port() const { return port_; }

private:
    std::string body_;
    httplib::Server server_;
    int port_ = 0;
    std::thread serving_;
};

// Ours against the bare server on one kept-alive connection.
bool CompareWithBare(int port, const httplib::Headers& headers, const char* what, const std::string& path) {
    size_t size = 0, bareSize = 0;
    const double ours = KeptAliveMedianMs(port, path, headers, size);
    BareServer bare(size);
    const double theirs = KeptAliveMedianMs(bare.Port(), "/", {}, bareSize);
    if (ours < 0 || theirs < 0 || bareSize != size) {
        std::printf("%s: a request failed\n", what);
        return false;
    }
    std::printf(
        "%-26s %7zu bytes on one kept-alive connection: ours %.3f ms (%.0f/s), bare cpp-httplib %.3f ms "
        "(%.0f/s): %.1fx\n",
        what, size, ours, 1000 / ours, theirs, 1000 / theirs, ours / theirs);
    return true;
}

int Connect(int port) {
    const int connection = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return connection;
}

// 100 idle connections and 100 that never end their request's head, then
// the page's summary on a new connection.
bool PageBesideSlowClients(int port, const httplib::Headers& headers) {
    std::vector<int> held;
    const std::string head = "GET /api/palette HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    for (int i = 0; i < 100; ++i) {
        held.push_back(Connect(port));
        held.push_back(Connect(port));
        send(held.back(), head.data(), head.size(), MSG_NOSIGNAL);
    }
    httplib::Client http("127.0.0.1", port);
    http.set_read_timeout(15);
    const auto start = std::chrono::steady_clock::now();
    const httplib::Result answer = http.Get("/api/palette", headers);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (int connection : held) close(connection);
    const bool answered = answer && answer->status == 200;
    std::printf("beside 200 slow or idle connections: the page's summary %s in %.1f ms\n",
                answered ? "answered" : "NOT answered", ms);
    return answered;
}

}  // namespace

int main() {
    tool::ScratchFolder scratch;
    tool::ServeOptions options;
    options.path = MakePalette(scratch);
    tool::PaletteServer server(options);
    std::thread serving([&] { server.Run(); });

    std::vector<ClientResult> results(kClients);
    std::vector<std::thread> clients;
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back(RunClient, server.Port(), server.Token(), c,
                             std::ref(results[static_cast<size_t>(c)]));
    for (std::thread& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const httplib::Headers token = {{"X-Tintpal-Token", server.Token()}};
    bool kept =
        CompareWithBare(server.Port(), token, "window of 100 records", "/api/records?limit=100&offset=5000");
    kept = CompareWithBare(server.Port(), {}, "the style sheet", "/app.css") && kept;
    kept = PageBesideSlowClients(server.Port(), token) && kept;
    server.Stop();
    serving.join();

    std::vector<double> latencies;
    int failures = 0;
    for (const ClientResult& result : results) {
        latencies.insert(latencies.end(), result.latenciesMs.begin(), result.latenciesMs.end());
        failures += result.failures;
        if (!result.firstFailure.empty()) std::printf("failed: %s\n", result.firstFailure.c_str());
    }
    CTintmatchPalette saved;
    std::string path = options.path;
    saved.Open(&path[0]);
    int lost = 0;
    for (int c = 0; c < kClients; ++c) {
        for (int owned = 0; owned < kRecordsPerClient; ++owned) {
            const std::array<int, 3>& rgb =
                results[static_cast<size_t>(c)].lastRgb[static_cast<size_t>(owned)];
            if (rgb[0] < 0) continue;
            const PR_PALETTE_RECORD_V3& record = saved[c * kRecordsPerClient + owned];
            if (record.red != rgb[0] || record.green != rgb[1] || record.blue != rgb[2]) ++lost;
        }
    }
    std::printf(
        "%d clients x %d requests on %d records: %.0f requests/s, latency median %.2f ms, 99th "
        "percentile %.2f ms, max %.2f ms\n",
        kClients, kRequestsPerClient, kRecords, static_cast<double>(latencies.size()) / seconds,
        Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(latencies, 1.0));
    for (int kind = window; kind <= save; ++kind) {
        std::vector<double> ofKind;
        for (const ClientResult& result : results)
            ofKind.insert(ofKind.end(), result.latenciesOfKindMs[kind].begin(),
                          result.latenciesOfKindMs[kind].end());
        std::printf("  %-18s %5zu requests, median %.2f ms, 99th percentile %.2f ms\n", kKinds[kind],
                    ofKind.size(), Percentile(ofKind, 0.5), Percentile(ofKind, 0.99));
    }
    std::printf("failed requests: %d, saved edits lost: %d, records in the file: %d of %d\n", failures, lost,
                saved.GetSize(), kRecords);
    return kept && failures == 0 && lost == 0 && saved.GetSize() == kRecords ? 0 : 1;
}
