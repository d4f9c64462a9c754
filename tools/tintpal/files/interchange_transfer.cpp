// Export to and import from the formats of other programs: the records go
// through the format's writer or reader in memory, and only a whole result
// reaches the user's file.
#include <cstdio>
#include <filesystem>
#include <string>

#include "counted.h"
#include "export_import.h"
#include "failure.h"
#include "format_failure.h"
#include "formats.h"
#include "import_target.h"
#include "input_file.h"
#include "one_device.h"
#include "output_file.h"
#include "palette_names.h"
#include "palette_output.h"
#include "swatch_places.h"
#include "system_path.h"
#include "text_output.h"

namespace tool {
namespace {

const FormatCodec& CodecOf(const std::string& name) {
    const Format* format = FormatNamed(name);
    if (!format || !format->codec)
        throw Failure(kBadUsage, "the " + name + " format is not built into this tool");
    if (!format->Built())
        throw Failure(kBadUsage, "the " + name +
                                     " format is not in this build, which was built without the formats of "
                                     "other programs: it reads and writes CSV");
    return *format->codec;
}

// The settings options a file without settings needs, each given.
void RequireSettings(const SettingsFilter& settings, const std::string& input) {
    const std::pair<const char*, const std::optional<int>&> options[] = {
        {"--printer", settings.printer}, {"--substrate", settings.substrate},
        {"--mode", settings.mode},       {"--resolution", settings.resolution},
        {"--ink", settings.ink},         {"--paper", settings.paper},
    };
    for (const auto& option : options) {
        if (!option.second) {
            throw Failure(kBadUsage, std::string(option.first) + " is needed: " + input +
                                         " carries no device settings, so --printer, --substrate, --mode, "
                                         "--resolution, --ink and --paper give those of its records");
        }
    }
}

void GiveSettings(PR_PALETTE_RECORD_V3& record, const ImportOptions& options) {
    const SettingsFilter& settings = options.settings;
    record.printer = static_cast<BYTE>(*settings.printer);
    record.substrate = static_cast<BYTE>(*settings.substrate);
    record.mode = static_cast<BYTE>(*settings.mode);
    record.resolution = static_cast<BYTE>(*settings.resolution);
    record.inkType = static_cast<BYTE>(*settings.ink);
    record.paperType = static_cast<BYTE>(*settings.paper);
    record.type = static_cast<BYTE>(options.type.value_or(2));
}

// What a CGATS reference holds beside the records: where each prints and,
// with a library of targets, the target of each by its name.
void PlaceReference(const CTintmatchPalette& palette, const std::vector<int>& indexes,
                    const ExportOptions& options, ExportSelection& selection) {
    Failing([&] { RequireOneCombination(selection.records, "a CGATS reference"); });
    const std::string page = options.page.empty() ? "letter" : options.page;
    selection.places = SwatchPlaces(palette, indexes, ParsePaper(page));
    selection.paper = page;
    if (options.targets.empty()) return;

    ReferenceTargets found = Failing([&] {
        return TargetsFromLibrary(InputFile(options.targets).Contents(), options.targets, selection.records);
    });
    for (const std::string& note : found.notes)
        PrintText(stderr, "tintpal: note: %s: %s\n", options.targets.c_str(), note.c_str());
    for (const std::string& warning : found.warnings)
        PrintText(stderr, "tintpal: warning: %s: %s\n", options.targets.c_str(), warning.c_str());
    selection.targets = std::move(found.targets);
    selection.targetSource = Utf8Path(FsPath(options.targets).filename());
}

}  // namespace

void ExportInterchange(const ExportOptions& options) {
    const FormatCodec& codec = CodecOf(options.format);
    std::vector<std::string> oddities;
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.input, nullptr, &oddities);
    RefuseOdd(oddities, options.force, "exports");

    ExportSelection selection;
    selection.title = Utf8Path(FsPath(options.input).filename());
    selection.iccVersion = options.iccVersion.value_or(selection.iccVersion);
    std::vector<int> indexes;
    selection.records = RecordsToExport(*palette, options.filter, options.skipType1, {}, &indexes);
    if (selection.records.empty())
        throw Failure(
            kFailed, "no record of " + options.input + " is selected: " + options.output + " is not written");
    if (options.format == kCgatsFormat) PlaceReference(*palette, indexes, options, selection);
    const std::string bytes = Failing([&] { return codec.write(selection); });
    OutputFile output(options.output);
    output.Write(bytes.data(), bytes.size());
    output.Commit();
}

void ImportInterchange(const ImportOptions& options) {
    const FormatCodec& codec = CodecOf(options.format);
    const std::string bytes = InputFile(options.input).Contents();
    ImportedPalette imported = Failing([&] { return codec.read(bytes, options.input); });
    for (const std::string& note : imported.notes)
        PrintText(stderr, "tintpal: note: %s: %s\n", options.input.c_str(), note.c_str());
    for (const std::string& warning : imported.warnings)
        PrintText(stderr, "tintpal: warning: %s: %s\n", options.input.c_str(), warning.c_str());
    if (imported.namesChanged > 0) {
        PrintText(stderr,
                  "tintpal: warning: %s: %s changed: each character that Windows-1252 cannot hold "
                  "(an unpaired surrogate too) became '?', and each control character a space\n",
                  options.input.c_str(),
                  (Counted(imported.namesChanged, "name") + (imported.namesChanged == 1 ? " was" : " were"))
                      .c_str());
    }
    if (imported.carriesSettings) {
        if (options.settings.Any() || options.type) {
            PrintText(stderr,
                      "tintpal: warning: %s carries its records' settings and type: the options "
                      "that give them are not used\n",
                      options.input.c_str());
        }
    } else {
        RequireSettings(options.settings, options.input);
        for (PR_PALETTE_RECORD_V3& record : imported.records) GiveSettings(record, options);
    }

    const bool appending = !options.appendTo.empty();
    std::unique_ptr<CTintmatchPalette> palette = ImportTarget(options);
    // Our own files keep each record's sequence; others' are numbered on
    // from the records kept, as the CSV import numbers them.
    const int added = AppendRecords(*palette, imported.records, options.skipType1, !imported.carriesSettings);
    imported.records = std::vector<PR_PALETTE_RECORD_V3>();
    if (added == 0)
        throw Failure(kFailed,
                      options.input + " holds no colour to import: " + options.output + " is not written");

    // OUT keeps the layout of the palette appended to, unless one is asked for.
    int version = TINTPAL_CURRENT_VERSION;
    if (!options.layout.empty()) {
        version = LayoutVersion(options.layout);
    } else if (appending) {
        version = palette->GetVersion();
    }
    palette->SetVersion(version);
    SaveOptions save;
    save.force = options.force;
    // The records read hold every field; a legacy layout may not keep them.
    save.reportLosses = LayoutOfVersion(version) != LayoutOfVersion(TINTPAL_CURRENT_VERSION);
    SavePalette(*palette, options.output, save);
}

}  // namespace tool
