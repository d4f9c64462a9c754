// Matching measurements to records by SAMPLE_ID and by name, the CIELAB
// differences and the summary's figures.
#include "verification.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cgats_reference.h"

namespace tool {
namespace {

// The two print-outs differ only in the ink, which is enough to keep their records apart.
const char kPrintOut[] = "printer 1 substrate 1 mode 1 resolution 1 ink 4 paper 1";
const char kOtherPrintOut[] = "printer 1 substrate 1 mode 1 resolution 1 ink 1 paper 1";

// A sample without a colour also gets the reason it cannot be used, which Verify is expected to
// pass on as it is.
MeasuredSample Sample(int line, const std::string& id, const std::string& name, std::optional<Lab> lab) {
    MeasuredSample sample;
    sample.line = line;
    sample.sampleId = id;
    sample.sampleName = name;
    sample.lab = lab;
    if (!lab) sample.unusable = "LAB_L is not a number";
    return sample;
}

// The last candidate has index 4 but record number 5. Results such as Comparison::record and
// `unmeasured` hold indexes into this list, while the messages name record numbers, and the gap
// lets the tests tell the two apart.
class VerifyTest : public testing::Test {
protected:
    // Records 0..3 of one print-out, 4 of another that shares a name with 1.
    std::vector<CandidateRecord> candidates_ = {
        {0, "Quarry\tBlue", kPrintOut, 1, {50, 10, -10}},  {1, "Ember Red", kPrintOut, 2, {45, 60, 30}},
        {2, "Coral", kPrintOut, 3, {70, 20, 10}},          {3, "Never Printed", kPrintOut, 4, {80, 0, 0}},
        {5, "Ember Red", kOtherPrintOut, 1, {40, 55, 25}},
    };
};

// A SAMPLE_ID in a reference of ours is a place in the print-out counted from 1, so "2" means
// candidate 1. A name, where given, must agree with the record in that place, or the sample is set
// aside.
TEST_F(VerifyTest, OurReferenceIsMatchedBySampleIdAndItsNameMustAgree) {
    MeasurementSet ours{"ours.txt", {}};
    ours.file.kind = "CGATS";
    // This keyword names the print-out that the ids count in. Candidate 4 is also first in its own
    // print-out, yet id "1" must mean candidate 0.
    ours.file.keywords = {{"ORIGINATOR", "tintpal"}, {kSwatchesKeyword, kPrintOut}};
    ours.file.samples = {
        Sample(10, "2", "Ember Red", Lab{46, 61, 31}),       // by id, though the name is shared
        Sample(11, "1", "Quarry Blue", Lab{50, 10, -10}),    // the tab as the reference writes it
        Sample(12, "3", "Something Else", Lab{70, 20, 10}),  // the name disagrees
        Sample(13, "9", "Ghost", Lab{1, 2, 3}),              // no such place
        Sample(14, "4", "Never Printed", std::nullopt),      // unusable colour
        Sample(15, "1", "", Lab{50, 10, -10}),               // no name: the id alone
    };
    const Verification result = Verify(candidates_, {ours}, 2.0);

    ASSERT_EQ(result.comparisons.size(), 3u);
    // Candidate 1 is off by 1 in each of L, a and b; both measurements of candidate 0 are exact
    // and follow it.
    EXPECT_EQ(result.comparisons[0].record, 1u);  // worst first
    EXPECT_EQ(result.comparisons[1].record, 0u);
    EXPECT_EQ(result.comparisons[2].record, 0u);
    for (const Comparison& c : result.comparisons) EXPECT_EQ(c.matchedBy, MatchedBy::sampleId);
    EXPECT_DOUBLE_EQ(result.comparisons[1].deltaE00, 0);

    // Samples 2, 3 and 4 drop out, each for its own reason: a name that disagrees, a place beyond
    // the print-out's four, and no colour.
    ASSERT_EQ(result.uncompared.size(), 3u);
    EXPECT_EQ(result.uncompared[0].sample, 2u);
    EXPECT_NE(result.uncompared[0].why.find("'Coral', but the file names it 'Something Else'"),
              std::string::npos)
        << result.uncompared[0].why;
    EXPECT_EQ(result.uncompared[1].sample, 3u);
    EXPECT_NE(result.uncompared[1].why.find("SAMPLE_ID 9"), std::string::npos);
    EXPECT_EQ(result.uncompared[2].why, "LAB_L is not a number");
    // Candidates 2, 3 and 4 are never measured.
    EXPECT_EQ(result.unmeasured, (std::vector<size_t>{2, 3, 4}));
    // Samples 1 and 5 are both of candidate 0. The tab in its name is written as a visible \t in
    // the warning.
    EXPECT_EQ(result.warnings,
              (std::vector<std::string>{"record 0 'Quarry\\tBlue' is measured 2 times: each is compared"}));
}

// The ids "A1" to "A5" are another program's own and are no places in a print-out, so only names
// count. An exact name is tried before one that ignores case, outer spaces and the kind of blank.
TEST_F(VerifyTest, AnotherProgramsFileIsMatchedByNameExactlyThenLoosely) {
    MeasurementSet theirs{"theirs.ti3", {}};
    theirs.file.kind = "CTI3";
    theirs.file.notes = {"XYZ taken relative to D50"};
    theirs.file.samples = {
        Sample(5, "A1", "  quarry\tBLUE ", Lab{52, 10, -10}),  // loose
        Sample(6, "A2", "Ember Red", Lab{45, 60, 30}),         // shared by 1 and 4: the first
        Sample(7, "A3", "Ember Red", Lab{45, 60, 31}),         // again: one warning
        Sample(8, "A4", "Unknown", Lab{1, 1, 1}),
        Sample(9, "A5", "", Lab{1, 1, 1}),
    };
    const Verification result = Verify(candidates_, {theirs}, 1.0);

    // At tolerance 1 the order is: sample 0, off by 2 in L, which fails; sample 2, off by 1 in b,
    // which passes; sample 1, which is exact.
    ASSERT_EQ(result.comparisons.size(), 3u);
    EXPECT_EQ(result.comparisons[0].record, 0u);
    EXPECT_EQ(result.comparisons[0].matchedBy, MatchedBy::looseName);
    EXPECT_FALSE(result.comparisons[0].pass);
    EXPECT_EQ(result.comparisons[1].record, 1u);
    EXPECT_EQ(result.comparisons[1].sample, 2u);
    EXPECT_EQ(result.comparisons[2].matchedBy, MatchedBy::name);
    EXPECT_TRUE(result.comparisons[2].pass);

    // Two samples carry the shared name, but the ambiguity is reported once, at the first of them;
    // the other warning is about the repeated measurement.
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_NE(
        result.warnings[0].find("theirs.ti3: line 6: 2 selected records (1, 5) share the name 'Ember Red'"),
        std::string::npos)
        << result.warnings[0];
    EXPECT_NE(result.warnings[1].find("record 1 'Ember Red' is measured 2 times"), std::string::npos);
    EXPECT_EQ(result.notes,
              (std::vector<std::string>{
                  "theirs.ti3: XYZ taken relative to D50",
                  "theirs.ti3: 1 measurement matched by name ignoring case and surrounding spaces"}));
    ASSERT_EQ(result.uncompared.size(), 2u);
    EXPECT_EQ(result.uncompared[0].why, "no selected record is named so");
    // rfind from position 0 finds the text only at the start, so the reason may go on after it.
    EXPECT_EQ(result.uncompared[1].why.rfind("it has no SAMPLE_NAME to match a record by", 0), 0u);

    const VerificationSummary& summary = result.summary;
    EXPECT_EQ(summary.measurements, 3u);
    // Three measurements fall on two records, because "Ember Red" was measured twice.
    EXPECT_EQ(summary.records, 2u);
    EXPECT_EQ(summary.failures, 1u);
    EXPECT_DOUBLE_EQ(summary.largest, result.comparisons[0].deltaE00);
    // With three comparisons sorted by difference, the median is the middle one.
    EXPECT_DOUBLE_EQ(summary.median, result.comparisons[1].deltaE00);
}

// Readings with neither names nor a reference can only be matched by their order, which has a
// meaning only when all candidates belong to one print-out.
TEST_F(VerifyTest, ReadingsWithoutNamesAreTakenInPrintOrderOfOnePrintOut) {
    MeasurementSet readings{"spot.log", {}};
    readings.file.kind = "spotread";
    readings.file.samples = {Sample(2, "1", "", Lab{50, 10, -10}), Sample(3, "2", "", Lab{45, 60, 30}),
                             Sample(4, "7", "", Lab{1, 1, 1})};
    // Of one print-out: the Nth reading is its Nth record.
    const std::vector<CandidateRecord> one(candidates_.begin(), candidates_.begin() + 4);
    const Verification result = Verify(one, {readings}, 2.0);
    ASSERT_EQ(result.comparisons.size(), 2u);
    EXPECT_EQ(result.comparisons[0].record, 0u);
    EXPECT_EQ(result.comparisons[1].record, 1u);
    EXPECT_EQ(result.comparisons[0].matchedBy, MatchedBy::sampleId);
    ASSERT_EQ(result.uncompared.size(), 1u);
    // The third reading is numbered 7 and the print-out has four records. The number given counts,
    // not the reading's position in the file, which would have matched the third record.
    EXPECT_NE(result.uncompared[0].why.find("SAMPLE_ID 7"), std::string::npos);
    EXPECT_NE(
        result.notes.at(0).find("spot.log: its readings have no names: the Nth is matched to the Nth record "
                                "printed of " +
                                std::string(kPrintOut)),
        std::string::npos);
    // Of two print-outs there is no one order to take them in.
    const Verification two = Verify(candidates_, {readings}, 2.0);
    // Reading 1 could be the first record of either print-out, so nothing is matched rather than
    // guessed.
    EXPECT_TRUE(two.comparisons.empty());
    EXPECT_EQ(two.uncompared.size(), 3u);
}

// Checks how a colour difference is split into lightness, chroma and hue. In the third case the
// hue goes from about -178° to 178°, a clockwise turn of some 4° and not one of 356° the other
// way, so the sign is negative.
TEST(ComparedTest, DifferencesAddUpToTheCielabDistanceAndTurnWithTheHue) {
    const struct {
        Lab target, measured;
        double hueSign;  // of ΔH: + when the hue angle turns anticlockwise
    } cases[] = {
        {{50, 20, 0}, {52, 18, 5}, +1},
        {{50, 20, 0}, {48, 21, -4}, -1},
        {{60, -30, -1}, {60, -30, 1}, -1},  // across ±180°
        {{40, 0, 0}, {45, 0, 0}, 0},        // no chroma: no hue
    };
    for (const auto& c : cases) {
        const Comparison comparison = Compared(c.target, c.measured);
        const double dL = c.measured.L - c.target.L, da = c.measured.a - c.target.a,
                     db = c.measured.b - c.target.b;
        // The squares of the three parts must add up to the squared distance in L, a and b. In the
        // first case that is 4 + 4 + 25 = 33.
        EXPECT_NEAR(comparison.deltaL * comparison.deltaL + comparison.deltaC * comparison.deltaC +
                        comparison.deltaH * comparison.deltaH,
                    dL * dL + da * da + db * db, 1e-9);
        // The two comparisons give the sign as -1, 0 or 1; a hue difference within 1e-12 counts as
        // none, so rounding cannot give it a sign.
        EXPECT_EQ((comparison.deltaH > 1e-12) - (comparison.deltaH < -1e-12), c.hueSign);
        EXPECT_DOUBLE_EQ(comparison.deltaE00, DeltaE00(c.target, c.measured));
    }
}

// The rank is the fraction times one less than the count. For 0.95 of four values it is 2.85,
// which lies 0.85 of the way from 3 to 4, hence 3.85.
TEST(PercentileTest, InterpolatesBetweenTheNearestRanks) {
    const std::vector<double> values = {1, 2, 3, 4};
    EXPECT_DOUBLE_EQ(Percentile(values, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(Percentile(values, 0.95), 3.85);
    EXPECT_DOUBLE_EQ(Percentile(values, 1), 4);
    // A single value is every percentile of itself, and an empty list gives 0, so a summary
    // without comparisons still has a figure.
    EXPECT_DOUBLE_EQ(Percentile({7}, 0.95), 7);
    EXPECT_DOUBLE_EQ(Percentile({}, 0.5), 0);
}

}  // namespace
}  // namespace tool
