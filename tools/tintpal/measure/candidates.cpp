/*
 * Chooses the palette records that measurements are compared with and gives each a target colour.
 * CandidatesOf selects them and sets the target from the record's RGB; TakeLibraryTargets may then
 * replace those targets in place by a library's. UnusedLibraryWarnings is for the case where no
 * library is used although a measured file's reference had one.
 */
#include "candidates.h"

#include <map>
#include <set>

#include "cgats_reference.h"
#include "one_device.h"
#include "palette_names.h"
#include "text_encoding.h"

namespace tool {

std::vector<CandidateRecord> CandidatesOf(const PR_PALETTE_RECORD_V3* records, int count,
                                          const SettingsFilter& filter,
                                          const std::vector<MeasurementSet>& sets) {
    std::set<std::string> printOuts;
    for (const MeasurementSet& set : sets) {
        const std::string printOut = ReferencedPrintOut(set.file);
        if (!printOut.empty()) printOuts.insert(printOut);
    }
    // A filter that selects by something wins over the print-outs named in the files; with
    // neither, the empty filter decides.
    const bool byPrintOut = !filter.Any() && !printOuts.empty();
    const LabConverter converter;
    std::vector<CandidateRecord> candidates;
    std::map<std::string, int> printed;  // records of each print-out so far
    for (int i = 0; i < count; ++i) {
        const PR_PALETTE_RECORD_V3& record = records[i];
        const std::string settings = SettingsText(record);
        // The count runs before the record can be skipped, so the sequence is its place among all
        // records of the same settings. If records 0 and 3 share settings and 1 and 2 have others,
        // record 3 gets sequence 2.
        const int sequence = ++printed[settings];
        if (byPrintOut ? !printOuts.count(settings) : !filter.Matches(record)) continue;
        candidates.push_back({i, Utf8FromCp1252(NameOf(record)), settings, sequence,
                              converter.LabOf(record.red, record.green, record.blue)});
    }
    return candidates;
}

void TakeLibraryTargets(const TargetLibrary& library, std::vector<CandidateRecord>& candidates,
                        std::vector<std::string>& notes, std::vector<std::string>& warnings) {
    std::vector<std::string> names;
    std::vector<Lab> own;
    for (const CandidateRecord& candidate : candidates) {
        names.push_back(candidate.name);
        own.push_back(candidate.target);
    }
    // `names` and `own` are in the candidates' order, so labs[i] below belongs to candidate i.
    const RecordTargets targets = TargetsOf(names, own, library);
    for (size_t i = 0; i < candidates.size(); ++i) candidates[i].target = targets.labs[i];
    for (const std::string& note : library.notes) notes.push_back(library.source + ": " + note);
    for (const std::string& note : targets.notes) notes.push_back(library.source + ": " + note);
    for (const std::string& warning : targets.warnings) warnings.push_back(library.source + ": " + warning);
}

std::vector<std::string> UnusedLibraryWarnings(const std::vector<MeasurementSet>& sets) {
    std::vector<std::string> warnings;
    for (const MeasurementSet& set : sets) {
        for (const auto& keyword : set.file.keywords) {
            // Targets taken from the records' RGB are what the comparison uses anyway, so they
            // need no warning.
            if (keyword.first == kTargetsKeyword && keyword.second != kRgbTargets)
                warnings.push_back(
                    set.name + ": its reference took the targets from " + keyword.second +
                    ", and they are compared with the records' RGB: give --targets to use them");
        }
    }
    return warnings;
}

}  // namespace tool
