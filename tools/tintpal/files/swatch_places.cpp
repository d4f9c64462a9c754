/*
 * Replays the layout of a palette sheet without printing it. The first selected record gives the
 * settings, the paper gives the page geometry, and the pages are walked tile by tile to note where
 * each record lands. The places are then returned in the order of `indexes`.
 */
#include "swatch_places.h"

#include <map>

#include "failure.h"
#include "swatch_layout.h"

namespace tool {

std::vector<SwatchPlace> SwatchPlaces(const CTintmatchPalette& palette, const std::vector<int>& indexes,
                                      const PaperSize& paper) {
    std::vector<SwatchPlace> places;
    if (indexes.empty()) return places;
    const PR_PALETTE_RECORD_V3& first = palette.GetData()[indexes.front()];
    PRINT_PALETTE_DATA job = {};
    job.printer = first.printer;
    job.substrate = first.substrate;
    job.mode = first.mode;
    job.resolution = first.resolution;
    job.inkType = first.inkType;
    job.paperType = first.paperType;

    const PrintableArea area = PrintableAreaOf(paper);
    const tintpal::PageGeometry geometry =
        tintpal::LayOutPage(area.reportedWidthMm, area.reportedHeightMm, false, job.inkType);
    if (!geometry.Fits())
        throw Failure(kFailed, "the printable area of the page is too small for one swatch tile");
    const tintpal::SwatchFilter filter = tintpal::SwatchFilter::Of(job);
    int matching = 0;
    for (int i = 0; i < palette.GetSize(); ++i) matching += filter.Matches(palette.GetData()[i]) ? 1 : 0;

    // Every record of the print-out is laid out, whether selected or not, so
    // that each selected one has the place where it prints.
    std::map<int, SwatchPlace> placeOf;
    tintpal::SwatchPages pages(palette.GetData(), palette.GetSize(), matching, job, false, geometry);
    tintpal::SwatchTile tile;
    // The sequence runs on across pages while onPage restarts: after a first page of 20 tiles, the
    // next tile gets sequence 21 and onPage 1.
    int sequence = 0;
    while (pages.NextPage()) {
        int onPage = 0;
        while (pages.NextTile(tile)) placeOf[tile.recordIndex] = {++sequence, pages.PageNumber(), ++onPage};
    }
    // at() throws for a record that was not laid out, where operator[] would quietly add an empty
    // place.
    for (int index : indexes) places.push_back(placeOf.at(index));
    return places;
}

}  // namespace tool
