// The measuring loop as a technician runs it: export the targets of a
// print-out as a CGATS reference, measure (here: a file written from the
// reference with known errors), verify by SAMPLE_ID or by name, in every
// output; and the same figures from ArgyllCMS's colverify where it is
// installed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "swatch_layout.h"
#include "tool_run.h"

namespace {

using Json = nlohmann::json;

// A printable area in whole millimetres, as a printer reports it.
struct PaperPlace {
    long long width, height;
};

// A CGATS file's one table, its cells as text without quotes.
struct CgatsText {
    std::vector<std::string> keywordLines, fields;
    std::vector<std::vector<std::string>> rows;
    // A missing field is a non-fatal failure: the caller goes on with column 0, so the test fails
    // but does not stop here. An ASSERT would not compile in a function that returns a value.
    size_t Column(const std::string& field) const {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == field) return i;
        ADD_FAILURE() << "no field " << field;
        return 0;
    }
};

// Splits a line at spaces, where a run of spaces makes no empty cells but "" makes one. Quotes are
// stripped, so whoever writes the cells back must add them again. A tab is no separator here.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == ' ') {
            ++at;
        } else if (line[at] == '"') {
            std::string cell;
            for (++at; at < line.size(); ++at) {
                // A doubled quote inside a quoted cell stands for one quote: "a ""b"" c" becomes
                // the single cell a "b" c. This test must come before the one for the closing
                // quote, which would end the cell at the first of the two.
                if (line[at] == '"' && at + 1 < line.size() && line[at + 1] == '"') {
                    cell += '"';
                    ++at;
                } else if (line[at] == '"') {
                    ++at;
                    break;
                } else {
                    cell += line[at];
                }
            }
            cells.push_back(cell);
        } else {
            // find gives npos for the last cell of a line; the minimum turns that into the line's
            // end, so that the loop stops there.
            const size_t end = std::min(line.find(' ', at), line.size());
            cells.push_back(line.substr(at, end - at));
            at = end;
        }
    }
    return cells;
}

// Walks the lines as a small state machine: a marker line only switches the part, and the lines
// after it go where that part says. Markers are compared whole, so one with a trailing space would
// be taken as content. Lines after END_DATA are dropped.
CgatsText ParseCgatsText(const std::string& text) {
    CgatsText parsed;
    enum { keywords, format, data, done } part = keywords;
    for (const std::string& line : Lines(text)) {
        if (line == "BEGIN_DATA_FORMAT") {
            part = format;
        } else if (line == "END_DATA_FORMAT") {
            // Back to keywords, not to done: NUMBER_OF_SETS and its like stand between the format
            // and the data.
            part = keywords;
        } else if (line == "BEGIN_DATA") {
            part = data;
        } else if (line == "END_DATA") {
            part = done;
        } else if (part == format) {
            // Assigned, not appended: the field names have to stand on one line, as a second line
            // would replace the first.
            parsed.fields = Cells(line);
        } else if (part == data) {
            parsed.rows.push_back(Cells(line));
        } else if (part == keywords) {
            parsed.keywordLines.push_back(line);
        }
    }
    return parsed;
}

// A measurement file made from a reference: each row's Lab moved by a known
// amount (row i: L* + shift(i)), as a measuring program writes it back.
std::string Measured(const std::string& reference, double (*shift)(size_t)) {
    std::string out;
    bool inData = false;
    size_t row = 0;
    for (const std::string& line : Lines(reference)) {
        // END_DATA ends the data before the check below, so it is copied as it stands. BEGIN_DATA
        // starts the data only after it has been copied, so the first line changed is the one that
        // follows it.
        if (line == "END_DATA") inData = false;
        if (!inData) {
            out += line + "\n";
            inData = line == "BEGIN_DATA";
            continue;
        }
        std::vector<std::string> cells = Cells(line);
        // SAMPLE_ID SAMPLE_NAME PAGE TILE LAB_L LAB_A LAB_B ...
        char L[32];
        // Only data rows advance the counter, so shift sees 0 for the first record whatever the
        // number of header lines.
        std::snprintf(L, sizeof L, "%.4f", std::stod(cells[4]) + shift(row++));
        // Cells took the quotes off. Without them a name such as Quarry Blue 140 would be read
        // back as three cells, and the Lab columns would move by two.
        cells[1] = "\"" + cells[1] + "\"";
        cells[4] = L;
        for (size_t i = 0; i < cells.size(); ++i) out += (i ? " " : "") + cells[i];
        out += "\n";
    }
    return out;
}

// Shifts of 0, 0.3, 0.6 and 0.9 L* in turn. A pure L* shift gives a dE2000 no greater than itself,
// so every row stays within the default tolerance of 2.00 and verify exits with 0.
double Small(size_t row) { return 0.3 * static_cast<double>(row % 4); }
// CIEDE2000 divides a lightness difference by a weight between 1 and about 1.75. So 4 L* comes to
// at least about 2.3 and fails the default tolerance of 2.00 at any lightness, while 0.5 L* always
// passes.
double LargeEveryTenth(size_t row) { return row % 10 == 0 ? 4.0 : 0.5; }

// Adds one reference file to the sample palette's fixture. Reference() runs the export, overwrites
// reference_ and returns its bytes, so a test must call it before it hands reference_ to the tool,
// and must keep the returned text if a later export replaces the file.
class MeasureLoop : public ToolOnSample {
protected:
    // The reference of the ink-4 print-out (71 records, 6 inks) on Letter.
    std::string Reference(const std::vector<std::string>& more = {}) {
        // The ink type narrows the selection to one settings combination; without it export
        // refuses to write a CGATS reference, as a test below checks.
        std::vector<std::string> arguments = {"export", palette_, reference_, "--format",
                                              "cgats",  "--ink",  "4"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const ToolRun run = Tool(dir_, arguments);
        // EXPECT, since ASSERT needs a function that returns void. After a failed export the
        // caller still goes on with whatever the file holds.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadFileBytes(reference_);
    }

    std::string reference_ = dir_.File("reference.cgats");
};

// Works out each row's record, page and tile anew from the palette and the page layout, then
// compares them with the exported cells, once for each paper.
TEST_F(MeasureLoop, ReferenceWalksTheSwatchPagesInPrintOrderWithMatchTargets) {
    for (const char* page : {"letter", "a4"}) {
        SCOPED_TRACE(page);
        const CgatsText reference = ParseCgatsText(Reference({"--page", page}));
        // The order matters beyond this test: Measured and the tests below reach for the name at
        // cell 1 and Lab at cells 4 to 6 by number.
        EXPECT_EQ(reference.fields,
                  (std::vector<std::string>{"SAMPLE_ID", "SAMPLE_NAME", "PAGE", "TILE", "LAB_L", "LAB_A",
                                            "LAB_B", "CMYKRB_C", "CMYKRB_M", "CMYKRB_Y", "CMYKRB_K",
                                            "CMYKRB_R", "CMYKRB_B"}));
        ASSERT_EQ(reference.rows.size(), 71u);

        // The print-out's records in the palette's order, numbered from 1,
        // each page filled before the next, as render draws them.
        const ToolRun render = Tool(dir_, {"render", palette_, "-o", dir_.File("pages.pdf"), "--ink", "4",
                                           "--substrate", "3", "--page", page});
        ASSERT_EQ(render.exitCode, 0) << render.err;
        // The message ends like ": 3 pages": the text after the last ": " starts with the number,
        // and atoi stops at the space behind it.
        const int pages = std::atoi(render.err.substr(render.err.rfind(": ") + 2).c_str());
        // The sheet less 6.35 mm on each side, cut to whole millimetres: A4 is 210 - 12.7 = 197.3
        // by 297 - 12.7 = 284.3, Letter 203.2 by 266.7.
        const PaperPlace paper = std::string(page) == "a4" ? PaperPlace{197, 284} : PaperPlace{203, 266};
        const tintpal::PageGeometry geometry = tintpal::LayOutPage(paper.width, paper.height, false, 4);
        const long long perPage = geometry.columns * geometry.rows;
        int index = -1, first = -1;
        for (size_t i = 0; i < reference.rows.size(); ++i) {
            const std::vector<std::string>& row = reference.rows[i];
            // Steps before it looks, so that each row takes the next ink-4 record and none twice.
            // The loop has no bound of its own: it relies on the palette holding an ink-4 record
            // for each of the 71 rows asserted above.
            do ++index;
            while (sample_.GetAt(index).inkType != 4);
            if (first < 0) first = index;
            const PR_PALETTE_RECORD_V3 record = sample_.GetAt(index);
            EXPECT_EQ(row[0], std::to_string(i + 1));
            EXPECT_EQ(row[1], record.name);
            // Pages and tiles count from 1. With 70 tiles to a page, row index 69 is page 1, tile
            // 70, and row index 70 is page 2, tile 1.
            EXPECT_EQ(std::stoll(row[2]), static_cast<long long>(i) / perPage + 1);
            EXPECT_EQ(std::stoll(row[3]), static_cast<long long>(i) % perPage + 1);
            // Ink levels of 0 to 255 become percentages: 128 is 50.196. The margin of 0.005 allows
            // for a cell rounded to two decimals.
            for (size_t ink = 0; ink < 6; ++ink)
                EXPECT_NEAR(std::stod(row[7 + ink]), record.output[ink] * 100.0 / 255, 0.005);
        }
        // Ties the reference's paging to the page count that render itself reports, not only to
        // the layout computed here.
        EXPECT_EQ(reference.rows.back()[2], std::to_string(pages));

        // The target is the record's RGB as sRGB under D50, as match gives it.
        const PR_PALETTE_RECORD_V3 record = sample_.GetAt(first);
        const ToolRun match = Tool(dir_, {"match", palette_,
                                          std::to_string(record.red) + "," + std::to_string(record.green) +
                                              "," + std::to_string(record.blue),
                                          "--format", "json", "--count", "1"});
        ASSERT_EQ(match.exitCode, 0) << match.err;
        const Json lab = Json::parse(match.out)[0]["lab"];
        // Half a unit of the fourth decimal, the last one that the reference keeps.
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(std::stod(reference.rows[0][4 + c]), lab[c].get<double>(), 5e-5);
    }
}

TEST_F(MeasureLoop, ReferenceRefusesSeveralPrintOutsAndOptionsOfOtherFormats) {
    // The file must exist beforehand: the import case reads it, and the refused exports must leave
    // it as it was.
    Reference();
    // Exit code 2 goes with options that are wrong in themselves, 1 with a command whose palette
    // or input file does not allow it.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    } cases[] = {
        {{"export", palette_, reference_, "--format", "cgats"},
         1,
         "a CGATS reference holds one settings combination, and the selection holds 3"},
        {{"export", palette_, dir_.File("x.gpl"), "--page", "a4"},
         2,
         "--page and --targets make a CGATS reference"},
        {{"export", palette_, reference_, "--format", "cgats", "--ink", "4", "--page", "b5"},
         2,
         "bad page size 'b5'"},
        {{"import", reference_, dir_.File("x.pal"), "--format", "cgats"}, 1, "holds targets or measurements"},
    };
    for (const auto& c : cases) {
        // Made before the tool runs, since it is the state that the file is compared with
        // afterwards.
        const TargetState untouched(reference_);
        const ToolRun run = Tool(dir_, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        untouched.ExpectUntouched(c.says);
    }
}

TEST_F(MeasureLoop, TargetsComeFromALibraryByNameAndTheRestFromRgb) {
    // Two targets, one named in another case; the rest of the records keep
    // their RGB's.
    const std::string library = dir_.File("library.txt");
    WriteFileBytes(library,
                   "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\n"
                   "END_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n"
                   "\"Quarry Blue 140\" 50 -10 -40\n\"  thistle blue 141\" 61.5 2.25 -3\nEND_DATA\n");
    // Kept as text now, because the next export writes over the same file.
    const std::string own = Reference();
    const ToolRun run =
        Tool(dir_, {"export", palette_, reference_, "--format", "cgats", "--ink", "4", "--targets", library});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("1 record found by name ignoring case and spaces: 'Thistle Blue 141'"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("69 records not named in"), std::string::npos) << run.err;
    const CgatsText withLibrary = ParseCgatsText(ReadFileBytes(reference_)), plain = ParseCgatsText(own);
    // The library's 50 has to come out as 50.0000. Rows 0 and 1 are the two named records because
    // the ink-4 print-out begins with them.
    EXPECT_EQ(std::vector<std::string>(withLibrary.rows[0].begin() + 4, withLibrary.rows[0].begin() + 7),
              (std::vector<std::string>{"50.0000", "-10.0000", "-40.0000"}));
    EXPECT_EQ(std::vector<std::string>(withLibrary.rows[1].begin() + 4, withLibrary.rows[1].begin() + 7),
              (std::vector<std::string>{"61.5000", "2.2500", "-3.0000"}));
    EXPECT_EQ(withLibrary.rows[2], plain.rows[2]);
    EXPECT_NE(ReadFileBytes(reference_).find("TINTPAL_TARGETS \"library.txt\""), std::string::npos);

    // Measured as it is, the reference matches its library's targets, and
    // verify without them says where they came from.
    const ToolRun same =
        Tool(dir_, {"verify", palette_, reference_, "--targets", library, "--format", "json"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    // (The reference keeps four decimals of the RGB's targets.)
    EXPECT_LT(Json::parse(same.out)["summary"]["largest"].get<double>(), 1e-3);
    // Without the library the targets come from the RGB again. For Quarry Blue 140 that lies near
    // 66.7 -39.6 61.4, far from the library's 50 -10 -40, so the comparison fails.
    const ToolRun without = Tool(dir_, {"verify", palette_, reference_});
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_NE(without.err.find("its reference took the targets from library.txt"), std::string::npos)
        << without.err;
}

TEST_F(MeasureLoop, OurCxfIsALibraryOfTargetsAndAMeasurementFile) {
    // Our CxF3 holds each record's Lab, that of its RGB: as a library it
    // gives the reference the targets of the records' RGB, and as
    // measurements it matches every record by name at no difference.
    const std::string cxf = dir_.File("ink4.cxf");
    ASSERT_EQ(Tool(dir_, {"export", palette_, cxf, "--ink", "4"}).exitCode, 0);
    const CgatsText plain = ParseCgatsText(Reference()),
                    fromCxf = ParseCgatsText(Reference({"--targets", cxf}));
    // Whole rows are compared as text, so the Lab that went through the CxF must agree to the
    // fourth decimal.
    EXPECT_EQ(fromCxf.rows, plain.rows);
    const ToolRun run = Tool(dir_, {"verify", palette_, cxf, "--ink", "4", "--format", "json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const Json result = Json::parse(run.out);
    EXPECT_EQ(result["summary"]["measurements"], 71);
    EXPECT_LT(result["summary"]["largest"].get<double>(), 1e-3);
    EXPECT_EQ(result["comparisons"][0]["matched_by"], "name");
}

TEST_F(MeasureLoop, VerifyMatchesOurReferenceBySampleIdInEveryOutput) {
    const std::string measured = dir_.File("measured.txt"), report = dir_.File("report.html");
    WriteFileBytes(measured, Measured(Reference(), LargeEveryTenth));

    // No --ink is given: the SAMPLE_IDs of our own reference suffice to find the 71 records, where
    // names alone could belong to several print-outs.
    const ToolRun table = Tool(dir_, {"verify", palette_, measured, "-o", report});
    // Rows 0, 10, ..., 70 moved by 4 L*: 8 fail.
    EXPECT_EQ(table.exitCode, 1);
    EXPECT_NE(table.err.find("8 measurements of 71 lie farther than dE00 2.00 from their targets"),
              std::string::npos)
        << table.err;
    EXPECT_NE(table.err.find("matched by SAMPLE_ID"), std::string::npos) << table.err;
    const std::vector<std::string> lines = Lines(table.out);
    ASSERT_GT(lines.size(), 12u);
    EXPECT_EQ(lines[0],
              "71 measurements of 71 records of sample.pal compared, tolerance dE00 2.00: 8 failures");
    EXPECT_NE(lines[4].find("FAIL"), std::string::npos) << table.out;
    EXPECT_NE(lines[12].find("pass"), std::string::npos) << table.out;

    // A shift of 4 L* gives a dE2000 of at most 4, so a tolerance of 5 lets the same file pass.
    const ToolRun json = Tool(dir_, {"verify", palette_, measured, "--format", "json", "--tolerance", "5"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const Json result = Json::parse(json.out);
    EXPECT_EQ(result["summary"]["measurements"], 71);
    EXPECT_EQ(result["summary"]["failures"], 0);
    const Json& worst = result["comparisons"][0];
    EXPECT_EQ(worst["matched_by"], "sample_id");
    EXPECT_NEAR(worst["delta_l"].get<double>(), 4.0, 1e-3);
    EXPECT_LE(worst["delta_e"].get<double>(), 4.0);
    EXPECT_EQ(result["unmeasured"], Json::array());

    const ToolRun cgats = Tool(dir_, {"verify", palette_, measured, "--format", "cgats"});
    const CgatsText comparison = ParseCgatsText(cgats.out);
    ASSERT_EQ(comparison.rows.size(), 71u);
    // The CGATS rows are in the same order as the JSON comparisons, so row 0 is the worst one here
    // too.
    EXPECT_NEAR(std::stod(comparison.rows[0][comparison.Column("LAB_DE_2000")]),
                worst["delta_e"].get<double>(), 1e-4);

    const std::string page = ReadFileBytes(report);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(page.find("http"), std::string::npos);
}

TEST_F(MeasureLoop, VerifyMatchesAnotherProgramsFileByNameAndListsWhatItCannot) {
    // Another program's measurements: names only, one in another case, one
    // unknown, and a record of the print-out never measured.
    const std::string measured = dir_.File("spot.txt");
    WriteFileBytes(measured,
                   "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\n"
                   "END_DATA_FORMAT\nNUMBER_OF_SETS 3\nBEGIN_DATA\n"
                   "\"Quarry Blue 140\" 66.7 -39.6 61.4\n\"MEADOW indigo 143 \" 51.5 18.1 50.8\n"
                   "\"Nothing Like It\" 50 0 0\nEND_DATA\n");
    const ToolRun run = Tool(dir_, {"verify", palette_, measured, "--ink", "4", "--format", "json"});
    // A name that the palette lacks is listed but does not make the run fail.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("1 measurement matched by name ignoring case and surrounding spaces"),
              std::string::npos)
        << run.err;
    const Json result = Json::parse(run.out);
    EXPECT_EQ(result["summary"]["measurements"], 2);
    EXPECT_EQ(result["not_compared"][0]["sample_name"], "Nothing Like It");
    // Lines count from 1 over the whole file: seven lines up to BEGIN_DATA, then the third row.
    EXPECT_EQ(result["not_compared"][0]["line"], 10);
    EXPECT_EQ(result["unmeasured"].size(), 69u);

    // Without settings every record is a candidate, and the ink-1 and ink-4
    // print-outs share names.
    const ToolRun shared = Tool(dir_, {"verify", palette_, measured});
    EXPECT_NE(shared.err.find("share the name 'Quarry Blue 140'"), std::string::npos) << shared.err;
}

TEST_F(MeasureLoop, SpotreadReadingsOfOnePrintOutAreTakenInTheReferencesOrder) {
    // Three readings taken walking the ink-4 sheet from its first tile: the
    // records' own targets (from the reference), the third 3 L* off.
    const CgatsText reference = ParseCgatsText(Reference());
    std::string log = "Reading\tX\tY\tZ\tL*\ta*\tb*\n";
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<std::string>& row = reference.rows[i];
        char line[160];
        std::snprintf(line, sizeof line, "%zu\t1.0\t1.0\t1.0\t%.4f\t%s\t%s\n", i + 1,
                      std::stod(row[4]) + (i == 2 ? 3.0 : 0.0), row[5].c_str(), row[6].c_str());
        log += line;
    }
    const std::string measured = dir_.File("spot.log");
    WriteFileBytes(measured, log);
    const ToolRun run = Tool(dir_, {"verify", palette_, measured, "--ink", "4", "--format", "json"});
    // Whether 3 L* fails depends on the record: near black or white it weighs only about 3 / 1.75
    // = 1.7, within the tolerance. Another third record in the sample could therefore change this
    // exit code.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("its readings have no names: the Nth is matched to the Nth record printed"),
              std::string::npos)
        << run.err;
    const Json result = Json::parse(run.out);
    ASSERT_EQ(result["comparisons"].size(), 3u);
    // The third reading is the only one off its target, so it is sorted to the front.
    EXPECT_EQ(result["comparisons"][0]["name"], reference.rows[2][1]);
    EXPECT_NEAR(result["comparisons"][0]["delta_l"].get<double>(), 3.0, 1e-3);
    EXPECT_NEAR(result["comparisons"][1]["delta_e"].get<double>(), 0.0, 1e-3);
    EXPECT_EQ(result["unmeasured"].size(), 68u);
}

TEST_F(MeasureLoop, ColverifyGivesTheSameDeltaE2000) {
#ifdef _WIN32
    GTEST_SKIP() << "colverify is ArgyllCMS's Linux program: the native build compares with it";
#else
    // The shell's lookup exits with a nonzero status when it finds no such program; GTEST_SKIP
    // then leaves the test.
    if (std::system("command -v colverify >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ArgyllCMS's colverify is not installed (Debian package argyll): not compared";
#endif
    const std::string measured = dir_.File("measured.txt");
    WriteFileBytes(measured, Measured(Reference(), Small));
    // -k asks for CIEDE2000, the formula of our delta_e; the verbose level makes it print a line
    // for each sample.
    const ToolRun argyll = RunCommand(dir_, "colverify -k -v2 \"" + reference_ + "\" \"" + measured + "\"");
    ASSERT_EQ(argyll.exitCode, 0) << argyll.err;
    // Its lines "ID: L a b <=> L a b  de E", one per sample.
    std::map<std::string, double> theirs;
    for (const std::string& line : Lines(argyll.out)) {
        // The ID ends at the first colon and the difference follows the last " de ", four
        // characters long. Lines without all three marks, such as a summary, are passed over.
        const size_t colon = line.find(": "), de = line.rfind(" de ");
        if (colon != std::string::npos && de != std::string::npos && line.find("<=>") != std::string::npos)
            theirs[line.substr(0, colon)] = std::stod(line.substr(de + 4));
    }
    const ToolRun ours = Tool(dir_, {"verify", palette_, measured, "--format", "json"});
    ASSERT_EQ(ours.exitCode, 0) << ours.err;
    const Json comparisons = Json::parse(ours.out)["comparisons"];
    ASSERT_EQ(comparisons.size(), 71u);
    ASSERT_EQ(theirs.size(), 71u) << argyll.out;
    double largest = 0;
    for (const Json& c : comparisons) {
        const std::string id = c["sample_id"];
        // Must come before theirs[id], which would insert a difference of 0 for an unknown ID and
        // compare with that.
        ASSERT_TRUE(theirs.count(id)) << id;
        EXPECT_NEAR(c["delta_e"].get<double>(), theirs[id], 0.01) << id;
        largest = std::max(largest, std::fabs(c["delta_e"].get<double>() - theirs[id]));
    }
    // Goes into the test report, so that a passing run also shows how near the two programs came.
    RecordProperty("largest_difference_from_colverify", std::to_string(largest));
}

}  // namespace
