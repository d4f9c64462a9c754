// The working copy of the palette that `tintpal serve` shows: the records as
// the page edited them, which records carry unsaved edits, the edits to
// undo, and the file's contents when it was loaded, so that a save never
// replaces a file that changed on disk since. The server holds one session:
// readers share it (ReadLock), a change takes it alone (Lock), and the
// caches of what the records give are told of each change (Listen).
#pragma once

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "driver_lookup.h"
#include "records_listener.h"
#include "tintpal.h"

namespace tool {

// Why a save was refused; the file is untouched.
enum class SaveRefusal {
    none,
    changedOnDisk,  // the file is not what was loaded: reload or keep editing
    losses,         // the layout does not keep every field, or the file held more than its
                    // records; asked again with acceptLosses
    misread,        // the file would be read back in another layout
};

struct SaveOutcome {
    SaveRefusal refusal = SaveRefusal::none;
    std::string sentence;  // why it was refused, or what the layout did not keep
};

class PaletteSession {
public:
    // Loads the palette file; a Failure when it cannot be read.
    explicit PaletteSession(std::string path);
    ~PaletteSession();

    std::unique_lock<std::shared_mutex> Lock() { return std::unique_lock<std::shared_mutex>(mutex_); }
    std::shared_lock<std::shared_mutex> ReadLock() { return std::shared_lock<std::shared_mutex>(mutex_); }

    // Tells `listener` of the records now and of every change from now on,
    // under the write lock; it must outlive the session.
    void Listen(RecordsListener& listener);

    const std::string& Path() const { return path_; }
    const CTintmatchPalette& Palette() const { return *palette_; }
    // What the library read without a word when the file was loaded.
    const std::vector<std::string>& Oddities() const { return oddities_; }
    bool Edited(int index) const { return edited_[static_cast<size_t>(index)]; }
    // Edits not saved yet, in the order made.
    size_t UnsavedEdits() const { return undo_.size(); }
    // The records with unsaved edits, as a warning names them.
    std::string DescribeUnsavedEdits() const;

    void Replace(int index, const PR_PALETTE_RECORD_V3& record);
    // Inserts before `index` (the end when it is the size); returns it.
    int Insert(int index, const PR_PALETTE_RECORD_V3& record);
    void Remove(int index);
    // Takes back the last unsaved edit; false when there is none.
    bool Undo();

    // The driver's colour lookup over the records as they stand, with device
    // settings when `device` is given.
    LookupAnswer Lookup(COLORREF colour, const OEMDEV* device) const;

    // Whether the file on disk still holds what was loaded or last saved.
    bool ChangedOnDisk() const;
    // Reads the file again; unsaved edits are dropped.
    void Reload();
    // Writes the records to the file through the tool's palette writer, in
    // the file's own layout. A Failure when it cannot be written.
    SaveOutcome Save(bool acceptLosses);

private:
    // One edit, held as the edit that takes it back: applying an edit turns
    // it into its inverse (a removal into the insertion of what was removed).
    struct Edit {
        enum Kind { replace, insert, remove } kind;
        int index;
        PR_PALETTE_RECORD_V3 record;
        bool edited;  // the record's mark of an unsaved edit
    };
    void Load();
    void Apply(Edit& edit);

    std::shared_mutex mutex_;
    std::vector<RecordsListener*> listeners_;
    std::string path_;
    std::unique_ptr<CTintmatchPalette> palette_;
    std::vector<std::string> oddities_;
    std::string loadedBytes_;
    std::vector<bool> edited_;
    std::vector<Edit> undo_;
};

}  // namespace tool
