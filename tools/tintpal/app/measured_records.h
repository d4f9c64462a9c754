// The measurements and the records that they may be of, as verify and
// correct take them: the files read, and the selected records with their
// targets (each record's RGB as sRGB, or a library of targets by name).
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

// The records to match: those of the settings given, else those of the
// print-outs that our references name, else every record. A Failure when
// none is; `verb` names the command in it.
std::vector<CandidateRecord> MeasurementCandidates(const CTintmatchPalette& palette, const std::string& path,
                                                   const SettingsFilter& filter,
                                                   const std::vector<MeasurementSet>& sets, const char* verb);

// The candidates' targets from the library of targets at `path`, by name;
// what it says goes into `notes` and `warnings`.
void TakeLibraryTargets(const std::string& path, std::vector<CandidateRecord>& candidates,
                        std::vector<std::string>& notes, std::vector<std::string>& warnings);

}  // namespace tool
