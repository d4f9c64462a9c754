// Measurement files and the records they may be of, as verify and correct
// take them: each file's bytes through an InputFile, read by the
// interchange library's one reader; the selected records with their targets.
#pragma once

#include <string>
#include <vector>

#include "settings_filter.h"
#include "tintpal.h"
#include "verification.h"

namespace tool {

// Each file read; a Failure naming the file and line of one that is not
// what it says.
std::vector<MeasurementSet> ReadMeasurementSets(const std::vector<std::string>& paths);

// The records that measurements may be of (CandidatesOf), with the targets
// of the library at `targets` when one is named; what it says goes into
// `notes` and `warnings`. A Failure when no record of `path` is selected;
// `verb` names the command in it.
std::vector<CandidateRecord> TargetedCandidates(const CTintmatchPalette& palette, const std::string& path,
                                                const SettingsFilter& filter,
                                                const std::vector<MeasurementSet>& sets,
                                                const std::string& targets, const char* verb,
                                                std::vector<std::string>& notes,
                                                std::vector<std::string>& warnings);

}  // namespace tool
