// A build without the drawing of swatch pages (cairo).
#include "failure.h"
#include "swatch_preview.h"

namespace tool {

bool SwatchPagesBuilt() { return false; }

std::string PreviewPdf(CTintmatchPalette&, const std::string&, const SettingsFilter&, const std::string&) {
    throw Failure(kBadUsage, "this build makes no pdf files: the native build draws the swatch pages");
}

}  // namespace tool
