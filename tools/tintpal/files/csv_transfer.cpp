// Export to CSV and import from it, for editing palettes in a spreadsheet:
// the library's own Export and Import.
#include <cstdio>
#include <string>
#include <vector>

#include "csv_report.h"
#include "export_import.h"
#include "failure.h"
#include "import_target.h"
#include "input_file.h"
#include "palette_names.h"
#include "palette_output.h"
#include "settings_filter.h"
#include "text_encoding.h"
#include "text_output.h"

namespace tool {
namespace {

// A version no layout has: Import leaves it in place when it finds no
// line in a known CSV layout.
const int kNoLayout = -1;

// The records that the settings filters select, in a palette of the same
// layout.
std::unique_ptr<CTintmatchPalette> Selected(CTintmatchPalette& palette, const SettingsFilter& filter) {
    std::unique_ptr<CTintmatchPalette> selected(new CTintmatchPalette(palette.GetVersion()));
    for (int i = 0; i < palette.GetSize(); ++i) {
        if (filter.Matches(palette.GetData()[i])) selected->Add(palette.GetData()[i]);
    }
    return selected;
}

}  // namespace

void ExportCsv(const ExportOptions& options) {
    std::vector<std::string> oddities;
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.input, nullptr, &oddities);
    RefuseOdd(oddities, options.force, "exports");
    if (options.filter.Any()) palette = Selected(*palette, options.filter);
    const int version = LayoutVersion(options.layout.empty() ? "current" : options.layout);
    const size_t longest = LongestCsvName(version);
    for (int i = 0; i < palette->GetSize(); ++i) {
        const PR_PALETTE_RECORD_V3& record = palette->GetData()[i];
        if (options.skipType1 && record.type == 1) continue;
        std::string problem = CsvNameProblem(NameOf(record), longest);
        if (!problem.empty()) {
            PrintText(stderr, "tintpal: warning: record %d %s will not come back as it is: %s\n", i,
                      QuotedName(NameOf(record)).c_str(), problem.c_str());
        }
    }
    ExportPalette(*palette, options.output, options.skipType1, version);
}

void ImportCsv(const ImportOptions& options) {
    // Held open while Import reads it: a CSV file that cannot be read is
    // reported here, and the library never meets it.
    InputFile csv(options.input);
    const bool appending = !options.appendTo.empty();
    // The records that --replace or --replace-type2 leave are kept here, in
    // one pass: Import removes records of type 2 one at a time, moving all
    // those after each, which takes time in proportion to the square of the
    // palette's size. Import then only adds, numbering on from the records
    // kept as it would have.
    std::unique_ptr<CTintmatchPalette> palette = ImportTarget(options);
    const int appendedVersion = palette->GetVersion();

    palette->SetVersion(kNoLayout);
    std::string input = csv.LibraryPath();
    palette->Import(&input[0], false, false, options.skipType1);
    if (!csv.StillNamesHeldFile())
        throw Failure(kFailed,
                      "cannot open " + options.input + ": another program replaced it while it was read");
    for (const std::string& problem : CsvLineProblems(csv.LibraryPath(), options.input))
        PrintText(stderr, "tintpal: warning: %s\n", problem.c_str());
    const int csvVersion = palette->GetVersion();
    if (csvVersion == kNoLayout) {
        throw Failure(kFailed, "no line of " + options.input +
                                   " is in a known CSV layout: its first line must be a header of 17 (2K1), "
                                   "19 (2K2), 18 (2K6), 20 (2K7) or 24 (current) fields");
    }

    // OUT keeps the layout of the palette appended to, unless one is asked for.
    int version = csvVersion;
    if (!options.layout.empty()) {
        version = LayoutVersion(options.layout);
    } else if (appending) {
        version = appendedVersion;
    }
    palette->SetVersion(version);
    SaveOptions save;
    save.force = options.force;
    // Records read in one layout and saved in another may lose fields.
    save.reportLosses = LayoutOfVersion(version) != LayoutOfVersion(csvVersion) ||
                        (appending && LayoutOfVersion(version) != LayoutOfVersion(appendedVersion));
    SavePalette(*palette, options.output, save);
}

}  // namespace tool
