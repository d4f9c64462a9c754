// How many records each settings combination and each type has, kept as
// the session's records change, for the page's summary.
#pragma once

#include <map>

#include "palette_problems.h"
#include "records_listener.h"

namespace tool {

class RecordCounts : public RecordsListener {
public:
    // Read under the session's lock.
    const std::map<Settings, int>& Combinations() const { return combinations_; }
    const std::map<int, int>& Types() const { return types_; }

    void Reset(const CTintmatchPalette& palette) override {
        combinations_.clear();
        types_.clear();
        for (int i = 0; i < palette.GetSize(); ++i) Count(palette.GetData()[i], 1);
    }
    void Replaced(const CTintmatchPalette& palette, int index, const PR_PALETTE_RECORD_V3& before) override {
        Count(before, -1);
        Count(palette.GetData()[index], 1);
    }
    void Inserted(const CTintmatchPalette& palette, int index) override {
        Count(palette.GetData()[index], 1);
    }
    void Removed(const CTintmatchPalette&, int, const PR_PALETTE_RECORD_V3& removed) override {
        Count(removed, -1);
    }

private:
    // A combination or type that no record has any more is not listed.
    template <class Key>
    static void Add(std::map<Key, int>& counts, const Key& key, int step) {
        if ((counts[key] += step) == 0) counts.erase(key);
    }
    void Count(const PR_PALETTE_RECORD_V3& record, int step) {
        Add(combinations_, SettingsOf(record), step);
        Add(types_, static_cast<int>(record.type), step);
    }

    std::map<Settings, int> combinations_;
    std::map<int, int> types_;
};

}  // namespace tool
