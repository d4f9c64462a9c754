/*
 * Tests a record against six optional settings, all of which must agree; an unset one accepts
 * every value.
 */
#include "settings_filter.h"

namespace tool {

bool SettingsFilter::Matches(const PR_PALETTE_RECORD_V3& r) const {
    auto ok = [](const std::optional<int>& wanted, BYTE value) { return !wanted || *wanted == value; };
    return ok(printer, r.printer) && ok(substrate, r.substrate) && ok(mode, r.mode) &&
           ok(resolution, r.resolution) && ok(ink, r.inkType) && ok(paper, r.paperType);
}

// Each optional counts as true when it holds a value, even 0.
bool SettingsFilter::Any() const { return printer || substrate || mode || resolution || ink || paper; }

}  // namespace tool
