// Import: the five layouts and their conversions, the three flags, version,
// sequence numbering, the lookup rebuild, and the ways an import can fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "csv_fixtures.h"
#include "testsupport/allocation_failure.h"
#include "testsupport/held_file.h"
#include "testsupport/lookup_access.h"
#include "testsupport/message_box_watcher.h"
#include "testsupport/palette_records.h"
#include "testsupport/temp_dir.h"
#include "tintpal.h"

namespace {

// Writes the text to the same file name on each call, so a second import in one directory replaces
// the first file. The result is what Import returns, the number of records added.
int ImportText(CTintmatchPalette& palette, const TempDir& dir, const std::string& text, bool replaceType2Only,
               bool replace, bool skipType1) {
    std::string path = dir.File("in.csv");
    WriteFileBytes(path, text);
    // Import takes a pointer to writable characters, hence the address of the string's first
    // character instead of c_str().
    return palette.Import(&path[0], replaceType2Only, replace, skipType1);
}

// The record that an import of the given values gives before numbering.
PR_PALETTE_RECORD_V3 Expected(BYTE printer, BYTE substrate, BYTE mode, BYTE type, const char* name, BYTE red,
                              BYTE green, BYTE blue, BYTE inkType, BYTE resolution, BYTE colorModel,
                              std::vector<BYTE> outputs, DWORD sequence) {
    // Starting from a zeroed record matters because the comparison covers whole records: reserved
    // members and outputs that the caller does not give are expected to be 0. The name must fit
    // its field together with its terminator, as strcpy does not check; callers cut long names
    // first.
    PR_PALETTE_RECORD_V3 record = ZeroRecord();
    record.printer = printer;
    record.substrate = substrate;
    record.mode = mode;
    record.type = type;
    std::strcpy(record.name, name);
    record.red = red;
    record.green = green;
    record.blue = blue;
    record.inkType = inkType;
    record.resolution = resolution;
    record.colorModel = colorModel;
    for (size_t i = 0; i < outputs.size(); ++i) record.output[i] = outputs[i];
    record.sequence = sequence;
    return record;
}

void ExpectRecords(CTintmatchPalette& palette, const std::vector<PR_PALETTE_RECORD_V3>& expected,
                   const std::string& what) {
    // Stops this helper when the sizes differ, so that the loop below does not index past the end
    // of the palette. The calling test still runs on.
    ASSERT_EQ(palette.GetSize(), static_cast<int>(expected.size())) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(SameBytes(palette[static_cast<int>(i)], expected[i]))
            << what << ": record " << i << " is \"" << NameOf(palette[static_cast<int>(i)]) << "\" seq "
            << palette[static_cast<int>(i)].sequence;
    }
}

// Each case gives a CSV text, the version that its layout sets and the records it should become.
// Numbers keep their low 8 bits: 300 gives 44, 70000 gives 112, 271 gives 15 and -1 gives 255.
// Names are cut to 19 bytes in 2K1 and to 100 in 2K6. Lines with too few fields, such as the 16 of
// 17 in the last 2K1 line, give no record and take no sequence number, while the two surplus
// fields of the second 2K6 line are ignored.
TEST(CsvImport, EachLayoutAndItsConversion) {
    const std::string name150(150, 'x');
    const struct {
        const char* layout;
        std::string text;
        int version;
        std::vector<PR_PALETTE_RECORD_V3> records;
    } cases[] = {
        {"2K1",
         std::string(kHeader2K1) + "125,2,3,77,\"Warm Red\",200,10,20,200,10,20,4,5,11,12,13,14\n" +
             "126,3,4,78," + name150 + ",67,85,83,67,85,83,6,7,21,22,23,300\r\n" +
             "1,2,3,4,too few,5,6,7,8,9,10,11,12,13,14,15\n",
         0,
         {Expected(125, 2, 3, 1, "Warm Red", 200, 10, 20, 4, 5, 3, {11, 12, 13, 14}, 1),
          Expected(126, 3, 4, 2, name150.substr(0, 19).c_str(), 67, 85, 83, 6, 7, 3, {21, 22, 23, 44}, 2)}},
        {"2K2",
         std::string(kHeader2K2) + "125,2,3,77,Cyan,1,2,3,67,85,83,4,5,11,12,13,14,15,16\n" +
             "125,2,3,78,Blue,4,5,6,4,5,6,4,5,21,22,23,24,25,26",  // no LF on the last line
         1,
         {Expected(125, 2, 3, 2, "Cyan", 1, 2, 3, 4, 5, 6, {11, 12, 13, 14, 15, 16}, 1),
          Expected(125, 2, 3, 1, "Blue", 4, 5, 6, 4, 5, 6, {21, 22, 23, 24, 25, 26}, 2)}},
        {"2K6",
         std::string(kHeader2K6) + "125,2,3,7,4000000,Olive,1,2,3,9,9,9,4,5,300,12,13,70000\n" +
             "125,2,3,0,5," + name150 + ",4,5,6,4,5,6,4,5,21,22,23,24,25,26\n",
         5,
         {Expected(125, 2, 3, 7, "Olive", 1, 2, 3, 4, 5, 3, {44, 12, 13, 112}, 1),
          Expected(125, 2, 3, 0, name150.substr(0, 100).c_str(), 4, 5, 6, 4, 5, 3, {21, 22, 23, 24}, 2)}},
        {"2K7",
         std::string(kHeader2K7) + "125,2,3,1,9,Teal,1,2,3,67,85,83,4,5,11,12,13,14,271,-1\n" +
             "125,2,3,2,9,Pink,1,2,3,67,85,83,4,5,11,12,13,14,15\n",  // too few fields
         6,
         {Expected(125, 2, 3, 1, "Teal", 1, 2, 3, 4, 5, 6, {11, 12, 13, 14, 15, 255}, 1)}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        CTintmatchPalette palette;
        // Set beforehand so that the check below shows the replacing import clearing the flag, not
        // merely finding it clear.
        palette.isPartial = true;
        EXPECT_EQ(ImportText(palette, dir, c.text, false, true, false), static_cast<int>(c.records.size()))
            << c.layout;
        EXPECT_EQ(palette.GetVersion(), c.version) << c.layout;
        EXPECT_FALSE(palette.isPartial) << c.layout;
        ExpectRecords(palette, c.records, c.layout);
    }
}

// The line spells out the values of FullRecord in column order, apart from the sequence. The file
// says 999 there, but the record is expected to carry 1, because an import numbers records by
// their place in the palette. The carriage return after the last number checks that a CR LF line
// end does not disturb Output8.
TEST(CsvImport, CurrentLayoutKeepsEveryMemberButSequence) {
    PR_PALETTE_RECORD_V3 record = FullRecord(3, "Deep Blue", 9);
    // The largest number a column without a minus sign can store; a higher one would be clamped to
    // it.
    record.reserved2 = 2147483647u;
    std::string line = CsvLine({"128",        "6",    "8",         "10",  "12",  "14",  "9",   "1003",
                                "2147483647", "3003", "Deep Blue", "999", "203", "103", "53",  "7",
                                "243",        "233",  "223",       "213", "203", "193", "183", "173\r"});
    TempDir dir;
    CTintmatchPalette palette;
    EXPECT_EQ(ImportText(palette, dir, std::string(kHeaderCurrent) + line, false, false, false), 1);
    record.sequence = 1;
    ExpectRecords(palette, {record}, "current");
    EXPECT_EQ(palette.GetVersion(), 7);
}

// The palette before each flag case: A and C of type 1, B and D of type 2.
void FillFlagPalette(CTintmatchPalette& palette) {
    // The reds 10 to 13 differ from each other and from the reds 20 to 22 in FlagFile, so a lookup
    // by colour tells exactly which records are still held.
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        PR_PALETTE_RECORD_V3 record = ColorRecord(static_cast<BYTE>(10 + i), 0, 0, 0, 0, 0, names[i]);
        record.type = static_cast<BYTE>(i % 2 + 1);
        record.sequence = static_cast<DWORD>(i + 1);
        palette.Add(record);
    }
}

// X of type 1, Y of type 2, Z of type 3 in the 2K6 CSV layout.
std::string FlagFile() {
    // The 2K6 layout has a type column of its own, so the three types can be written directly,
    // without the marker values that 2K1 and 2K2 need. Type 3 is there to show that skipping type
    // 1 and replacing type 2 leave other types alone.
    return std::string(kHeader2K6) + "125,1,1,1,0,X,20,0,0,0,0,0,0,0,0,0,0,0\n" +
           "125,1,1,2,0,Y,21,0,0,0,0,0,0,0,0,0,0,0\n" + "125,1,1,3,0,Z,22,0,0,0,0,0,0,0,0,0,0,0\n";
}

// The cases run through the flag combinations, except both type flags without replace.
// replaceType2Only has no effect unless replace is set. New records are numbered from the palette
// size after any removal, and kept ones are not renumbered: with A and C left as 1 and 3, the size
// is 2, so X gets 3 as well. That repeated 3 is expected. isPartial is cleared by every replacing
// import and stays set when the records are appended.
TEST(CsvImport, ReplaceFlags) {
    const struct {
        bool replace, replaceType2Only, skipType1;
        std::vector<std::string> names;
        std::vector<DWORD> sequences;
        bool partialAfter;
    } cases[] = {
        {false, false, false, {"A", "B", "C", "D", "X", "Y", "Z"}, {1, 2, 3, 4, 5, 6, 7}, true},
        {false, true, false, {"A", "B", "C", "D", "X", "Y", "Z"}, {1, 2, 3, 4, 5, 6, 7}, true},
        {false, false, true, {"A", "B", "C", "D", "Y", "Z"}, {1, 2, 3, 4, 5, 6}, true},
        {true, false, false, {"X", "Y", "Z"}, {1, 2, 3}, false},
        {true, false, true, {"Y", "Z"}, {1, 2}, false},
        {true, true, false, {"A", "C", "X", "Y", "Z"}, {1, 3, 3, 4, 5}, false},
        {true, true, true, {"A", "C", "Y", "Z"}, {1, 3, 3, 4}, false},
    };
    for (const auto& c : cases) {
        std::string what = std::string("replace ") + (c.replace ? "1" : "0") + " type2Only " +
                           (c.replaceType2Only ? "1" : "0") + " skipType1 " + (c.skipType1 ? "1" : "0");
        TempDir dir;
        CTintmatchPalette palette;
        FillFlagPalette(palette);
        palette.isPartial = true;
        int added = ImportText(palette, dir, FlagFile(), c.replaceType2Only, c.replace, c.skipType1);
        EXPECT_EQ(added, c.skipType1 ? 2 : 3) << what;
        ASSERT_EQ(palette.GetSize(), static_cast<int>(c.names.size())) << what;
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(NameOf(palette[static_cast<int>(i)]), c.names[i]) << what;
            EXPECT_EQ(palette[static_cast<int>(i)].sequence, c.sequences[i]) << what << " record " << i;
        }
        EXPECT_EQ(palette.isPartial, c.partialAfter) << what;
        EXPECT_EQ(palette.GetVersion(), 5) << what;

        // The lookup answers for exactly the records now held.
        DWORD out = 0;
        // The list holds the reds of all records before and after the import. What should be found
        // is worked out from the palette itself, so a removed record that the lookup still answers
        // for fails here, as does an added one that it misses.
        for (int red : {10, 11, 12, 13, 20, 21, 22}) {
            bool held = false;
            for (int i = 0; i < palette.GetSize(); ++i) held = held || palette[i].red == red;
            EXPECT_EQ(palette.IsColorInPalette(Rgb(static_cast<BYTE>(red), 0, 0), &out), held ? 1 : 0)
                << what << " red " << red;
        }
    }
}

// The second import must number on from 3, giving 4 to 6, and must not drop records equal to ones
// already held: record i has the same name as record i % 3.
TEST(CsvImport, ImportingTwiceAppendsNumberedOn) {
    TempDir dir;
    CTintmatchPalette palette;
    EXPECT_EQ(ImportText(palette, dir, FlagFile(), false, false, false), 3);
    EXPECT_EQ(ImportText(palette, dir, FlagFile(), false, false, false), 3);
    ASSERT_EQ(palette.GetSize(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(palette[i].sequence, static_cast<DWORD>(i + 1));
        EXPECT_EQ(NameOf(palette[i]), NameOf(palette[i % 3]));
    }
}

// These two layouts have no type column, so the three numbers after RED, GREEN and BLUE decide:
// 67, 85, 83 makes type 2, anything else type 1. All three must agree, which the "Almost" line
// with 84 checks. The comparison comes after the cut to 8 bits, so 323, 341, 339 counts as the
// marker too: 323 - 256 = 67, 341 - 256 = 85, 339 - 256 = 83.
TEST(CsvImport, CusMarkerDecidesTypeInTheLayoutsWithoutTypeColumn) {
    const struct {
        const char* layout;
        std::string text;
    } cases[] = {
        {"2K1", std::string(kHeader2K1) + "125,1,1,1,Plain,1,2,3,1,2,3,0,0,0,0,0,0\n" +
                    "125,1,1,2,Marked,1,2,3,67,85,83,0,0,0,0,0,0\n" +
                    "125,1,1,3,Almost,1,2,3,67,85,84,0,0,0,0,0,0\n" +
                    "125,1,1,4,Wrapped,1,2,3,323,341,339,0,0,0,0,0,0\n"},  // 67, 85, 83 after the low 8 bits
        {"2K2", std::string(kHeader2K2) + "125,1,1,1,Plain,1,2,3,1,2,3,0,0,0,0,0,0,0,0\n" +
                    "125,1,1,2,Marked,1,2,3,67,85,83,0,0,0,0,0,0,0,0\n" +
                    "125,1,1,3,Almost,1,2,3,67,85,84,0,0,0,0,0,0,0,0\n" +
                    "125,1,1,4,Wrapped,1,2,3,323,341,339,0,0,0,0,0,0,0,0\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        CTintmatchPalette all;
        EXPECT_EQ(ImportText(all, dir, c.text, false, true, false), 4) << c.layout;
        ASSERT_EQ(all.GetSize(), 4);
        EXPECT_EQ(all[0].type, 1) << c.layout;
        EXPECT_EQ(all[1].type, 2) << c.layout;
        EXPECT_EQ(all[2].type, 1) << c.layout;
        EXPECT_EQ(all[3].type, 2) << c.layout;

        // The same text with type 1 skipped: the type worked out from the marker must be known
        // before the line is dropped. Skipped lines use up no number, so "Wrapped", the fourth
        // line, becomes sequence 2.
        CTintmatchPalette skipping;
        EXPECT_EQ(ImportText(skipping, dir, c.text, false, true, true), 2) << c.layout;
        ASSERT_EQ(skipping.GetSize(), 2);
        EXPECT_EQ(NameOf(skipping[0]), "Marked");
        EXPECT_EQ(NameOf(skipping[1]), "Wrapped");
        EXPECT_EQ(skipping[1].sequence, 2u);
    }
}

// The layout follows from the number of fields in the first line, not from their words, so a data
// line of 24 fields serves as a header and its record "First" is lost. A count that fits no layout
// imports nothing and leaves the version alone, yet the old records are still removed, since
// replace is set. The header with a comma at its end is such a case: the line end after that comma
// counts as a 25th field.
TEST(CsvImport, FirstLineDecidesTheLayoutAndIsNeverImported) {
    const std::string data24 = CsvLine({"125", "1", "1", "1", "1", "1", "2", "0", "0", "0", "First", "1",
                                        "5",   "5", "5", "6", "0", "0", "0", "0", "0", "0", "0",     "0"});
    const std::string data24b = CsvLine({"125", "1", "1", "1", "1", "1", "2", "0", "0", "0", "Second", "1",
                                         "6",   "6", "6", "6", "0", "0", "0", "0", "0", "0", "0",      "0"});
    const struct {
        const char* what;
        std::string text;
        int added;
        int version;
    } cases[] = {
        {"header only", kHeader2K7, 0, 6},
        {"data line as header", data24 + data24b, 1, 7},
        {"unknown field count", "A,B,C,D,E\r\n" + data24b, 0, 42},
        {"header ending with a comma",
         std::string(kHeaderCurrent).insert(sizeof kHeaderCurrent - 3, ",") + data24, 0, 42},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Starts from version 42, which no layout sets, so an unchanged version can be told from
        // one that the import wrote.
        CTintmatchPalette palette(42);
        palette.Add(ColorRecord(9, 9, 9));
        EXPECT_EQ(ImportText(palette, dir, c.text, false, true, false), c.added) << c.what;
        EXPECT_EQ(palette.GetSize(), c.added) << c.what;
        EXPECT_EQ(palette.GetVersion(), c.version) << c.what;
        DWORD out = 0;
        EXPECT_EQ(palette.IsColorInPalette(Rgb(9, 9, 9), &out), 0) << c.what << ": lookup rebuilt";
        if (c.added == 1) {
            EXPECT_EQ(NameOf(palette[0]), "Second");
        }
    }
}

// With no first line there is no layout, so the version stays 3. Replacing still happens: the
// records go, the partial flag is cleared and the lookup is rebuilt, although nothing is added.
TEST(CsvImport, EmptyFile) {
    TempDir dir;
    CTintmatchPalette palette(3);
    palette.Add(ColorRecord(9, 9, 9));
    palette.Add(ColorRecord(8, 8, 8));
    // Puts both colours into the lookup first. Without this, the final check would find nothing
    // even if the import never rebuilt it.
    LookupAccess::Rebuild(palette);
    palette.isPartial = true;
    EXPECT_EQ(ImportText(palette, dir, "", false, true, false), 0);
    EXPECT_EQ(palette.GetSize(), 0);
    EXPECT_FALSE(palette.isPartial);
    EXPECT_EQ(palette.GetVersion(), 3);
    DWORD out = 0;
    EXPECT_EQ(palette.IsColorInPalette(Rgb(9, 9, 9), &out), 0)
        << "the lookup no longer answers for removed records";
}

// A current-layout data line of the colour (red, 5, 5) named `name`, its
// last field padded with blanks (which the number rule ignores) to `length`
// bytes: with its LF, or without one when `lineEnd` is false.
std::string PaddedLine(int red, const std::string& name, size_t length, bool lineEnd = true) {
    // The length includes the line end when there is one. A line already longer than asked is not
    // cut: "Next" with a length of 40 keeps its 52 characters and the LF. The last number is
    // always 8, so a test can tell from Output8 whether the padded field was read properly.
    std::string line =
        CsvLine({"125", "1", "1", "1", "1", "1", "2", "0", "0", "0", name, "1", std::to_string(red),
                 "5",   "5", "6", "1", "2", "3", "4", "5", "6", "7", "8"});
    line.pop_back();
    const size_t room = length - (lineEnd ? 1 : 0);
    if (line.size() < room) line.append(room - line.size(), ' ');
    return lineEnd ? line + "\n" : line;
}

// A line of up to 1023 bytes is read whole; a longer one in pieces of 1023
// bytes, each parsed as a line of its own: a piece that holds every column
// is a record, and the rest of its line another line.
TEST(CsvImport, LongLinesAreReadInPiecesOfTheirOwn) {
    // In the case of the 1100-byte name, the name starts at byte 22, so the first piece ends
    // inside it with 11 fields; the second holds the rest of the name and 13 more fields, and
    // neither reaches 24. In the last case the blanks belong to the header's last field, so the
    // first piece still counts 24 fields, and the text behind it is parsed as data.
    const std::string header(kHeaderCurrent);
    const std::string name300(300, 'L');
    const struct {
        const char* what;
        std::string text;
        std::vector<std::pair<int, std::string>> records;  // red and name of each
    } cases[] = {
        {"1023 bytes with the LF: whole", header + PaddedLine(1, "Whole", 1023), {{1, "Whole"}}},
        {"1024 bytes: a piece of every column, then the LF alone",
         header + PaddedLine(1, "Cut", 1024) + PaddedLine(2, "Next", 40),
         {{1, "Cut"}, {2, "Next"}}},
        {"two data lines in one line of 1023 + 60 bytes",
         header + PaddedLine(1, "First", 1023, false) + PaddedLine(2, "Second", 60),
         {{1, "First"}, {2, "Second"}}},
        {"three pieces, the middle one too short",
         header + PaddedLine(1, "One", 1023, false) + std::string(1023, 'x') + PaddedLine(3, "Three", 80),
         {{1, "One"}, {3, "Three"}}},
        {"a name too long for one piece: neither piece has every column",
         header + PaddedLine(1, std::string(1100, 'n'), 1200) + PaddedLine(2, name300, 500),
         {{2, name300.substr(0, 100)}}},
        {"the last line without its LF, in two pieces",
         header + PaddedLine(1, "One", 1023, false) + PaddedLine(2, "Two", 50, false),
         {{1, "One"}, {2, "Two"}}},
        {"a header of 1023 bytes and more: its first piece is the header, the rest a line",
         std::string(kHeaderCurrent, sizeof kHeaderCurrent - 3) +
             std::string(1023 - (sizeof kHeaderCurrent - 3), ' ') + PaddedLine(1, "In the header", 60) +
             PaddedLine(2, "After", 60),
         {{1, "In the header"}, {2, "After"}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        CTintmatchPalette palette;
        EXPECT_EQ(ImportText(palette, dir, c.text, false, true, false), static_cast<int>(c.records.size()))
            << c.what;
        EXPECT_EQ(palette.GetVersion(), 7) << c.what;
        ASSERT_EQ(palette.GetSize(), static_cast<int>(c.records.size())) << c.what;
        for (size_t i = 0; i < c.records.size(); ++i) {
            const PR_PALETTE_RECORD_V3& record = palette[static_cast<int>(i)];
            EXPECT_EQ(record.red, c.records[i].first) << c.what << ", record " << i;
            EXPECT_EQ(NameOf(record), c.records[i].second) << c.what << ", record " << i;
            // Output8 is the last column, right before the padding, so this shows that the piece
            // held the whole record.
            EXPECT_EQ(record.output[7], 8) << c.what << ", record " << i;
            EXPECT_EQ(record.sequence, i + 1) << c.what;
        }
    }
}

// A line of 100 MB, written at test time a block at a time, is read in its
// pieces with no more memory than a short line: with room for the records
// already there, the import runs with every allocation failing.
TEST(CsvImport, ALineOfAHundredMegabytesNeedsNoMemory) {
    TempDir dir;
    const std::string path = dir.File("long.csv");
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // The long line starts like a proper record and stops where its name begins. Its first
        // piece has 11 fields, the pieces of x have one, and the last has at most the 14 from the
        // name's end on, so no piece is a record. Only the short lines around it count, four in
        // all.
        std::string start =
            std::string(kHeaderCurrent) + PaddedLine(1, "Before", 60) + "125,1,1,1,1,1,2,0,0,0,";
        std::fwrite(start.data(), 1, start.size(), file);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 100; ++i) std::fwrite(block.data(), 1, block.size(), file);
        std::string end = ",1,9,5,5,6,1,2,3,4,5,6,7,8\n" + PaddedLine(2, "After 1", 60) +
                          PaddedLine(3, "After 2", 60) + PaddedLine(4, "After 3", 60);
        std::fwrite(end.data(), 1, end.size(), file);
        ASSERT_EQ(std::fclose(file), 0);
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Before"}, {2, "After 1"}, {3, "After 2"}, {4, "After 3"}};
    // A failed assertion in here leaves just the lambda, so the test goes on to its next part.
    const auto check = [&](CTintmatchPalette& palette, const char* what) {
        ASSERT_EQ(palette.GetSize(), 4) << what;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(palette[i].red, expected[static_cast<size_t>(i)].first) << what;
            EXPECT_EQ(NameOf(palette[i]), expected[static_cast<size_t>(i)].second) << what;
        }
    };
    std::string name = path;
    CTintmatchPalette palette;
    EXPECT_EQ(palette.Import(&name[0], false, true, false), 4);
    check(palette, "plain");

#if !defined(_WIN32)
    SKIP_WITHOUT_ALLOCATION_CONTROL();
    CTintmatchPalette starved;
    for (int i = 0; i < 8; ++i) starved.Add(ColorRecord(200, 7, 7));
    // Removing the records keeps their storage, so the four records to come need no new memory.
    starved.RemoveAt(0, 8);  // room for the records to come
    FailFromNthOperatorNew(1);
    // Stays -1 if the import throws, so a failure that got out shows up as a wrong count below.
    int added = -1;
    try {
        added = starved.Import(&name[0], false, false, false);
    } catch (const std::bad_alloc&) {
    }
    // Allocation has to work again before the checks, which may build strings and messages.
    DisarmOperatorNewFailure();
    EXPECT_EQ(added, 4) << "with every allocation failing";
    check(starved, "with every allocation failing");
#endif
}

// The file is opened before anything is removed: although replace is set, records, version,
// partial flag and lookup must all stay as they were. The return value 0 is the same as for a file
// without records, so the message box is the only sign of the failure.
TEST(CsvImport, UnopenableFileShowsTheMessageAndChangesNothing) {
    TempDir dir;
    std::string held = dir.File("held.csv");
    WriteFileBytes(held, std::string(kHeader2K7));
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", dir.File("missing.csv")},
        {"file held by a writer", held},
    };
    for (const auto& c : cases) {
        CTintmatchPalette palette(2);
        palette.Add(ColorRecord(9, 9, 9, 1, 2, 3, "Kept"));
        LookupAccess::Rebuild(palette);
        palette.isPartial = true;
        // Added after the rebuild, so the lookup does not know this colour. If the failed import
        // rebuilt the lookup, the last check would find it.
        palette.Add(ColorRecord(8, 8, 8, 1, 2, 3, "Added after the build"));

        // Kept open during the import. For the missing file the hold is expected to fail, for the
        // other to succeed; otherwise the case would not test what its name says.
        HeldFile writer(c.path, HeldFile::writing);
        ASSERT_EQ(writer.Held(), c.path == held);

        // A message box blocks its caller until it is closed, so the watcher must be running
        // before Import is called.
        MessageBoxWatcher watcher;
        std::string path = c.path;
        EXPECT_EQ(palette.Import(&path[0], false, true, false), 0) << c.what;
        std::vector<SeenMessageBox> boxes = watcher.Stop();

        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].text, "Unable to open file.  Is it open elsewhere, Excel perhaps?");
        EXPECT_EQ(boxes[0].caption, "Lumadrive R GX3110DN");
        EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONWARNING));

        EXPECT_EQ(palette.GetSize(), 2) << c.what;
        EXPECT_EQ(palette.GetVersion(), 2);
        EXPECT_TRUE(palette.isPartial);
        DWORD out = 0;
        EXPECT_EQ(palette.IsColorInPalette(Rgb(9, 9, 9), &out), 1);
        EXPECT_EQ(palette.IsColorInPalette(Rgb(8, 8, 8), &out), 0) << "the lookup was not rebuilt";
    }
}

// Import takes room for the whole file at once, yet leaves the array as
// adding the imported records one at a time would: same records, same
// capacity, whatever was there before and however many lines were skipped.
TEST(CsvImport, RecordArrayEndsAsAppendingOneByOneLeavesIt) {
    // The cases vary the starting size, the growth step and the number of lines, with and without
    // skipped ones. Skipped lines matter because room taken for every line would then be more than
    // the records need.
    const struct {
        int startSize;
        int growBy;
        int lines;
        bool skipType1;  // every other line is of type 1
    } cases[] = {
        {0, -1, 2500, false}, {3, -1, 100, true}, {7, 10, 55, false}, {5, -1, 2500, true}, {0, 0, 1, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string text = kHeader2K6;
        for (int i = 0; i < c.lines; ++i) {
            text += CsvLine({"125", "1", "1", std::to_string(1 + i % 2), "0", "C" + std::to_string(i),
                             std::to_string(i % 256), "7", "7", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
        }
        CTintmatchPalette imported;
        CTintmatchPalette added;
        for (CTintmatchPalette* palette : {&imported, &added}) {
            palette->SetSize(c.startSize, c.growBy);
            // Drops spare capacity, so both palettes start with the same storage and any
            // difference at the end comes from the import.
            palette->FreeExtra();
        }
        // Types alternate from 1, so with an even number of lines exactly half are kept, such as
        // 50 of 100.
        const int kept = c.skipType1 ? c.lines / 2 : c.lines;
        ASSERT_EQ(ImportText(imported, dir, text, false, false, c.skipType1), kept);
        ASSERT_EQ(imported.GetSize(), c.startSize + kept);
        // Repeats the import's result through Add, one record at a time, to get the capacity that
        // the import has to match.
        for (int i = c.startSize; i < imported.GetSize(); ++i) added.Add(imported[i]);
        EXPECT_EQ(imported.maxSize, added.maxSize) << c.lines << " lines from " << c.startSize;
    }
}

// Runs the import again and again, with allocations failing from the first on, then from the
// second, and so on, until a run meets no failure. Whenever the import throws, the records
// appended so far must stay, the lookup must answer for each of them, and the file must be closed.
TEST(CsvImport, AllocationFailureClosesTheFileAndRebuildsTheLookup) {
    SKIP_WITHOUT_ALLOCATION_CONTROL();
    std::string text = kHeader2K1;
    for (int i = 0; i < 40; ++i) {
        text += CsvLine({"125", "1", "1", "0", "C" + std::to_string(i), std::to_string(i), "7", "7", "0", "0",
                         "0", "0", "0", "0", "0", "0", "0"});
    }
    TempDir dir;
    std::string path = dir.File("in.csv");
    WriteFileBytes(path, text);

    bool completed = false;
    bool failedWhileAppending = false;
    for (int nth = 1; !completed; ++nth) {
        CTintmatchPalette palette;
        for (int i = 0; i < 10; ++i) palette.Add(ColorRecord(200, 7, 7));
        palette.RemoveAt(1, 9);  // room for 9 more records
        // Every allocation from the nth on fails: once the room for the whole
        // file cannot be had, the records fill the room there is and the
        // growth after it fails.
        FailFromNthOperatorNew(nth);
        try {
            int added = palette.Import(&path[0], false, false, false);
            // Disarming tells whether a failure struck. A run that returned normally in spite of
            // one does not end the loop; only a run without any does.
            completed = !DisarmOperatorNewFailure();
            if (completed) {
                EXPECT_EQ(added, 40);
            }
        } catch (const std::bad_alloc&) {
            DisarmOperatorNewFailure();
            // One record was there before, so a size above 2 means that at least two lines had
            // been imported when the failure came.
            failedWhileAppending = failedWhileAppending || palette.GetSize() > 2;
            DWORD out = 0;
            for (int i = 0; i < palette.GetSize(); ++i) {
                EXPECT_EQ(palette.IsColorInPalette(Rgb(palette[i].red, 7, 7), &out), 1)
                    << "allocation " << nth << ": record " << i << " in the lookup";
            }
            // The 40th line has red 39. An import that threw cannot have reached it, so the lookup
            // must not know it.
            EXPECT_EQ(palette.IsColorInPalette(Rgb(39, 7, 7), &out), 0);
            // The file was closed: a writer can take it exclusively.
            EXPECT_TRUE(HeldFile(path, HeldFile::writing).Held()) << "allocation " << nth;
        }
        // Keeps a failure that strikes in every run from looping for ever.
        ASSERT_LT(nth, 1000);
    }
    EXPECT_TRUE(failedWhileAppending) << "some failure struck after records were appended";
}

// With room for every record already there, Import allocates nothing that
// its reading needs: whichever allocation fails, every line is read.
TEST(CsvImport, AllocationFailureOutsideRecordStorageNeverEndsTheReading) {
    SKIP_WITHOUT_ALLOCATION_CONTROL();
    std::string text = kHeader2K1;
    // The names double from 8 to 16384 bytes. At 1024 the name, which starts at byte 10, runs past
    // the 1023 bytes of a piece: the first piece ends inside the name and the next has 13 of 17
    // fields, so neither is a record. That leaves the seven names from 8 to 512.
    for (int i = 0; i < 12; ++i) {  // lines of 8 bytes and more, up to whole pieces and longer
        text += CsvLine({"125", "1", "1", "0", std::string(static_cast<size_t>(8) << i, 'n'),
                         std::to_string(i), "7", "7", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
    }
    TempDir dir;
    std::string path = dir.File("in.csv");
    WriteFileBytes(path, text);
    // An undisturbed import gives the count that the runs with failures are compared with.
    CTintmatchPalette reference;
    const int expected = reference.Import(&path[0], false, false, false);
    ASSERT_EQ(expected, 7) << "the names up to 512 bytes; the longer lines give no record";

    bool completed = false;
    for (int nth = 1; !completed; ++nth) {
        CTintmatchPalette palette;
        for (int i = 0; i < 20; ++i) palette.Add(ColorRecord(200, 7, 7));
        // One record stays and the storage for 20 remains, more than the 1 + 7 needed, so no
        // failure can come from growing the array.
        palette.RemoveAt(1, 19);  // capacity for every record to come
        int added = -1;
        // Here just the nth allocation fails and later ones succeed, unlike in the test before, so
        // each allocation is tried as the only failure.
        FailNthOperatorNew(nth);
        try {
            added = palette.Import(&path[0], false, false, false);
        } catch (const std::bad_alloc&) {
        }
        completed = !DisarmOperatorNewFailure();
        // An exception would leave added at -1, so this also checks that the import dealt with the
        // failure itself and still read every line.
        ASSERT_EQ(added, expected) << "allocation " << nth;
        ASSERT_EQ(palette.GetSize(), 1 + added);
        DWORD out = 0;
        for (int i = 0; i < added; ++i) {
            // Red equals the line's index, which shows that the records are the first seven lines,
            // in file order, behind the one kept record.
            EXPECT_EQ(palette[1 + i].red, i) << "allocation " << nth;
            EXPECT_EQ(palette.IsColorInPalette(Rgb(static_cast<BYTE>(i), 7, 7), &out), 1)
                << "allocation " << nth;
        }
        EXPECT_TRUE(HeldFile(path, HeldFile::writing).Held()) << "allocation " << nth << ": file closed";
        ASSERT_LT(nth, 1000);
    }
}

}  // namespace
