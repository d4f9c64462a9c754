/*
 * Writes palettes to disk in two stages: the library makes the file in a scratch folder, then its
 * bytes are copied to the target through an OutputFile. Saving has a check between the stages,
 * which reads the scratch file back and compares its layout and fields with the palette in memory;
 * export has none. Failures are thrown, so one raised before the copy leaves the target without
 * the new contents. Warnings and notes go to standard error.
 */
#include "palette_output.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>

#include "output_file.h"
#include "scratch_folder.h"
#include "tool_support.h"

namespace tool {
namespace {

// A byte range inside a record together with the name a message gives it, so that one loop can
// compare members of different types.
struct Field {
    const char* name;
    size_t offset, width;
};

#define TINTPAL_FIELD(member) \
    { #member, offsetof(PR_PALETTE_RECORD_V3, member), sizeof(PR_PALETTE_RECORD_V3::member) }
// The eight output bytes are listed one by one, so a note can name the single channel that
// changed, such as output4 at offset 3 of the array.
const Field kFields[] = {
    TINTPAL_FIELD(printer),
    TINTPAL_FIELD(substrate),
    TINTPAL_FIELD(resolution),
    TINTPAL_FIELD(inkType),
    TINTPAL_FIELD(paperType),
    TINTPAL_FIELD(mode),
    TINTPAL_FIELD(type),
    TINTPAL_FIELD(reserved1),
    TINTPAL_FIELD(reserved2),
    TINTPAL_FIELD(reserved3),
    TINTPAL_FIELD(name),
    TINTPAL_FIELD(sequence),
    TINTPAL_FIELD(red),
    TINTPAL_FIELD(green),
    TINTPAL_FIELD(blue),
    TINTPAL_FIELD(colorModel),
    {"output1", offsetof(PR_PALETTE_RECORD_V3, output) + 0, 1},
    {"output2", offsetof(PR_PALETTE_RECORD_V3, output) + 1, 1},
    {"output3", offsetof(PR_PALETTE_RECORD_V3, output) + 2, 1},
    {"output4", offsetof(PR_PALETTE_RECORD_V3, output) + 3, 1},
    {"output5", offsetof(PR_PALETTE_RECORD_V3, output) + 4, 1},
    {"output6", offsetof(PR_PALETTE_RECORD_V3, output) + 5, 1},
    {"output7", offsetof(PR_PALETTE_RECORD_V3, output) + 6, 1},
    {"output8", offsetof(PR_PALETTE_RECORD_V3, output) + 7, 1},
};
#undef TINTPAL_FIELD

// Fields that differ between the records before and after the round trip,
// with the number of records in which each differs.
void ReportLosses(const CTintmatchPalette& before, const CTintmatchPalette& after,
                  const std::string& layout) {
    // Records are paired by index, which means nothing once the counts differ, so the counts are
    // reported instead of the fields.
    if (before.GetSize() != after.GetSize()) {
        std::fprintf(stderr, "tintpal: note: %s holds %d of the %d records\n", layout.c_str(),
                     after.GetSize(), before.GetSize());
        return;
    }
    std::string lost;
    // Builds a list such as "name (3), red (1)": the name differs in three records and red in one.
    for (const Field& field : kFields) {
        int changed = 0;
        for (int i = 0; i < before.GetSize(); ++i) {
            const char* a = reinterpret_cast<const char*>(&before.GetData()[i]) + field.offset;
            const char* b = reinterpret_cast<const char*>(&after.GetData()[i]) + field.offset;
            // A name ends at its terminator: the bytes after it are filler.
            bool differs = field.offset == offsetof(PR_PALETTE_RECORD_V3, name)
                               ? NameOf(before.GetData()[i]) != NameOf(after.GetData()[i])
                               : std::memcmp(a, b, field.width) != 0;
            if (differs) ++changed;
        }
        if (changed)
            lost += std::string(lost.empty() ? "" : ", ") + field.name + " (" + std::to_string(changed) + ")";
    }
    if (!lost.empty()) {
        std::fprintf(
            stderr,
            "tintpal: note: the %s layout does not keep these fields as they were (records changed): %s\n",
            layout.c_str(), lost.c_str());
    }
}

// Has the library write the file into the scratch folder; a failure there
// is one of writing `path`.
std::string MakeInScratch(const ScratchFolder& scratch, const std::string& path,
                          const std::function<bool(char*)>& write) {
    std::string made = scratch.File("output");
    std::string name = made;
    // Cleared so that an errno left by an earlier call is not given as the cause; if the write
    // fails without setting it, EIO stands in.
    errno = 0;
    if (!write(&name[0])) {
        throw Failure(kFailed, "cannot write " + path + ": its contents could not be made in " +
                                   scratch.File("") + ": " + Cause(errno != 0 ? errno : EIO));
    }
    return made;
}

}  // namespace

// Without force, the first oddity alone ends the run as a Failure; with it, each one is printed as
// a warning and the caller goes on.
void RefuseOdd(const std::vector<std::string>& oddities, bool force, const char* verb) {
    if (!oddities.empty() && !force)
        throw Failure(kFailed, oddities.front() + " (--force " + verb + " it anyway)");
    for (const std::string& oddity : oddities) std::fprintf(stderr, "tintpal: warning: %s\n", oddity.c_str());
}

void SavePalette(CTintmatchPalette& palette, const std::string& path, const SaveOptions& options) {
    OutputFile output(path);
    ScratchFolder scratch;
    // The scratch folder must outlive the copy below, since the file made is read from there.
    std::string made = MakeInScratch(scratch, path, [&](char* name) { return palette.Save(name); });

    const std::string layout = LayoutNames()[static_cast<size_t>(LayoutOfVersion(palette.GetVersion()))];
    CTintmatchPalette readBack;
    readBack.Open(&made[0]);
    int readAs = LayoutOfVersion(readBack.GetVersion());
    // An empty file has no records to be misread.
    bool misread = palette.GetSize() > 0 && readAs != LayoutOfVersion(palette.GetVersion());
    // A misread file skips the loss report: its fields would be compared through the wrong layout.
    // With force the warning takes the report's place and the file is still written.
    if (misread) {
        std::string sentence = path + " would be read back as " + LayoutLabel(readAs) + ", not as " +
                               LayoutLabel(palette.GetVersion()) +
                               ": its first two records agree on printer, " + "mode and ink type where the " +
                               LayoutLabel(readAs) + " layout keeps them, which is how a reader tells a " +
                               LayoutLabel(readAs) + " file";
        if (!options.force) throw Failure(kFailed, sentence + " (--force writes it anyway)");
        std::fprintf(stderr, "tintpal: warning: %s\n", sentence.c_str());
    } else if (options.reportLosses) {
        ReportLosses(palette, readBack, layout);
    }
    output.WriteContentsOf(made);
    output.Commit();
}

// Nothing is read back here, so columns that the chosen version lacks are not reported.
void ExportPalette(CTintmatchPalette& palette, const std::string& path, bool skipType1, int version) {
    OutputFile output(path);
    ScratchFolder scratch;
    std::string made =
        MakeInScratch(scratch, path, [&](char* name) { return palette.Export(name, skipType1, version); });
    output.WriteContentsOf(made);
    output.Commit();
}

}  // namespace tool
