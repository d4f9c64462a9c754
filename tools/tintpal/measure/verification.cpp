/*
 * Pairs measured samples with palette records and works out how far each colour landed from its
 * target. Verify hands the candidates and an empty Verification to a Matcher, which takes each
 * sample that has a Lab value by its place in a print-out or by its name, and appends a Comparison
 * or an Uncompared. Verify then sets the verdicts, counts the measurements per record, sorts worst
 * first and fills the summary. Records are referred to by their position in the candidates vector,
 * so its order must stay as it was when matching began.
 */
#include "verification.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "cgats_reference.h"
#include "counted.h"
#include "name_matching.h"
#include "text_encoding.h"

namespace tool {
namespace {

const double kPi = 3.14159265358979323846;

std::string Quoted(const std::string& name) { return "'" + EscapedControls(name) + "'"; }

// "m.txt: line 12": where a measurement is.
std::string PlaceOf(const MeasurementSet& set, const MeasuredSample& sample) {
    return set.name + ": line " + std::to_string(sample.line);
}

// A SAMPLE_ID of our reference: a whole number from 1; 0 otherwise.
int SequenceOf(const std::string& id) {
    // Nine digits at most keep the number within an int (999999999 is below 2147483647), so stoi
    // cannot throw. "007" gives 7, while "A1", "-3" and "1.5" give 0.
    if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(id);
}

// A name as a CGATS file holds it: its tabs and line breaks as spaces.
std::string AsCgatsCell(std::string name) {
    // Each character is replaced one for one, so "\r\n" becomes two spaces and the length stays
    // the same.
    for (char& c : name)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return name;
}

// The matching of one file to the candidates.
class Matcher {
public:
    // Both arguments are held by reference and must outlive the Matcher. The names are indexed in
    // the candidates' order, which lets a position found by name serve as a position in
    // candidates_.
    Matcher(const std::vector<CandidateRecord>& candidates, Verification& verification)
        : candidates_(candidates), verification_(verification), byName_(NamesOf(candidates)) {
        // Should two candidates share both settings and sequence, the later one takes the entry.
        for (size_t i = 0; i < candidates.size(); ++i)
            bySequence_[{candidates[i].settings, candidates[i].sequence}] = i;
        // On an empty list all_of is true without calling the lambda, so front() is not reached
        // there; the test for empty below guards the other front().
        const bool one = std::all_of(candidates.begin(), candidates.end(), [&](const CandidateRecord& c) {
            return c.settings == candidates.front().settings;
        });
        if (one && !candidates.empty()) onePrintOut_ = candidates.front().settings;
    }

    void Match(const std::vector<MeasurementSet>& sets) {
        for (size_t s = 0; s < sets.size(); ++s) {
            // The keyword decides first: a file that names a print-out is matched by SAMPLE_ID
            // even when no candidate belongs to that print-out, and its samples then end up as
            // uncompared.
            std::string printOut = ReferencedPrintOut(sets[s].file);
            if (!printOut.empty()) {
                verification_.notes.push_back(sets[s].name + ": measured from our reference of " + printOut +
                                              ": matched by SAMPLE_ID");
            } else if (!Named(sets[s].file) && !onePrintOut_.empty()) {
                // Readings one at a time (spotread's), taken as the
                // reference walks the sheet: the Nth is the Nth tile.
                printOut = onePrintOut_;
                // From here such a file takes the same route as one of our reference, so its
                // SAMPLE_ID must hold the count of the reading: MatchById looks at nothing else to
                // find the record.
                verification_.notes.push_back(sets[s].name +
                                              ": its readings have no names: the Nth is matched to the Nth "
                                              "record printed of " +
                                              printOut + ", as the CGATS reference walks the sheet");
            }
            // Counted per file, so that a file gets one note however many of its names matched
            // loosely.
            size_t loose = 0;
            for (size_t i = 0; i < sets[s].file.samples.size(); ++i) {
                const MeasuredSample& sample = sets[s].file.samples[i];
                // MatchById and MatchByName dereference sample.lab without a test, so samples
                // without a colour have to leave the loop here.
                if (!sample.lab) {
                    verification_.uncompared.push_back({s, i, sample.unusable});
                    continue;
                }
                if (printOut.empty()) {
                    loose += MatchByName(sets[s], s, i) ? 1 : 0;
                } else {
                    MatchById(sets[s], s, i, printOut);
                }
            }
            if (loose > 0)
                verification_.notes.push_back(sets[s].name + ": " + Counted(loose, "measurement") +
                                              " matched by name ignoring case and surrounding spaces");
        }
    }

private:
    static bool Named(const MeasurementFile& file) {
        // One named row is enough to send the whole file by name; its nameless rows are then
        // reported as uncompared. A file without samples counts as not named.
        return std::any_of(file.samples.begin(), file.samples.end(),
                           [](const MeasuredSample& sample) { return !sample.sampleName.empty(); });
    }

    static std::vector<std::string> NamesOf(const std::vector<CandidateRecord>& candidates) {
        std::vector<std::string> names;
        for (const CandidateRecord& candidate : candidates) names.push_back(candidate.name);
        return names;
    }

    void Add(size_t candidate, size_t set, size_t sample, MatchedBy by, const Lab& measured) {
        // Compared leaves pass false; Verify sets it once all files are matched.
        Comparison comparison = Compared(candidates_[candidate].target, measured);
        comparison.record = candidate;
        comparison.set = set;
        comparison.sample = sample;
        comparison.matchedBy = by;
        verification_.comparisons.push_back(comparison);
    }

    void MatchById(const MeasurementSet& set, size_t s, size_t i, const std::string& printOut) {
        const MeasuredSample& sample = set.file.samples[i];
        // The settings text must be equal character for character. An unusable SAMPLE_ID becomes
        // 0, which finds nothing as long as the places are numbered from 1.
        auto found = bySequence_.find({printOut, SequenceOf(sample.sampleId)});
        if (found == bySequence_.end()) {
            verification_.uncompared.push_back(
                {s, i,
                 "SAMPLE_ID " + (sample.sampleId.empty() ? std::string("(none)") : sample.sampleId) +
                     " is no selected record's place in the print-out"});
            return;
        }
        const CandidateRecord& candidate = candidates_[found->second];
        // The right place with another name means that the sheet and the palette disagree, so a
        // comparison would be against the wrong target. The record's name is put through
        // AsCgatsCell first: "Sky<tab>blue" in the palette has to equal "Sky blue" in the file.
        if (!sample.sampleName.empty() && sample.sampleName != AsCgatsCell(candidate.name)) {
            verification_.uncompared.push_back(
                {s, i,
                 "SAMPLE_ID " + sample.sampleId + " is record " + std::to_string(candidate.index) + " " +
                     Quoted(candidate.name) + ", but the file names it " + Quoted(sample.sampleName) +
                     ": the palette changed since the reference was exported, or the file is not of it"});
            return;
        }
        Add(found->second, s, i, MatchedBy::sampleId, *sample.lab);
    }

    // True when matched by the looser rule.
    bool MatchByName(const MeasurementSet& set, size_t s, size_t i) {
        const MeasuredSample& sample = set.file.samples[i];
        if (sample.sampleName.empty()) {
            verification_.uncompared.push_back(
                {s, i,
                 "it has no SAMPLE_NAME to match a record by (readings without names are matched in order "
                 "when the records are of one print-out)"});
            return false;
        }
        const NameHits hits = byName_.Find(sample.sampleName);
        if (hits.positions.empty()) {
            verification_.uncompared.push_back({s, i, "no selected record is named so"});
            return false;
        }
        // insert(...).second is true just the first time, so a shared name is warned about once
        // for all files together. The size is tested first, which keeps names with a single hit
        // out of the set.
        if (hits.positions.size() > 1 && warnedShared_.insert(candidates_[hits.positions[0]].name).second) {
            std::string records;
            for (size_t p : hits.positions)
                records += (records.empty() ? "" : ", ") + std::to_string(candidates_[p].index);
            verification_.warnings.push_back(
                PlaceOf(set, sample) + ": " + Counted(hits.positions.size(), "selected record") + " (" +
                records + ") share the name " + Quoted(candidates_[hits.positions[0]].name) +
                ": its measurements are compared with the first; choose one print-out with the settings");
        }
        // A shared name is still compared, with the first hit, rather than dropped.
        Add(hits.positions.front(), s, i, hits.loose ? MatchedBy::looseName : MatchedBy::name, *sample.lab);
        return hits.loose;
    }

    const std::vector<CandidateRecord>& candidates_;
    Verification& verification_;
    NameIndex byName_;
    // Print-out settings and place in it, to the position in candidates_.
    std::map<std::pair<std::string, int>, size_t> bySequence_;
    std::set<std::string> warnedShared_;
    std::string onePrintOut_;  // the candidates' one print-out, or ""
};

double Chroma(const Lab& lab) { return std::hypot(lab.a, lab.b); }

}  // namespace

std::string ReferencedPrintOut(const MeasurementFile& file) {
    // The first such keyword wins, and an empty value counts the same as no keyword.
    for (const auto& keyword : file.keywords)
        if (keyword.first == kSwatchesKeyword) return keyword.second;
    return "";
}

Comparison Compared(const Lab& target, const Lab& measured) {
    Comparison comparison;
    comparison.target = target;
    comparison.measured = measured;
    // The target goes first and the other differences are measured less target, so a positive
    // deltaL means that the print came out lighter.
    comparison.deltaE00 = DeltaE00(target, measured);
    comparison.deltaL = measured.L - target.L;
    const double targetChroma = Chroma(target), measuredChroma = Chroma(measured);
    comparison.deltaC = measuredChroma - targetChroma;
    // ΔH*ab = 2 sqrt(C1 C2) sin(Δh / 2), Δh the turn of the hue angle
    // within ±180°.
    double turn = std::atan2(measured.b, measured.a) - std::atan2(target.b, target.a);
    // atan2 stays within ±180°, so the raw difference stays within ±360° and one correction is
    // enough. From a target at 170° to a measurement at -170° it is -340°, which becomes +20°.
    if (turn > kPi) turn -= 2 * kPi;
    if (turn < -kPi) turn += 2 * kPi;
    // With both chromas 20 and a turn of +20° this gives 2 * 20 * sin(10°), about 6.95. If either
    // colour is neutral its chroma is 0 and so is the result, whatever angle atan2 gave.
    comparison.deltaH = 2 * std::sqrt(targetChroma * measuredChroma) * std::sin(turn / 2);
    return comparison;
}

double Percentile(const std::vector<double>& sorted, double fraction) {
    // Without this, size() - 1 would wrap round to a huge number.
    if (sorted.empty()) return 0;
    // For 1, 2, 3, 4, 10 at 0.95 the rank is 3.8, which lies between the values 4 and 10 and gives
    // 4 + 6 * 0.8 = 8.8. At fraction 1 the rank is the last position, and the min below keeps the
    // upper neighbour inside the vector.
    const double rank = fraction * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(rank));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (rank - static_cast<double>(below));
}

Verification Verify(const std::vector<CandidateRecord>& candidates, const std::vector<MeasurementSet>& sets,
                    double tolerance) {
    Verification verification;
    verification.tolerance = tolerance;
    // The reader's own notes go in before those that the matching adds.
    for (const MeasurementSet& set : sets)
        for (const std::string& note : set.file.notes) verification.notes.push_back(set.name + ": " + note);
    Matcher(candidates, verification).Match(sets);

    std::vector<size_t> timesMeasured(candidates.size(), 0);
    for (Comparison& comparison : verification.comparisons) {
        // A difference equal to the tolerance passes. This must come before the summary, which
        // counts failures from pass.
        comparison.pass = comparison.deltaE00 <= tolerance;
        ++timesMeasured[comparison.record];
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        // The counts come from comparisons alone, so a record whose only sample had no usable
        // colour is listed here too.
        if (timesMeasured[i] == 0) verification.unmeasured.push_back(i);
        if (timesMeasured[i] > 1)
            verification.warnings.push_back("record " + std::to_string(candidates[i].index) + " " +
                                            Quoted(candidates[i].name) + " is measured " +
                                            std::to_string(timesMeasured[i]) + " times: each is compared");
    }
    // Worst first; of two as far, the earlier measurement first.
    std::stable_sort(verification.comparisons.begin(), verification.comparisons.end(),
                     [](const Comparison& x, const Comparison& y) { return x.deltaE00 > y.deltaE00; });

    VerificationSummary& summary = verification.summary;
    std::vector<double> sorted;
    for (const Comparison& comparison : verification.comparisons) {
        sorted.push_back(comparison.deltaE00);
        summary.mean += comparison.deltaE00;
        summary.failures += comparison.pass ? 0 : 1;
    }
    // The comparisons run from largest to smallest, but Percentile needs ascending values.
    std::sort(sorted.begin(), sorted.end());
    summary.measurements = sorted.size();
    summary.records = static_cast<size_t>(
        std::count_if(timesMeasured.begin(), timesMeasured.end(), [](size_t times) { return times > 0; }));
    // Until this point mean holds the sum. With nothing compared the division is skipped and the
    // figures stay 0.
    if (!sorted.empty()) {
        summary.mean /= static_cast<double>(sorted.size());
        summary.median = Percentile(sorted, 0.5);
        summary.percentile95 = Percentile(sorted, 0.95);
        summary.largest = sorted.back();
    }
    return verification;
}

}  // namespace tool
