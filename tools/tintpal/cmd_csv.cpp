// tintpal export IN OUT.csv and tintpal import IN.csv OUT: palettes as CSV
// for editing in a spreadsheet, and back.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "csv_report.h"
#include "input_file.h"
#include "palette_output.h"
#include "text_encoding.h"
#include "text_output.h"
#include "tool_support.h"

namespace tool {
namespace {

// A version no layout has: Import leaves it in place when it finds no
// line in a known CSV layout.
const int kNoLayout = -1;

// The layout has a default, so LayoutVersion gets a name even when the option is not given.
struct ExportOptions {
    std::string input, output, layout = "current";
    bool skipType1 = false, force = false;
};

// An empty appendTo or layout means that the option was not given; Import chooses the layout of
// OUT by that.
struct ImportOptions {
    std::string input, output, appendTo, layout;
    bool replace = false, replaceType2 = false, skipType1 = false, force = false;
};

void Export(const ExportOptions& options) {
    std::vector<std::string> oddities;
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.input, nullptr, &oddities);
    // Comes before anything is written, so a refused file leaves no CSV behind.
    RefuseOdd(oddities, options.force, "exports");
    const int version = LayoutVersion(options.layout);
    // The limit on a name depends on the CSV layout asked for, not on that of the input file.
    const size_t longest = LongestCsvName(version);
    for (int i = 0; i < palette->GetSize(); ++i) {
        const PR_PALETTE_RECORD_V3& record = palette->GetData()[i];
        // Records that will not be exported get no warning either.
        if (options.skipType1 && record.type == 1) continue;
        std::string problem = CsvNameProblem(NameOf(record), longest);
        if (!problem.empty()) {
            // Only a warning: the record is still exported. The number is its index in the
            // palette, counting skipped records, and not its line in the CSV file.
            PrintText(stderr, "tintpal: warning: record %d %s will not come back as it is: %s\n", i,
                      QuotedName(NameOf(record)).c_str(), problem.c_str());
        }
    }
    ExportPalette(*palette, options.output, options.skipType1, version);
}

void Import(const ImportOptions& options) {
    // Held open while Import reads it: a CSV file that cannot be read is
    // reported here, and the library never meets it.
    InputFile csv(options.input);
    const bool appending = !options.appendTo.empty();
    std::unique_ptr<CTintmatchPalette> palette =
        appending ? OpenPalette(options.appendTo)
                  : std::unique_ptr<CTintmatchPalette>(new CTintmatchPalette());
    // Kept now, because the marker set next overwrites the version of the palette appended to.
    const int appendedVersion = palette->GetVersion();

    // Must come before Import: whether this value is still there afterwards tells whether a CSV
    // layout was recognised.
    palette->SetVersion(kNoLayout);
    std::string input = csv.LibraryPath();
    // Replacing only type 2 is a form of replacing, so --replace-type2 sets both arguments; the
    // command line does not let --replace be given with it.
    palette->Import(&input[0], options.replaceType2, options.replace || options.replaceType2,
                    options.skipType1);
    // Asked after Import, which opens the file by its path: if that path now names another file,
    // the records may come from the wrong one, and nothing is saved.
    if (!csv.StillNamesHeldFile())
        throw Failure(kFailed,
                      "cannot open " + options.input + ": another program replaced it while it was read");
    for (const std::string& problem : CsvLineProblems(csv.LibraryPath(), options.input))
        PrintText(stderr, "tintpal: warning: %s\n", problem.c_str());
    const int csvVersion = palette->GetVersion();
    // Thrown before SavePalette, so OUT is not written when no header was recognised.
    if (csvVersion == kNoLayout) {
        throw Failure(kFailed, "no line of " + options.input +
                                   " is in a known CSV layout: its first line must be a header of 17 (2K1), "
                                   "19 (2K2), 18 (2K6), 20 (2K7) or 24 (current) fields");
    }

    // OUT keeps the layout of the palette appended to, unless one is asked for.
    int version = csvVersion;
    // An explicit --layout wins, then the layout of the palette appended to, then that of the CSV
    // file. Appending a 2k7 CSV to a 2k2 palette without --layout gives 2k2.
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

}  // namespace

void AddExportCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("export", "Write a palette file as CSV for a spreadsheet");
    // Shared with the callback, which runs during parse, after this function has returned.
    auto options = std::make_shared<ExportOptions>();
    command->add_option("IN", options->input, "binary palette file")->required();
    command->add_option("OUT", options->output, "CSV file to write")->required();
    // A transform rather than a check: "2K6" is accepted and stored as "2k6", the spelling in the
    // list.
    command->add_option("--layout", options->layout, "CSV layout: 2k1, 2k2, 2k6, 2k7 or current (default)")
        ->transform(CLI::IsMember({"2k1", "2k2", "2k6", "2k7", "current"}, CLI::ignore_case));
    command->add_flag("--skip-type1", options->skipType1, "leave out the records of type 1");
    command->add_flag("--force", options->force, "export even a file that may not be a palette file");
    command->callback([options] { Export(*options); });
}

void AddImportCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("import", "Read a CSV file into a binary palette file");
    auto options = std::make_shared<ImportOptions>();
    command->add_option("IN", options->input, "CSV file")->required();
    command->add_option("OUT", options->output, "palette file to write")->required();
    // The option is kept because both replace flags need it: without a palette to start from there
    // is nothing to replace.
    CLI::Option* appendTo = command->add_option(
        "--append-to", options->appendTo, "start from the records of this palette file (and its layout)");
    CLI::Option* replace = command
                               ->add_flag("--replace", options->replace,
                                          "with --append-to: replace its records instead of adding")
                               ->needs(appendTo);
    // CLI11 rejects the two replace flags together, so Import never has to choose between them.
    command
        ->add_flag("--replace-type2", options->replaceType2,
                   "with --append-to: replace only its records of type 2, keeping the others")
        ->needs(appendTo)
        ->excludes(replace);
    command->add_flag("--skip-type1", options->skipType1, "leave out the CSV file's records of type 1");
    command
        ->add_option("--layout", options->layout,
                     "layout of OUT (default: that of --append-to, else that of the CSV file)")
        ->transform(CLI::IsMember(LayoutNames(), CLI::ignore_case));
    command->add_flag("--force", options->force, "write OUT even if it would be read back in another layout");
    command->callback([options] { Import(*options); });
}

}  // namespace tool
