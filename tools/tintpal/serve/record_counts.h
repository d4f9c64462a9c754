// How many records each settings combination and each type has, kept as
// the session's records change, for the page's summary.
#pragma once

#include <map>
#include <utility>

#include "palette_problems.h"
#include "records_listener.h"

namespace tool {

class RecordCounts : public RecordsListener {
public:
    // Read under the session's lock.
    const std::map<Settings, int>& Combinations() const { return now_.combinations; }
    const std::map<int, int>& Types() const { return now_.types; }

    void Rebuild(const CTintmatchPalette& palette) override {
        next_ = Counts();
        for (int i = 0; i < palette.GetSize(); ++i) next_.Count(palette.GetData()[i], 1);
    }
    void TakeRebuilt() override { std::swap(now_, next_); }
    void Replaced(const CTintmatchPalette& palette, int index, const PR_PALETTE_RECORD_V3& before) override {
        now_.Count(before, -1);
        now_.Count(palette.GetData()[index], 1);
    }
    void Inserted(const CTintmatchPalette& palette, int index) override {
        now_.Count(palette.GetData()[index], 1);
    }
    void Removed(const CTintmatchPalette&, int, const PR_PALETTE_RECORD_V3& removed) override {
        now_.Count(removed, -1);
    }

private:
    struct Counts {
        std::map<Settings, int> combinations;
        std::map<int, int> types;

        void Count(const PR_PALETTE_RECORD_V3& record, int step) {
            Add(combinations, SettingsOf(record), step);
            Add(types, static_cast<int>(record.type), step);
        }
        // A combination or type that no record has any more is not listed.
        template <class Key>
        static void Add(std::map<Key, int>& counts, const Key& key, int step) {
            if ((counts[key] += step) == 0) counts.erase(key);
        }
    };

    Counts now_, next_;
};

}  // namespace tool
