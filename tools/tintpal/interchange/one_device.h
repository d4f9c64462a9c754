// A selection that describes one device, as an ICC profile and a CGATS
// reference do: one settings combination, and the inks that its recipes
// use.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tintpal.h"

namespace tool {

// "printer 125 substrate 1 mode 2 resolution 1 ink 0 paper 1".
std::string SettingsText(const PR_PALETTE_RECORD_V3& record);

// A FormatError naming the combinations when the records hold more than
// one; `what` is the file that holds one ("an ICC profile").
void RequireOneCombination(const std::vector<PR_PALETTE_RECORD_V3>& records, const std::string& what);

// The inks of the device: the highest ink that any record uses, rounded up
// to 4 (CMYK), 6 (C M Y K and the red and blue inks) or 8.
size_t InkCount(const std::vector<PR_PALETTE_RECORD_V3>& records);

}  // namespace tool
