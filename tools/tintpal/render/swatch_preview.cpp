/*
 * Builds a print job from the caller's settings and runs it through RenderSwatchPages into a
 * memory sink, whose bytes are the PDF.
 */
#include "swatch_preview.h"

#include "byte_sink.h"
#include "job_options.h"
#include "swatch_render.h"

namespace tool {

bool SwatchPagesBuilt() { return RenderFormatBuilt(RenderFormat::pdf); }

std::string PreviewPdf(CTintmatchPalette& palette, const std::string& title, const SettingsFilter& settings,
                       const std::string& fileName) {
    JobOptions options;
    options.settings = settings;
    options.printerName = "Preview";
    PRINT_PALETTE_DATA job = options.Job(palette, title);
    RenderRequest request;
    // For PDF the request's page number is ignored, so its default of 1 doesn't limit the preview.
    request.format = RenderFormat::pdf;
    request.paper = {215.9, 279.4};  // Letter, as render draws by default
    MemorySink sink(fileName);
    RenderSwatchPages(palette, job, request, sink);
    return sink.Bytes();
}

}  // namespace tool
