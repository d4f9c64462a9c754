// tintpal export IN OUT.csv and tintpal import IN.csv OUT: palettes as CSV
// for editing in a spreadsheet, and back.
#include <map>
#include <string>

#include "commands.h"
#include "tool_support.h"

namespace tool {
namespace {

struct ExportOptions {
    std::string input, output, layout = "current";
    bool skipType1 = false;
};

struct ImportOptions {
    std::string input, output, appendTo, layout;
    bool replace = false, replaceType2 = false, skipType1 = false;
};

void Export(const ExportOptions& options) {
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.input);
    CheckWritable(options.output);
    std::string output = options.output;
    if (!palette->Export(&output[0], options.skipType1, LayoutVersion(options.layout)))
        WriteFailed(options.output);
}

void Import(const ImportOptions& options) {
    CheckReadable(options.input);
    std::unique_ptr<CTintmatchPalette> palette =
        options.appendTo.empty() ? std::unique_ptr<CTintmatchPalette>(new CTintmatchPalette())
                                 : OpenPalette(options.appendTo);
    CheckWritable(options.output);
    std::string input = options.input;
    palette->Import(&input[0], options.replaceType2, options.replace, options.skipType1);
    // The palette takes the layout of the CSV file unless one is asked for.
    if (!options.layout.empty()) palette->SetVersion(LayoutVersion(options.layout));
    std::string output = options.output;
    if (!palette->Save(&output[0])) WriteFailed(options.output);
}

}  // namespace

void AddExportCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("export", "Write a palette file as CSV for a spreadsheet");
    auto options = std::make_shared<ExportOptions>();
    command->add_option("IN", options->input, "binary palette file")->required();
    command->add_option("OUT", options->output, "CSV file to write")->required();
    command->add_option("--layout", options->layout, "CSV layout: 2k1, 2k2, 2k6, 2k7 or current (default)")
        ->check(CLI::IsMember({"2k1", "2k2", "2k6", "2k7", "current"}));
    command->add_flag("--skip-type1", options->skipType1, "leave out the records of type 1");
    command->callback([options] { Export(*options); });
}

void AddImportCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("import", "Read a CSV file into a binary palette file");
    auto options = std::make_shared<ImportOptions>();
    command->add_option("IN", options->input, "CSV file")->required();
    command->add_option("OUT", options->output, "palette file to write")->required();
    command->add_option("--append-to", options->appendTo, "start from the records of this palette file");
    CLI::Option* replace = command->add_flag("--replace", options->replace,
                                             "replace the records of --append-to instead of adding");
    command->add_flag("--replace-type2", options->replaceType2, "replace only the records of type 2")
        ->excludes(replace);
    command->add_flag("--skip-type1", options->skipType1, "leave out the CSV file's records of type 1");
    command->add_option("--layout", options->layout, "layout of OUT (default: that of the CSV file)")
        ->check(CLI::IsMember(LayoutNames()));
    command->callback([options] { Import(*options); });
}

}  // namespace tool
