// The working copy of the palette that `tintpal serve` shows: the records
// as the tabs edited them, each with its id for the session (record_ids.h),
// the palette's revision (+1 at every accepted change) and what changed at
// each (change_log.h), each tab's edits to undo, the journal that keeps
// unsaved edits through a stop (edit_journal.h), and the file's contents
// when it was loaded, so that a save never replaces a file that changed on
// disk since. Every change to the records goes through Apply, which tells
// the caches of what the records give (Listen).
//
// Its locks: readers share the records (ReadLock). Changes are made one at
// a time, each under the change mutex (Lock), which readers never take. A
// change takes the records alone (from readers) only while it changes what
// readers see, and does its slow work before: an edit is journaled and
// flushed first, a save writes and reads back the file first, a reload
// reads it first. Under the change mutex nothing else changes, so a change
// reads the records freely, beside the readers. Readers thus wait for no
// file to be written, only for the records to be changed in memory.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "change_log.h"
#include "disk_watch.h"
#include "driver_lookup.h"
#include "edit_journal.h"
#include "record_ids.h"
#include "records_listener.h"
#include "tintpal.h"

namespace tool {

// Why a save was refused; the file is untouched.
enum class SaveRefusal {
    none,
    changedOnDisk,  // the file is not what was loaded: reload, overwrite or save a copy
    losses,         // the layout does not keep every field, or the file held more than its
                    // records; asked again with acceptLosses
    misread,        // the file would be read back in another layout
    exists,         // a copy's name is taken
};

struct SaveOutcome {
    SaveRefusal refusal = SaveRefusal::none;
    std::string sentence;  // why it was refused, or what the layout did not keep
    std::string path;      // the file written
};

// Whether a write drawn from an earlier revision may change a record.
struct WriteCheck {
    enum Verdict { ok, missing, stale } verdict = ok;
    std::string sentence;  // for missing and stale: what happened to the record
};

struct UndoOutcome {
    enum Verdict { nothing, undone, refused } verdict = nothing;
    std::string text;  // what was undone, or why it cannot be
};

// The journal a stopped session left, as the page offers it.
struct JournalOffer {
    size_t edits;
    std::string written;  // ISO 8601 time of its last edit
    bool matchesFile;     // its edits were made on the file as it is now
};

class PaletteSession {
public:
    // Loads the palette file and looks for a journal left beside it; a
    // Failure when the file cannot be read.
    explicit PaletteSession(std::string path);
    ~PaletteSession();

    // Every change is made under Lock; every read under ReadLock or Lock.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(changes_); }
    std::shared_lock<std::shared_mutex> ReadLock() { return std::shared_lock<std::shared_mutex>(records_); }

    // Tells `listener` of the records now and of every change from now on,
    // under the write lock; it must live as long as the records change.
    void Listen(RecordsListener& listener);

    const std::string& Path() const { return path_; }
    const CTintmatchPalette& Palette() const { return *palette_; }
    // What the library read without a word when the file was loaded.
    const std::vector<std::string>& Oddities() const { return oddities_; }
    long long Revision() const { return revision_; }
    RecordId IdAt(int index) const { return ids_.At(index); }
    // The position of a record now; -1 when it is not in the palette.
    int IndexOf(RecordId id) const { return ids_.IndexOf(id); }
    bool Edited(int index) const { return ids_.Of(index).edited; }
    // Edits not saved yet, of every tab.
    size_t UnsavedEdits() const { return unsaved_.total; }
    // The records with unsaved edits, as a warning names them.
    std::string DescribeUnsavedEdits() const;

    // Whether a write from a view drawn at revision `seen` may change
    // record `id`: not when it changed or was deleted after `seen`.
    WriteCheck CheckWrite(RecordId id, long long seen) const;

    // The edits, made by the tab `session` (X-Tintpal-Session), addressed by
    // id (CheckWrite first). Each is journaled before it is made: a
    // Failure when the journal cannot be written, and nothing changes.
    void Replace(RecordId id, const PR_PALETTE_RECORD_V3& record, const std::string& session);
    // Adds a record before position `index` (the end when it is the size).
    RecordId Insert(int index, const PR_PALETTE_RECORD_V3& record, const std::string& session);
    // A copy of the record, after it.
    RecordId Duplicate(RecordId id, const std::string& session);
    void Remove(RecordId id, const std::string& session);
    // Takes back the tab's last edit; refused when another tab changed that
    // record since (the edit then cannot be undone any more).
    UndoOutcome Undo(const std::string& session);

    // The changes after revision `since`; false when they are not all kept.
    bool ChangesSince(long long since, std::vector<Change>& changes) const {
        return log_.Since(since, revision_, changes);
    }

    // The driver's colour lookup over the records as they stand, with device
    // settings when `device` is given.
    LookupAnswer Lookup(COLORREF colour, const OEMDEV* device) const;

    // Whether the file on disk still holds what was loaded or last saved.
    bool ChangedOnDisk() const { return disk_.Changed(); }
    // Reads the file again; unsaved edits (and their journal) are dropped.
    void Reload(const std::string& session);
    // Writes the records to the file through the tool's palette writer, in
    // the file's own layout, over a file changed on disk only when
    // `overwrite`. A Failure when it cannot be written.
    SaveOutcome Save(bool acceptLosses, bool overwrite, const std::string& session);
    // Writes the records, in the file's layout, as a new file `name` in the
    // palette's folder; the session goes on with the palette's file.
    SaveOutcome SaveCopy(const std::string& name, bool acceptLosses, const std::string& session);

    // Where the journal of unsaved edits is kept: every edit made is in it.
    const std::string& JournalPath() const { return journal_.Path(); }

    // The journal left by a session that stopped, until it is restored,
    // copied or discarded; while it is offered, edits are refused.
    std::optional<JournalOffer> JournalLeft() const;
    // Its edits, as unsaved edits of this session; a Failure when it does
    // not match the file.
    void RestoreJournal(const std::string& session);
    // Its palette (the file it was made on, with its edits) as a new file
    // beside the palette; returns its path.
    std::string CopyJournal(const std::string& session);
    void DiscardJournal();

private:
    // One edit, held as the edit that takes it back: applying an edit turns
    // it into its inverse (a removal into the insertion of what was removed).
    struct Edit {
        enum Kind { replace, insert, remove } kind = replace;
        RecordId id = 0;
        PR_PALETTE_RECORD_V3 record = {};
        bool edited = true;    // the record's mark of an unsaved edit
        long long madeBy = 0;  // the edit that made the record as it is
        int index = 0;         // insert: where, when `before` is gone
        RecordId before = 0;   // insert: the record it goes before; 0 for `index`
        long long serial = 0;  // the edit's own number, as madeBy names it
        std::string text;      // what the edit did, in words

        static Edit Of(Kind kind, RecordId id, const PR_PALETTE_RECORD_V3& record) {
            Edit edit;
            edit.kind = kind;
            edit.id = id;
            edit.record = record;
            return edit;
        }
    };
    struct Counts {
        size_t total = 0, replaced = 0, inserted = 0, removed = 0;
    };
    // The file as the library read it, and its bytes.
    struct FileRead {
        std::unique_ptr<CTintmatchPalette> palette;
        std::vector<std::string> oddities;
        std::string bytes;
        DiskWatch::Stamp stamp;
    };
    FileRead ReadFile() const;
    // The records taken alone for an exchange; the records exchanged are
    // freed after they are released (members go in reverse order).
    struct Exchange {
        std::unique_ptr<CTintmatchPalette> replaced;
        std::unique_lock<std::shared_mutex> alone;
    };
    // Takes the file read as the records; `revision` is that of the change
    // that reads it, 0 at the start (fresh ids). Their ids and what is kept
    // beside them are made while readers go on; then the records are taken
    // alone to exchange them, and handed back so held.
    Exchange Adopt(FileRead file, long long revision);
    // The records alone, from readers, while a change changes what they see.
    std::unique_lock<std::shared_mutex> Alone() { return std::unique_lock<std::shared_mutex>(records_); }
    // The one place where the records change: journals the edit (unless it
    // is replayed from the journal), then takes the records alone into
    // `alone` (unless it holds them) and makes it, turns it into its inverse
    // and counts a new revision; returns the record's position. The caller
    // keeps them alone while it finishes the change.
    int Apply(Edit& edit, std::unique_lock<std::shared_mutex>& alone, bool journal = true);
    // A forward edit by `session`: applied, kept for its undo, logged;
    // returns the record's id.
    RecordId Make(Edit edit, ChangeKind kind, const std::string& session);
    void Count(Edit::Kind inverse, int step);
    // What a forward edit will do, in words.
    std::string Described(const Edit& edit) const;
    void RefuseWhileJournalLeft() const;
    // Forgets the journal left, with the records alone.
    void DropJournal();

    std::mutex changes_;
    std::shared_mutex records_;
    std::vector<RecordsListener*> listeners_;
    std::string path_;
    std::unique_ptr<CTintmatchPalette> palette_;
    std::vector<std::string> oddities_;
    DiskWatch disk_;
    RecordIds ids_;
    long long revision_ = 0;
    long long serials_ = 0;
    ChangeLog log_;
    Counts unsaved_;
    std::map<std::string, std::vector<Edit>> undo_;  // by tab
    EditJournal journal_;
    std::optional<LeftJournal> left_;
};

}  // namespace tool
