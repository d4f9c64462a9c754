// What happened to the palette, revision by revision, as every tab polls
// it (GET /api/changes?since=R): the last changes are kept, and a tab that
// asks from further back is told to draw its view again.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "record_ids.h"

namespace tool {

enum class ChangeKind { edit, insert, remove, undo, reload, restore, save };

// "edit", "insert", "delete", ... as the API names them.
const char* ChangeKindName(ChangeKind kind);

struct Change {
    long long revision;
    ChangeKind kind;
    RecordId id;       // 0 when it concerns no one record
    int index;         // the record's position after the change (a deleted one's: where it was); -1 likewise
    std::string text;  // what happened, in words
    std::string session;  // the tab that made it
};

class ChangeLog {
public:
    void Add(Change change);
    // The changes after revision `since`, oldest first; false when some of
    // them are no longer kept (or `since` is not a revision of this server).
    bool Since(long long since, long long revision, std::vector<Change>& changes) const;
    // The last change to `id` that is still kept; null when none is.
    const Change* LastOf(RecordId id) const;

private:
    std::deque<Change> kept_;
    long long forgotten_ = 0;  // the last revision no longer kept
};

}  // namespace tool
