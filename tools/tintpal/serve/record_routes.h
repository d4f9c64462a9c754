// The routes that change records and follow the changes: each record
// addressed by its id, writes refused from a stale view, undo per tab and
// the poll of what changed (docs/serve.md).
#pragma once

namespace httplib {
class Server;
}

namespace tool {

class PaletteSession;

void AddRecordRoutes(httplib::Server& server, PaletteSession& session);

}  // namespace tool
