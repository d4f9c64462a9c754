#include "request_guard.h"

#include <httplib.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "serve_platform.h"

namespace tool {
namespace {

// Compares without stopping at the first difference, so that the time an
// answer takes tells nothing about how much of a guess was right.
bool SameSecret(const std::string& given, const std::string& expected) {
    // A difference in length is recorded here instead of returning early; the loop then runs over
    // the whole expected value, taking 0 for characters the given one lacks.
    unsigned difference = given.size() == expected.size() ? 0 : 1;
    for (size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(i < given.size() ? given[i] : 0) ^
                      static_cast<unsigned char>(expected[i]);
    return difference == 0;
}

// The page's own files, which anyone who names the server may fetch.
bool IsPageFile(const std::string& path) {
    return path == "/" || path == "/app.js" || path == "/app.css" || path == "/favicon.svg";
}

// The media type of a Content-Type header, without parameters, in lower case.
std::string MediaType(const std::string& header) {
    // Without a semicolon find gives npos and the whole header is kept; "Application/JSON ;
    // charset=utf-8" becomes "application/json".
    std::string type = header.substr(0, header.find(';'));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type;
}

}  // namespace

std::string NewToken() {
    unsigned char bytes[32];
    if (!platform::SystemRandom(bytes, sizeof bytes))
        throw std::runtime_error("the system's random source gave no bytes for the session's token");
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        // Each byte gives two digits, high half first: 0xA7 becomes "a7", so the 32 bytes make 64
        // characters.
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

RequestGuard::RequestGuard(std::string token, std::vector<std::string> hosts)
    : token_(std::move(token)), hosts_(std::move(hosts)) {}

bool RequestGuard::Admit(const httplib::Request& request, httplib::Response& response) const {
    const std::string host = request.get_header_value("Host");
    bool knownHost = false;
    for (const std::string& accepted : hosts_) knownHost = knownHost || host == accepted;
    if (!knownHost) {
        SetError(response, 403, "this server answers only to its own address (Host " + hosts_.front() + ")",
                 "host");
        return false;
    }
    // A browser names the page that sent a request in Origin: only this
    // server's own page may ask it anything.
    if (request.has_header("Origin")) {
        const std::string origin = request.get_header_value("Origin");
        bool own = false;
        for (const std::string& accepted : hosts_) own = own || origin == "http://" + accepted;
        if (!own) {
            SetError(response, 403,
                     "this server answers only the page of its own origin (http://" + hosts_.front() +
                         "), not one of " + origin,
                     "origin");
            return false;
        }
    }
    const bool read = request.method == "GET" || request.method == "HEAD";
    if (read && IsPageFile(request.path)) return true;
    if (request.path.compare(0, 5, "/api/") != 0) return true;  // nothing there: 404
    const std::string given = request.get_header_value(kTokenHeader);
    if (given.empty() || !SameSecret(given, token_)) {
        SetError(response, 401,
                 given.empty() ? std::string("the request carries no session token (") + kTokenHeader +
                                     "): open the address that tintpal serve printed"
                               : "the session's token does not match: open the address that tintpal serve "
                                 "printed",
                 "token");
        return false;
    }
    if (read) return true;
    if (MediaType(request.get_header_value("Content-Type")) != "application/json") {
        SetError(response, 415,
                 "a change is sent as JSON (Content-Type: application/json); forms are refused", "json");
        return false;
    }
    // A compressed body could unpack to far more than a request may hold.
    const std::string encoding = request.get_header_value("Content-Encoding");
    if (!encoding.empty() && encoding != "identity") {
        SetError(response, 415, "a change is sent uncompressed, not as " + encoding, "encoding");
        return false;
    }
    return true;
}

bool RequestGuard::CarriesToken(const httplib::Request& request) const {
    return SameSecret(request.get_header_value(kTokenHeader), token_);
}

void AddSafetyHeaders(httplib::Response& response) {
    // A refused request meets this twice (before routing and in the error
    // handler); each header is sent once.
    if (response.has_header("Content-Security-Policy")) return;
    // base-uri, form-action and frame-ancestors do not fall back to default-src, so each is
    // spelled out.
    response.set_header("Content-Security-Policy",
                        "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; "
                        "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; "
                        "frame-ancestors 'none'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("Cache-Control", "no-store");
}

void SetError(httplib::Response& response, int status, const std::string& sentence,
              const std::string& reason) {
    nlohmann::ordered_json body = {{"error", sentence}};
    if (!reason.empty()) body["reason"] = reason;
    response.status = status;
    // The replace handler puts a substitute character where the sentence holds invalid UTF-8; the
    // default handler would throw while the error is being reported.
    response.set_content(body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                         "application/json");
}

}  // namespace tool
