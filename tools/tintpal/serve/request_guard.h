// What every request to the palette's server must show before it is served:
// a Host that names the server itself (a page of another site that a
// rebound name points here is refused), an Origin, when the browser sends
// one, of the server's own address, and for every API request the session's
// token in its header. The page's files carry neither token nor data, so
// they are served without one: the token reaches the page in the address's
// fragment (#token=), which the browser sends to no server, and the page
// keeps it in the storage of its own origin (its port included). No cookie
// is set or read: cookies are not tied to ports, and every other server of
// the machine would receive it. A write must be JSON, which no form of
// another page can send, and not compressed.
#pragma once

#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace tool {

// The header that carries the token with every API request.
const char kTokenHeader[] = "X-Tintpal-Token";

// A new token: 32 bytes from the system's random source, in hexadecimal.
std::string NewToken();

class RequestGuard {
public:
    RequestGuard(std::string token, std::vector<std::string> hosts);

    // True when the request may go on; otherwise `response` holds the
    // refusal, with its reason ("host", "origin", "token", "json").
    bool Admit(const httplib::Request& request, httplib::Response& response) const;

    // The request names the session's token.
    bool CarriesToken(const httplib::Request& request) const;

    const std::string& Token() const { return token_; }

private:
    std::string token_;
    std::vector<std::string> hosts_;  // HOST:PORT values accepted
};

// The headers of every response: a content policy that allows only the
// server's own scripts and styles, no sniffing, no caching, no referrer.
void AddSafetyHeaders(httplib::Response& response);

// A JSON error answer: {"error": sentence}, and `reason` when given.
void SetError(httplib::Response& response, int status, const std::string& sentence,
              const std::string& reason = "");

}  // namespace tool
