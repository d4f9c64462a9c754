// The number of records that a swatch print-out has tiles for.
#include "internal/swatch_layout.h"
#include "tintpal.h"

int CTintmatchPalette::NumTiles(int printer, int substrate, int mode, int resolution, int inkType,
                                int paperType) {
    tintpal::SwatchFilter filter =
        tintpal::SwatchFilter::Of(printer, substrate, mode, resolution, inkType, paperType);
    int tiles = 0;
    for (int i = 0; i < size; ++i) {
        if (filter.Matches(data[i])) ++tiles;
    }
    return tiles;
}
