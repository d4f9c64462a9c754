// The measurement loop in the page: POST /api/verify compares a measurement
// file with the working copy's records as `tintpal verify` does, and
// POST /api/verify/corrections makes the corrections of `tintpal correct`
// as unsaved edits of the asking tab (docs/serve.md).
#pragma once

#include <string>

namespace httplib {
class Server;
}

namespace tool {

class PaletteSession;

// `profile`: the printer's output profile that corrections are made on, ""
// for none. A Failure when it cannot be read.
void AddVerifyRoutes(httplib::Server& server, PaletteSession& session, const std::string& profile);

}  // namespace tool
