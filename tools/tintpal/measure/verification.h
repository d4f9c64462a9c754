// Verification of a print-out: each measurement of a measuring program's
// files matched to a selected record, and the measured colour compared with
// the record's target by CIEDE2000 (through Little CMS) and by its CIELAB
// differences in lightness, chroma and hue. verify prints it; the
// correction of recipes and the web page start from it too.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lab_colour.h"
#include "measurements.h"

namespace tool {

// A record that may be measured.
struct CandidateRecord {
    int index = 0;         // in the palette
    std::string name;      // UTF-8
    std::string settings;  // SettingsText: the print-out it belongs to
    int sequence = 0;      // its place in that print-out: our reference's SAMPLE_ID
    Lab target;
};

// One measurement file, as read.
struct MeasurementSet {
    std::string name;  // the file's name as given, for messages
    MeasurementFile file;
};

enum class MatchedBy { sampleId, name, looseName };

struct Comparison {
    size_t record = 0;           // in the candidates
    size_t set = 0, sample = 0;  // the measurement: its file and its row
    MatchedBy matchedBy = MatchedBy::name;
    Lab target, measured;
    double deltaE00 = 0;
    // Measured less target: lightness, chroma (C*ab) and hue (ΔH*ab, signed
    // as the hue angle turns from target to measurement).
    double deltaL = 0, deltaC = 0, deltaH = 0;
    bool pass = false;
};

// A measurement that was not compared, and why.
struct Uncompared {
    size_t set = 0, sample = 0;
    std::string why;
};

struct VerificationSummary {
    size_t measurements = 0;  // compared
    size_t records = 0;       // different records among them
    // ΔE00 of the comparisons; the median and the 95th percentile
    // interpolated between the nearest ranks.
    double mean = 0, median = 0, percentile95 = 0, largest = 0;
    size_t failures = 0;
};

struct Verification {
    double tolerance = 0;
    std::vector<Comparison> comparisons;  // worst first
    std::vector<Uncompared> uncompared;   // in the files' order
    std::vector<size_t> unmeasured;       // candidates that no measurement matched
    // One sentence each, naming the file where there is one.
    std::vector<std::string> notes, warnings;
    VerificationSummary summary;
};

// The print-out that a measurement file of our own reference names (its
// TINTPAL_SWATCHES keyword), or "" for another program's file.
std::string ReferencedPrintOut(const MeasurementFile& file);

// Matches and compares. A file of our own reference is matched by SAMPLE_ID
// to the candidate of that print-out and place (whose name must be the
// SAMPLE_NAME, when the file gives one), and so is a file whose rows have
// no names (spotread's readings, taken as the reference walks the sheet)
// when the candidates are of one print-out; any other by SAMPLE_NAME, exactly,
// else ignoring case and surrounding spaces (a note), the first of several
// candidates of one name (a warning that names them). A comparison passes
// when its ΔE00 is at most `tolerance`.
Verification Verify(const std::vector<CandidateRecord>& candidates, const std::vector<MeasurementSet>& sets,
                    double tolerance);

// The differences of `measured` from `target`, pass left false.
Comparison Compared(const Lab& target, const Lab& measured);

// The value at `fraction` (0 to 1) of sorted values, interpolated between
// the nearest ranks; 0 for none.
double Percentile(const std::vector<double>& sorted, double fraction);

}  // namespace tool
