// tintpal print FILE --printer-name NAME: the swatch pages on a printer,
// through the library's Print.
#include <cstdio>
#include <string>

#include "cli_options.h"
#include "commands.h"
#include "failure.h"
#include "input_file.h"
#include "job_options.h"

namespace tool {
namespace {

struct PrintOptions {
    std::string path;
    JobOptions job;
};

void Print(PrintOptions& options) {
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.path);
    PRINT_PALETTE_DATA job = options.job.Job(*palette, options.path);
    if (palette->Print(&job, options.job.similar) != S_OK) {
        throw Failure(kFailed, "printing on " + options.job.printerName + " failed");
    }
}

}  // namespace

void AddPrintCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("print", "Print the swatch pages on a printer");
    auto options = std::make_shared<PrintOptions>();
    command->add_option("FILE", options->path, "binary palette file")->required();
    command->add_option("--printer-name", options->job.printerName, "the printer queue")->required();
    AddJobOptions(*command, options->job);
    command->callback([options] { Print(*options); });
}

}  // namespace tool
