// tintpal export IN OUT [--format F] and tintpal import IN OUT [--format F]:
// palettes to and from CSV for a spreadsheet and the formats of other
// programs (ASE, GPL, ...). The format is --format's, else OUT's (for
// export) or IN's (for import) extension; any other extension is CSV.
#include <string>

#include "cli_options.h"
#include "commands.h"
#include "export_import.h"
#include "failure.h"
#include "formats.h"
#include "palette_names.h"

namespace tool {
namespace {

// A format named with --format wins over the extension, so a file may carry an unrelated one.
std::string FormatOf(const std::string& chosen, const std::string& path) {
    return chosen.empty() ? FormatOfPath(path) : chosen;
}

// Takes a copy, because it fills in the format. That comes first, as the checks below and the
// choice of writer depend on the resolved format and not on what was typed.
void Export(ExportOptions options) {
    options.format = FormatOf(options.format, options.output);
    // The optional has a value just when the option was given, so asking for the default version 4
    // with another format is refused as well.
    if (options.iccVersion && options.format != "icc")
        throw Failure(kBadUsage, "--icc-version chooses an ICC profile's version: it does not apply to the " +
                                     options.format + " format");
    if (options.format != kCgatsFormat && (!options.page.empty() || !options.targets.empty()))
        throw Failure(kBadUsage, "--page and --targets make a CGATS reference: they do not apply to the " +
                                     options.format + " format");
    // CSV leaves here, so the test of --layout below concerns the other formats alone.
    if (options.format == kCsvFormat) return ExportCsv(options);
    if (!options.layout.empty())
        throw Failure(kBadUsage, "--layout chooses a CSV layout: it does not apply to the " + options.format +
                                     " format");
    ExportInterchange(options);
}

// Settles the format, refuses options that do not fit it, then hands over to the CSV or the
// interchange reader; the refusals come before either reader is called.
void Import(ImportOptions options) {
    // Must come before the next line, which overwrites format and with it the trace of whether the
    // user named one.
    options.formatGiven = !options.format.empty();
    options.format = FormatOf(options.format, options.input);
    if (!options.encoding.empty() && options.format != kCsvFormat)
        throw Failure(kBadUsage, "--encoding applies to CSV files: the " + options.format +
                                     " format says how its names are encoded");
    if (options.format == kCsvFormat) {
        // A type counts as given even when it equals the default 2, since the optional tells a
        // typed 2 from none.
        if (options.settings.Any() || options.type)
            throw Failure(kBadUsage,
                          "a CSV file carries its records' settings and type: the settings options and "
                          "--type apply to other formats");
        return ImportCsv(options);
    }
    ImportInterchange(options);
}

// IsMember used as a transform replaces the typed text with the listed spelling, so an upper-case
// name still equals the format constants that Export and Import compare with.
CLI::Option* AddFormatOption(CLI::App& command, std::string& format, const char* which) {
    return command
        .add_option("--format", format,
                    std::string("format of ") + which + " (default: by its extension; CSV for any other)")
        ->transform(CLI::IsMember(FormatNames(), CLI::ignore_case));
}

}  // namespace

void AddExportCommand(CLI::App& app) {
    CLI::App* command =
        app.add_subcommand("export", "Write a palette file as CSV or in another program's format");
    // Shared with the callback, which keeps it alive until the parser has filled it; Export then
    // works on a copy.
    auto options = std::make_shared<ExportOptions>();
    command->add_option("IN", options->input, "binary palette file")->required();
    command->add_option("OUT", options->output, "file to write: .csv, .ase, .gpl, .cxf, .icc, .icm or .cgats")
        ->required();
    AddFormatOption(*command, options->format, "OUT");
    // Here the six settings select which records of IN are written; import registers the same
    // options to describe new records instead.
    AddSettingsOptions(*command, options->filter, "Records", " of the records to export");
    command->add_option("--layout", options->layout, "CSV layout: 2k1, 2k2, 2k6, 2k7 or current (default)")
        ->transform(CLI::IsMember({"2k1", "2k2", "2k6", "2k7", "current"}, CLI::ignore_case));
    // Decimal runs before IsMember, so "04" is accepted as 4. The field stays empty when the
    // option is absent, and the default is not filled in here.
    command
        ->add_option(
            "--icc-version", options->iccVersion,
            "ICC profile's version: 4 (default), or 2 for programs that read no later one; a version 2 "
            "profile keeps no settings, types or full names")
        ->transform(Decimal())
        ->check(CLI::IsMember({2, 4}));
    // An empty string stands for not given, which is how Export tells whether to refuse this
    // option and --targets for other formats.
    command->add_option("--page", options->page,
                        "CGATS reference: the paper that the swatch pages print on, as render takes it (a4, "
                        "letter (default) or WIDTHxHEIGHTmm), for each record's page and tile");
    command->add_option("--targets", options->targets,
                        "CGATS reference: the target colours by name from this CxF3, CGATS or ASE file "
                        "(default: each record's RGB as sRGB)");
    command->add_flag("--skip-type1", options->skipType1, "leave out the records of type 1");
    command->add_flag("--force", options->force, "export even a file that may not be a palette file");
    command->callback([options] { Export(*options); });
}

void AddImportCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "import", "Read a CSV file, or another program's palette, into a binary palette file");
    auto options = std::make_shared<ImportOptions>();
    command->add_option("IN", options->input, "file to read: .csv, .ase, .gpl, .cxf, .icc or .icm")
        ->required();
    command->add_option("OUT", options->output, "palette file to write")->required();
    AddFormatOption(*command, options->format, "IN");
    // The filter struct serves as a set of values for the new records; Import refuses them for
    // CSV, whose records bring their own.
    AddSettingsOptions(*command, options->settings, "New records",
                       " of the new records (needed for a file without device settings)");
    // Left empty when not given instead of being set to 2 here, so that Import can refuse a type
    // for CSV files without refusing every CSV import.
    command->add_option("--type", options->type, "type of the new records (default 2)")
        ->transform(Decimal())
        ->check(CLI::Range(0, 255))
        ->group("New records");
    // The pointer is kept because the two replace flags below are tied to this option; either of
    // them without it is a usage error from the parser.
    CLI::Option* appendTo = command->add_option(
        "--append-to", options->appendTo, "start from the records of this palette file (and its layout)");
    CLI::Option* replace = command
                               ->add_flag("--replace", options->replace,
                                          "with --append-to: replace its records instead of adding")
                               ->needs(appendTo);
    // Replacing the lot and replacing type 2 alone contradict each other, so the parser rejects
    // the two flags together.
    command
        ->add_flag("--replace-type2", options->replaceType2,
                   "with --append-to: replace only its records of type 2, keeping the others")
        ->needs(appendTo)
        ->excludes(replace);
    command->add_flag("--skip-type1", options->skipType1, "leave out the file's records of type 1");
    // An absent layout stays empty here, because its default depends on the other options and on
    // the input file.
    command
        ->add_option("--layout", options->layout,
                     "layout of OUT (default: that of --append-to, else that of a CSV file, else current)")
        ->transform(CLI::IsMember(LayoutNames(), CLI::ignore_case));
    // Has no default value in the field: Import takes non-empty text as a sign that the user gave
    // it, and refuses it for formats other than CSV.
    command
        ->add_option("--encoding", options->encoding,
                     "encoding of a CSV file: utf-8 or windows-1252 (default: UTF-8 when it is valid UTF-8 "
                     "beyond ASCII, else Windows-1252)")
        ->transform(CLI::IsMember({"utf-8", "windows-1252"}, CLI::ignore_case));
    command->add_flag("--force", options->force,
                      "write OUT even if it would be read back in another layout; import a CSV file whose "
                      "first line is not a header");
    // Runs once the command line has been parsed; the dereference hands Import its own copy to
    // change.
    command->callback([options] { Import(*options); });
}

}  // namespace tool
