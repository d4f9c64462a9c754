// The swatch pages as the web page previews them: the render command's PDF
// of every page.
#pragma once

#include <string>

#include "settings_filter.h"
#include "tintpal.h"

namespace tool {

// Whether this build makes the preview.
bool SwatchPagesBuilt();

// Every page of the print-out that `settings` choose, as PDF on Letter
// paper, as render draws it by default; `fileName` names it in a failure.
std::string PreviewPdf(CTintmatchPalette& palette, const std::string& title, const SettingsFilter& settings,
                       const std::string& fileName);

}  // namespace tool
