// The routes of the palette's server: the page's files and the JSON API
// over the working copy (docs/serve.md).
#pragma once

namespace httplib {
class Server;
}

namespace tool {

class PaletteSession;

// The page's files carry no token and no data: the guard (request_guard.h)
// lets anyone with a good Host fetch them.
void AddRoutes(httplib::Server& server, PaletteSession& session);

}  // namespace tool
