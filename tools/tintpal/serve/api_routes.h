// The routes of the palette's server: the page's files and the JSON API
// over the working copy (docs/serve.md).
#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace tool {

class PaletteSession;

// `token` goes into the page, from which its script sends it with each change.
void AddRoutes(httplib::Server& server, PaletteSession& session, const std::string& token);

}  // namespace tool
