/*
 * Turns a finished verification into a text table, a JSON document and a CGATS table. The three
 * writers read the same VerifiedPalette and change nothing in it; they keep the comparisons in the
 * order given, worst first. The positions stored in each comparison lead back to its record in
 * candidates and to its row in sets, so those vectors must be the ones that were verified.
 * MeasurementPlace does this lookup for messages, and the HTML page uses it too.
 */
#include "verification_report.h"

#include <cstdio>

#include "cgats_writer.h"
#include "counted.h"
#include "text_encoding.h"

namespace tool {
namespace {

// The format must hold exactly one conversion, for a double. Text beyond 63 characters is cut off.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// These words are values of matched_by in the JSON, so programs that read it depend on their
// spelling. Without a default case, a compiler that checks enum switches can point out a new
// enumerator.
const char* MatchedByName(MatchedBy by) {
    switch (by) {
        case MatchedBy::sampleId:
            return "sample_id";
        case MatchedBy::looseName:
            return "name_ignoring_case";
        case MatchedBy::name:
            break;
    }
    return "name";
}

// Three plain numbers in braces make a JSON array, in the order L, a, b.
nlohmann::ordered_json LabJson(const Lab& lab) { return {lab.L, lab.a, lab.b}; }

}  // namespace

std::string MeasurementPlace(const VerifiedPalette& verified, size_t set, size_t sample) {
    // Neither position is checked against its vector, so both must come from the verification of
    // these same sets.
    return verified.sets[set].name + ": line " + std::to_string(verified.sets[set].file.samples[sample].line);
}

std::string VerificationTable(const VerifiedPalette& verified) {
    const Verification& result = verified.result;
    const VerificationSummary& summary = result.summary;
    std::string text = Counted(summary.measurements, "measurement") + " of " +
                       Counted(summary.records, "record") + " of " + verified.title +
                       " compared, tolerance dE00 " + Format("%.2f", result.tolerance) + ": " +
                       Counted(summary.failures, "failure") + "\n";
    // With nothing compared the summary's figures are all 0, which would read as a perfect match,
    // so they are left out.
    if (summary.measurements > 0) {
        text += "  dE00 mean " + Format("%.2f", summary.mean) + ", median " + Format("%.2f", summary.median) +
                ", 95th percentile " + Format("%.2f", summary.percentile95) + ", largest " +
                Format("%.2f", summary.largest) + "\n\n";
        // The buffer takes just the columns of fixed width. Names and places are appended as
        // strings, so a long name is not cut.
        char line[160];
        std::snprintf(line, sizeof line, "  %6s  %6s  %6s  %6s  %-4s  %6s  %s\n", "dE00", "dL*", "dC*", "dH*",
                      "", "index", "name  (measurement)");
        text += line;
        for (const Comparison& c : result.comparisons) {
            const CandidateRecord& record = verified.candidates[c.record];
            // The widths repeat those of the heading above and must change with them. The plus
            // flag shows the direction of each difference, such as +1.20 for a lighter print.
            std::snprintf(line, sizeof line, "  %6.2f  %+6.2f  %+6.2f  %+6.2f  %-4s  %6d  ", c.deltaE00,
                          c.deltaL, c.deltaC, c.deltaH, c.pass ? "pass" : "FAIL", record.index);
            text += line + QuotedUtf8Name(record.name) + "  (" + MeasurementPlace(verified, c.set, c.sample) +
                    ")\n";
        }
    }
    if (!result.uncompared.empty()) {
        text += "\n" + Counted(result.uncompared.size(), "measurement") + " not compared:\n";
        for (const Uncompared& u : result.uncompared) {
            const MeasuredSample& sample = verified.sets[u.set].file.samples[u.sample];
            // The file's own id and name are added when present, since an uncompared sample has no
            // record to be called by.
            std::string called = sample.sampleId.empty() ? "" : "SAMPLE_ID " + sample.sampleId + " ";
            if (!sample.sampleName.empty()) called += QuotedUtf8Name(sample.sampleName) + " ";
            text += "  " + MeasurementPlace(verified, u.set, u.sample) + ": " + called + "(" + u.why + ")\n";
        }
    }
    if (!result.unmeasured.empty()) {
        text += "\n" + Counted(result.unmeasured.size(), "selected record") + " never measured:\n";
        for (size_t i : result.unmeasured) {
            const CandidateRecord& record = verified.candidates[i];
            text += "  " + std::to_string(record.index) + "  " + QuotedUtf8Name(record.name) + "\n";
        }
    }
    return text;
}

// ordered_json keeps the keys in the order in which they are written here. Numbers are stored
// unrounded, unlike in the table.
nlohmann::ordered_json VerificationJson(const VerifiedPalette& verified) {
    const Verification& result = verified.result;
    const VerificationSummary& summary = result.summary;
    // Started as an explicit array because a default value would be null; an empty list is thus
    // written as [].
    nlohmann::ordered_json comparisons = nlohmann::ordered_json::array();
    for (const Comparison& c : result.comparisons) {
        const CandidateRecord& record = verified.candidates[c.record];
        const MeasuredSample& sample = verified.sets[c.set].file.samples[c.sample];
        // A list of pairs that each begin with a string becomes one object, so each comparison is
        // an object and not nested arrays.
        comparisons.push_back({{"index", record.index},
                               {"name", record.name},
                               {"file", verified.sets[c.set].name},
                               {"line", sample.line},
                               {"sample_id", sample.sampleId},
                               {"sample_name", sample.sampleName},
                               {"matched_by", MatchedByName(c.matchedBy)},
                               {"target", LabJson(c.target)},
                               {"measured", LabJson(c.measured)},
                               {"delta_e", c.deltaE00},
                               {"delta_l", c.deltaL},
                               {"delta_c", c.deltaC},
                               {"delta_h", c.deltaH},
                               {"pass", c.pass}});
    }
    nlohmann::ordered_json uncompared = nlohmann::ordered_json::array();
    for (const Uncompared& u : result.uncompared) {
        const MeasuredSample& sample = verified.sets[u.set].file.samples[u.sample];
        uncompared.push_back({{"file", verified.sets[u.set].name},
                              {"line", sample.line},
                              {"sample_id", sample.sampleId},
                              {"sample_name", sample.sampleName},
                              {"why", u.why}});
    }
    nlohmann::ordered_json unmeasured = nlohmann::ordered_json::array();
    for (size_t i : result.unmeasured)
        unmeasured.push_back(
            {{"index", verified.candidates[i].index}, {"name", verified.candidates[i].name}});
    return {{"palette", verified.title},
            {"tolerance", result.tolerance},
            {"summary",
             {{"measurements", summary.measurements},
              {"records", summary.records},
              {"mean", summary.mean},
              {"median", summary.median},
              {"percentile_95", summary.percentile95},
              {"largest", summary.largest},
              {"failures", summary.failures}}},
            {"comparisons", comparisons},
            {"not_compared", uncompared},
            {"unmeasured", unmeasured},
            {"notes", result.notes},
            {"warnings", result.warnings}};
}

std::string VerificationCgats(const VerifiedPalette& verified) {
    const Verification& result = verified.result;
    CgatsTable table;
    table.keywords = {{"ORIGINATOR", "tintpal"},
                      {"DESCRIPTOR", "Measurements of " + verified.title + " against their targets"},
                      {"TINTPAL_TOLERANCE", Format("%.4f", result.tolerance)}};
    // The rows below are filled by position, so the order here must match theirs: two cells, ten
    // numbers and the result make up the 13 fields.
    table.fields = {"SAMPLE_ID", "SAMPLE_NAME", "LAB_L",   "LAB_A",   "LAB_B",   "TARGET_L", "TARGET_A",
                    "TARGET_B",  "LAB_DE_2000", "DELTA_L", "DELTA_C", "DELTA_H", "RESULT"};
    size_t rank = 0;
    for (const Comparison& c : result.comparisons) {
        // SAMPLE_ID is the rank here, 1 for the worst, and not the record's place in its
        // print-out.
        std::vector<std::string> row = {std::to_string(++rank), verified.candidates[c.record].name};
        // Measured values come before the target's, as in the fields.
        for (double value : {c.measured.L, c.measured.a, c.measured.b, c.target.L, c.target.a, c.target.b,
                             c.deltaE00, c.deltaL, c.deltaC, c.deltaH})
            row.push_back(Format("%.4f", value));
        row.push_back(c.pass ? "pass" : "fail");
        table.rows.push_back(row);
    }
    return WriteCgats(table);
}

}  // namespace tool
