// What the page's filters select, the same for its lists, its counts and its
// downloads: a settings filter, a type and a search in the names. The search
// ignores case for every letter that Windows-1252, the encoding of names,
// holds in both cases (Crème, CRÈME; Œuvre, œuvre).
#pragma once

#include <optional>
#include <string>

#include "settings_filter.h"
#include "tintpal.h"

namespace tool {

class RecordSelection {
public:
    SettingsFilter settings;
    std::optional<int> type;

    // The text searched for, as the page sends it (UTF-8); "" finds every name.
    void Search(const std::string& utf8);
    bool Selects(const PR_PALETTE_RECORD_V3& record) const;

private:
    std::string search_;      // in Windows-1252, case folded
    bool searchable_ = true;  // false when the text holds a character no name can
};

}  // namespace tool
