#include "record_ids.h"

#include <string>
#include <unordered_map>

#include "palette_names.h"

namespace tool {

void RecordIds::Fresh(int count) {
    ids_.clear();
    for (int i = 0; i < count; ++i) ids_.push_back(NewId());
    Renumber(0);
}

void RecordIds::Rematch(const CTintmatchPalette& before, const CTintmatchPalette& after, long long revision) {
    auto bytesOf = [](const PR_PALETTE_RECORD_V3& record) {
        return std::string(reinterpret_cast<const char*>(&record), sizeof record);
    };
    // The ids of the records before, by their bytes and by their names, in
    // their order; each is claimed once.
    std::unordered_map<std::string, std::vector<RecordId>> byBytes, byName;
    for (int i = before.GetSize() - 1; i >= 0; --i) {
        byBytes[bytesOf(before.GetData()[i])].push_back(At(i));
        byName[NameOf(before.GetData()[i])].push_back(At(i));
    }
    std::vector<bool> claimed(states_.size(), false);
    auto claim = [&claimed](std::vector<RecordId>& ids) -> RecordId {
        while (!ids.empty()) {
            RecordId id = ids.back();
            ids.pop_back();
            if (claimed[static_cast<size_t>(id)]) continue;
            claimed[static_cast<size_t>(id)] = true;
            return id;
        }
        return 0;
    };
    const int count = after.GetSize();
    std::vector<RecordId> ids(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) ids[static_cast<size_t>(i)] = claim(byBytes[bytesOf(after.GetData()[i])]);
    for (int i = 0; i < count; ++i) {
        RecordId& id = ids[static_cast<size_t>(i)];
        if (id != 0) continue;
        id = claim(byName[NameOf(after.GetData()[i])]);
        if (id == 0) id = NewId();
        states_[static_cast<size_t>(id)].changed = revision;
    }
    for (int i = 0; i < before.GetSize(); ++i) {
        if (!claimed[static_cast<size_t>(At(i))]) {
            states_[static_cast<size_t>(At(i))].index = -1;
            states_[static_cast<size_t>(At(i))].changed = revision;
        }
    }
    ids_ = std::move(ids);
    Renumber(0);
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
