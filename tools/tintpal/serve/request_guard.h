// What every request to the palette's server must show before it is served:
// a Host that names the server itself (a page of another site that a
// rebound name points here is refused), the session's token (the first
// page load gives it in ?token= and gets it back as a cookie that scripts
// cannot read and other sites cannot send), and for a write a JSON body with
// the token in its header, which no form of another page can send.
#pragma once

#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace tool {

// The header that carries the token with every write.
const char kTokenHeader[] = "X-Tintpal-Token";
const char kTokenCookie[] = "tintpal_token";

// A new token: 32 bytes from the system's random source, in hexadecimal.
std::string NewToken();

class RequestGuard {
public:
    RequestGuard(std::string token, std::vector<std::string> hosts);

    // True when the request may go on; otherwise `response` holds the
    // refusal. A first page load with a good ?token= is answered with the
    // cookie and a redirect to the page without it.
    bool Admit(const httplib::Request& request, httplib::Response& response) const;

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
