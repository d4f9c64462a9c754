/*
 * Reads measurement files and pairs them with palette records they may be of. The sets read first
 * decide, through the print-outs they reference, which records MeasurementCandidates picks when no
 * filter is given. Each candidate starts with the Lab of its own RGB as target, and
 * TakeLibraryTargets may then overwrite those targets in place. Format errors leave as a Failure,
 * which RunTool turns into a message and an exit code.
 */
#include "measured_records.h"

#include <map>
#include <set>

#include "failure.h"
#include "format_error.h"
#include "input_file.h"
#include "lab_colour.h"
#include "one_device.h"
#include "palette_names.h"
#include "target_library.h"
#include "text_encoding.h"

namespace tool {

namespace {

// Catches FormatError alone; other exceptions pass through unchanged.
template <typename Work>
auto Failing(Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const FormatError& error) {
        throw Failure(kFailed, error.what());
    }
}

}  // namespace

std::vector<MeasurementSet> ReadMeasurementSets(const std::vector<std::string>& paths) {
    std::vector<MeasurementSet> sets;
    for (const std::string& path : paths) {
        // Read outside Failing, which wraps the parsing only; the lambda borrows these bytes and
        // has finished before they go.
        const std::string bytes = InputFile(path).Contents();
        sets.push_back({path, Failing([&] { return ReadMeasurements(bytes, path); })});
    }
    return sets;
}

std::vector<CandidateRecord> MeasurementCandidates(const CTintmatchPalette& palette, const std::string& path,
                                                   const SettingsFilter& filter,
                                                   const std::vector<MeasurementSet>& sets,
                                                   const char* verb) {
    std::set<std::string> printOuts;
    for (const MeasurementSet& set : sets) {
        const std::string printOut = ReferencedPrintOut(set.file);
        if (!printOut.empty()) printOuts.insert(printOut);
    }
    // A filter given by the user wins over the print-outs that the measurements reference.
    const bool byPrintOut = !filter.Any() && !printOuts.empty();
    const LabConverter converter;
    std::vector<CandidateRecord> candidates;
    std::map<std::string, int> printed;  // records of each print-out so far
    for (int i = 0; i < palette.GetSize(); ++i) {
        const PR_PALETTE_RECORD_V3& record = palette.GetData()[i];
        const std::string settings = SettingsText(record);
        // Counted before the selection below, so a skipped record still takes its number: settings
        // A, B, A give 1, 1, 2.
        const int sequence = ++printed[settings];
        if (byPrintOut ? !printOuts.count(settings) : !filter.Matches(record)) continue;
        candidates.push_back({i, Utf8FromCp1252(NameOf(record)), settings, sequence,
                              converter.LabOf(record.red, record.green, record.blue)});
    }
    if (candidates.empty()) throw Failure(kFailed, "no record of " + path + " is selected to " + verb);
    return candidates;
}

void TakeLibraryTargets(const std::string& path, std::vector<CandidateRecord>& candidates,
                        std::vector<std::string>& notes, std::vector<std::string>& warnings) {
    const TargetLibrary library =
        Failing([&] { return ReadTargetLibrary(InputFile(path).Contents(), path); });
    std::vector<std::string> names;
    std::vector<Lab> own;
    for (const CandidateRecord& candidate : candidates) {
        names.push_back(candidate.name);
        own.push_back(candidate.target);
    }
    const RecordTargets targets = TargetsOf(names, own, library);
    // Matched by position: labs must follow the order of names, which is that of the candidates. A
    // library that fails to read throws earlier and leaves the targets untouched.
    for (size_t i = 0; i < candidates.size(); ++i) candidates[i].target = targets.labs[i];
    for (const std::string& note : library.notes) notes.push_back(path + ": " + note);
    for (const std::string& note : targets.notes) notes.push_back(path + ": " + note);
    for (const std::string& warning : targets.warnings) warnings.push_back(path + ": " + warning);
}

}  // namespace tool
