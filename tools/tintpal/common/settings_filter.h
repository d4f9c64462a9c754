// The six settings of a record, each filter unset or a value 0..255: how the
// commands and the web page choose records.
#pragma once

#include <optional>

#include "tintpal.h"

namespace tool {

struct SettingsFilter {
    std::optional<int> printer, substrate, mode, resolution, ink, paper;

    bool Matches(const PR_PALETTE_RECORD_V3& record) const;
    // Whether any of the six is set.
    bool Any() const;
};

}  // namespace tool
