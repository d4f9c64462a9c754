// tintpal render FILE -o OUT.pdf|OUT.png|OUT.svg|OUT.emf: the swatch pages
// as the printer gets them, drawn from the same page layout (SVG natively,
// EMF on Windows).
#include <cstdio>
#include <string>

#include "cli_options.h"
#include "commands.h"
#include "failure.h"
#include "input_file.h"
#include "job_options.h"
#include "output_file.h"
#include "swatch_render.h"
#include "text_output.h"

namespace tool {
namespace {

struct RenderOptions {
    std::string path, output, page = "letter";
    int pageNumber = 1;
    JobOptions job;
};

// The format and paper are worked out from the option texts before the palette is opened, and the
// job is complete before the output file object is made, so an exception in those steps comes
// before any output is begun.
void Render(RenderOptions& options) {
    RenderRequest request;
    request.format = RenderFormatOf(options.output);
    request.paper = ParsePaper(options.page);
    request.pageNumber = options.pageNumber;
    request.similar = options.job.similar;
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.path);
    PRINT_PALETTE_DATA job = options.job.Job(*palette, options.path);
    OutputFile output(options.output);
    int pages = RenderSwatchPages(*palette, job, request, output);
    // Reached only when drawing has returned normally; an exception from it skips the commit.
    output.Commit();
    // For a PNG with three pages and --page-number 2 this ends in "3 pages, page 2 drawn"; for a
    // PDF it stops after "3 pages". The temporary string behind c_str() lives until the call is
    // over.
    PrintText(stderr, "tintpal: %s: %d page%s%s\n", options.output.c_str(), pages, pages == 1 ? "" : "s",
              request.format == RenderFormat::pdf
                  ? ""
                  : (", page " + std::to_string(request.pageNumber) + " drawn").c_str());
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
    CLI::App* command =
        app.add_subcommand("render", "Draw the swatch pages to " + RenderFormatNames() + ", as they print");
    auto options = std::make_shared<RenderOptions>();
    command->add_option("FILE", options->path, "binary palette file")->required();
    command->add_option("-o,--output", options->output, RenderOutputHelp())->required();
    command->add_option("--page", options->page, "paper: a4, letter or WIDTHxHEIGHTmm")
        ->capture_default_str();
    command->add_option("--page-number", options->pageNumber, "the page to draw (a PDF has every page)")
        ->transform(Decimal())
        ->check(CLI::Range(1, 9999))
        ->capture_default_str();
    command->add_option("--printer-name", options->job.printerName, "footer line 1 (the printer's name)");
    // Set before parsing, so it stands unless --printer-name replaces it.
    options->job.printerName = "Preview";
    AddJobOptions(*command, options->job);
    command->callback([options] { Render(*options); });
}

}  // namespace tool
