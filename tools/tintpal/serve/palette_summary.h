// The palette as the page first shows it (GET /api/palette): its file,
// layout, revision, counts by settings combination and type, its problems,
// the unsaved edits, the journal waiting and what this build offers.
#pragma once

// Before the system headers that tintpal.h brings in (winsock2.h first).
#include <httplib.h>

#include "palette_problems.h"
#include "problems_listener.h"
#include "record_counts.h"
#include "route_support.h"

namespace tool {

Json SettingsJson(const Settings& settings);

// What the summary takes from the caches kept beside the records, rather
// than from every record at each request.
struct SummaryCaches {
    ProblemsListener problems;
    RecordCounts counts;
};

Json Summary(const PaletteSession& session, const SummaryCaches& caches);

}  // namespace tool
