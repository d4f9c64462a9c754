// The tintpal tool as people run it: each command on the sample palette,
// its output, exit code and error sentences, and what it wrote read back
// through the library. Natively and, for every command but render, under
// Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tool_run.h"

TEST_F(ToolOnSample, InfoShowsLayoutSettingsAndProblems) {
    ToolRun run = Tool(dir_, {"info", palette_});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("layout:   current\nrecords:  301\n"), std::string::npos) << run.out;
    const char* expected[] = {
        "125 1 2 1 0 1 200",         "125 3 2 4 1 1 71",          "200 1 1 1 0 1 30",
        "record 150 \"Tintmatch LX", "never answers; record 30 ", "record 300 \"",
        "type 7 is neither 1 nor 2",
    };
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
    ASSERT_EQ(lines.size(), 72u);
    // Numbers are right-aligned under their headings.
    size_t printerEnd = lines[0].find("printer") + std::string("printer").size() - 1;
    for (const std::string& line : lines) {
        ASSERT_GT(line.size(), printerEnd + 1);
        EXPECT_NE(line[printerEnd], ' ') << line;
        EXPECT_EQ(line[printerEnd + 1], ' ') << line;
    }

    ToolRun csv = Tool(dir_, {"list", palette_, "--printer", "200", "--format", "csv"});
    std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(
        rows[0],
        "index,name,printer,substrate,resolution,ink,paper,mode,type,red,green,blue,model,output,sequence");

    ToolRun json = Tool(dir_, {"list", palette_, "--ink", "4", "--format", "json"});
    nlohmann::json records = nlohmann::json::parse(json.out);
    ASSERT_EQ(records.size(), 71u);
    const nlohmann::json& first = records[0];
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
    EXPECT_EQ(toLegacy.exitCode, 0);
    EXPECT_NE(toLegacy.err.find("note: the 2k1 layout does not keep"), std::string::npos) << toLegacy.err;
    EXPECT_NE(Tool(dir_, {"info", legacy}).out.find("layout:   2K1"), std::string::npos);

    ToolRun same = Tool(dir_, {"convert", palette_, back, "--layout", "current"});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.err, "");
    EXPECT_EQ(ReadFileBytes(back), ReadFileBytes(palette_));
}

TEST_F(ToolOnSample, ExportAndImportRoundTrip) {
    std::string csv = dir_.File("out.csv"), again = dir_.File("again.pal");
    ASSERT_EQ(Tool(dir_, {"export", palette_, csv}).exitCode, 0);
    ASSERT_EQ(Tool(dir_, {"import", csv, again}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(palette_));

    ASSERT_EQ(Tool(dir_, {"export", palette_, csv, "--skip-type1", "--layout", "2k7"}).exitCode, 0);
    CTintmatchPalette fromCsv;
    std::string path = csv;
    int types2 = 0;
    for (int i = 0; i < sample_.GetSize(); ++i) types2 += sample_.GetAt(i).type != 1 ? 1 : 0;
    EXPECT_EQ(fromCsv.Import(&path[0], false, true, false), types2);
    EXPECT_EQ(fromCsv.GetVersion(), 6);
}

TEST_F(ToolOnSample, LookupAnswersAsTheLibraryDoes) {
    PR_PALETTE_RECORD_V3 first = sample_.GetAt(0), ink4 = sample_.GetAt(200);
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", first.red, first.green, first.blue);
    std::string rgb =
        std::to_string(ink4.red) + "," + std::to_string(ink4.green) + "," + std::to_string(ink4.blue);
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
    EXPECT_EQ(lines[2], "#010203  not in palette");

    // With device settings only the records of those settings answer.
    ToolRun device = Tool(dir_, {"lookup", palette_, rgb, "--device", "1,2,1,0"});
    EXPECT_EQ(Lines(device.out)[0].find("not in palette") != std::string::npos, true);
    device = Tool(dir_, {"lookup", palette_, rgb, "--device", "3,2,4,1"});
    EXPECT_NE(device.out.find(answer(ink4)), std::string::npos);
}
