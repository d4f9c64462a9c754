// The reports of a verification: CGATS that the measurement reader takes
// back with LAB_DE_2000, and an HTML page that needs nothing from elsewhere.
#include "verification_report.h"

#include <gtest/gtest.h>

#include "cgats_parser.h"

namespace tool {
namespace {

// Three records and three samples that give every kind of outcome at tolerance 2: Red is measured
// too far off and fails, Blue differs by 0.5 in L and passes, "Stray" matches no record, and
// record 2 has no measurement. The names and the title hold markup characters, quotes and accents
// to try the escaping.
VerifiedPalette TwoMeasured() {
    VerifiedPalette verified;
    verified.title = "crème <&> brûlée.pal";
    verified.candidates = {{0, "Red <b>", "p", 1, {45, 60, 30}},
                           {1, "Blue \"x\"", "p", 2, {30, 10, -50}},
                           {2, "Unmeasured", "p", 3, {90, 0, 0}}};
    MeasurementSet set{"m.txt", {}};
    for (int i = 0; i < 3; ++i) {
        MeasuredSample sample;
        sample.line = 10 + i;
        sample.sampleName = i == 0 ? "Red <b>" : i == 1 ? "Blue \"x\"" : "Stray";
        sample.lab = i == 0 ? Lab{47, 58, 33} : Lab{30.5, 10, -50};
        set.file.samples.push_back(sample);
    }
    verified.sets = {set};
    verified.result = Verify(verified.candidates, verified.sets, 2.0);
    return verified;
}

TEST(VerificationReportTest, CgatsCarriesEachComparisonWorstFirstWithLabDe2000) {
    const VerifiedPalette verified = TwoMeasured();
    const std::vector<ParsedCgatsTable> tables = ParseCgats(VerificationCgats(verified), "report.txt");
    ASSERT_EQ(tables.size(), 1u);
    const ParsedCgatsTable& table = tables[0];
    // Looks a column up by its field name, so the test does not depend on the order of the
    // columns. ASSERT macros cannot be used in a lambda that returns a value, so a missing field
    // is recorded as a failure and column 0 is returned.
    const auto column = [&](const std::string& field) {
        for (size_t i = 0; i < table.fields.size(); ++i)
            if (table.fields[i] == field) return i;
        ADD_FAILURE() << "no field " << field;
        return size_t(0);
    };
    // Only the two comparisons become rows; the stray sample and the unmeasured record do not.
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].cells[column("SAMPLE_NAME")], "Red <b>");
    // The value went through decimal text, so it is compared within 1e-4 and not exactly.
    EXPECT_NEAR(std::stod(table.rows[0].cells[column("LAB_DE_2000")]),
                verified.result.comparisons[0].deltaE00, 1e-4);
    EXPECT_EQ(table.rows[0].cells[column("RESULT")], "fail");
    EXPECT_EQ(table.rows[1].cells[column("SAMPLE_NAME")], "Blue \"x\"");
    EXPECT_EQ(table.rows[1].cells[column("RESULT")], "pass");
    EXPECT_EQ(table.rows[1].cells[column("LAB_L")], "30.5000");
}

TEST(VerificationReportTest, HtmlPageIsSelfContainedAndEscapesNames) {
    const std::string page = VerificationHtml(TwoMeasured());
    // "http:" is refused anywhere in the page, so even a namespace address on an inline svg
    // element would fail here.
    for (const char* outside : {"http:", "https:", "src=", "<link", "<script", "@import"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    EXPECT_NE(page.find("<title>Verification of crème &lt;&amp;&gt; brûlée.pal</title>"), std::string::npos);
    EXPECT_NE(page.find("Red &lt;b&gt;"), std::string::npos);
    // The escaped name alone is not enough: the raw one must appear nowhere, in the plots' labels
    // either.
    EXPECT_EQ(page.find("Red <b>"), std::string::npos);
    // The three plots, the table and the lists.
    size_t plots = 0;
    for (size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1)) ++plots;
    EXPECT_EQ(plots, 3u);
    EXPECT_NE(page.find("1 measurement not compared"), std::string::npos);
    EXPECT_NE(page.find("1 record never measured"), std::string::npos);
    // One comparison fails and one passes, so both kinds of arrowhead must be in use.
    EXPECT_NE(page.find("marker-end=\"url(#headFail)\""), std::string::npos);
    EXPECT_NE(page.find("marker-end=\"url(#headPass)\""), std::string::npos);
}

// A tolerance of 0 with exact measurements, and no comparison at all: the
// plots still have a scale.
TEST(VerificationReportTest, HtmlPageOfNothingToScaleIsWhole) {
    VerifiedPalette exact = TwoMeasured();
    exact.sets[0].file.samples[0].lab = exact.candidates[0].target;
    exact.sets[0].file.samples[1].lab = exact.candidates[1].target;
    // The result does not follow changes to the samples, so Verify has to run again after them.
    exact.result = Verify(exact.candidates, exact.sets, 0);
    VerifiedPalette none = TwoMeasured();
    none.sets[0].file.samples.clear();
    none.result = Verify(none.candidates, none.sets, 0);
    for (const VerifiedPalette* verified : {&exact, &none}) {
        const std::string page = VerificationHtml(*verified);
        // The closing text is 15 characters long with its line end; a page cut short would not end
        // in it.
        EXPECT_EQ(page.substr(page.size() - 15), "</body></html>\n");
        // A division by a zero range would print as "nan" or "inf". The search covers the whole
        // page, so a word such as "info" in its text would fail the test too.
        EXPECT_EQ(page.find("nan"), std::string::npos);
        EXPECT_EQ(page.find("inf"), std::string::npos);
    }
}

TEST(VerificationReportTest, TableListsWorstFirstThenWhatWasNotCompared) {
    const std::string table = VerificationTable(TwoMeasured());
    // The plain table puts names between quotes as they are, without escaping, so Blue's own
    // quotes stand inside the outer ones.
    const size_t red = table.find("\"Red <b>\""), blue = table.find("\"Blue \"x\"\"");
    EXPECT_LT(red, blue) << table;
    EXPECT_NE(
        table.find(
            "2 measurements of 2 records of crème <&> brûlée.pal compared, tolerance dE00 2.00: 1 failure"),
        std::string::npos)
        << table;
    EXPECT_NE(table.find("m.txt: line 12: \"Stray\" (no selected record is named so)"), std::string::npos)
        << table;
    // The 2 before the name is the record's number in the palette, counted from 0.
    EXPECT_NE(table.find("1 selected record never measured:\n  2  \"Unmeasured\""), std::string::npos)
        << table;
}

}  // namespace
}  // namespace tool
