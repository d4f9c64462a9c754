// A swatch page as the printer's page would be: a bitmap of the whole sheet
// at 600 dpi in a memory device context whose logical units are the ones
// that MM_LOMETRIC gives on a printer at 600 dpi, for the library's drawing
// to draw on, and the page averaged down to a lower resolution. Windows
// only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "page_plan.h"
#include "swatch_render.h"
#include "unique_handle.h"

namespace tool {

const int kPageDotsPerInch = 600;

// Rows of 8-bit blue, green and red, the top row first, each `stride`
// bytes.
struct BgrImage {
    int width = 0, height = 0;
    size_t stride = 0;
    std::vector<unsigned char> bytes;
};

// Maps a device context's logical units as a printer's MM_LOMETRIC does:
// ten units a reported millimetre across the printable area, x to the
// right and y upward from its top-left corner, kPaperMarginMm in from the
// sheet's, at `dotsPerMm` device pixels a millimetre across and down.
void MapAsThePrinter(HDC dc, const PrintableArea& area, double dotsPerMmX, double dotsPerMmY);

class PageBitmap {
public:
    // The sheet at 600 dpi, sized so that averaging `reduction` x
    // `reduction` pixels gives the sheet at 600 / `reduction` dpi in whole
    // pixels. A Failure naming `outputName` when it is too large to draw.
    PageBitmap(const PaperSize& paper, const PrintableArea& area, int reduction,
               const std::string& outputName);

    HDC Dc() const { return dc_.get(); }
    // Blank paper.
    void Clear();
    // The page at 600 / reduction dpi, each pixel the mean of the pixels it
    // covers.
    BgrImage Reduced() const;

    struct Size {
        int width, height;  // at 600 dpi
        size_t stride;
    };

private:
    int reduction_;
    Size size_;
    unsigned char* bits_ = nullptr;
    platform::UniqueDc dc_;
    platform::UniqueGdiObject<HBITMAP> bitmap_;
    platform::Selection selection_;
};

}  // namespace tool
