// A verification as people and other programs read it: a table for the
// terminal, JSON, CGATS with LAB_DE_2000, and one self-contained HTML page.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "verification.h"

namespace tool {

// What was verified and what came of it.
struct VerifiedPalette {
    std::string title;  // the palette file's name, UTF-8
    std::vector<CandidateRecord> candidates;
    std::vector<MeasurementSet> sets;
    Verification result;
};

// The summary, the comparisons worst first, the measurements not compared
// and the records never measured, as lines of text.
std::string VerificationTable(const VerifiedPalette& verified);

nlohmann::ordered_json VerificationJson(const VerifiedPalette& verified);

// One row per comparison, worst first: SAMPLE_ID (the rank), SAMPLE_NAME,
// the measurement as LAB_L LAB_A LAB_B, the target, LAB_DE_2000, the three
// differences and the result.
std::string VerificationCgats(const VerifiedPalette& verified);

// The page: the summary, the a*b* plane with an arrow from each target to
// its measurement, ΔE00 per comparison against the tolerance, L* target
// against measured, and the table; nothing from the network.
std::string VerificationHtml(const VerifiedPalette& verified);

// "m.txt: line 12".
std::string MeasurementPlace(const VerifiedPalette& verified, size_t set, size_t sample);

}  // namespace tool
