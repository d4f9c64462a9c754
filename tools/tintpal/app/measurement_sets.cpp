/*
 * Reads the measurement files and then builds the candidates to match them with.
 * TargetedCandidates needs the finished sets, because the choice of records and the warnings about
 * unused libraries both depend on them. Messages are appended to the caller's lists, while a bad
 * file or an empty selection ends in a Failure.
 */
#include "measurement_sets.h"

#include "candidates.h"
#include "failure.h"
#include "format_failure.h"
#include "input_file.h"
#include "target_library.h"

namespace tool {

std::vector<MeasurementSet> ReadMeasurementSets(const std::vector<std::string>& paths) {
    std::vector<MeasurementSet> sets;
    for (const std::string& path : paths) {
        const std::string bytes = InputFile(path).Contents();
        // Sets keep the order of the paths, and the first file that fails to parse ends the whole
        // read.
        sets.push_back({path, Failing([&] { return ReadMeasurements(bytes, path); })});
    }
    return sets;
}

std::vector<CandidateRecord> TargetedCandidates(const CTintmatchPalette& palette, const std::string& path,
                                                const SettingsFilter& filter,
                                                const std::vector<MeasurementSet>& sets,
                                                const std::string& targets, const char* verb,
                                                std::vector<std::string>& notes,
                                                std::vector<std::string>& warnings) {
    std::vector<CandidateRecord> candidates =
        CandidatesOf(palette.GetData(), palette.GetSize(), filter, sets);
    // Checked before the library is opened, so an empty selection is reported first.
    if (candidates.empty()) throw Failure(kFailed, "no record of " + path + " is selected to " + verb);
    // An empty path means that no library was named.
    if (targets.empty()) {
        const std::vector<std::string> unused = UnusedLibraryWarnings(sets);
        warnings.insert(warnings.end(), unused.begin(), unused.end());
    } else {
        const TargetLibrary library =
            Failing([&] { return ReadTargetLibrary(InputFile(targets).Contents(), targets); });
        TakeLibraryTargets(library, candidates, notes, warnings);
    }
    return candidates;
}

}  // namespace tool
