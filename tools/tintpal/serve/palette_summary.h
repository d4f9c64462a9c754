// The palette as the page first shows it (GET /api/palette): its file,
// layout, revision, counts by settings combination and type, its problems,
// the unsaved edits, the journal waiting and what this build offers.
#pragma once

// Before the system headers that tintpal.h brings in (winsock2.h first).
#include <httplib.h>

#include "palette_problems.h"
#include "route_support.h"

namespace tool {

Json SettingsJson(const Settings& settings);

Json Summary(const PaletteSession& session);

}  // namespace tool
