// The CGATS reference written in memory and read back with the
// measurement reader: device fields after the inks used, the places when
// export gives them, and a library of targets found by name.
#include "cgats_reference.h"

#include <gtest/gtest.h>

#include "cgats_parser.h"
#include "format_error.h"
#include "measurements.h"
#include "target_library.h"
#include "test_records.h"

namespace tool {
namespace {

// Parses the written text with the plain table parser, since the checks need field names and raw
// cells such as "0.39" that a MeasurementFile does not show. If no table comes back, at(0) throws
// and ends the test.
ParsedCgatsTable Written(const ExportSelection& selection) {
    const std::vector<ParsedCgatsTable> tables = ParseCgats(WriteCgatsReference(selection), "reference");
    EXPECT_EQ(tables.size(), 1u);
    return tables.at(0);
}

// Gives the first value under the name. "(none)" stands for a missing keyword, so it can be told
// from one written with an empty value.
std::string Keyword(const ParsedCgatsTable& table, const std::string& name) {
    for (const auto& keyword : table.keywords)
        if (keyword.first == name) return keyword.second;
    return "(none)";
}

TEST(CgatsReference, NamesTheDeviceFieldsAfterTheInksUsed) {
    // Device fields come in whole sets: up to ink 4 gives the four CMYK fields, ink 5 already
    // gives all six CMYKRB fields, and ink 7 all eight of 8CLR.
    const struct {
        size_t highestInk;  // 1 to 8
        std::vector<std::string> device;
        std::string representation;
    } cases[] = {
        {1, {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}, "CMYK_LAB"},
        {4, {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}, "CMYK_LAB"},
        {5, {"CMYKRB_C", "CMYKRB_M", "CMYKRB_Y", "CMYKRB_K", "CMYKRB_R", "CMYKRB_B"}, "CMYKRB_LAB"},
        {7, {"8CLR_1", "8CLR_2", "8CLR_3", "8CLR_4", "8CLR_5", "8CLR_6", "8CLR_7", "8CLR_8"}, "8CLR_LAB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highestInk);
        ExportSelection selection{"t.pal", {ColourRecord("A", 255, 0, 0), ColourRecord("B", 0, 0, 0)}};
        selection.records[1].output[0] = 1;
        // The order matters when highestInk is 1: both lines write output[0], and 255 must win.
        // That is also why the check for "0.39" below is skipped in that case.
        selection.records[1].output[c.highestInk - 1] = 255;
        const ParsedCgatsTable table = Written(selection);
        std::vector<std::string> expected = {"SAMPLE_ID", "SAMPLE_NAME", "LAB_L", "LAB_A", "LAB_B"};
        expected.insert(expected.end(), c.device.begin(), c.device.end());
        EXPECT_EQ(table.fields, expected);
        EXPECT_EQ(Keyword(table, "COLOR_REP"), c.representation);
        // Without places (the web page's download): numbered in order, on
        // no page, and not matched by SAMPLE_ID.
        EXPECT_EQ(Keyword(table, kSwatchesKeyword), "(none)");
        ASSERT_EQ(table.rows.size(), 2u);
        EXPECT_EQ(table.rows[1].cells[0], "2");
        if (c.highestInk > 1) {
            EXPECT_EQ(table.rows[1].cells[5], "0.39");  // 1 of 255
        }
        // Five cells come before the device fields and inks count from 1, so ink n is cell 4 + n:
        // ink 7 is cell 11. An output of 255 is 100 %.
        EXPECT_EQ(table.rows[1].cells[4 + c.highestInk], "100.00");
        // Black: L* 0 and no "-0.0000".
        EXPECT_EQ(table.rows[1].cells[3], "0.0000");
    }
}

TEST(CgatsReference, PlacedReferenceIsReadBackAsMeasurementsOfOurPrintOut) {
    ExportSelection selection{"t.pal",
                              {ColourRecord("Cr\xe8me", 255, 0, 0), ColourRecord("Blue", 0, 0, 255)}};
    // Each place gives the id, the page and the tile in that order: {9, 2, 1} is written as
    // SAMPLE_ID 9, PAGE 2, TILE 1.
    selection.places = {{3, 1, 3}, {9, 2, 1}};
    selection.paper = "a4";
    // Given targets take the place of the Lab that would come from each record's RGB. Lab is
    // written with four decimals, so 30.123456 reads back as 30.1235.
    selection.targets = {{50, 10, -10}, {30.123456, 0, -60}};
    selection.targetSource = "library.cxf";
    const MeasurementFile file = ReadMeasurements(WriteCgatsReference(selection), "reference");
    const ParsedCgatsTable table = Written(selection);
    EXPECT_EQ(Keyword(table, kSwatchesKeyword), "printer 0 substrate 0 mode 0 resolution 0 ink 0 paper 0");
    EXPECT_EQ(Keyword(table, "TINTPAL_PAPER"), "a4");
    EXPECT_EQ(Keyword(table, "TINTPAL_TARGETS"), "library.cxf");
    // PAGE and TILE stand between the name and the Lab fields, so a placed reference has its Lab
    // two cells further right than one without places.
    EXPECT_EQ((std::vector<std::string>(table.fields.begin() + 2, table.fields.begin() + 4)),
              (std::vector<std::string>{"PAGE", "TILE"}));
    ASSERT_EQ(file.samples.size(), 2u);
    EXPECT_EQ(file.samples[0].sampleId, "3");
    EXPECT_EQ(file.samples[0].sampleName, "Cr\xc3\xa8me");  // names are UTF-8
    EXPECT_EQ(file.samples[1].sampleId, "9");
    ASSERT_TRUE(file.samples[1].lab);
    EXPECT_NEAR(file.samples[1].lab->L, 30.1235, 1e-9);
    EXPECT_EQ(table.rows[1].cells[2], "2");
    EXPECT_EQ(table.rows[1].cells[3], "1");
}

TEST(CgatsReference, HoldsOneSettingsCombination) {
    ExportSelection selection{"t.pal", {ColourRecord("A", 1, 2, 3), ColourRecord("B", 1, 2, 3)}};
    // The records now differ in one setting only, which must be enough to refuse the export.
    selection.records[1].inkType = 4;
    try {
        WriteCgatsReference(selection);
        // Without this line the test would pass if nothing were thrown.
        FAIL() << "written";
    } catch (const FormatError& error) {
        EXPECT_NE(std::string(error.what()).find("a CGATS reference holds one settings combination"),
                  std::string::npos);
    }
}

TEST(TargetLibrary, FindsRecordsByNameExactlyThenLooselyElseKeepsTheirOwn) {
    const TargetLibrary library = ReadTargetLibrary(
        "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n"
        "NUMBER_OF_SETS 6\nBEGIN_DATA\n"
        "Red 50 60 40\n\" blue \" 30 10 -50\nBlue 31 11 -51\nTwice 1 1 1\nTwice 2 2 2\n\"\" 9 9 "
        "9\nEND_DATA\n",
        "library.txt");
    // Six rows give five names: the row with the empty name is dropped, while both rows named
    // Twice stay, and names keep their spaces as written.
    EXPECT_EQ(library.names, (std::vector<std::string>{"Red", " blue ", "Blue", "Twice", "Twice"}));
    EXPECT_EQ(library.notes,
              (std::vector<std::string>{"1 row without a name is left out: targets are found by name"}));

    // Each own L* is the record's index plus one, so a kept target can be told from a found one:
    // Twice must give the library's 1 and not its own 4, and Green its own 5.
    const std::vector<Lab> own = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    const RecordTargets targets = TargetsOf({"Red", "Blue", "RED ", "Twice", "Green"}, own, library);
    EXPECT_EQ(targets.labs[0].L, 50);
    // " blue " comes earlier in the library and matches loosely, yet the later exact "Blue" wins,
    // so L* is 31 and not 30.
    EXPECT_EQ(targets.labs[1].L, 31);  // the exact name before the loose one
    EXPECT_EQ(targets.labs[2].L, 50);
    EXPECT_EQ(targets.labs[3].L, 1);  // the first of two
    EXPECT_EQ(targets.labs[4].L, 5);  // its own
    EXPECT_EQ(targets.notes,
              (std::vector<std::string>{"1 record found by name ignoring case and spaces: 'RED '"}));
    EXPECT_EQ(targets.warnings,
              (std::vector<std::string>{
                  "1 record named by several colours, the first taken: 'Twice'",
                  "1 record not named in library.txt keep the target of their RGB: 'Green'"}));

    // These rows have usable Lab values, but without a SAMPLE_NAME field no target could be found
    // by name, so the whole library is refused.
    EXPECT_THROW(ReadTargetLibrary("CGATS.17\nNUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nLAB_L LAB_A LAB_B\n"
                                   "END_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n1 2 3\nEND_DATA\n",
                                   "unnamed.txt"),
                 FormatError);
}

}  // namespace
}  // namespace tool
