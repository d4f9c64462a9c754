#include "record_ids.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "palette_names.h"

namespace tool {

void RecordIds::Fresh(int count) {
    ids_.clear();
    for (int i = 0; i < count; ++i) ids_.push_back(NewId());
    Renumber(0);
}

namespace {

// A 64-bit FNV-1a hash of bytes: records are found again by sorting these.
std::uint64_t HashOf(const void* bytes, size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
    return hash;
}

// The records of a palette by a key of each, sorted by key and position, so
// that the first unclaimed record of a key is found by a binary search.
class RecordsByKey {
public:
    using Key = std::uint64_t (*)(const PR_PALETTE_RECORD_V3&);
    using Same = bool (*)(const PR_PALETTE_RECORD_V3&, const PR_PALETTE_RECORD_V3&);

    RecordsByKey(const CTintmatchPalette& palette, Key key, Same same)
        : palette_(palette), key_(key), same_(same) {
        for (int i = 0; i < palette.GetSize(); ++i) keyed_.push_back({key(palette.GetData()[i]), i});
        std::sort(keyed_.begin(), keyed_.end());
    }

    // The position of the first record like `record` that `claimed` does
    // not hold yet; -1 when there is none.
    int FirstLike(const PR_PALETTE_RECORD_V3& record, const std::vector<bool>& claimed) const {
        const std::pair<std::uint64_t, int> from = {key_(record), -1};
        for (auto at = std::lower_bound(keyed_.begin(), keyed_.end(), from);
             at != keyed_.end() && at->first == from.first; ++at) {
            if (!claimed[static_cast<size_t>(at->second)] && same_(palette_.GetData()[at->second], record))
                return at->second;
        }
        return -1;
    }

private:
    const CTintmatchPalette& palette_;
    Key key_;
    Same same_;
    std::vector<std::pair<std::uint64_t, int>> keyed_;
};

std::uint64_t BytesKey(const PR_PALETTE_RECORD_V3& record) { return HashOf(&record, sizeof record); }
bool SameBytes(const PR_PALETTE_RECORD_V3& a, const PR_PALETTE_RECORD_V3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
std::uint64_t NameKey(const PR_PALETTE_RECORD_V3& record) {
    const std::string name = NameOf(record);
    return HashOf(name.data(), name.size());
}
bool SameName(const PR_PALETTE_RECORD_V3& a, const PR_PALETTE_RECORD_V3& b) { return NameOf(a) == NameOf(b); }

}  // namespace

void RecordIds::Rematch(const CTintmatchPalette& before, const CTintmatchPalette& after, long long revision) {
    const int count = after.GetSize();
    // A save or a reload of an unchanged file: every record where it was.
    const bool same = before.GetSize() == count && std::memcmp(before.GetData(), after.GetData(),
                                                               sizeof(PR_PALETTE_RECORD_V3) * count) == 0;
    if (!same) {
        // Each record of `before` (by position) is claimed once: first by a
        // record of the same bytes, then by one of the same name.
        std::vector<bool> claimed(static_cast<size_t>(before.GetSize()), false);
        std::vector<int> from(static_cast<size_t>(count), -1);
        const RecordsByKey byBytes(before, BytesKey, SameBytes), byName(before, NameKey, SameName);
        for (const RecordsByKey* by : {&byBytes, &byName}) {
            for (int i = 0; i < count; ++i) {
                int& was = from[static_cast<size_t>(i)];
                if (was >= 0) continue;
                was = by->FirstLike(after.GetData()[i], claimed);
                if (was >= 0) claimed[static_cast<size_t>(was)] = true;
            }
        }
        std::vector<RecordId> ids(static_cast<size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            const int was = from[static_cast<size_t>(i)];
            RecordId& id = ids[static_cast<size_t>(i)];
            id = was >= 0 ? At(was) : NewId();
            if (was < 0 || !SameBytes(before.GetData()[was], after.GetData()[i]))
                states_[static_cast<size_t>(id)].changed = revision;
        }
        for (int i = 0; i < before.GetSize(); ++i) {
            if (claimed[static_cast<size_t>(i)]) continue;
            states_[static_cast<size_t>(At(i))].index = -1;
            states_[static_cast<size_t>(At(i))].changed = revision;
        }
        ids_ = std::move(ids);
        Renumber(0);
    }
    Saved();
}

void RecordIds::Saved() {
    for (RecordId id : ids_) {
        states_[static_cast<size_t>(id)].edited = false;
        states_[static_cast<size_t>(id)].madeBy = 0;
    }
}

int RecordIds::IndexOf(RecordId id) const {
    const RecordState* state = Find(id);
    return state ? state->index : -1;
}

RecordState* RecordIds::Find(RecordId id) {
    return id > 0 && static_cast<size_t>(id) < states_.size() ? &states_[static_cast<size_t>(id)] : nullptr;
}

const RecordState* RecordIds::Find(RecordId id) const { return const_cast<RecordIds*>(this)->Find(id); }

RecordId RecordIds::Insert(int index, RecordId id) {
    if (id == 0) id = NewId();
    ids_.insert(ids_.begin() + index, id);
    Renumber(static_cast<size_t>(index));
    return id;
}

void RecordIds::Remove(int index) {
    Of(index).index = -1;
    ids_.erase(ids_.begin() + index);
    Renumber(static_cast<size_t>(index));
}

RecordId RecordIds::NewId() {
    if (states_.empty()) states_.emplace_back();
    states_.emplace_back();
    return static_cast<RecordId>(states_.size() - 1);
}

void RecordIds::Renumber(size_t from) {
    for (size_t i = from; i < ids_.size(); ++i)
        states_[static_cast<size_t>(ids_[i])].index = static_cast<int>(i);
}

}  // namespace tool
