// Where the swatch pages print each record, as print and render lay them
// out on a sheet: for export's CGATS reference, so that a person measuring
// one swatch at a time walks the printed sheet in order.
#pragma once

#include <vector>

#include "interchange.h"
#include "paper_size.h"
#include "tintpal.h"

namespace tool {

// The places of the records at `indexes` (all of one settings combination,
// the first's) in the palette sheet of that combination on `paper`; a
// Failure when no tile fits on the page.
std::vector<SwatchPlace> SwatchPlaces(const CTintmatchPalette& palette, const std::vector<int>& indexes,
                                      const PaperSize& paper);

}  // namespace tool
