// A page image as PNG, through the system's imaging component (WIC).
// Windows only.
#pragma once

#include <string>

#include "page_bitmap_windows.h"

namespace tool {

// The image as an 8-bit RGB PNG file, not interlaced, that says it has
// `dotsPerInch`; a Failure naming `outputName` when the encoder fails.
std::string EncodePng(const BgrImage& image, double dotsPerInch, const std::string& outputName);

}  // namespace tool
