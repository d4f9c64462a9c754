// The swatch pages as the web page previews them. A build without the
// drawing links swatch_preview_absent.cpp, which says so.
#pragma once

#include <string>

#include "settings_filter.h"
#include "tintpal.h"

namespace tool {

// Whether this build draws swatch pages.
bool SwatchPagesBuilt();

// Every page of the print-out that `settings` choose, as PDF on Letter
// paper, as render draws it by default; `fileName` names it in a failure.
std::string PreviewPdf(CTintmatchPalette& palette, const std::string& title, const SettingsFilter& settings,
                       const std::string& fileName);

}  // namespace tool
