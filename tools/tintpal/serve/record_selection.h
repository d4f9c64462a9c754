// What the page's filters select, the same for its lists, its counts and its
// downloads: a settings filter, a type and a search in the names
// (name_search.h).
#pragma once

#include <optional>

#include "name_search.h"
#include "settings_filter.h"
#include "tintpal.h"

namespace tool {

struct RecordSelection {
    SettingsFilter settings;
    std::optional<int> type;
    NameSearch search{""};

    bool Selects(const PR_PALETTE_RECORD_V3& record) const {
        return settings.Matches(record) && (!type || record.type == *type) && search.Matches(record);
    }
    // Whether it selects every record, which then need not be looked at.
    bool All() const { return !settings.Any() && !type && search.Empty(); }
};

}  // namespace tool
