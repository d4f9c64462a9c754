// A sheet of paper and the printable area that a printer reports for it:
// what render draws on and what the swatch pages' placement of each record
// (export's CGATS reference) is counted on.
#pragma once

#include <string>

namespace tool {

// A sheet of paper; the printable area leaves 6.35 mm on every side, as a
// printer at 600 dpi reports it (Letter: 203 x 266 mm, A4: 197 x 284 mm).
struct PaperSize {
    double widthMm, heightMm;
};

const double kPaperMarginMm = 6.35;

// a4, letter or WIDTHxHEIGHTmm; a usage Failure naming the text otherwise.
PaperSize ParsePaper(const std::string& text);

// The printable area of a sheet: the paper less kPaperMarginMm a side, and
// that in whole millimetres, as a printer reports it (HORZSIZE, VERTSIZE).
// MM_LOMETRIC maps ten units a reported millimetre onto the whole area, so
// a unit is a little more than 0.1 mm, and not by the same amount across
// and down.
struct PrintableArea {
    double widthMm, heightMm;
    long long reportedWidthMm, reportedHeightMm;
};

PrintableArea PrintableAreaOf(const PaperSize& paper);

}  // namespace tool
