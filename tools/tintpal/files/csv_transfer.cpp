// Export to CSV and import from it, for editing palettes in a spreadsheet:
// the library's own Export and Import.
#include <cstdio>
#include <string>
#include <vector>

#include "csv_input.h"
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

}  // namespace

void ExportCsv(const ExportOptions& options) {
    std::vector<std::string> oddities;
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.input, nullptr, &oddities);
    RefuseOdd(oddities, options.force, "exports");
    // Type 1 is left out by Export itself, which numbers the lines so.
    if (options.filter.Any())
        palette = PaletteOfRecords(RecordsToExport(*palette, options.filter, false), palette->GetVersion());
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
    // What the library would misread is refused before it reads it: the
    // first bytes of another format, UTF-16, lines it does not split.
    const std::string head = csv.Head(4096);
    if (!options.formatGiven) RefuseOtherFormats(head, options.input);
    RefuseUtf16(head, options.input);
    const CsvEncoding encoding = ReadCsvEncoding(csv, options.encoding);
    const std::string firstLine = FirstCsvLine(csv.LibraryPath());
    RefuseUnreadableLines(firstLine, options.input);
    // Import takes the first line for the header whatever it holds.
    const std::string notHeader = CsvHeaderProblem(firstLine);
    if (!notHeader.empty() && !options.force) {
        throw Failure(kFailed, "the first line of " + options.input + " is not a header: " + notHeader +
                                   "; Import would take line 1 for the header and leave it out (--force "
                                   "imports the file so)");
    }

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
    const int csvVersion = palette->GetVersion();
    if (csvVersion == kNoLayout) {
        throw Failure(kFailed, "no line of " + options.input +
                                   " is in a known CSV layout: its first line must be a header of 17 (2K1), "
                                   "19 (2K2), 18 (2K6), 20 (2K7) or 24 (current) fields");
    }
    if (encoding.utf8) {
        PrintText(stderr,
                  "tintpal: note: %s is read as UTF-8, its text turned into Windows-1252, the encoding of "
                  "names in palette files (--encoding windows-1252 reads its bytes as they are)\n",
                  options.input.c_str());
    }
    if (!notHeader.empty()) {
        PrintText(stderr,
                  "tintpal: warning: line 1 of %s is not a header (%s): Import took it for the header and "
                  "left it out\n",
                  options.input.c_str(), notHeader.c_str());
    }
    for (const std::string& problem : CsvLineProblems(csv.LibraryPath(), options.input, options.skipType1))
        PrintText(stderr, "tintpal: warning: %s\n", problem.c_str());
    if (encoding.namesChanged > 0) {
        PrintText(stderr,
                  "tintpal: warning: %d names were changed: each character that Windows-1252 cannot hold "
                  "became '?'\n",
                  encoding.namesChanged);
    }
    if (encoding.othersChanged > 0) {
        PrintText(stderr,
                  "tintpal: warning: %d characters outside the names of %s that Windows-1252 cannot hold "
                  "became '?'\n",
                  encoding.othersChanged, options.input.c_str());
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
