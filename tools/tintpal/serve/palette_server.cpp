#include "palette_server.h"

#include <httplib.h>

#include <atomic>
#include <thread>

#include "api_routes.h"
#include "failure.h"
#include "palette_session.h"
#include "request_guard.h"
#include "serve_platform.h"
#include "served_connections.h"

namespace tool {
namespace {

// Request bodies larger than this are refused (413) before they are read.
const size_t kLargestBody = 1 << 20;
// Connections that the system queues before the server takes them: a
// browser opens several at once, and a connection that finds the queue
// full is retried only a second later.
const int kBacklog = 128;

ConnectionLimits Limits() {
    ConnectionLimits limits;
    limits.largestBody = kLargestBody;
    return limits;
}

}  // namespace

struct PaletteServer::Parts {
    explicit Parts(const ServeOptions& options) : session(options.path), server(Limits()) {}

    PaletteSession session;
    ConnectionServer server;
    std::unique_ptr<RequestGuard> guard;
    std::string address;
    int port = 0;
    // Run and Stop meet through these: a stop asked before the server began
    // to accept waits until it has, or keeps it from starting.
    std::atomic<bool> runCalled{false}, runEnded{false}, stopped{false};
};

PaletteServer::PaletteServer(const ServeOptions& options) : parts_(new Parts(options)) {
    Parts& parts = *parts_;
    ConnectionServer& server = parts.server;
    parts.address = options.address;
    // Headers and body leave as separate writes: with Nagle's algorithm the
    // body waits for the browser's delayed acknowledgement, some 40 ms a
    // request on a kept-alive connection. The option is the listening
    // socket's, taken before it is bound, and every connection's.
    server.set_tcp_nodelay(true);
    socket_t listening = INVALID_SOCKET;
    platform::BindPortsExclusively(server, &listening);
    if (options.port == 0) {
        parts.port = server.bind_to_any_port(options.address);
    } else {
        parts.port = server.bind_to_port(options.address, options.port) ? options.port : -1;
    }
    if (parts.port <= 0) {
        throw Failure(kFailed, "cannot listen on " + options.address +
                                   (options.port ? ":" + std::to_string(options.port) : "") +
                                   ": the address is not this machine's or the port is taken");
    }
    platform::WidenBacklog(listening, kBacklog);
    const std::string port = std::to_string(parts.port);
    std::vector<std::string> hosts = {"127.0.0.1:" + port, "localhost:" + port};
    if (options.address != "127.0.0.1") hosts.push_back(options.address + ":" + port);
    parts.guard.reset(new RequestGuard(NewToken(), hosts));

    server.set_payload_max_length(kLargestBody);
    const RequestGuard& guard = *parts.guard;
    server.set_pre_routing_handler(
        [&guard, &server](const httplib::Request& request, httplib::Response& response) {
            // A request read whole only after the stop is not carried out, nor
            // answered: the page learns of the stop from the closed connection.
            if (server.Stopped()) {
                ConnectionServer::DropCurrent();
                return httplib::Server::HandlerResponse::Handled;
            }
            AddSafetyHeaders(response);
            if (!guard.Admit(request, response)) {
                ConnectionServer::CloseCurrentAfterAnswer();
                return httplib::Server::HandlerResponse::Handled;
            }
            if (guard.CarriesToken(request)) ConnectionServer::CurrentIsThePage();
            return httplib::Server::HandlerResponse::Unhandled;
        });
    // What the routes leave without a body (no route, a body too large) is
    // answered in JSON too.
    server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        AddSafetyHeaders(response);
        if (!response.body.empty()) return;
        if (ConnectionServer::CurrentBodyTooLarge()) response.status = 413;
        if (response.status == 404) {
            SetError(response, 404, "there is nothing at " + request.path);
        } else if (response.status == 413) {
            SetError(response, 413, "the request is larger than the 1 MiB a request may be");
        } else if (response.status == 405) {
            SetError(response, 405, request.method + " is not a way to ask " + request.path);
        } else {
            SetError(response, response.status, "the request could not be read");
        }
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            AddSafetyHeaders(response);
            SetError(response, 500,
                     "the server failed while answering; the palette's file and edits are as they were");
        });
    AddRoutes(server, parts.session);
}

PaletteServer::~PaletteServer() = default;

int PaletteServer::Port() const { return parts_->port; }

const std::string& PaletteServer::Token() const { return parts_->guard->Token(); }

std::string PaletteServer::Url() const {
    const std::string host = parts_->address == "0.0.0.0" ? "127.0.0.1" : parts_->address;
    return "http://" + host + ":" + std::to_string(parts_->port) + "/#token=" + Token();
}

PaletteSession& PaletteServer::Session() { return parts_->session; }

bool PaletteServer::Run() {
    Parts& parts = *parts_;
    parts.runCalled = true;
    bool served = parts.stopped || parts.server.listen_after_bind();
    parts.runEnded = true;
    return served;
}

void PaletteServer::Stop() {
    Parts& parts = *parts_;
    parts.server.StopConnections();
    parts.stopped = true;
    // Run has passed its look at `stopped`: the server is about to accept.
    while (parts.runCalled && !parts.runEnded && !parts.server.is_running()) std::this_thread::yield();
    parts.server.stop();
}

}  // namespace tool
