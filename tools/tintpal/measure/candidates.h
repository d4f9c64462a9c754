// The records that measurements may be of, as verify, the correction of
// recipes and the web page choose them, each with its place in its
// print-out and its target.
#pragma once

#include <string>
#include <vector>

#include "settings_filter.h"
#include "target_library.h"
#include "tintpal.h"
#include "verification.h"

namespace tool {

// The records that `filter` selects; when it selects by nothing, those of
// the print-outs that our references among `sets` name, else every record.
// Each target is the record's RGB as sRGB under D50. Empty when none is
// selected.
std::vector<CandidateRecord> CandidatesOf(const PR_PALETTE_RECORD_V3* records, int count,
                                          const SettingsFilter& filter,
                                          const std::vector<MeasurementSet>& sets);

// The targets that `library` names, by the rules of TargetsOf; the notes
// and warnings name the library's file.
void TakeLibraryTargets(const TargetLibrary& library, std::vector<CandidateRecord>& candidates,
                        std::vector<std::string>& notes, std::vector<std::string>& warnings);

// A warning for each set whose reference took its targets from a library,
// when no library gives them here.
std::vector<std::string> UnusedLibraryWarnings(const std::vector<MeasurementSet>& sets);

}  // namespace tool
