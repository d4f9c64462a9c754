// The tintpal tool as people run it: each command on the sample palette,
// its output, exit code and error sentences, and what it wrote read back
// through the library. Natively and under Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tool_run.h"

// Drives the tool as a separate process, through the shell, on the palette file that the fixture
// imported before the test, and checks exit code, captured text and written files. Expected values
// mostly come from `sample_`, the same file opened through the library, so tool and library are
// held against each other. Runs in one test share `dir_`, and a later run overwrites the captured
// output files, so text is taken from the returned ToolRun. The fixture is built anew for each
// test, so no test relies on what another wrote.
TEST_F(ToolOnSample, InfoShowsLayoutSettingsAndProblems) {
    ToolRun run = Tool(dir_, {"info", palette_});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("layout:   current\nrecords:  301\n"), std::string::npos) << run.out;
    // The first three texts end in record counts, and 200 + 71 + 30 gives the 301 records above.
    // The space that ends "record 30 " matters: without it the text would also match "record 300".
    const char* expected[] = {
        "125 1 2 1 0 1 200",         "125 3 2 4 1 1 71",          "200 1 1 1 0 1 30",
        "record 150 \"Tintmatch LX", "never answers; record 30 ", "record 300 \"",
        "type 7 is neither 1 nor 2",
    };
    // Column widths are not part of the check, so a run of spaces shrinks to one: "125   1  2"
    // becomes "125 1 2". Line ends stay, so an expected text can't match across two lines.
    std::string squeezed;
    for (char c : run.out) {
        if (c != ' ' || (squeezed.size() && squeezed.back() != ' ')) squeezed += c;
    }
    for (const char* text : expected) EXPECT_NE(squeezed.find(text), std::string::npos) << text;
}

TEST_F(ToolOnSample, ListAsAlignedTableCsvAndJson) {
    ToolRun table = Tool(dir_, {"list", palette_, "--ink", "4"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    std::vector<std::string> lines = Lines(table.out);
    // The heading and the 71 records of ink 4.
    ASSERT_EQ(lines.size(), 72u);
    // Numbers are right-aligned under their headings.
    size_t printerEnd = lines[0].find("printer") + std::string("printer").size() - 1;
    // The heading is checked along with the records. `printerEnd` is the column of the final "r"
    // of "printer", so a right-aligned number has its last digit there and a space after it; a
    // left-aligned or shifted one fails one of the two checks.
    for (const std::string& line : lines) {
        // Asserted rather than expected, because the next lines index the line at these columns.
        ASSERT_GT(line.size(), printerEnd + 1);
        EXPECT_NE(line[printerEnd], ' ') << line;
        EXPECT_EQ(line[printerEnd + 1], ' ') << line;
    }

    ToolRun csv = Tool(dir_, {"list", palette_, "--printer", "200", "--format", "csv"});
    std::vector<std::string> rows = Lines(csv.out);
    // The heading row and the 30 records of printer 200.
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(
        rows[0],
        "index,name,printer,substrate,resolution,ink,paper,mode,type,red,green,blue,model,output,sequence");

    ToolRun json = Tool(dir_, {"list", palette_, "--ink", "4", "--format", "json"});
    nlohmann::json records = nlohmann::json::parse(json.out);
    ASSERT_EQ(records.size(), 71u);
    const nlohmann::json& first = records[0];
    // The "index" of a listed record is its position in the whole palette, not in the selection,
    // so it can be handed to GetAt although the list was filtered by ink.
    PR_PALETTE_RECORD_V3 expected = sample_.GetAt(first["index"].get<int>());
    EXPECT_EQ(first["name"], std::string(expected.name));
    EXPECT_EQ(first["ink"], 4);
    EXPECT_EQ(first["rgb"][0], expected.red);
    EXPECT_EQ(first["output"][2], expected.output[2]);
    EXPECT_EQ(first["sequence"], expected.sequence);
}

TEST_F(ToolOnSample, ConvertSaysWhatALegacyLayoutLosesAndConvertsBack) {
    std::string legacy = dir_.File("legacy.pal"), back = dir_.File("back.pal");
    ToolRun toLegacy = Tool(dir_, {"convert", palette_, legacy, "--layout", "2k1"});
    // Losing fields is no failure: the tool still exits with 0 and tells of the loss in a note on
    // standard error.
    EXPECT_EQ(toLegacy.exitCode, 0);
    EXPECT_NE(toLegacy.err.find("note: the 2k1 layout does not keep"), std::string::npos) << toLegacy.err;
    EXPECT_NE(Tool(dir_, {"info", legacy}).out.find("layout:   2K1"), std::string::npos);

    // The source is already in the current layout, so nothing can be lost: there must be no note,
    // and the copy must match byte for byte.
    ToolRun same = Tool(dir_, {"convert", palette_, back, "--layout", "current"});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.err, "");
    EXPECT_EQ(ReadFileBytes(back), ReadFileBytes(palette_));
}

TEST_F(ToolOnSample, ExportAndImportRoundTrip) {
    std::string csv = dir_.File("out.csv"), again = dir_.File("again.pal");
    ASSERT_EQ(Tool(dir_, {"export", palette_, csv}).exitCode, 0);
    ASSERT_EQ(Tool(dir_, {"import", csv, again}).exitCode, 0);
    // Bytes can be compared because this import, given no --layout, must yield the same file as
    // the fixture's import with "--layout current". A field dropped or rounded in the CSV would
    // show here.
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(palette_));

    // Overwrites the CSV of the first half, which is no longer needed.
    ASSERT_EQ(Tool(dir_, {"export", palette_, csv, "--skip-type1", "--layout", "2k7"}).exitCode, 0);
    CTintmatchPalette fromCsv;
    std::string path = csv;
    int types2 = 0;
    // Counts what is not type 1 rather than what is type 2: the sample also holds a record of type
    // 7, as the info test shows, and --skip-type1 leaves that one in.
    for (int i = 0; i < sample_.GetSize(); ++i) types2 += sample_.GetAt(i).type != 1 ? 1 : 0;
    EXPECT_EQ(fromCsv.Import(&path[0], false, true, false), types2);
    EXPECT_EQ(fromCsv.GetVersion(), 6);
}

TEST_F(ToolOnSample, LookupAnswersAsTheLibraryDoes) {
    PR_PALETTE_RECORD_V3 first = sample_.GetAt(0), ink4 = sample_.GetAt(200);
    // Room for "#", six hex digits and the closing null.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", first.red, first.green, first.blue);
    std::string rgb =
        std::to_string(ink4.red) + "," + std::to_string(ink4.green) + "," + std::to_string(ink4.blue);
    // One colour in hex, one in decimal and one that the palette lacks; the answers come one to a
    // line, in the order asked.
    ToolRun run = Tool(dir_, {"lookup", palette_, hex, rgb, "1,2,3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    auto answer = [](const PR_PALETTE_RECORD_V3& r) {
        return std::to_string(r.output[0]) + " " + std::to_string(r.output[1]) + " " +
               std::to_string(r.output[2]);
    };
    EXPECT_NE(lines[0].find(answer(first)), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(answer(ink4)), std::string::npos) << lines[1];
    // A colour given in decimal is echoed in hex, so 1,2,3 comes back as #010203.
    EXPECT_EQ(lines[2], "#010203  not in palette");

    // With device settings only the records of those settings answer.
    ToolRun device = Tool(dir_, {"lookup", palette_, rgb, "--device", "1,2,1,0"});
    EXPECT_EQ(Lines(device.out)[0].find("not in palette") != std::string::npos, true);
    // The same colour as in the run before, so the device settings alone turn "not in palette"
    // into an answer.
    device = Tool(dir_, {"lookup", palette_, rgb, "--device", "3,2,4,1"});
    EXPECT_NE(device.out.find(answer(ink4)), std::string::npos);
}

// Pairs of the sample palette's records of ink 4 and the records of the
// palette file at `path`, which must hold one for each, in the same order.
static std::vector<std::pair<PR_PALETTE_RECORD_V3, PR_PALETTE_RECORD_V3>> Ink4RecordsBeside(
    CTintmatchPalette& sample, std::string path) {
    // Open takes a pointer to writable characters, which is why `path` is passed by value: the
    // caller's string stays out of reach.
    CTintmatchPalette imported;
    // An ASSERT macro can't be used in a function that returns a value, so a wrong count is
    // recorded here and the loop has to cope with it.
    EXPECT_EQ(imported.Open(&path[0]), 71);
    std::vector<std::pair<PR_PALETTE_RECORD_V3, PR_PALETTE_RECORD_V3>> pairs;
    // The second condition ends the pairing once the imported records run out, so a file with too
    // few fails the count above instead of being read past its end.
    for (int i = 0; i < sample.GetSize() && static_cast<int>(pairs.size()) < imported.GetSize(); ++i) {
        // The number of pairs so far is also the index of the next imported record: the first ink
        // 4 record of the sample meets record 0, the second record 1. The index is taken before
        // the new pair is added.
        if (sample.GetAt(i).inkType == 4)
            pairs.emplace_back(sample.GetAt(i), imported.GetAt(static_cast<int>(pairs.size())));
    }
    return pairs;
}

TEST_F(ToolOnSample, ExportsAseAndGplOfTheSelectionAndImportsThemWithTheSettingsGiven) {
    std::string ase = dir_.File("ink4.ase"), gpl = dir_.File("all.gpl");
    ASSERT_EQ(Tool(dir_, {"export", palette_, ase, "--ink", "4"}).exitCode, 0);
    ASSERT_EQ(Tool(dir_, {"export", palette_, gpl}).exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file begins with the header. The palette's name there is the file name of the source.
    EXPECT_EQ(ReadFileBytes(gpl).rfind("GIMP Palette\nName: sample.pal\nColumns: 8\n", 0), 0u);

    // Six different values, so that two settings swapped on import can't go unnoticed.
    const std::vector<std::string> settings = {"--printer",    "9", "--substrate", "8", "--mode",  "7",
                                               "--resolution", "6", "--ink",       "5", "--paper", "4"};
    std::vector<std::string> fromAse = {"import", ase, dir_.File("from-ase.pal")};
    fromAse.insert(fromAse.end(), settings.begin(), settings.end());
    ToolRun run = Tool(dir_, fromAse);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& [source, record] : Ink4RecordsBeside(sample_, dir_.File("from-ase.pal"))) {
        EXPECT_STREQ(record.name, source.name);
        EXPECT_EQ((std::vector<int>{record.red, record.green, record.blue}),
                  (std::vector<int>{source.red, source.green, source.blue}));
        // The settings come back as 9 down to 4 in this order. The closing 2 is the type that a
        // record gets when --type is not given.
        EXPECT_EQ((std::vector<int>{record.printer, record.substrate, record.mode, record.resolution,
                                    record.inkType, record.paperType, record.type}),
                  (std::vector<int>{9, 8, 7, 6, 5, 4, 2}));
    }

    // Appended in place of the palette's records of type 2, as type 1.
    std::vector<std::string> fromGpl = {
        "import", gpl, dir_.File("from-gpl.pal"), "--append-to", palette_, "--replace-type2", "--type", "1"};
    fromGpl.insert(fromGpl.end(), settings.begin(), settings.end());
    run = Tool(dir_, fromGpl);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int kept = 0;
    // Again counted by what is not type 2, so that the record of type 7 is among those that
    // --replace-type2 must keep.
    for (int i = 0; i < sample_.GetSize(); ++i) kept += sample_.GetAt(i).type != 2 ? 1 : 0;
    CTintmatchPalette imported;
    std::string path = dir_.File("from-gpl.pal");
    // The GPL file was exported without a selection, so it adds all 301 colours to the records
    // kept.
    EXPECT_EQ(imported.Open(&path[0]), kept + 301);
    // Kept records come first, at indexes 0 to `kept` - 1, so index `kept` is the first appended
    // one.
    EXPECT_EQ(imported.GetAt(kept).type, 1);
}

TEST_F(ToolOnSample, CxfGivesBackEveryRecordAndAnIccProfileHoldsOneSettingsCombination) {
    const std::string cxf = dir_.File("all.cxf"), fromCxf = dir_.File("from-cxf.pal");
    ASSERT_EQ(Tool(dir_, {"export", palette_, cxf}).exitCode, 0);
    // No settings are passed, unlike the ASE and GPL imports: the CxF file has to carry them
    // itself.
    ToolRun run = Tool(dir_, {"import", cxf, fromCxf});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Tool(dir_, {"list", fromCxf, "--format", "json"}).out,
              Tool(dir_, {"list", palette_, "--format", "json"}).out);

    // The sample palette has three settings combinations: a profile of all
    // of it is refused, and nothing is written.
    const std::string all = dir_.File("all.icc"), ink4 = dir_.File("ink4.icc");
    run = Tool(dir_, {"export", palette_, all});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("choose one with --printer"), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(all));

    // Ink 4 narrows the palette to a single settings combination, which a profile can hold.
    ASSERT_EQ(Tool(dir_, {"export", palette_, ink4, "--ink", "4"}).exitCode, 0);
    const std::string fromIcc = dir_.File("from-icc.pal");
    // Here too the settings must come out of the file, since the import names none; the comparison
    // below includes them.
    run = Tool(dir_, {"import", ink4, fromIcc});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& [source, record] : Ink4RecordsBeside(sample_, fromIcc)) {
        EXPECT_STREQ(record.name, source.name);
        EXPECT_EQ(
            (std::vector<int>{record.red, record.green, record.blue, record.printer, record.substrate,
                              record.mode, record.resolution, record.inkType, record.paperType, record.type}),
            (std::vector<int>{source.red, source.green, source.blue, source.printer, source.substrate,
                              source.mode, source.resolution, source.inkType, source.paperType, source.type}))
            << source.name;
        EXPECT_EQ(std::vector<int>(record.output, record.output + 8),
                  std::vector<int>(source.output, source.output + 8))
            << source.name;
    }
}

TEST_F(ToolOnSample, InterchangeImportRefusesBadUsageAndMalformedFilesLeavingOutAsItWas) {
    std::string out = dir_.File("out.pal");
    // Known content to compare after each case: a refused import must neither empty nor replace an
    // existing target.
    WriteFileBytes(out, "keep me");
    const std::string good = dir_.File("good.gpl"), bad = dir_.File("bad.gpl"),
                      empty = dir_.File("empty.gpl"), cut = dir_.File("cut.ase");
    WriteFileBytes(good, "GIMP Palette\n1 2 3\tA\n");
    WriteFileBytes(bad, "GIMP Palette\n1 2 3\tA\n1 2\n");
    WriteFileBytes(empty, "GIMP Palette\nName: nothing\n");
    // The length is spelled out because the literal contains zero bytes, and a string built
    // without it would end at the first. The last byte, hex 40, is the 64 of the expected message,
    // and nothing follows it.
    WriteFileBytes(cut, std::string("ASEF\0\1\0\0\0\0\0\1\0\1\0\0\0\x40", 18));
    const std::vector<std::string> settings = {"--printer",    "1", "--substrate", "1", "--mode",  "1",
                                               "--resolution", "1", "--ink",       "1", "--paper", "1"};
    // Exit code 2 stands for a command line that is refused, 1 for a file or selection that can't
    // be used. The first case gives every device setting but --paper, so the message must name
    // that one.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"import", good, out, "--printer", "1", "--substrate", "1", "--mode", "1", "--resolution", "1",
          "--ink", "1"},
         2,
         "tintpal: --paper is needed: " + good + " carries no device settings"},
        {{"import", good, out, "--format", "xyz"}, 2, "--format"},
        {{"import", bad, out}, 1, "tintpal: " + bad + " line 3: expected a colour"},
        {{"import", empty, out}, 1, "tintpal: " + empty + " holds no colour to import"},
        {{"import", cut, out},
         1,
         "tintpal: " + cut + ": a block of 64 bytes is cut short by the file's end at offset 12"},
        {{"export", palette_, dir_.File("x.ase"), "--layout", "2k7"}, 2, "--layout chooses a CSV layout"},
        {{"export", palette_, dir_.File("x.gpl"), "--printer", "77"},
         1,
         "no record of " + palette_ + " is selected"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // Imports that should fail over the file's content get the full settings, so that a
        // missing setting can't be the reason for the refusal. Usage cases keep their arguments as
        // written, or the first would no longer lack --paper.
        if (c.exitCode == 1 && arguments[0] == "import")
            arguments.insert(arguments.end(), settings.begin(), settings.end());
        ToolRun run = Tool(dir_, arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(out), "keep me");
    }
    // These two were targets of refused exports and did not exist before, so they must still be
    // absent.
    EXPECT_FALSE(FileExists(dir_.File("x.ase")));
    EXPECT_FALSE(FileExists(dir_.File("x.gpl")));
    EXPECT_TRUE(LeftOver(dir_.File("")).empty());
}

TEST_F(ToolOnSample, MatchGivesTheNearestRecordsAsTableAndJson) {
    const PR_PALETTE_RECORD_V3 record = sample_.GetAt(10);
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", record.red, record.green, record.blue);
    ToolRun table = Tool(dir_, {"match", palette_, hex, "lab:0,0,0", "--count", "2"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    std::vector<std::string> lines = Lines(table.out);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0].rfind(std::string(hex) + "  Lab ", 0), 0u) << lines[0];
    // The colour was taken from a record of the palette, so the nearest match lies at distance
    // zero.
    EXPECT_NE(lines[2].find("   0.00 "), std::string::npos) << lines[2];
    // The exact colour has its record; black has no record near it.
    ASSERT_NE(table.out.find("no close match"), std::string::npos) << table.out;
    // Answers follow the order of the colours asked, so a message placed after the echoed
    // "lab:0,0,0" belongs to black. First and last occurrence being the same then shows that the
    // exact colour got no such message.
    EXPECT_GT(table.out.find("no close match"), table.out.find("lab:0,0,0")) << table.out;
    EXPECT_EQ(table.out.find("no close match"), table.out.rfind("no close match")) << table.out;

    ToolRun json = Tool(dir_, {"match", palette_, hex, "--format", "json", "--count", "3", "--ink", "4"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    nlohmann::json answers = nlohmann::json::parse(json.out);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["colour"], hex);
    ASSERT_EQ(answers[0]["matches"].size(), 3u);
    // Distances must not fall from one match to the next; equal ones are accepted, and starting at
    // 0 also rules out a negative first distance.
    double previous = 0;
    for (const nlohmann::json& match : answers[0]["matches"]) {
        // As in the JSON list, the index counts in the whole palette, even with --ink narrowing
        // the candidates.
        const PR_PALETTE_RECORD_V3 matched = sample_.GetAt(match["index"].get<int>());
        EXPECT_EQ(matched.inkType, 4);
        EXPECT_EQ(match["name"], std::string(matched.name));
        EXPECT_EQ(match["rgb"][1], matched.green);
        EXPECT_EQ(match["lab"].size(), 3u);
        EXPECT_GE(match["delta_e"].get<double>(), previous);
        previous = match["delta_e"].get<double>();
    }

    // In turn: lightness above 100, a component just past 127, a component too few, five hex
    // digits instead of six, and a component too many.
    for (const char* colour : {"lab:101,0,0", "lab:50,0,128", "lab:50,0", "#12345", "lab:50,0,0,0"}) {
        ToolRun bad = Tool(dir_, {"match", palette_, colour});
        EXPECT_EQ(bad.exitCode, 2) << colour;
        EXPECT_NE(bad.err.find(std::string("bad colour '") + colour + "'"), std::string::npos) << bad.err;
    }
}

#ifdef _WIN32
// The Windows build writes every format, matches colours and draws the
// pages, as the native build does.
TEST_F(ToolOnSample, EveryFormatMatchAndRenderWorkOnWindows) {
    // The first three exports get their format from the file extension. The fourth names it with
    // --format against a .txt extension, and needs --ink 4 because a profile holds one settings
    // combination.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"export", palette_, dir_.File("x.ase")}, 0, ""},
        {{"export", palette_, dir_.File("x.gpl")}, 0, ""},
        {{"export", palette_, dir_.File("x.cxf")}, 0, ""},
        {{"export", palette_, dir_.File("x.txt"), "--format", "icc", "--ink", "4"}, 0, ""},
        {{"match", palette_, "lab:50,10,-20"}, 0, ""},
        {{"render", palette_, "-o", dir_.File("x.pdf")}, 0, ""},
    };
    for (const auto& c : cases) {
        ToolRun run = Tool(dir_, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[0] << " " << run.err;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    }
    // "acsp" is the signature in the header of an ICC profile, so finding it shows that --format
    // won over the extension.
    EXPECT_NE(ReadFileBytes(dir_.File("x.txt")).find("acsp"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir_.File("x.pdf")).rfind("%PDF-", 0), 0u);
}
#endif
