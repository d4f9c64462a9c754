// The journal of unsaved edits beside a palette being served, so that
// they survive the server's stop however it comes (Ctrl+C, a closed
// terminal, kill -9, a power cut). For "NAME.pal" it is
// "NAME.pal.tintpal-journal": a header line, the bytes of the file that
// the edits were made on, then one line per edit, each flushed to the
// disk before the edit is answered. Edits replay by position on those
// bytes' records. A journal cut short, or damaged, is read up to its last
// whole edit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tintpal.h"
#include "unique_handle.h"

namespace tool {

struct JournalEntry {
    enum Kind { replace, insert, remove } kind;
    int index;                    // the record's position when the edit was made
    PR_PALETTE_RECORD_V3 record;  // replace and insert: the record as the edit left it
    std::string time;             // when it was made, ISO 8601 in UTC
};

// A journal that a stopped session left.
struct LeftJournal {
    std::string base;                   // the file's bytes that its edits were made on
    std::vector<JournalEntry> entries;  // its whole edits, in order
    std::string written;                // when its last whole edit was made
};

class EditJournal {
public:
    explicit EditJournal(const std::string& palettePath);

    const std::string& Path() const { return path_; }

    // The journal that a stopped session left at Path(), as far as it is
    // whole; nothing when there is none or it holds no whole edit.
    std::optional<LeftJournal> ReadLeft() const;

    // Appends one edit (the journal begins with `base`, the file's bytes,
    // when it is new) and flushes it to the disk. A Failure when it cannot
    // be written; the journal then holds what it held before.
    void Append(const JournalEntry& entry, const std::string& base);

    // Replaces the journal with `base` and `entries`, whole, and goes on
    // after them; a Failure when it cannot be written (it is then as it was).
    void Rewrite(const std::string& base, const std::vector<JournalEntry>& entries);

    // Removes the journal; its edits were saved or dropped.
    void Remove();

private:
    // Takes the journal back to its last whole edit after a failed write.
    void Truncate();

    std::string path_;
    platform::UniqueStdioFile file_;
    long long length_ = 0;  // bytes written whole
    bool broken_ = false;   // it could not be opened again after a failed write
};

// A journal's bytes as far as they are whole; nothing when they are not a
// journal's or hold no whole edit.
std::optional<LeftJournal> JournalOf(const std::string& bytes);

// The time now, ISO 8601 in UTC ("2027-01-02T20:41:07Z").
std::string UtcNow();

// Replays journal entries on `palette` in order; stops at the first that
// does not fit its records (a position beyond them) and returns how many
// were replayed.
size_t ReplayEntries(CTintmatchPalette& palette, const std::vector<JournalEntry>& entries);

}  // namespace tool
