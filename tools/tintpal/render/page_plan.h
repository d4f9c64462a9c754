// What both drawings of the swatch pages (cairo natively, the library's GDI
// drawing on Windows) take from a render request before they draw: the
// printable area as the printer reports it, the page layout for it and the
// number of records that the job prints, and the failures when there is
// nothing to draw.
#pragma once

#include <string>

#include "swatch_layout.h"
#include "swatch_render.h"
#include "tintpal.h"

namespace tool {

struct PagePlan {
    PrintableArea area;
    tintpal::PageGeometry geometry;
    int matching;  // records that the job prints
};

// The plan of the request's pages; a Failure when this build does not make
// the request's format, and one that names `outputName` when no tile fits
// on the page or no record has the job's settings.
PagePlan PlanPages(const CTintmatchPalette& palette, const PRINT_PALETTE_DATA& job,
                   const RenderRequest& request, const std::string& outputName);

// A usage Failure when the request's page is not among the `count` pages of
// the print-out (a request for every page asks for none).
void CheckPageNumber(const RenderRequest& request, int count);

}  // namespace tool
