#include "palette_session.h"

#include <optional>
#include <utility>

#include "failure.h"
#include "file_bytes.h"
#include "input_file.h"
#include "output_file.h"
#include "palette_names.h"
#include "palette_output.h"
#include "text_encoding.h"

namespace tool {
namespace {

const char kChangedOnDisk[] =
    " changed on disk since it was loaded: nothing was saved; reload it to see the changes (unsaved "
    "edits are then dropped)";

}  // namespace

PaletteSession::PaletteSession(std::string path) : path_(std::move(path)) { Load(); }

PaletteSession::~PaletteSession() = default;

void PaletteSession::Load() {
    // The bytes compared at a save are those the library read: read around
    // the open until they agree, in case another program wrote meanwhile.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string before = InputFile(path_).Contents();
        std::vector<std::string> oddities;
        std::unique_ptr<CTintmatchPalette> palette = OpenPalette(path_, nullptr, &oddities);
        if (FileBytes(path_) != before) continue;
        palette_ = std::move(palette);
        oddities_ = std::move(oddities);
        loadedBytes_ = std::move(before);
        edited_.assign(static_cast<size_t>(palette_->GetSize()), false);
        undo_.clear();
        for (RecordsListener* listener : listeners_) listener->Reset(*palette_);
        return;
    }
    throw Failure(kFailed, "cannot open " + path_ + ": another program kept changing it");
}

void PaletteSession::Apply(Edit& edit) {
    const auto at = edited_.begin() + edit.index;
    switch (edit.kind) {
        case Edit::replace: {
            std::swap(palette_->ElementAt(edit.index), edit.record);
            bool wasEdited = *at;
            *at = edit.edited;
            edit.edited = wasEdited;
            for (RecordsListener* listener : listeners_)
                listener->Replaced(*palette_, edit.index, edit.record);
            break;
        }
        case Edit::insert:
            palette_->InsertAt(edit.index, edit.record);
            edited_.insert(at, edit.edited);
            edit.kind = Edit::remove;
            for (RecordsListener* listener : listeners_) listener->Inserted(*palette_, edit.index);
            break;
        case Edit::remove:
            edit.record = palette_->GetAt(edit.index);
            edit.edited = *at;
            palette_->RemoveAt(edit.index);
            edited_.erase(at);
            edit.kind = Edit::insert;
            for (RecordsListener* listener : listeners_)
                listener->Removed(*palette_, edit.index, edit.record);
            break;
    }
}

void PaletteSession::Listen(RecordsListener& listener) {
    listeners_.push_back(&listener);
    listener.Reset(*palette_);
}

void PaletteSession::Replace(int index, const PR_PALETTE_RECORD_V3& record) {
    undo_.push_back({Edit::replace, index, record, true});
    Apply(undo_.back());
}

int PaletteSession::Insert(int index, const PR_PALETTE_RECORD_V3& record) {
    undo_.push_back({Edit::insert, index, record, true});
    Apply(undo_.back());
    return index;
}

void PaletteSession::Remove(int index) {
    undo_.push_back({Edit::remove, index, {}, false});
    Apply(undo_.back());
}

bool PaletteSession::Undo() {
    if (undo_.empty()) return false;
    Apply(undo_.back());
    undo_.pop_back();
    return true;
}

std::string PaletteSession::DescribeUnsavedEdits() const {
    int removed = 0, inserted = 0, replaced = 0;
    for (const Edit& edit : undo_) {
        // Each edit is held as its inverse.
        if (edit.kind == Edit::insert) ++removed;
        if (edit.kind == Edit::remove) ++inserted;
        if (edit.kind == Edit::replace) ++replaced;
    }
    std::string names;
    int shown = 0;
    for (size_t i = 0; i < edited_.size(); ++i) {
        if (!edited_[i]) continue;
        if (shown++ == 5) {
            names += ", ...";
            break;
        }
        names += (names.empty() ? "" : ", ") + std::string("record ") + std::to_string(i) + " " +
                 QuotedName(NameOf(palette_->GetData()[i]));
    }
    return std::to_string(replaced) + " changed, " + std::to_string(inserted) + " added, " +
           std::to_string(removed) + " deleted" + (names.empty() ? "" : " (" + names + ")");
}

LookupAnswer PaletteSession::Lookup(COLORREF colour, const OEMDEV* device) const {
    return DriverLookup(*palette_, colour, device);
}

bool PaletteSession::ChangedOnDisk() const { return FileBytes(path_) != loadedBytes_; }

void PaletteSession::Reload() { Load(); }

SaveOutcome PaletteSession::Save(bool acceptLosses) {
    if (ChangedOnDisk()) return {SaveRefusal::changedOnDisk, path_ + kChangedOnDisk};
    // Takes the file from other programs that keep the sharing rules, and
    // compares again where the hold still lets it be read (on Windows it is
    // exclusive), so that what is compared is what is replaced.
    OutputFile output(path_);
    const std::optional<std::string> held = FileBytes(path_);
    if (held && *held != loadedBytes_) return {SaveRefusal::changedOnDisk, path_ + kChangedOnDisk};
    TrialSave trial(*palette_, path_);
    if (!trial.Misread().empty()) return {SaveRefusal::misread, trial.Misread() + ": nothing was saved"};
    // What the file held beyond its records is not written again either.
    std::string losses = trial.Losses();
    for (const std::string& oddity : oddities_)
        losses += (losses.empty() ? "" : "; ") + oddity + ", and saving leaves them out";
    if (!losses.empty() && !acceptLosses) return {SaveRefusal::losses, losses};
    output.WriteContentsOf(trial.Made());
    output.Commit();
    // The records as the file now holds them: a layout may not keep them all.
    Load();
    return {SaveRefusal::none, losses};
}

}  // namespace tool
