/*
 * Carries out the edits, undos, saves and reloads of one open palette, and settles the journal
 * that a stopped session left. An edit runs from Replace, Insert, Duplicate or Remove, which word
 * it, through Make, which numbers it, to Apply, which changes palette_ and ids_ together and
 * leaves the inverse for undo_. Undo and RestoreJournal go through Apply too, while Reload, and a
 * save that reads back differently, exchange all the records through Adopt. Callers hold Lock for
 * a change but not ReadLock: these methods take records_ exclusively themselves, and would wait
 * for their own caller.
 */
#include "palette_session.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "edit_texts.h"
#include "failure.h"
#include "file_bytes.h"
#include "input_file.h"
#include "output_file.h"
#include "palette_names.h"
#include "palette_output.h"
#include "scratch_folder.h"
#include "system_path.h"
#include "text_encoding.h"

namespace tool {
namespace {

// Begins with a space because the path is put in front of it.
const char kChangedOnDisk[] =
    " changed on disk since it was loaded: nothing was saved; reload it to see the changes (unsaved "
    "edits are then dropped), save a copy, or overwrite it";

std::string EditsCounted(size_t count) { return std::to_string(count) + (count == 1 ? " edit" : " edits"); }

// Writes `palette` in its own layout through `output`, the file `path`
// taken from other programs; refused when it would be misread, or would lose
// fields and `acceptLosses` is not given.
SaveOutcome WritePalette(OutputFile& output, CTintmatchPalette& palette, const std::string& path,
                         const std::vector<std::string>& oddities, bool acceptLosses) {
    // The trial is judged before `output` is given a byte, so both refusals return with nothing
    // committed. acceptLosses does not get past a misread.
    TrialSave trial(palette, path);
    if (!trial.Misread().empty()) return {SaveRefusal::misread, trial.Misread() + ": nothing was saved", ""};
    // What the file held beyond its records is not written again either.
    std::string losses = trial.Losses();
    for (const std::string& oddity : oddities)
        losses += (losses.empty() ? "" : "; ") + oddity + ", and saving leaves them out";
    // Accepted losses are still returned in the sentence of a successful outcome, so the caller
    // can report them.
    if (!losses.empty() && !acceptLosses) return {SaveRefusal::losses, losses, ""};
    output.WriteContentsOf(trial.Made());
    output.Commit();
    return {SaveRefusal::none, losses, path};
}

// A file name for a new file in a folder: no folder, no device, no
// character that a Windows file name cannot hold.
bool IsPlainFileName(const std::string& name) {
    // The limit counts UTF-8 bytes, not letters: 128 letters of two bytes each make 256 and are
    // refused.
    if (name.empty() || name == "." || name == ".." || name.size() > 255 || !IsUtf8(name)) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Without the cast, the bytes of non-ASCII letters would be negative where char is signed,
        // and would be refused as control characters.
        return static_cast<unsigned char>(c) < 0x20 ||
               std::string("/\\:*?\"<>|").find(c) != std::string::npos;
    });
}

std::string Beside(const std::string& path, const std::string& name) {
    // A palette path without a folder has an empty parent, so the result is the bare name, in the
    // current folder.
    return Utf8Path(FsPath(path).parent_path() / FsPath(name));
}

// The error_code overload gives false instead of throwing when the path cannot be examined.
bool Exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(FsPath(path), ignored);
}

}  // namespace

PaletteSession::PaletteSession(std::string path) : path_(std::move(path)), disk_(path_), journal_(path_) {
    // The Exchange returned is a temporary, so the records are released at the end of this
    // statement. Revision 0 asks for fresh ids, as there are no earlier records to match.
    Adopt(ReadFile(), 0);
    left_ = journal_.ReadLeft();
}

PaletteSession::~PaletteSession() = default;

PaletteSession::FileRead PaletteSession::ReadFile() const {
    // The bytes compared at a save are those the library read: read around
    // the open until they agree, in case another program wrote meanwhile.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Made anew for each attempt, so that oddities noted in a failed attempt do not pile up in
        // the next.
        FileRead file;
        // Taken before the bytes: a stamp taken after them could belong to contents written later
        // than those read.
        file.stamp = disk_.StampNow();
        file.bytes = InputFile(path_).Contents();
        file.palette = OpenPalette(path_, nullptr, &file.oddities);
        if (FileBytes(path_) == file.bytes) return file;
    }
    // Reached after ten attempts in which the bytes before and after the open differed.
    throw Failure(kFailed, "cannot open " + path_ + ": another program kept changing it");
}

PaletteSession::Exchange PaletteSession::Adopt(FileRead file, long long revision) {
    // The ids are worked out on a copy, because readers may still be using ids_ until the records
    // are taken alone below.
    RecordIds ids = ids_;
    if (revision == 0) {
        ids.Fresh(file.palette->GetSize());
    } else {
        // Needs the old records beside the new ones, so it has to come before palette_ is moved
        // away.
        ids.Rematch(*palette_, *file.palette, revision);
    }
    // The slow half of the listeners' work, done while readers go on with the old records;
    // TakeRebuilt below puts the result in use under the same hold as the exchange, so no reader
    // sees new records with old caches.
    for (RecordsListener* listener : listeners_) listener->Rebuild(*file.palette);
    Exchange exchange;
    exchange.alone = Alone();
    ids_ = std::move(ids);
    exchange.replaced = std::move(palette_);
    palette_ = std::move(file.palette);
    oddities_ = std::move(file.oddities);
    disk_.Loaded(std::move(file.bytes), file.stamp);
    // The inverses kept here were made against the old records and their count of unsaved edits,
    // so they go together with both.
    undo_.clear();
    unsaved_ = Counts();
    for (RecordsListener* listener : listeners_) listener->TakeRebuilt();
    return exchange;
}

int PaletteSession::Apply(Edit& edit, std::unique_lock<std::shared_mutex>& alone, bool journal) {
    JournalEntry entry = {};
    entry.time = UtcNow();
    int index = 0;
    if (edit.kind == Edit::insert) {
        // The neighbour decides the place when it is still there. A record deleted at 4 whose
        // follower now stands at 6 goes back to 6; if the follower is gone and 3 records are left,
        // it goes to the end, 3.
        const int before = ids_.IndexOf(edit.before);
        index = before >= 0 ? before : std::min(edit.index, palette_->GetSize());
        entry = {JournalEntry::insert, index, edit.record, entry.time};
    } else {
        // The record must be in the palette: CheckWrite, or the test in Undo, has to come before,
        // since -1 would be used as a position below.
        index = ids_.IndexOf(edit.id);
        entry = {edit.kind == Edit::replace ? JournalEntry::replace : JournalEntry::remove, index,
                 edit.record, entry.time};
    }
    // Journaled first: an edit that the journal cannot keep is not made.
    if (journal) journal_.Append(entry, disk_.LoadedBytes());
    // RestoreJournal comes here already holding the records; taking a shared_mutex twice in one
    // thread would hang.
    if (!alone.owns_lock()) alone = Alone();
    const long long revision = ++revision_;
    switch (edit.kind) {
        case Edit::replace: {
            RecordState& state = ids_.Of(index);
            // The swap is what makes the inverse: `edit` now holds the former record, and its kind
            // stays replace. The listeners get that former record as the last argument.
            std::swap(palette_->ElementAt(index), edit.record);
            std::swap(state.edited, edit.edited);
            // The former maker goes into the edit, so undoing brings it back. With edits 3 and 4
            // on one record, undoing 4 sets madeBy to 3 again, and Undo then accepts 3 as well.
            std::swap(state.madeBy, edit.madeBy);
            state.changed = revision;
            for (RecordsListener* listener : listeners_) listener->Replaced(*palette_, index, edit.record);
            break;
        }
        case Edit::insert: {
            palette_->InsertAt(index, edit.record);
            // An id of 0 asks for a new one, which the caller reads back with At; undoing a
            // deletion passes the old id, so the record returns under the id that views already
            // know.
            ids_.Insert(index, edit.id);
            RecordState& state = ids_.Of(index);
            state.edited = edit.edited;
            state.madeBy = edit.madeBy;
            state.changed = revision;
            edit.kind = Edit::remove;
            for (RecordsListener* listener : listeners_) listener->Inserted(*palette_, index);
            break;
        }
        case Edit::remove: {
            RecordState& state = ids_.Of(index);
            edit.record = palette_->GetAt(index);
            edit.edited = state.edited;
            edit.madeBy = state.madeBy;
            edit.index = index;
            // Read before the removal, while the follower is still at index + 1; 0 when the last
            // record goes.
            edit.before = index + 1 < palette_->GetSize() ? ids_.At(index + 1) : 0;
            // Marked before the id is taken out, so that CheckWrite can tell a view drawn before
            // the deletion from one drawn after it.
            state.changed = revision;
            palette_->RemoveAt(index);
            ids_.Remove(index);
            edit.kind = Edit::insert;
            for (RecordsListener* listener : listeners_) listener->Removed(*palette_, index, edit.record);
            break;
        }
    }
    return index;
}

void PaletteSession::Listen(RecordsListener& listener) {
    // Done before the records are taken, so readers are not held up; the caller's Lock keeps the
    // records from changing between this and TakeRebuilt.
    listener.Rebuild(*palette_);
    const auto alone = Alone();
    listeners_.push_back(&listener);
    listener.TakeRebuilt();
}

// `inverse` is the kind that would take the edit back, so remove counts as inserted and insert as
// removed. Make passes it after Apply, Undo before, and both therefore reach the same counter.
void PaletteSession::Count(Edit::Kind inverse, int step) {
    size_t& count = inverse == Edit::replace  ? unsaved_.replaced
                    : inverse == Edit::remove ? unsaved_.inserted
                                              : unsaved_.removed;
    // A step of -1 becomes the largest size_t, and unsigned addition wraps: 3 plus that gives 2.
    count += static_cast<size_t>(step);
    unsaved_.total += static_cast<size_t>(step);
}

void PaletteSession::RefuseWhileJournalLeft() const {
    // Only the constructor fills left_, so once the journal is restored, copied or discarded,
    // edits stay allowed.
    if (left_) {
        throw Failure(kFailed, "the edits of a session that stopped wait in " + journal_.Path() +
                                   ": restore, copy or discard them before editing");
    }
}

RecordId PaletteSession::Make(Edit edit, ChangeKind kind, const std::string& session) {
    RefuseWhileJournalLeft();
    edit.serial = ++serials_;
    edit.edited = true;
    edit.madeBy = edit.serial;
    std::unique_lock<std::shared_mutex> alone;
    // `alone` is held until Make returns, so readers meet the new records, counts and log entry
    // together.
    const int index = Apply(edit, alone);
    // An added record has its id once it is placed.
    if (edit.id == 0) edit.id = ids_.At(index);
    // Kept apart because the edit is moved into the undo list before the return.
    const RecordId id = edit.id;
    Count(edit.kind, +1);
    // A deleted record's index is where it was.
    log_.Add({revision_, kind, id, index, edit.text, session});
    undo_[session].push_back(std::move(edit));
    return id;
}

std::string PaletteSession::Described(const Edit& edit) const {
    if (edit.kind == Edit::insert)
        return "added " + RecordNamed(std::min(edit.index, palette_->GetSize()), edit.record);
    // Has to run before Apply: the palette must still hold the old record and `edit` the new one,
    // or the change would be worded backwards.
    const int index = ids_.IndexOf(edit.id);
    const PR_PALETTE_RECORD_V3& record = palette_->GetData()[index];
    if (edit.kind == Edit::remove) return "deleted " + RecordNamed(index, record);
    return ChangeText(index, record, edit.record);
}

void PaletteSession::Replace(RecordId id, const PR_PALETTE_RECORD_V3& record, const std::string& session) {
    Edit edit = Edit::Of(Edit::replace, id, record);
    edit.text = Described(edit);
    Make(std::move(edit), ChangeKind::edit, session);
}

RecordId PaletteSession::Insert(int index, const PR_PALETTE_RECORD_V3& record, const std::string& session) {
    Edit edit = Edit::Of(Edit::insert, 0, record);
    edit.index = index;
    edit.text = Described(edit);
    return Make(std::move(edit), ChangeKind::insert, session);
}

RecordId PaletteSession::Duplicate(RecordId id, const std::string& session) {
    const int index = ids_.IndexOf(id);
    const PR_PALETTE_RECORD_V3 record = palette_->GetAt(index);
    Edit edit = Edit::Of(Edit::insert, 0, record);
    // `before` stays 0, so Apply places the copy by this index: a copy of record 4 becomes record
    // 5.
    edit.index = index + 1;
    edit.text = "duplicated " + RecordNamed(index, record) + " as record " + std::to_string(index + 1);
    return Make(std::move(edit), ChangeKind::insert, session);
}

void PaletteSession::Remove(RecordId id, const std::string& session) {
    Edit edit = Edit::Of(Edit::remove, id, {});
    edit.text = Described(edit);
    Make(std::move(edit), ChangeKind::remove, session);
}

UndoOutcome PaletteSession::Undo(const std::string& session) {
    std::vector<Edit>& edits = undo_[session];
    if (edits.empty()) return {UndoOutcome::nothing, "there is no edit of this tab to undo"};
    Edit& edit = edits.back();
    // Undoing a deletion puts back what nobody else can have changed; the
    // other edits are undone only on the record as this edit left it.
    if (edit.kind != Edit::insert) {
        const int index = ids_.IndexOf(edit.id);
        const Change* last = log_.LastOf(edit.id);
        // The other change is quoted only when the latest one came from another tab.
        const std::string since = last && last->session != session ? " (" + last->text + ")" : "";
        std::string why;
        if (index < 0)
            why = "another tab deleted that record since" + since;
        else if (ids_.Of(index).madeBy != edit.serial)
            why = "another tab changed that record since" + since;
        if (!why.empty()) {
            UndoOutcome refused = {UndoOutcome::refused, "The last edit of this tab (" + edit.text +
                                                             ") cannot be undone: " + why +
                                                             "; it stays as it is"};
            // The refused edit is dropped so that the next undo reaches the one before it. It goes
            // last, since `edit` refers into this vector and its text is used above.
            edits.pop_back();
            return refused;
        }
    }
    // Apply turns the kind round, so the one that Make counted is kept first.
    const Edit::Kind kind = edit.kind;
    std::unique_lock<std::shared_mutex> alone;
    // When the journal cannot be written this throws before anything changes, and the edit stays
    // in the list to be undone later.
    const int index = Apply(edit, alone);
    Count(kind, -1);
    log_.Add({revision_, ChangeKind::undo, edit.id, index, "undid: " + edit.text, session});
    UndoOutcome undone = {UndoOutcome::undone, "Undid: " + edit.text};
    edits.pop_back();
    return undone;
}

WriteCheck PaletteSession::CheckWrite(RecordId id, long long seen) const {
    const RecordState* state = ids_.Find(id);
    // For a record deleted at revision 7, a view drawn at 7 gets missing, while one drawn at 5
    // gets stale with the words of the deletion. A change at 7 is no obstacle to a view drawn at
    // 7.
    if (!state || (state->index < 0 && state->changed <= seen))
        return {WriteCheck::missing, "there is no record " + std::to_string(id)};
    if (state->changed <= seen) return {};
    const Change* last = log_.LastOf(id);
    const std::string what = last ? ": " + last->text : "";
    return {WriteCheck::stale,
            std::string(state->index < 0 ? "the record was deleted" : "the record changed") +
                " after this view was drawn" + what};
}

std::string PaletteSession::DescribeUnsavedEdits() const {
    std::string names;
    int shown = 0;
    for (int i = 0; i < palette_->GetSize(); ++i) {
        if (!Edited(i)) continue;
        // Five names at most: the sixth edited record adds the dots and ends the loop.
        if (shown++ == 5) {
            names += ", ...";
            break;
        }
        names += (names.empty() ? "" : ", ") + RecordNamed(i, palette_->GetData()[i]);
    }
    // The numbers count edits, not records: one record changed twice gives "2 changed" but a
    // single name. Deleted records are counted but have no name here.
    return std::to_string(unsaved_.replaced) + " changed, " + std::to_string(unsaved_.inserted) + " added, " +
           std::to_string(unsaved_.removed) + " deleted" + (names.empty() ? "" : " (" + names + ")");
}

LookupAnswer PaletteSession::Lookup(COLORREF colour, const OEMDEV* device) const {
    return DriverLookup(*palette_, colour, device);
}

void PaletteSession::Reload(const std::string& session) {
    // Read first, because Adopt sets the counts to zero.
    const size_t dropped = unsaved_.total;
    const auto alone = Adopt(ReadFile(), revision_ + 1);
    // Reaches the number just given to Adopt for the rematched ids; the two must agree, or
    // CheckWrite would compare views with the wrong revision.
    ++revision_;
    // While left_ is set, the journal belongs to the stopped session and is still on offer, so it
    // stays.
    if (!left_) journal_.Remove();
    log_.Add({revision_, ChangeKind::reload, 0, -1,
              "reloaded " + path_ + " from disk" + (dropped ? ", dropping " + EditsCounted(dropped) : ""),
              session});
}

SaveOutcome PaletteSession::Save(bool acceptLosses, bool overwrite, const std::string& session) {
    if (!overwrite && ChangedOnDisk()) return {SaveRefusal::changedOnDisk, path_ + kChangedOnDisk, ""};
    // Takes the file from other programs that keep the sharing rules, and
    // compares again where the hold still lets it be read (on Windows it is
    // exclusive), so that what is compared is what is replaced.
    OutputFile output(path_);
    const std::optional<std::string> held = FileBytes(path_);
    // When the held file cannot be read, `held` is empty and the comparison made before the hold
    // stands.
    if (!overwrite && held && *held != disk_.LoadedBytes())
        return {SaveRefusal::changedOnDisk, path_ + kChangedOnDisk, ""};
    SaveOutcome outcome = WritePalette(output, *palette_, path_, oddities_, acceptLosses);
    if (outcome.refusal != SaveRefusal::none) return outcome;
    // The records as the file now holds them: a layout may not keep them all.
    FileRead file = ReadFile();
    const bool kept =
        file.palette->GetSize() == palette_->GetSize() &&
        file.palette->GetVersion() == palette_->GetVersion() &&
        std::equal(palette_->GetData(), palette_->GetData() + palette_->GetSize(), file.palette->GetData(),
                   [](const PR_PALETTE_RECORD_V3& a, const PR_PALETTE_RECORD_V3& b) {
                       return std::memcmp(&a, &b, sizeof a) == 0;
                   });
    // Declared outside the branches so that either way the records stay held until the revision
    // and the log entry are in place.
    Exchange exchange;
    if (kept) {
        // Every record came back as it was: each keeps its id and what is
        // kept beside it; only the marks of unsaved edits go.
        exchange.alone = Alone();
        oddities_ = std::move(file.oddities);
        disk_.Loaded(std::move(file.bytes), file.stamp);
        // Undoing an edit from before the save would subtract from counts that are now zero.
        undo_.clear();
        unsaved_ = Counts();
        ids_.Saved();
    } else {
        exchange = Adopt(std::move(file), revision_ + 1);
    }
    ++revision_;
    if (!left_) journal_.Remove();
    log_.Add({revision_, ChangeKind::save, 0, -1, "saved " + path_, session});
    return outcome;
}

SaveOutcome PaletteSession::SaveCopy(const std::string& name, bool acceptLosses, const std::string& session) {
    if (!IsPlainFileName(name)) {
        throw Failure(kBadUsage, "name: a file name without a folder and without any of / \\ : * ? \" < > |");
    }
    const std::string path = Beside(path_, name);
    if (Exists(path))
        return {SaveRefusal::exists, path + " exists already: nothing was saved; choose another name", ""};
    OutputFile output(path);
    SaveOutcome outcome = WritePalette(output, *palette_, path, oddities_, acceptLosses);
    if (outcome.refusal != SaveRefusal::none) return outcome;
    // The loaded bytes, undo lists and unsaved counts stay as they are: edits saved in a copy are
    // still unsaved for the palette's own file.
    const auto alone = Alone();
    ++revision_;
    log_.Add({revision_, ChangeKind::save, 0, -1, "saved a copy as " + path, session});
    return outcome;
}

std::optional<JournalOffer> PaletteSession::JournalLeft() const {
    if (!left_) return std::nullopt;
    // An undo is journaled as an entry of its own, so an edit and its undo count as two here.
    return JournalOffer{left_->entries.size(), left_->written, left_->base == disk_.LoadedBytes()};
}

void PaletteSession::RestoreJournal(const std::string& session) {
    if (!left_) throw Failure(kFailed, "there is no journal of a stopped session to restore");
    // Journal entries name records by position, which has a meaning only on the very bytes they
    // were made on.
    if (left_->base != disk_.LoadedBytes()) {
        throw Failure(kFailed, path_ +
                                   " is not the file that the journal's edits were made on: save them as a "
                                   "copy, or discard them");
    }
    // The edits that fit the records, replayed on a copy; the journal is
    // written again with them whole (one cut short then goes on after its
    // last whole edit), then each is made as an unsaved edit like any other,
    // which the tab that restored them can undo.
    LeftJournal& left = *left_;
    // No edit is accepted while a journal is left, so palette_ still holds the records as loaded.
    CTintmatchPalette trial(*palette_);
    left.entries.resize(ReplayEntries(trial, left.entries));
    journal_.Rewrite(left.base, left.entries);
    // Held over the whole loop, so that readers see either none of the restored edits or all of
    // them.
    std::unique_lock<std::shared_mutex> alone = Alone();
    for (const JournalEntry& entry : left.entries) {
        // The id is looked up when the entry's turn comes, as positions shift: after "remove 2", a
        // "replace 2" means the record that stood at 3 before.
        Edit edit = Edit::Of(entry.kind == JournalEntry::replace  ? Edit::replace
                             : entry.kind == JournalEntry::insert ? Edit::insert
                                                                  : Edit::remove,
                             entry.kind == JournalEntry::insert ? 0 : ids_.At(entry.index), entry.record);
        edit.index = entry.index;
        edit.serial = ++serials_;
        edit.madeBy = edit.serial;
        edit.text = Described(edit);
        // Not journaled again: Rewrite has already put these entries in the journal.
        const int index = Apply(edit, alone, false);
        if (edit.id == 0) edit.id = ids_.At(index);
        Count(edit.kind, +1);
        undo_[session].push_back(std::move(edit));
    }
    // Apply has counted a revision for each entry, so none is added here.
    log_.Add({revision_, ChangeKind::restore, 0, -1,
              "restored " + EditsCounted(left.entries.size()) + " of a session that stopped (last made " +
                  left.written + ")",
              session});
    left_.reset();
}

std::string PaletteSession::CopyJournal(const std::string& session) {
    if (!left_) throw Failure(kFailed, "there is no journal of a stopped session to copy");
    // The file the edits were made on, read as the library reads a palette.
    ScratchFolder scratch;
    const std::string base = scratch.File("journal-base.pal");
    {
        // The block closes the file before the library opens it.
        OutputFile out(base);
        out.Write(left_->base.data(), left_->base.size());
        out.Commit();
    }
    std::vector<std::string> oddities;
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(base, nullptr, &oddities);
    // Works on the journal's own base, so unlike a restore it does not need the file on disk to
    // match.
    const size_t replayed = ReplayEntries(*palette, left_->entries);
    const std::filesystem::path file = FsPath(path_).filename();
    const std::string stem = Utf8Path(file.stem()), extension = Utf8Path(file.extension());
    std::string copy;
    // The empty name lets the first round run. For blue.pal it tries "blue (unsaved edits).pal",
    // then "blue (unsaved edits 2).pal", until a name is free.
    for (int n = 1; copy.empty() || Exists(copy); ++n)
        copy = Beside(path_,
                      stem + " (unsaved edits" + (n > 1 ? " " + std::to_string(n) : "") + ")" + extension);
    OutputFile output(copy);
    const SaveOutcome outcome = WritePalette(output, *palette, copy, oddities, true);
    // Thrown before the journal is dropped, so the edits are still on offer after a failure.
    if (outcome.refusal != SaveRefusal::none) throw Failure(kFailed, outcome.sentence);
    const auto alone = Alone();
    DropJournal();
    ++revision_;
    log_.Add({revision_, ChangeKind::save, 0, -1,
              "saved the " + EditsCounted(replayed) + " of a session that stopped as " + copy, session});
    return copy;
}

void PaletteSession::DiscardJournal() {
    const auto alone = Alone();
    DropJournal();
}

void PaletteSession::DropJournal() {
    // Without this test, a discard after a restore would delete the journal that now keeps this
    // session's own unsaved edits.
    if (!left_) return;
    left_.reset();
    journal_.Remove();
}

}  // namespace tool
