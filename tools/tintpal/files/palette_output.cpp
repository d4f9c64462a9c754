#include "palette_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>

#include "counted.h"
#include "failure.h"
#include "file_bytes.h"
#include "output_file.h"
#include "palette_names.h"
#include "record_fields.h"
#include "text_output.h"

namespace tool {
namespace {

// The fields in the order the record holds them, as the loss report names
// them.
std::vector<const RecordField*> FieldsInRecordOrder() {
    std::vector<const RecordField*> fields;
    for (const RecordField& field : RecordFields()) fields.push_back(&field);
    std::sort(fields.begin(), fields.end(),
              [](const RecordField* a, const RecordField* b) { return a->offset < b->offset; });
    return fields;
}

// Whether number `index` of a field, or a text field, differs between two
// records. A text ends at its terminator: the bytes after it are filler.
bool Differs(const RecordField& field, size_t index, const PR_PALETTE_RECORD_V3& a,
             const PR_PALETTE_RECORD_V3& b) {
    if (field.kind == FieldKind::text) return TextOf(field, a) != TextOf(field, b);
    return NumberOf(field, a, index) != NumberOf(field, b, index);
}

// Fields that differ between the records before and after the round trip,
// with the number of records in which each differs, as one sentence; "" when
// every record came back as it was.
std::string LostFields(const CTintmatchPalette& before, const CTintmatchPalette& after,
                       const std::string& layout) {
    if (before.GetSize() != after.GetSize()) {
        return layout + " holds " + std::to_string(after.GetSize()) + " of the " +
               Counted(static_cast<unsigned long long>(before.GetSize()), "record");
    }
    std::string lost;
    for (const RecordField* field : FieldsInRecordOrder()) {
        for (size_t index = 0; index < field->count; ++index) {
            int changed = 0;
            for (int i = 0; i < before.GetSize(); ++i) {
                if (Differs(*field, index, before.GetData()[i], after.GetData()[i])) ++changed;
            }
            if (!changed) continue;
            std::string name = field->member;
            if (field->kind == FieldKind::numbers) name += std::to_string(index + 1);
            lost += (lost.empty() ? "" : ", ") + name + " (" + std::to_string(changed) + ")";
        }
    }
    if (lost.empty()) return "";
    return "the " + layout + " layout does not keep these fields as they were (records changed): " + lost;
}

// Has the library write the file into the scratch folder; a failure there
// is one of writing `path`.
std::string MakeInScratch(const ScratchFolder& scratch, const std::string& path,
                          const std::function<bool(char*)>& write) {
    std::string name = scratch.LibraryFile("output");
    errno = 0;
    if (!write(&name[0])) {
        throw Failure(kFailed, "cannot write " + path + ": its contents could not be made in " +
                                   scratch.File("") + ": " + Cause(errno != 0 ? errno : EIO));
    }
    return scratch.File("output");
}

}  // namespace

void RefuseOdd(const std::vector<std::string>& oddities, bool force, const char* verb) {
    if (!oddities.empty() && !force)
        throw Failure(kFailed, oddities.front() + " (--force " + verb + " it anyway)");
    for (const std::string& oddity : oddities) PrintText(stderr, "tintpal: warning: %s\n", oddity.c_str());
}

TrialSave::TrialSave(CTintmatchPalette& palette, const std::string& path)
    : made_(MakeInScratch(scratch_, path, [&](char* name) { return palette.Save(name); })) {
    CTintmatchPalette readBack;
    std::string name = scratch_.LibraryFile("output");
    readBack.Open(&name[0]);
    int readAs = LayoutOfVersion(readBack.GetVersion());
    // An empty file has no records to be misread.
    if (palette.GetSize() > 0 && readAs != LayoutOfVersion(palette.GetVersion())) {
        misread_ = path + " would be read back as " + LayoutLabel(readAs) + ", not as " +
                   LayoutLabel(palette.GetVersion()) + ": its first two records agree on printer, " +
                   "mode and ink type where the " + LayoutLabel(readAs) +
                   " layout keeps them, which is how a reader tells a " + LayoutLabel(readAs) + " file";
        return;
    }
    losses_ = LostFields(palette, readBack,
                         LayoutNames()[static_cast<size_t>(LayoutOfVersion(palette.GetVersion()))]);
}

void SavePalette(CTintmatchPalette& palette, const std::string& path, const SaveOptions& options) {
    OutputFile output(path);
    TrialSave trial(palette, path);
    if (!trial.Misread().empty()) {
        if (!options.force) throw Failure(kFailed, trial.Misread() + " (--force writes it anyway)");
        PrintText(stderr, "tintpal: warning: %s\n", trial.Misread().c_str());
    } else if (options.reportLosses && !trial.Losses().empty()) {
        PrintText(stderr, "tintpal: note: %s\n", trial.Losses().c_str());
    }
    output.WriteContentsOf(trial.Made());
    output.Commit();
}

std::string ExportedCsv(CTintmatchPalette& palette, const std::string& shownAs, bool skipType1, int version) {
    ScratchFolder scratch;
    std::string made =
        MakeInScratch(scratch, shownAs, [&](char* name) { return palette.Export(name, skipType1, version); });
    std::optional<std::string> bytes = FileBytes(made);
    if (!bytes) throw Failure(kFailed, "cannot write " + shownAs + ": reading back what was made failed");
    return *bytes;
}

void ExportPalette(CTintmatchPalette& palette, const std::string& path, bool skipType1, int version) {
    OutputFile output(path);
    const std::string bytes = ExportedCsv(palette, path, skipType1, version);
    output.Write(bytes.data(), bytes.size());
    output.Commit();
}

}  // namespace tool
