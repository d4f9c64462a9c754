// The records of a palette that a technician must know about: records the
// lookup never answers, names that CSV does not carry back, names without a
// terminator, types that are neither 1 nor 2. info lists them; the web page
// shows them beside the records.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "tintpal.h"

namespace tool {

// A record's settings combination: printer, substrate, resolution, ink,
// paper, mode, in the order info lists them.
typedef std::tuple<int, int, int, int, int, int> Settings;
Settings SettingsOf(const PR_PALETTE_RECORD_V3& record);

struct RecordProblem {
    int record;            // index in the palette
    std::string sentence;  // starts with the record's label: record N "NAME": ...
};

// Every problem, in record order.
std::vector<RecordProblem> RecordProblems(const CTintmatchPalette& palette);

}  // namespace tool
