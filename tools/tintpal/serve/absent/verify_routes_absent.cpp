// A build without Lab colours compares no measurements: the page is told so.
#include <httplib.h>

#include "failure.h"
#include "route_support.h"
#include "verify_routes.h"

namespace tool {

// Stands in for the measurement routes where Lab colours are not built. A non-empty `profile`
// throws before the route is added, so a start that asks for corrections fails instead of running
// without them.
void AddVerifyRoutes(httplib::Server& server, PaletteSession& session, const std::string& profile) {
    if (!profile.empty())
        throw Failure(kBadUsage,
                      "this build has no Lab colours (it was built without Little CMS): it "
                      "corrects no recipes on " +
                          profile);
    // One pattern covers both /api/verify and /api/verify/corrections.
    server.Post("/api/verify(|/corrections)",
                Locked(session, [](const httplib::Request&, httplib::Response&) {
                    throw Refusal{404,
                                  "this build has no Lab colours (it was built without Little CMS): it "
                                  "verifies no measurements",
                                  "no_lab"};
                }));
}

}  // namespace tool
