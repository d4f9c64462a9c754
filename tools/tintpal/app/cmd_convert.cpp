// tintpal convert IN OUT --layout L: a palette file in another layout. What
// the layout cannot keep is said on standard error; a file that would be
// read back in another layout is not written unless --force.
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "palette_names.h"
#include "palette_output.h"

namespace tool {
namespace {

struct ConvertOptions {
    std::string input, output, layout;
    bool force = false;
};

void Convert(const ConvertOptions& options) {
    std::vector<std::string> oddities;
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.input, nullptr, &oddities);
    RefuseOdd(oddities, options.force, "converts");
    palette->SetVersion(LayoutVersion(options.layout));
    SaveOptions save;
    save.force = options.force;
    SavePalette(*palette, options.output, save);
}

}  // namespace

void AddConvertCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("convert", "Write a palette file in another record layout");
    auto options = std::make_shared<ConvertOptions>();
    command->add_option("IN", options->input, "binary palette file")->required();
    command->add_option("OUT", options->output, "palette file to write")->required();
    command->add_option("--layout", options->layout, "2k1 ... 2k7 or current")
        ->required()
        ->transform(CLI::IsMember(LayoutNames(), CLI::ignore_case));
    command->add_flag(
        "--force", options->force,
        "convert even a file that may not be a palette file, and write OUT even if it would be read "
        "back in another layout");
    command->callback([options] { Convert(*options); });
}

}  // namespace tool
