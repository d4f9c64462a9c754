// A colour as people type it, in CIELAB: "#RRGGBB" or "R,G,B" (sRGB) or
// "lab:L,a,b" (D50). match takes its colours so, and so does the web page.
#pragma once

#include <string>

#include "lab_colour.h"

namespace tool {

// The colour's Lab; a Failure (bad usage) naming the text when it is none of
// the three forms or out of range.
Lab LabOfColourText(const std::string& text, const LabConverter& converter);

}  // namespace tool
