// What the tool says about records in-process: a record as JSON and back,
// the problems of a palette, what does not come back through CSV, and the
// two text encodings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "csv_report.h"
#include "driver_lookup.h"
#include "palette_problems.h"
#include "record_json.h"
#include "testsupport/palette_records.h"
#include "testsupport/temp_dir.h"
#include "text_encoding.h"

namespace {

using nlohmann::ordered_json;

// A record of printer 125 in mode 1 with its own colour and name.
PR_PALETTE_RECORD_V3 Record(BYTE red, const std::string& name, BYTE mode = 1) {
    // Green 100 and blue 200 are the same for all these records, which is why the expected
    // sentences below read "RGB 9 100 200".
    PR_PALETTE_RECORD_V3 record = ColorRecord(red, 100, 200, 10, 20, 30);
    // The terminator is not copied: a shorter name ends at the zeros that the field must already
    // hold, and one of 104 bytes fills the field without any.
    std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name));
    record.printer = 125;
    record.substrate = 1;
    record.resolution = 2;
    record.inkType = 1;
    record.mode = mode;
    // Type 1 keeps the record free of the sentence about types, so a case gets that sentence only
    // where it sets another type.
    record.type = 1;
    return record;
}

// Records are added in the order given, so a position in the vector is also the record's index in
// the expected problems.
CTintmatchPalette PaletteOf(const std::vector<PR_PALETTE_RECORD_V3>& records) {
    CTintmatchPalette palette;
    for (const PR_PALETTE_RECORD_V3& record : records) palette.Add(record);
    return palette;
}

TEST(RecordJson, ARecordIsItsFieldsUnderListsKeys) {
    // The bytes 0xe9 and 0x80 are an accented e and the euro sign in Windows-1252. They become two
    // and three bytes of UTF-8 in the expected text.
    PR_PALETTE_RECORD_V3 record = ColorRecord(10, 20, 30, 1, 2, 3, "Caf\xe9 \x80");
    record.printer = 125;
    record.substrate = 6;
    record.resolution = 2;
    record.inkType = 3;
    record.paperType = 4;
    record.mode = 5;
    record.type = 2;
    // reserved1 has no column in the field table, so its 77 must not show up in the JSON and
    // cannot come back from it.
    record.reserved1 = 77;
    record.colorModel = 4;
    for (int i = 3; i < 8; ++i) record.output[i] = static_cast<BYTE>(i + 1);
    // This is more than a signed 32-bit number can hold, so the expected text also shows that the
    // sequence is treated as unsigned.
    record.sequence = 4000000000u;

    ordered_json json = tool::RecordJson(3, record);
    // The comparison is of the whole text, so it fixes the order of the keys too, with "rgb"
    // standing where the red field stands in the table.
    EXPECT_EQ(json.dump(),
              "{\"index\":3,\"name\":\"Caf\xc3\xa9 \xe2\x82\xac\",\"printer\":125,\"substrate\":6,"
              "\"resolution\":2,\"ink\":3,\"paper\":4,\"mode\":5,\"type\":2,\"rgb\":[10,20,30],\"model\":4,"
              "\"output\":[1,2,3,4,5,6,7,8],\"sequence\":4000000000}");

    // Back onto a blank record: every field but those that JSON leaves out.
    json.erase("index");
    // The "index" key had to go first, because RecordWithChanges knows no field of that name and
    // would refuse it.
    PR_PALETTE_RECORD_V3 expected = record;
    expected.reserved1 = 0;
    EXPECT_TRUE(SameBytes(tool::RecordWithChanges(ZeroRecord(), json), expected));

    // Changes to some fields keep the others; a shorter name leaves no trace
    // of the longer one.
    PR_PALETTE_RECORD_V3 changed = tool::RecordWithChanges(
        record, ordered_json::parse("{\"name\": \"Neu\", \"rgb\": [0, 255, 7], \"sequence\": 4294967295}"));
    expected = record;
    // strcpy writes only the four bytes of "Neu" and its terminator. Without clearing, the fifth
    // and sixth bytes of the old name would stay in `expected` and SameBytes would fail.
    std::memset(expected.name, 0, sizeof expected.name);
    std::strcpy(expected.name, "Neu");
    expected.red = 0;
    expected.green = 255;
    expected.blue = 7;
    expected.sequence = 4294967295u;
    EXPECT_TRUE(SameBytes(changed, expected));

    // A name of 104 characters fills the field and comes back whole.
    const std::string full(104, 'n');
    changed = tool::RecordWithChanges(record, ordered_json{{"name", full}});
    // The name has no terminator now, so it is read with an explicit length instead of as a C
    // string.
    EXPECT_EQ(std::string(changed.name, sizeof changed.name), full);
    EXPECT_EQ(tool::RecordJson(0, changed)["name"], full);
}

TEST(RecordJson, AFieldTheRecordCannotHoldIsRefusedWithItsReason) {
    const std::string whole = "expected a whole number from 0 to ";
    // Names are measured once converted: 104 characters of two UTF-8 bytes
    // each fit the field.
    std::string e104;
    for (int i = 0; i < 104; ++i) e104 += "\xc3\xa9";
    // The text is 208 bytes of UTF-8 but 104 bytes once converted, so the last position of the
    // field, 103, holds the last letter.
    EXPECT_EQ(tool::RecordWithChanges(ZeroRecord(), ordered_json{{"name", e104}}).name[103], '\xe9');
    // The numbers sit at the edges: 256 is one past a byte and 4294967296 one past 32 bits. "red"
    // is refused because that field is reached only through "rgb", and "reserved1" because it has
    // no column. A name of 105 characters is one too long, whether it is given as ASCII or as
    // two-byte letters.
    const struct {
        std::string changes;
        std::string field, reason;
    } cases[] = {
        {"{\"printer\": 256}", "printer", whole + "255"},
        {"{\"printer\": -1}", "printer", whole + "255"},
        {"{\"mode\": 1.5}", "mode", whole + "255"},
        {"{\"mode\": \"1\"}", "mode", whole + "255"},
        {"{\"type\": true}", "type", whole + "255"},
        {"{\"sequence\": 4294967296}", "sequence", whole + "4294967295"},
        {"{\"sequence\": 18446744073709551615}", "sequence", whole + "4294967295"},
        {"{\"rgb\": [1, 2]}", "rgb", "expected 3 numbers"},
        {"{\"rgb\": 5}", "rgb", "expected 3 numbers"},
        {"{\"rgb\": [1, 2, 256]}", "rgb", whole + "255"},
        {"{\"output\": [1, 2, 3, 4, 5, 6, 7, 8, 9]}", "output", "expected 8 numbers"},
        {"{\"name\": 5}", "name", "expected text"},
        {"{\"name\": \"Snow \xe2\x98\x83\"}", "name",
         "Windows-1252, in which names are kept, has no such character"},
        {"{\"name\": \"a\\u0000b\"}", "name", "a name cannot hold a zero byte"},
        {"{\"index\": 3}", "index", "no record field has this name"},
        {"{\"red\": 3}", "red", "no record field has this name"},
        {"{\"reserved1\": 3}", "reserved1", "no record field has this name"},
        {"{\"name\": \"" + e104 + "\xc3\xa9\"}", "name", "at most 104 characters fit"},
        {"{\"name\": \"" + std::string(105, 'n') + "\"}", "name", "at most 104 characters fit"},
        {"[1, 2]", "record", "expected an object of fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changes);
        try {
            tool::RecordWithChanges(ZeroRecord(), ordered_json::parse(c.changes));
            // Reached only if nothing was thrown. It records a failure without ending the loop, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const tool::BadField& bad) {
            // The field is checked apart from the message, since callers can ask for it without
            // taking the sentence to pieces.
            EXPECT_EQ(bad.Field(), c.field);
            EXPECT_EQ(std::string(bad.what()), c.field + ": " + c.reason);
        }
    }
}

TEST(PaletteProblems, EachPaletteHasTheProblemsItMust) {
    // Printer 125 records of one colour and device settings in modes 1 and 2,
    // and one in mode 1 again.
    PR_PALETTE_RECORD_V3 second = Record(5, "Mode two", 2), third = Record(5, "Again");
    // Another output value must make no difference: records are grouped by settings and colour,
    // not by what they answer with.
    third.output[0] = 99;
    // Another printer's records of one colour and settings.
    PR_PALETTE_RECORD_V3 first7 = Record(9, "First"), second7 = Record(9, "Second");
    // Printer 7 is not the device printer, so these two can meet only in the group of equal
    // settings and colour.
    first7.printer = second7.printer = 7;
    second7.output[0] = 99;
    PR_PALETTE_RECORD_V3 type0 = Record(1, "Zero"), type3 = Record(2, "Three"), type2 = Record(3, "Two");
    type0.type = 0;
    type3.type = 3;
    type2.type = 2;

    // Near misses: nothing to say about any of them.
    PR_PALETTE_RECORD_V3 otherSubstrate = Record(5, "Other substrate"),
                         otherMode7 = Record(9, "Other mode", 2);
    // One changed device setting is enough to keep this record apart from "Mode one", although
    // colour and mode are the same.
    otherSubstrate.substrate = 2;
    // The mode differs from that of first7. For a printer other than 125 the mode counts as a
    // setting, so both records answer.
    otherMode7.printer = 7;
    PR_PALETTE_RECORD_V3 bothDiffer = Record(5, "Mode and substrate", 2);
    // This differs from "Mode one" in mode and substrate. The difference in mode alone would have
    // made it a problem.
    bothDiffer.substrate = 3;

    // The three lengths are the longest name CSV keeps, one more than that, and the full width of
    // the record's field. Only the last one also lacks a terminator.
    const std::string x100(100, 'x'), x101(101, 'x'), n104(104, 'n');
    const std::string csv = ": will not come back as it is from CSV: ";
    // A record may appear more than once among the expected problems, as the one with the
    // 104-character name does; its sentences then stand in the order in which AddProblems adds
    // them.
    const struct {
        const char* what;
        std::vector<PR_PALETTE_RECORD_V3> records;
        std::vector<std::pair<int, std::string>> problems;
    } palettes[] = {
        {"the same colour and settings",
         {first7, second7},
         {{1,
           "record 1 \"Second\": never answers; record 0 \"First\" has the same settings and RGB 9 100 "
           "200"}}},
        {"device printer records that differ only in mode",
         {Record(5, "Mode one"), second, third},
         {{1,
           "record 1 \"Mode two\": never answers in the whole palette; record 0 \"Mode one\" has the same "
           "colour and device settings in mode 1, and the lookup does not compare the mode (only a palette "
           "opened for mode 2 answers with it: lookup --part)"},
          {2,
           "record 2 \"Again\": never answers; record 0 \"Mode one\" has the same settings and RGB 5 100 "
           "200"}}},
        {"names that CSV cannot keep",
         {Record(1, "Red, bright"), Record(2, "Two\nlines"), Record(3, ""), Record(4, "\"Quoted\""),
          Record(6, x101)},
         {{0, "record 0 \"Red, bright\"" + csv +
                  "a comma in the name splits it, so Import moves the values after it one column on"},
          {1,
           "record 1 \"Two\\nlines\"" + csv + "a line break in the name splits the line, so Import loses it"},
          {2, "record 2 \"\"" + csv + "an empty name leaves no field, so Import leaves the line out"},
          {3,
           "record 3 \"\"Quoted\"\"" + csv + "Import drops a double quote at the start or end of the name"},
          {4, "record 4 \"" + x101 + "\"" + csv +
                  "the layout keeps only the first 100 characters of the name"}}},
        {"a name that fills its field",
         {Record(1, n104)},
         {{0,
           "record 0 \"" + n104 + "\"" + csv + "the layout keeps only the first 100 characters of the name"},
          {0, "record 0 \"" + n104 + "\": the name fills its 104-byte field without a terminating zero"}}},
        {"types neither 1 nor 2",
         {type0, type2, type3},
         {{0, "record 0 \"Zero\": type 0 is neither 1 nor 2"},
          {2, "record 2 \"Three\": type 3 is neither 1 nor 2"}}},
        {"a clean palette",
         {Record(5, "Mode one"), otherSubstrate, bothDiffer, first7, otherMode7, Record(6, x100),
          Record(7, "Inner \"quotes\" stay"), type2},
         {}},
        {"no records", {}, {}},
    };
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.what);
        std::vector<std::pair<int, std::string>> found;
        // The palette is a temporary that is gone before the loop body runs. That does no harm,
        // because each problem carries an index and a string of its own.
        for (const tool::RecordProblem& problem : tool::RecordProblems(PaletteOf(p.records)))
            found.emplace_back(problem.record, problem.sentence);
        EXPECT_EQ(found, p.problems);
    }
}

// Pairs of number and text compare with == and are printed readably by the test library when a
// comparison fails, which RecordProblem by itself does not offer.
std::vector<std::pair<int, std::string>> Pairs(const std::vector<tool::RecordProblem>& problems) {
    std::vector<std::pair<int, std::string>> pairs;
    for (const tool::RecordProblem& problem : problems) pairs.emplace_back(problem.record, problem.sentence);
    return pairs;
}

// Records from a few settings, colours, modes, types and names, so that
// random edits make and break groups the lookup answers as one often.
PR_PALETTE_RECORD_V3 RandomRecord(std::mt19937& random) {
    const char* const names[] = {"Plain", "Comma, inside", "Plain"};
    // The order in which the three arguments draw their numbers is left to the compiler, so the
    // records may differ between builds. The tests do not depend on it: they compare two results
    // for the same palette.
    PR_PALETTE_RECORD_V3 record =
        Record(static_cast<BYTE>(random() % 3), names[random() % 3], static_cast<BYTE>(1 + random() % 2));
    record.green = static_cast<BYTE>(random() % 2);
    // About a third of the records stay outside the device groups, so edits also move records into
    // and out of membership.
    record.printer = random() % 3 == 0 ? 7 : 125;
    // With 3 reds, 2 greens, 2 printers, 2 substrates and 2 modes there are 48 combinations, few
    // enough for 30 records to repeat some.
    record.substrate = static_cast<BYTE>(random() % 2);
    // One type in four is 9, which gives the record a problem of its own whatever group it is in.
    const BYTE types[] = {1, 2, 2, 9};
    record.type = types[random() % 4];
    return record;
}

TEST(PaletteProblems, KeptUpToDateThroughEditsAsTheWholePaletteListsThem) {
    // A fixed seed makes a failing edit come back at the same number on the next run of the same
    // build.
    std::mt19937 random(32);
    CTintmatchPalette palette;
    for (int i = 0; i < 30; ++i) palette.Add(RandomRecord(random));
    tool::PaletteProblems problems(palette);
    // The starting state is compared before any edit, so a failure here points at the constructor
    // and not at the update methods.
    ASSERT_EQ(Pairs(problems.List(palette)), Pairs(tool::RecordProblems(palette)));
    for (int edit = 0; edit < 600; ++edit) {
        const int size = palette.GetSize();
        // Below five records the edit is always an insertion. The palette therefore never runs
        // empty, and a replacement or removal always has a record to work on.
        const auto kind = size < 5 ? 1 : random() % 3;
        // An insertion has one more possible place than there are records: the index equal to the
        // size appends.
        const int index = static_cast<int>(random() % static_cast<unsigned>(size + (kind == 1 ? 1 : 0)));
        if (kind == 0) {
            // A copy is needed because the next line overwrites the element, while Replaced must
            // still work out the old group from it.
            const PR_PALETTE_RECORD_V3 before = palette.GetAt(index);
            // One replacement in four starts from the same record, which exercises the path where
            // a record stays in its groups.
            palette.ElementAt(index) = random() % 4 == 0 ? before : RandomRecord(random);
            // 3 minus the mode swaps 1 and 2. On an otherwise unchanged record of printer 125 this
            // moves it to another colour group while it keeps its place in the device group.
            if (random() % 4 == 0) palette.ElementAt(index).mode = static_cast<BYTE>(3 - before.mode);
            problems.Replaced(palette, index, before);
        } else if (kind == 1) {
            palette.InsertAt(index, RandomRecord(random));
            problems.Inserted(palette, index);
        } else {
            // The record is copied before it is removed, since Leave needs its settings and colour
            // to find the group it belonged to.
            const PR_PALETTE_RECORD_V3 removed = palette.GetAt(index);
            palette.RemoveAt(index);
            problems.Removed(palette, index, removed);
        }
        // ASSERT ends the test at the first difference. Each later state builds on this one, so
        // further messages would only repeat the same trouble.
        ASSERT_EQ(Pairs(problems.List(palette)), Pairs(tool::RecordProblems(palette))) << "edit " << edit;
    }
}

TEST(DriverLookup, AnswersAsTheLibrarysLookupOfTheSavedRecords) {
    TempDir folder;
    std::mt19937 random(4);
    for (int round = 0; round < 20; ++round) {
        // Few colours and settings, so that colours repeat within and
        // across buckets and device settings both match and differ.
        CTintmatchPalette palette;
        // The first round asks an empty palette, where both lookups have to report that nothing
        // was found.
        const int size = round == 0 ? 0 : static_cast<int>(random() % 400);
        for (int i = 0; i < size; ++i) {
            PR_PALETTE_RECORD_V3 record = RandomRecord(random);
            // The largest product, 256, becomes 0 in a byte, so the records' blues are 0, 64, 128
            // and 192, with 0 drawn twice as often.
            record.blue = static_cast<BYTE>(random() % 5 * 64);
            record.paperType = static_cast<BYTE>(random() % 2);
            // Random outputs make it likely that two records of one colour answer differently, so
            // that picking the wrong one shows in the answer.
            for (BYTE& out : record.output) out = static_cast<BYTE>(random());
            palette.Add(record);
        }
        std::string file = folder.File("lookup.pal");
        ASSERT_TRUE(palette.Save(&file[0]));
        // The library's lookup runs on the palette read back from the file, while DriverLookup
        // below gets the one in memory. Comparing answers thus covers the saved order as well.
        CTintmatchPalette opened;
        opened.Open(&file[0]);
        for (int ask = 0; ask < 200; ++ask) {
            // The colour is put together as a COLORREF, with red in the low byte, then green, then
            // blue. Here the product 256 is not cut to a byte and sets bit 24, above the blue.
            const COLORREF colour =
                static_cast<COLORREF>(random() % 3 | (random() % 2) << 8 | (random() % 5 * 64) << 16);
            OEMDEV device = {};
            device.dwSubstrate = static_cast<DWORD>(random() % 2);
            // All records have resolution 2, so this setting always matches. Ink is drawn from 0
            // to 2 while the records have 1, so only about one request in three can match on it.
            device.dwResolution = 2;
            device.dwInkType = static_cast<DWORD>(random() % 3);
            device.dwPaperType = static_cast<DWORD>(random() % 2);
            // Each colour is asked for twice, without device settings and with them. The cast
            // gives both list elements the same type, which the braced list needs.
            for (OEMDEV* asked : {static_cast<OEMDEV*>(nullptr), &device}) {
                DWORD expected = 0;
                const bool found = (asked ? opened.IsColorInPalette(colour, &expected, asked)
                                          : opened.IsColorInPalette(colour, &expected)) != 0;
                const tool::LookupAnswer answer = tool::DriverLookup(palette, colour, asked);
                ASSERT_EQ(answer.found, found) << "round " << round << ", colour " << colour;
                // Without a match there is no record or answer to compare, and answer.record must
                // not be used as an index.
                if (!found) continue;
                EXPECT_EQ(answer.answer, expected);
                const PR_PALETTE_RECORD_V3& record = palette.GetData()[answer.record];
                // The library gives only the answer value. This checks in addition that the record
                // DriverLookup names really has the colour asked for.
                EXPECT_EQ(static_cast<COLORREF>(record.red | record.green << 8 | record.blue << 16), colour);
            }
        }
    }
}

TEST(CsvReport, ANameThatDoesNotComeBackIsSaidWhy) {
    // Version 0 stands for the layout with the short names. The two limits, 19 and 100, are the
    // ones used in the cases below.
    EXPECT_EQ(tool::LongestCsvName(0), 19u);
    EXPECT_EQ(tool::LongestCsvName(TINTPAL_CURRENT_VERSION), 100u);
    const std::string comma =
        "a comma in the name splits it, so Import moves the values after it one column on";
    const std::string quote = "Import drops a double quote at the start or end of the name";
    // Where a name has two faults only one is named: "Red,\nbright" gets the sentence about the
    // comma, not the one about the line break. Quotes count only at the ends, and a single quote
    // is both start and end. Each limit is tried at its own length and one character beyond it.
    const struct {
        std::string name;
        size_t longest;
        std::string problem;
    } cases[] = {
        {"Harbour Red 100", 100, ""},
        {"", 100, "an empty name leaves no field, so Import leaves the line out"},
        {"Red, bright", 100, comma},
        {",", 100, comma},
        {"Two\nlines", 100, "a line break in the name splits the line, so Import loses it"},
        {"Red,\nbright", 100, comma},
        {"\"Quoted", 100, quote},
        {"Quoted\"", 100, quote},
        {"\"", 100, quote},
        {"Inner \"quotes\" stay", 100, ""},
        {std::string(19, 'x'), 19, ""},
        {std::string(20, 'x'), 19, "the layout keeps only the first 19 characters of the name"},
        {std::string(100, 'x'), 100, ""},
        {std::string(101, 'x'), 100, "the layout keeps only the first 100 characters of the name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool::CsvNameProblem(c.name, c.longest), c.problem) << c.name << ", " << c.longest;
}

TEST(CsvReport, TheLinesThatImportDoesNotReadAsWrittenAreSaid) {
    TempDir dir;
    const std::string header =
        "PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,"
        "SEQUENCE,"
        "RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8\r\n";
    // The name is field 11 of 24. A comma in it makes 25 fields and an empty name leaves 23, which
    // are the counts in the expected sentences.
    auto line = [](const std::string& name) {
        return "125,1,2,1,0,1,1,0,0,0," + name + ",1,109,213,213,4,165,13,13,90,0,76,0,0\n";
    };
    std::string path = dir.File("in.csv");
    WriteFileBytes(path, header + line("Harbour Red 100") + line("Red, bright") + line("") +
                             line(std::string(101, 'x')) + line("\"" + std::string(100, 'q') + "\"") +
                             "1,2,3\n" + "lonely\n" + "\n" + line("Last"));
    const std::string at = " fields where its layout has 24";
    const std::string leftOut =
        " (an empty field, such as an empty name, counts as none): Import leaves it out";
    // The first argument is the file that is read, the second only the name that the sentences
    // show.
    EXPECT_EQ(tool::CsvLineProblems(path, "shown.csv"),
              (std::vector<std::string>{
                  "line 3 of shown.csv has 25" + at +
                      ": a comma in the name moves the values after it one column on",
                  "line 4 of shown.csv has 23" + at + leftOut,
                  "line 5 of shown.csv: the layout keeps only the first 100 characters of the name",
                  "line 7 of shown.csv has 3" + at + leftOut,
                  "line 8 of shown.csv has 1 field where its layout has 24" + leftOut,
                  "line 9 of shown.csv has 1 field where its layout has 24" + leftOut,
              }));

    // What Export writes in a layout of short names, read as Import will.
    CTintmatchPalette palette;
    palette.Add(Record(1, "A name of twenty-five ch"));
    palette.Add(Record(2, "Short"));
    std::string legacy = dir.File("legacy.csv");
    // The 0 chooses the layout of short names, whose limit of 19 the first record's name exceeds
    // and "Short" does not.
    ASSERT_TRUE(palette.Export(&legacy[0], false, 0));
    EXPECT_EQ(tool::CsvLineProblems(legacy, "legacy.csv"),
              std::vector<std::string>{
                  "line 2 of legacy.csv: the layout keeps only the first 19 characters of the name"});

    // No layout, no lines to speak of.
    WriteFileBytes(path, "just,some,words\n1,2,3\n");
    // Three fields fit none of the layouts, so the second line is not measured against anything. A
    // file that does not exist gives an empty list too, not an exception.
    EXPECT_EQ(tool::CsvLineProblems(path, "shown.csv"), std::vector<std::string>());
    EXPECT_EQ(tool::CsvLineProblems(dir.File("missing.csv"), "missing.csv"), std::vector<std::string>());
}

// A current-layout data line of the colour (red, 213, 213) named `name`.
std::string CurrentLine(const std::string& name, const std::string& red = "109") {
    // The red value is a string so that cases can put in text that is no plain number. It is field
    // 13, the column that the expected sentences name.
    return "125,1,2,1,0,1,1,0,0,0," + name + ",1," + red + ",213,213,4,165,13,13,90,0,76,0,0\n";
}

const char kCurrentHeader[] =
    "PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,SEQUENCE,"
    "RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8\r\n";

// Numbers that the number rule wraps or cuts are named with their line and
// column and what Import keeps of them; numbers it keeps as written are not.
TEST(CsvReport, NumbersThatImportKeepsOtherwiseAreSaid) {
    TempDir dir;
    const std::string path = dir.File("numbers.csv");
    const std::string header = kCurrentHeader;
    // The expected values follow from the widths: 300 is 256 + 44, 271 is 256 + 15 and 323 is 256
    // + 67, so a byte keeps 44, 15 and 67; -1 has all bits set and gives 255 in a byte, 4294967295
    // in 32 bits. Blanks around a number, a plus sign and leading zeros change nothing. Several
    // numbers on one line share one sentence, and the column number tells the two RED columns of
    // 2K7 apart.
    const struct {
        std::string csv;  // the file
        std::vector<std::string> problems;
    } cases[] = {
        {header + CurrentLine("Plain") + CurrentLine("Padded", " 109 ") + CurrentLine("Signed", "+0109") +
             "125,1,2,1,0,1,1,0,0,0,Last,1,1,2,3,4,5,6,7,8,9,10,11,12\r\n",
         {}},
        {header + CurrentLine("Wraps", "300"),
         {"line 2 of n.csv: Import reads RED (column 13) \"300\" as 44 (a byte keeps only the low 8 bits)"}},
        {header + CurrentLine("Negative", "-1"),
         {"line 2 of n.csv: Import reads RED (column 13) \"-1\" as 255 (a byte keeps only the low 8 bits)"}},
        {header + CurrentLine("Cut", "12abc") + CurrentLine("Decimal", "1.5") + CurrentLine("Letters", "abc"),
         {"line 2 of n.csv: Import reads RED (column 13) \"12abc\" as 12 (only the digits at its start "
          "count)",
          "line 3 of n.csv: Import reads RED (column 13) \"1.5\" as 1 (only the digits at its start count)",
          "line 4 of n.csv: Import reads RED (column 13) \"abc\" as 0 (only the digits at its start count)"}},
        {header + "300,1,2,1,0,1,1,4294967295,-1,0,Two,1,109,213,213,4,165,13,13,90,0,76,0,2.5\n",
         {"line 2 of n.csv: Import reads PRINTER (column 1) \"300\" as 44 (a byte keeps only the low 8 "
          "bits), "
          "Reserved1 (column 8) \"4294967295\" as 2147483647 (numbers stop at 2147483647 and -2147483648), "
          "Reserved2 (column 9) \"-1\" as 4294967295 (a negative number wraps round), Output8 (column 24) "
          "\"2.5\" as 2 (only the digits at its start count)"}},
        // SEQUENCE is renumbered whatever it holds.
        {header + "125,1,2,1,0,1,1,0,0,0,Seq,1.5,109,213,213,4,165,13,13,90,0,76,0,0\n", {}},
        // 2K7: its ink columns are 32 bits wide, the record's members one byte.
        {"PRINTER,SUBSTRATE,MODE,TYPE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,"
         "CYAN,MAGENTA,YELLOW,BLACK,RED,BLUE\r\n125,2,3,1,9,Teal,1,2,3,999,85,83,4,5,11,12,13,14,271,7\n",
         {"line 2 of n.csv: Import reads RED (column 19) \"271\" as 15 (a byte keeps only the low 8 bits)"}},
        // 2K1: CCRED decides the type by its low 8 bits.
        {"PRINTER,SUBSTRATE,MODE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,CYAN,"
         "MAGENTA,YELLOW,BLACK\r\n125,2,3,77,Cus,200,10,20,323,85,83,4,5,11,12,13,14\n",
         {"line 2 of n.csv: Import reads CCRED (column 9) \"323\" as 67 (a byte keeps only the low 8 bits)"}},
    };
    for (const auto& c : cases) {
        WriteFileBytes(path, c.csv);
        EXPECT_EQ(tool::CsvLineProblems(path, "n.csv"), c.problems) << c.csv;
    }

    // A line left out with --skip-type1 has nothing to say of its numbers.
    WriteFileBytes(path, header + CurrentLine("Wraps", "300"));
    // CurrentLine writes type 1 in field 7, so with the third argument true the line is skipped
    // and its 300 goes unmentioned.
    EXPECT_EQ(tool::CsvLineProblems(path, "n.csv", true), std::vector<std::string>());
}

// A line of more bytes than Import reads at once: the report follows the
// library's own reader piece by piece, and says which pieces become
// records.
TEST(CsvReport, LinesReadInPiecesAreSaidPieceByPiece) {
    TempDir dir;
    const std::string path = dir.File("long.csv");
    const std::string header = kCurrentHeader;
    // A data line padded with blanks in its last field to a whole piece,
    // without its LF.
    const auto piece = [](const std::string& name) {
        // The line feed is taken off so that the blanks follow the last field directly. The line
        // must not be longer than 1023 bytes, as the subtraction is unsigned.
        std::string line = CurrentLine(name);
        line.pop_back();
        return line + std::string(1023 - line.size(), ' ');
    };
    const std::string each = " pieces of at most 1023 bytes, each as a line of its own: ";
    // "line N of l.csv is B bytes long, so Import reads it in P pieces ...: "
    const auto reads = [&each](int line, const std::string& text, int pieces) {
        // The byte count takes in the line feed, because the texts passed here end with one.
        return "line " + std::to_string(line) + " of l.csv is " + std::to_string(text.size()) +
               " bytes long, so Import reads it in " + std::to_string(pieces) + each;
    };
    const std::string headerText = header.substr(0, header.size() - 2);
    // Padding the header to exactly 1023 bytes makes the data line behind it, with no line feed
    // between them, a second piece of the same line.
    const std::string longHeader =
        headerText + std::string(1023 - headerText.size(), ' ') + CurrentLine("In");
    // The line is 3061 bytes long, which makes pieces of 1023, 1023 and 1015 bytes. The cuts fall
    // inside the name, so no piece has all 24 fields.
    const std::string longName = CurrentLine(std::string(3000, 'n'));
    const std::string twoInOne = piece("One") + CurrentLine("Two");
    // The line feed is byte 1024 and becomes a piece of its own that holds no fields.
    const std::string cutAtItsEnd = piece("One") + "\n";
    std::string sixteen;
    // An empty name stands for a piece of 1023 x's, which is no record. The 15 pieces and the line
    // feed make 16. Records come from pieces 1, 3, 5, 6, 7, 9, 11, 13 and 15, and the report names
    // five runs of them before it says "2 more".
    for (const char* name : {"A", "", "C", "", "E", "F", "G", "", "I", "", "K", "", "M", "", "O"})
        sixteen += *name ? piece(name) : std::string(1023, 'x');
    sixteen += "\n";
    const std::string headerAndBlanks = headerText + std::string(1100, ' ') + "\n";
    const std::string twoThousand = CurrentLine(std::string(2000, 'n'));
    // The first case is the boundary: 1022 bytes and a line feed fit in one read, so there is
    // nothing to report.
    const struct {
        std::string csv;
        std::vector<std::string> problems;
        int records;  // that Import makes
    } cases[] = {
        {header + piece("Whole").substr(0, 1022) + "\n", {}, 1},
        {header + twoInOne, {reads(2, twoInOne, 2) + "pieces 1 and 2 become records"}, 2},
        {header + cutAtItsEnd + CurrentLine("Next"),
         {reads(2, cutAtItsEnd, 2) + "piece 1 becomes a record, the other 1 is left out"},
         2},
        {header + longName + CurrentLine("Next"), {reads(2, longName, 3) + "none becomes a record"}, 1},
        {header + sixteen,
         {reads(2, sixteen, 16) +
          "pieces 1, 3, 5 to 7, 9, 11 and 2 more become records, the other 7 are left out"},
         9},
        // The first line's first piece is the header, its others data lines.
        {longHeader, {reads(1, longHeader, 2) + "the first is the header, piece 2 becomes a record"}, 1},
        {headerAndBlanks + CurrentLine("Next"),
         {reads(1, headerAndBlanks, 2) + "the first is the header, the other is left out"},
         1},
        // Line numbers count lines, not pieces.
        {header + twoThousand + CurrentLine("Wraps", "300"),
         {reads(2, twoThousand, 3) + "none becomes a record",
          "line 3 of l.csv: Import reads RED (column 13) \"300\" as 44 (a byte keeps only the low 8 bits)"},
         1},
    };
    for (const auto& c : cases) {
        WriteFileBytes(path, c.csv);
        EXPECT_EQ(tool::CsvLineProblems(path, "l.csv"), c.problems) << c.csv.size();
        // The library imports the same file, and its number of records has to agree with what the
        // report says about the pieces. Import wants a writable char pointer, hence the copy of
        // the path.
        CTintmatchPalette palette;
        std::string name = path;
        EXPECT_EQ(palette.Import(&name[0], false, true, false), c.records) << c.csv.size();
    }
}

// The first line is the header when its fields are the column names of the
// layout its field count chooses.
TEST(CsvReport, AFirstLineThatIsNoHeaderIsSaidWhy) {
    const std::string header = kCurrentHeader;
    // Letter case, surrounding blanks, quotes and a leading byte order mark do not stop a name
    // from matching. The number of fields picks the layout to compare with: 24 the current one, 19
    // the 2K2 one and 20 the 2K7 one. Only the first field that differs is named.
    const struct {
        std::string line;
        std::string problem;
    } cases[] = {
        {header, ""},
        {"PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,"
         "SEQUENCE,"
         "RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8\n",
         ""},
        {"\xEF\xBB\xBF" + header, ""},  // a byte order mark that nothing took away
        {"printer,Substrate, RESOLUTION ,\"INKTYPE\",PAPERTYPE,MODE,TYPE,RESERVED1,Reserved2,Reserved3,NAME,"
         "SEQUENCE,RED,GREEN,BLUE,COLORMODEL,Output1,Output2,Output3,Output4,Output5,Output6,Output7,"
         "Output8\r\n",
         ""},
        {CurrentLine("Harbour Red 100"), "field 1 is \"125\" where the current layout's header has PRINTER"},
        {"PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,"
         "SEQUENCE,"
         "ROT,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8\r\n",
         "field 13 is \"ROT\" where the current layout's header has RED"},
        {"125,2,3,77,Cyan,1,2,3,67,85,83,4,5,11,12,13,14,15,16\n",
         "field 1 is \"125\" where the 2K2 layout's header has PRINTER"},
        {"PRINTER,SUBSTRATE,MODE,TYPE,SEQUENCE,NAME,RED,GREEN,BLUE,CCRED,CCGREEN,CCBLUE,INKTYPE,RESOLUTION,"
         "CYAN,MAGENTA,YELLOW,BLACK,RED,BLUE\r\n",
         ""},
        {"just,some,words\n", ""},  // no layout: nothing to compare with
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tool::CsvHeaderProblem(c.line), c.problem) << c.line;
}

TEST(TextEncoding, TextConvertsBetweenWindows1252AndUtf8) {
    // Each pair is checked in both directions and must convert without loss, so `replaced` has to
    // stay 0.
    const struct {
        std::string cp1252, utf8;
    } both[] = {
        {"Harbour Red", "Harbour Red"},
        {"Caf\xe9", "Caf\xc3\xa9"},
        {"\x80", "\xe2\x82\xac"},                                  // the euro sign
        {"\x9f", "\xc5\xb8"},                                      // Y with diaeresis
        {"\xa0\xff", "\xc2\xa0\xc3\xbf"},                          // no-break space, y with diaeresis
        {"\x8a\x9a\x8e\x9e", "\xc5\xa0\xc5\xa1\xc5\xbd\xc5\xbe"},  // S, s, Z, z with caron
    };
    for (const auto& c : both) {
        EXPECT_EQ(tool::Utf8FromCp1252(c.cp1252), c.utf8);
        int replaced = 0;
        EXPECT_EQ(tool::Cp1252FromUtf8(c.utf8, replaced), c.cp1252);
        EXPECT_EQ(replaced, 0) << c.utf8;
    }

    // What Windows-1252 cannot hold becomes '?', once for each character.
    const struct {
        std::string utf8, cp1252;
        int replaced;
    } lost[] = {
        {"Snow \xe2\x98\x83", "Snow ?", 1},     // a snowman
        {"\xf0\x9f\x98\x80!", "?!", 1},         // an emoji of four bytes
        {"\xc4\x80", "?", 1},                   // A with macron, which has no near twin in the code page
        {"\xd0\x96\xd0\x96", "??", 2},          // Cyrillic
        {"\xff", "?", 1},                       // no UTF-8 byte
        {"\xc0\xaf", "??", 2},                  // an overlong slash
        {"\xe2\x82", "??", 2},                  // cut short
        {"\xe2\x82\xac\xe2\x82", "\x80??", 2},  // cut short after a whole character
        {"Caf\xe9 Noir", "Caf? Noir", 1},       // a lead byte that nothing continues takes only itself
        {"\xed\xa0\x80", "???", 3},             // a surrogate, which UTF-8 may not carry
    };
    for (const auto& c : lost) {
        int replaced = 0;
        EXPECT_EQ(tool::Cp1252FromUtf8(c.utf8, replaced), c.cp1252) << c.utf8;
        EXPECT_EQ(replaced, c.replaced) << c.utf8;
    }

    // Every byte past ASCII that the code page defines comes back as it
    // was; the five it leaves undefined become '?', and so do the C1
    // control characters of those numbers.
    for (int byte = 0x80; byte < 0x100; ++byte) {
        // A plain char may be signed, so the loop counts in int and converts each value to a
        // one-byte string here.
        const std::string one(1, static_cast<char>(byte));
        const std::string utf8 = tool::Utf8FromCp1252(one);
        const bool undefined = byte == 0x81 || byte == 0x8d || byte == 0x8f || byte == 0x90 || byte == 0x9d;
        if (undefined) {
            int replaced = 0;
            // In UTF-8 the characters U+0080 to U+00BF are 0xC2 followed by the byte of the same
            // number, so this text is the control character itself and not the result of an
            // earlier conversion.
            EXPECT_EQ(tool::Cp1252FromUtf8("\xc2" + std::string(1, static_cast<char>(byte)), replaced), "?")
                << byte;
            EXPECT_EQ(replaced, 1) << byte;
        }
        int replaced = 0;
        // For an undefined byte `utf8` is already "?", an ordinary character that converts to
        // itself. That is why the number replaced is not checked on this way back.
        EXPECT_EQ(tool::Cp1252FromUtf8(utf8, replaced), undefined ? "?" : one) << byte;
        EXPECT_EQ(utf8 == "?", undefined) << byte;
    }

    // Names in messages stay on their line.
    EXPECT_EQ(tool::QuotedName("Two\nlines\r\t\x01\x7f"), "\"Two\\nlines\\r\\t\\x01\\x7f\"");
    // The quoted name is UTF-8 although the record's name is Windows-1252; letters beyond ASCII
    // are converted, not escaped.
    EXPECT_EQ(tool::QuotedName("Caf\xe9"), "\"Caf\xc3\xa9\"");
}

}  // namespace
