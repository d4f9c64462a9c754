// The CGATS reference of a print-out: one row per record, in the order that
// the swatch pages print them, for measuring programs to take as the targets
// to measure against: SAMPLE_ID (the record's place in its print-out),
// SAMPLE_NAME, the page and the tile where it prints, the target as
// LAB_L LAB_A LAB_B (D50, 2°) and the recipe as device values in per cent,
// in fields named for the ink model (CMYK_C..CMYK_K for 4 inks,
// CMYKRB_C..CMYKRB_B for C M Y K and the red and blue inks, 8CLR_1..8CLR_8
// for 8). The keyword TINTPAL_SWATCHES names the print-out's settings: a
// measurement file that keeps it is matched to the records by SAMPLE_ID.
#pragma once

#include <string>

#include "interchange.h"

namespace tool {

const char kSwatchesKeyword[] = "TINTPAL_SWATCHES";
// Where the targets came from: a library's file name, or kRgbTargets.
const char kTargetsKeyword[] = "TINTPAL_TARGETS";
const char kRgbTargets[] = "RGB as sRGB, D50";

// A reference is of one settings combination: a FormatError otherwise.
std::string WriteCgatsReference(const ExportSelection& selection);

// A CGATS file holds no palette: a FormatError that says what reads it.
ImportedPalette ReadCgatsReference(const std::string& bytes, const std::string& source);

}  // namespace tool
