// tintpal correct as a technician runs it: a simulated printer (Ghostscript's
// CMYK profile with a distortion of its own) prints the palette's recipes and
// measures them as .ti3; correct, on the undistorted profile, moves the
// failing recipes; the printer prints again. Natively and under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "palette_names.h"
#include "recipe_correction.h"
#include "recipe_inks.h"
#include "simulated_prints.h"
#include "text_encoding.h"
#include "tool_run.h"

namespace {

using tool::DeltaE00;
using tool::Lab;

// Opens the palette through the library and copies its records out before the palette object goes
// away. Open takes a writable char pointer, hence the copy of the path. A count of 0 or less is
// recorded as a failure without stopping the caller.
std::vector<PR_PALETTE_RECORD_V3> RecordsOf(const std::string& path) {
    CTintmatchPalette palette;
    std::string name = path;
    EXPECT_GT(palette.Open(&name[0]), 0) << path;
    return {palette.GetData(), palette.GetData() + palette.GetSize()};
}

// The ASSERT leaves this helper only, so a calling test carries on after a failed save, with the
// failure recorded.
void SavePalette(const std::vector<PR_PALETTE_RECORD_V3>& records, const std::string& path) {
    CTintmatchPalette palette;
    for (const PR_PALETTE_RECORD_V3& record : records) palette.Add(record);
    std::string name = path;
    ASSERT_TRUE(palette.Save(&name[0])) << path;
}

// The q-quantile of the values, interpolated between the nearest two.
double Quantile(std::vector<double> values, double q) {
    // The list came by value, so sorting it leaves the caller's order alone.
    std::sort(values.begin(), values.end());
    // The list must hold at least one value, since size() - 1 would wrap on an empty one. With 40
    // values and q 0.95 the position is 0.95 * 39 = 37.05: the value at index 37 plus 5 % of the
    // step to index 38.
    const double at = q * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(at);
    // With q = 1 the position is the last index, which has no neighbour above it to interpolate
    // with.
    if (below + 1 >= values.size()) return values.back();
    return values[below] + (at - static_cast<double>(below)) * (values[below + 1] - values[below]);
}

// Turns the name from Windows-1252 into UTF-8, so that it can be compared with the names in the
// tool's JSON report and in its messages.
std::string NameText(const PR_PALETTE_RECORD_V3& record) {
    return tool::Utf8FromCp1252(tool::NameOf(record));
}

// Holds the simulated printer and the sample's records, their recipes seeded in memory from the
// undistorted profile. The printer has a distortion that the profile knows nothing of, so the
// seeded recipes miss their targets and correct has something to put right.
class CorrectOnSimulatedPrinter : public ToolOnSample {
protected:
    void SetUp() override {
        ToolOnSample::SetUp();
        records_ = RecordsOf(palette_);
        tool::SeedRecipes(tool::ProfileRecipes(profileBytes_), records_);
    }

    // Prints the records as the simulated printer does, into a .ti3 file.
    std::string Print(const std::vector<PR_PALETTE_RECORD_V3>& records, const std::string& name) const {
        const std::string path = dir_.File(name);
        WriteFileBytes(path, tool::SimulatedTi3(printer_, records));
        return path;
    }

    // Whether the printer can print the record's target, found on the
    // printer by trying, without the profile's model.
    double Reach(const PR_PALETTE_RECORD_V3& record) const {
        // The result is a distance, not a yes or no: near 0 when the printer can print the target,
        // larger the further the target lies beyond what it can print.
        const Lab target = tool::TargetOf(record);
        return DeltaE00(printer_.NearestPrintable(target, tool::RecipeOf(record, 4)), target);
    }

    // How far the recipe as it stands now prints from its target. Unlike Reach, which looks for
    // the best the printer can do, this falls as correct improves the recipe.
    double Miss(const PR_PALETTE_RECORD_V3& record) const {
        return DeltaE00(printer_.Measure(tool::RecipeOf(record, 4)), tool::TargetOf(record));
    }

    // Must stay declared before printer_: members are initialised in the order of declaration, and
    // printer_ is built from these bytes.
    const std::string profileBytes_ = ReadFileBytes(TINTPAL_PRINTER_PROFILE);
    const tool::SimulatedPrinter printer_{profileBytes_, tool::DefaultDistortion()};
    std::vector<PR_PALETTE_RECORD_V3> records_;
};

// Measures three times with a correction between: round 0 sees the seeded recipes, rounds 1 and 2
// the corrected ones. Each correction starts from the palette file that the one before it wrote.
TEST_F(CorrectOnSimulatedPrinter, TwoRoundsBringTheTargetsWithinTheGamutHome) {
    // The targets within the gamut (dE00 0.5) and those clearly beyond the
    // pass mark of the loop.
    const double tolerance = 1.0;
    std::vector<PR_PALETTE_RECORD_V3> start;
    // Names are what ties a record to its class from round to round and to the tool's report, so
    // each name within the gamut must belong to one record only.
    std::set<std::string> inGamut, outside;
    for (const PR_PALETTE_RECORD_V3& record : records_) {
        // One print condition: the sample's first settings combination.
        if (record.printer != 125 || record.substrate != 1) continue;
        const double reach = Reach(record);
        const double miss = Miss(record);
        if (reach <= tool::kOutsideGamut && miss >= 3 && miss <= 8) {
            inGamut.insert(NameText(record));
        } else if (reach > 2 * tolerance) {
            outside.insert(NameText(record));
        } else {
            // Borderline targets are left out of the palette altogether: one with a reach of 1.2
            // is neither clearly printable nor clearly beyond the gamut, and one with a reach of
            // 0.2 but a miss of 2 starts too close to show progress.
            continue;
        }
        start.push_back(record);
    }
    ASSERT_GE(inGamut.size(), 40u)
        << "too few targets within the gamut that the first recipes miss by 3 to 8";
    ASSERT_GE(outside.size(), 40u);

    std::string path = dir_.File("round0.pal");
    SavePalette(start, path);
    std::vector<double> medians, percentiles;
    // The loop ends by the break in round 2, after measuring and before another correction, so
    // medians and percentiles get three entries from two corrections.
    for (int round = 0;; ++round) {
        std::vector<double> misses;
        for (const PR_PALETTE_RECORD_V3& record : RecordsOf(path))
            if (inGamut.count(NameText(record))) misses.push_back(Miss(record));
        // A record that correct dropped or renamed would make the list shorter, and a name held by
        // two records would make it longer.
        ASSERT_EQ(misses.size(), inGamut.size());
        medians.push_back(Quantile(misses, 0.5));
        percentiles.push_back(Quantile(misses, 0.95));
        std::printf(
            "round %d: %zu targets within the gamut: dE00 median %.2f, 95th percentile %.2f, largest %.2f; "
            "%zu outside\n",
            round, misses.size(), medians.back(), percentiles.back(), Quantile(misses, 1), outside.size());
        // Checks that the recipes survived the save and the reading back: quantiles 0 and 1 are
        // the smallest and the largest miss, which the selection above kept between 3 and 8.
        if (round == 0) {
            EXPECT_GE(Quantile(misses, 0), 3);
            EXPECT_LE(Quantile(misses, 1), 8);
        }
        if (round == 2) break;

        // Prints the recipes of the file that correct is about to read, so that the measurements
        // belong to them and not to those of an earlier round.
        const std::string measured = Print(RecordsOf(path), "round" + std::to_string(round) + ".ti3");
        const std::string next = dir_.File("round" + std::to_string(round + 1) + ".pal");
        // The tolerance given here as text has to agree with the constant `tolerance`, which
        // decides above which targets count as clearly outside.
        ToolRun run = Tool(dir_, {"correct", path, measured, "--profile", TINTPAL_PRINTER_PROFILE,
                                  "--tolerance", "1.0", "--format", "json", "-o", next});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::set<std::string> reportedOutside;
        const nlohmann::json report = nlohmann::json::parse(run.out);
        for (const auto& record : report["records"]) {
            EXPECT_TRUE(record["covered"].get<bool>()) << record;
            if (record["outside_gamut"].get<bool>())
                reportedOutside.insert(record["name"].get<std::string>());
        }
        // Each count is 0 or 1, so the sums are numbers of names. A target within the gamut but
        // reported outside it is only printed, not failed; a clearly outside one that goes
        // unreported fails the test below.
        size_t outsideReported = 0, inGamutReported = 0;
        for (const std::string& name : reportedOutside) {
            outsideReported += outside.count(name);
            inGamutReported += inGamut.count(name);
        }
        std::printf(
            "correction %d: %zu of the %zu targets outside the gamut reported outside it (and %zu of "
            "those within it, near its edge)\n",
            round + 1, outsideReported, outside.size(), inGamutReported);
        for (const std::string& name : outside)
            EXPECT_TRUE(reportedOutside.count(name))
                << name << " is not reported outside the gamut in round " << round + 1;
        path = next;
    }
    // Index 2 is the state after both corrections. The last check also asks the first correction
    // to lower the median by itself.
    EXPECT_LE(medians[2], 1.0);
    EXPECT_LE(percentiles[2], 2.0);
    EXPECT_LT(medians[1], medians[0]);
}

// Four records of one print condition within the gamut, by how far the printer misses them:
// the nearest passes at a tolerance between it and the next; the next is
// corrected within an ink limit; the third is given a red ink, which a CMYK
// profile lacks; the farthest is not measured. Only the second changes.
TEST_F(CorrectOnSimulatedPrinter, ChangesOnlyTheFailingRecordsThatTheProfileCovers) {
    std::vector<PR_PALETTE_RECORD_V3> four;
    // The size is tested before Reach, so no further search on the printer is made once four
    // records are found.
    for (const PR_PALETTE_RECORD_V3& record : records_)
        if (record.printer == 125 && record.substrate == 1 && four.size() < 4 && Reach(record) < 0.5)
            four.push_back(record);
    ASSERT_EQ(four.size(), 4u);
    // From here the index is the role: 0 passes, 1 is corrected, 2 gets the extra ink, 3 goes
    // unmeasured.
    std::sort(four.begin(), four.end(), [this](const auto& a, const auto& b) { return Miss(a) < Miss(b); });
    // Halfway between the two smallest misses: with misses of 2 and 4 it is 3, so the first record
    // passes and the other two measured ones fail.
    const std::string tolerance = std::to_string((Miss(four[0]) + Miss(four[1])) / 2);
    const std::string measured = Print({four[0], four[1], four[2]}, "three.ti3");
    // Set after printing, so the measurement is of the four-ink recipe and the record still counts
    // as measured and failing.
    four[2].output[4] = 40;
    const std::string path = dir_.File("four.pal"), out = dir_.File("four-corrected.pal");
    SavePalette(four, path);

    ToolRun run = Tool(dir_, {"correct", path, measured, "--profile", TINTPAL_PRINTER_PROFILE, "--tolerance",
                              tolerance, "--ink-limit", "150", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("2 records of 3 measured fail"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("\"" + NameText(four[2]) +
                           "\" is left as it was: its recipe uses 5 inks, the profile "
                           "has 4 (CMYK)"),
              std::string::npos)
        << run.err;
    const std::vector<PR_PALETTE_RECORD_V3> corrected = RecordsOf(out);
    ASSERT_EQ(corrected.size(), 4u);
    for (size_t i : {0, 2, 3}) EXPECT_EQ(std::memcmp(&corrected[i], &four[i], sizeof four[i]), 0) << i;
    // Puts the old recipe into the corrected record; a difference that remains must lie outside
    // the recipe.
    PR_PALETTE_RECORD_V3 same = corrected[1];
    std::memcpy(same.output, four[1].output, sizeof same.output);
    EXPECT_EQ(std::memcmp(&same, &four[1], sizeof same), 0) << "only the recipe changes";
    EXPECT_NE(std::memcmp(corrected[1].output, four[1].output, sizeof four[1].output), 0);
    // Adds up all the outputs, not just the first four. 150 % of 255 is 382.5, so 382 is the
    // largest whole total allowed.
    int total = 0;
    for (BYTE ink : corrected[1].output) total += ink;
    EXPECT_LE(total, 382) << "150 % of one ink's 255";
    // Asks only for a smaller miss, as the ink limit may keep the recipe from reaching the
    // tolerance.
    EXPECT_LT(Miss(corrected[1]), Miss(four[1]));
}

// What correct refuses, each leaving OUT as it was.
TEST_F(CorrectOnSimulatedPrinter, RefusesWhatItCannotUse) {
    const std::string measured = Print(records_, "all.ti3"), out = dir_.File("out.pal");
    WriteFileBytes(dir_.File("not.ti3"), "CGATS.17\nBEGIN_DATA\n");
    WriteFileBytes(dir_.File("nobody.ti3"), tool::SimulatedTi3(printer_, {}));
    // The dry run is the one row that succeeds; it is given OUT as well and must leave it alone
    // like the refusals.
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    } cases[] = {
        {{measured}, 2, "needs -o CORRECTED.pal"},
        {{measured, "--dry-run", "--printer", "125", "--substrate", "1", "-o", out},
         0,
         "records of 200 measured fail"},
        {{measured, "--profile", TINTPAL_SAMPLE_CSV, "-o", out}, 1, "is not an ICC profile"},
        {{dir_.File("not.ti3"), "-o", out}, 1, "not.ti3"},
        {{dir_.File("nobody.ti3"), "-o", out}, 1, "no measurement of 1 file matched a selected record"},
        {{measured, "--damping", "0", "-o", out}, 2, "--damping"},
    };
    for (const Case& c : cases) {
        // Takes OUT's state before the run, for ExpectUntouched to compare with afterwards.
        TargetState target(out);
        std::vector<std::string> arguments = {"correct", palette_};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Adds the printer's profile unless the row brings its own, as the row with a CSV file in
        // its place does.
        if (std::find(arguments.begin(), arguments.end(), "--profile") == arguments.end())
            arguments.insert(arguments.end(), {"--profile", TINTPAL_PRINTER_PROFILE});
        ToolRun run = Tool(dir_, arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.says << ": " << run.err;
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
        target.ExpectUntouched(c.says);
    }
}

}  // namespace
