// The routes between the working copy and the files: save (over a file
// changed on disk only when told), save as a copy, reload, and the
// journal of a session that stopped: restore, copy or discard it
// (docs/serve.md).
#pragma once

namespace httplib {
class Server;
}

namespace tool {

class PaletteSession;
struct SummaryCaches;

void AddFileRoutes(httplib::Server& server, PaletteSession& session, const SummaryCaches& caches);

}  // namespace tool
