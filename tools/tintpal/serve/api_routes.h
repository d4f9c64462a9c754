// The routes of the palette's server: the page's files and the JSON API
// over the working copy (docs/serve.md).
#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace tool {

class PaletteSession;

// The page's files carry no token and no data: the guard (request_guard.h)
// lets anyone with a good Host fetch them.
// `profile`: the printer's output profile of the page's corrections, "" for
// none; a Failure when it cannot be read.
void AddRoutes(httplib::Server& server, PaletteSession& session, const std::string& profile);

}  // namespace tool
