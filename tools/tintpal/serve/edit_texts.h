// What an edit did, in words, as the tabs and undo say it: records are
// named by their position and name ("record 10 "Saffron Green 110"").
#pragma once

#include <string>

#include "tintpal.h"

namespace tool {

std::string RecordNamed(int index, const PR_PALETTE_RECORD_V3& record);

// A record changed from `before` to `after`: "renamed "A" to "B"",
// "changed rgb, output of record 3 "A"", or both.
std::string ChangeText(int index, const PR_PALETTE_RECORD_V3& before, const PR_PALETTE_RECORD_V3& after);

}  // namespace tool
