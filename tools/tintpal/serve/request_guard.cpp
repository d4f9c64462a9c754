/*
 * Checks each request in a fixed order and answers the ones that stop here. Admit compares the
 * Host first, then handles the page load that brings the token in its address, then the token
 * itself, and last the media type of a write. Each false return leaves a complete response behind,
 * so the caller has only to send it. SetError writes the refusals as JSON, and the token and host
 * list do not change after construction.
 */
#include "request_guard.h"

#include <httplib.h>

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

// The value of one cookie of the Cookie header; "" when absent.
std::string CookieValue(const httplib::Request& request, const std::string& name) {
    const std::string header = request.get_header_value("Cookie");
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(at, end - at);
        const size_t start = pair.find_first_not_of(' ');
        pair = start == std::string::npos ? "" : pair.substr(start);
        // Including the "=" in the comparison keeps a cookie such as tintpal_token2 from matching
        // tintpal_token. The first match wins.
        if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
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
        // The message quotes the first accepted host, so the list given to the constructor must
        // not be empty.
        SetError(response, 403, "this server answers only to its own address (Host " + hosts_.front() + ")");
        return false;
    }
    // Any method but GET and HEAD counts as a write, so an unusual method meets the stricter
    // checks.
    const bool write = request.method != "GET" && request.method != "HEAD";
    if (!write && request.path == "/" && request.has_param("token")) {
        if (!SameSecret(request.get_param_value("token"), token_)) {
            SetError(response, 403,
                     "the token in the address is not this server's: use the address it printed");
            return false;
        }
        response.set_header("Set-Cookie",
                            std::string(kTokenCookie) + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict");
        // The 303 makes the browser fetch "/" again with the cookie and without the token in its
        // address. False is returned because the answer is already complete, not because the
        // request was refused.
        response.set_redirect("/", 303);
        return false;
    }
    // A write is judged by its header alone: browsers attach cookies by themselves, so a cookie
    // does not show that the page's own script sent the request.
    const std::string given =
        write ? request.get_header_value(kTokenHeader) : CookieValue(request, kTokenCookie);
    if (given.empty()) {
        SetError(response, 401,
                 write ? std::string("a change needs the session's token in the ") + kTokenHeader + " header"
                       : "open the address that tintpal serve printed: it carries the session's token");
        return false;
    }
    if (!SameSecret(given, token_)) {
        SetError(response, 403,
                 "the session's token does not match: open the address that tintpal serve printed");
        return false;
    }
    if (write && MediaType(request.get_header_value("Content-Type")) != "application/json") {
        SetError(response, 415,
                 "a change is sent as JSON (Content-Type: application/json); forms are refused");
        return false;
    }
    return true;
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
