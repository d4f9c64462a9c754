/*
 * Holds the newest changes in a deque, oldest in front, with the revision of the last one dropped,
 * which tells whether a reader can still be given all it missed. Nothing here locks, so callers
 * must keep Add apart from the readers.
 */
#include "change_log.h"

#include <utility>

namespace tool {
namespace {

// Changes kept: some minutes of busy editing, so that a tab that slept
// catches up without drawing everything again.
const size_t kChangesKept = 1000;

}  // namespace

const char* ChangeKindName(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::edit:
            return "edit";
        case ChangeKind::insert:
            return "insert";
        case ChangeKind::remove:
            return "delete";
        case ChangeKind::undo:
            return "undo";
        case ChangeKind::reload:
            return "reload";
        case ChangeKind::restore:
            return "restore";
        case ChangeKind::save:
            return "save";
    }
    return "edit";
}

void ChangeLog::Add(Change change) {
    kept_.push_back(std::move(change));
    if (kept_.size() > kChangesKept) {
        // Noted before the pop, since the dropped change takes its revision with it.
        forgotten_ = kept_.front().revision;
        kept_.pop_front();
    }
}

bool ChangeLog::Since(long long since, long long revision, std::vector<Change>& changes) const {
    // With revision 5 the last dropped, since 5 succeeds because 6 onwards is kept, while 4 fails.
    if (since < forgotten_ || since > revision) return false;
    for (const Change& change : kept_) {
        if (change.revision > since) changes.push_back(change);
    }
    return true;
}

// The pointer leads into the deque and holds only until Add drops that change.
const Change* ChangeLog::LastOf(RecordId id) const {
    for (auto change = kept_.rbegin(); change != kept_.rend(); ++change) {
        if (change->id == id) return &*change;
    }
    return nullptr;
}

}  // namespace tool
