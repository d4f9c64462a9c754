// The swatch pages of a palette drawn from the same page layout that
// printing uses: natively with cairo, as PDF (every page), PNG or SVG (one
// page); on Windows by the library's own GDI drawing, as PDF (every page,
// each an image), PNG or EMF (one page).
#pragma once

#include <string>

#include "paper_size.h"
#include "tintpal.h"

namespace tool {

const double kPngDotsPerInch = 100;

enum class RenderFormat { pdf, png, svg, emf };

// Whether this build makes the format; a usage Failure, which names those
// it does make, when it does not.
bool RenderFormatBuilt(RenderFormat format);
void RequireRenderFormatBuilt(RenderFormat format);

// The format that an output's name asks for by its extension; a usage
// Failure when it names none that render knows, or one that this build does
// not make, which names those it does.
RenderFormat RenderFormatOf(const std::string& path);

// For the command's help: "PDF, PNG or SVG", and what the output may be
// called.
std::string RenderFormatNames();
std::string RenderOutputHelp();

struct RenderRequest {
    PaperSize paper;
    RenderFormat format;
    int pageNumber = 1;  // PNG, SVG and EMF: which page
    bool similar = false;
};

class ByteSink;

// Draws the pages into `output` (an output file is the caller's to commit,
// and reports a failed write then); returns the number of pages of the
// print-out. The caller's job block gives the six settings, the
// channels and the footer texts, as for printing.
int RenderSwatchPages(CTintmatchPalette& palette, const PRINT_PALETTE_DATA& job, const RenderRequest& request,
                      ByteSink& output);

}  // namespace tool
