// The identities of the session's records: a number per record that stays
// with it for the whole session, across inserts, deletes, undo and reloads
// (never reused), with what each record went through: the revision at
// which it last changed (or was deleted), the edit that made it as it is,
// and its mark of an unsaved edit. Ids count from 1; 0 names no record.
#pragma once

#include <vector>

#include "tintpal.h"

namespace tool {

using RecordId = long long;

struct RecordState {
    int index = -1;         // its position now; -1 once deleted
    long long changed = 0;  // the revision of its last change or its deletion
    long long madeBy = 0;   // the edit that made it as it is; 0 as the file holds it
    bool edited = false;    // it carries an unsaved edit
};

class RecordIds {
public:
    // New ids for `count` records, as a file was first loaded.
    void Fresh(int count);
    // The ids of records read again from the file (after a reload or a
    // save): a record keeps the id of the record it was before when it is
    // byte for byte the same, else of the first unclaimed one of its name;
    // the others get new ids. Records that differ from what their id held
    // are marked changed at `revision`; ids not found again are deleted.
    void Rematch(const CTintmatchPalette& before, const CTintmatchPalette& after, long long revision);
    // The records were saved and came back as they were: none carries an
    // unsaved edit any more.
    void Saved();

    RecordId At(int index) const { return ids_[static_cast<size_t>(index)]; }
    // The position of `id` now; -1 when it is not (or no longer) in the palette.
    int IndexOf(RecordId id) const;
    // What is known of `id`; null for an id never given.
    RecordState* Find(RecordId id);
    const RecordState* Find(RecordId id) const;
    RecordState& Of(int index) { return states_[static_cast<size_t>(At(index))]; }
    const RecordState& Of(int index) const { return states_[static_cast<size_t>(At(index))]; }
    int Count() const { return static_cast<int>(ids_.size()); }

    // Places `id` (0: a new one) at `index`; returns it.
    RecordId Insert(int index, RecordId id);
    void Remove(int index);

private:
    RecordId NewId();
    // Positions from `from` on are told their index again.
    void Renumber(size_t from);

    std::vector<RecordId> ids_;        // by position
    std::vector<RecordState> states_;  // by id; [0] is unused
};

}  // namespace tool
