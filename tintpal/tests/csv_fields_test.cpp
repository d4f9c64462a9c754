// Line splitting, the number and name rules, and the five line parsers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "csv_fixtures.h"
#include "testsupport/csv_access.h"
#include "testsupport/palette_records.h"
#include "tintpal.h"

namespace {

std::vector<char> Writable(const std::string& text) {
    return std::vector<char>(text.begin(), text.end() + 1);
}

int CountFields(const std::string& text) {
    CTintmatchPalette palette;
    std::vector<char> line = Writable(text);
    return CsvAccess::NumFields(palette, line.data());
}

TEST(CsvFields, NumFields) {
    const struct {
        const char* line;
        int fields;
    } cases[] = {
        {"1,2,,3\n", 3},     // an empty field is no field
        {",1,2,\n", 3},      // leading comma skipped; the LF after the last comma is a field
        {"\n", 1},           // an empty line: its LF
        {"", 0},             // nothing at all
        {",,,,", 0},         // commas only
        {",,,\r\n", 1},      // commas and a line end
        {" , ", 2},          // blanks are field text
        {"\"a,b\",c\n", 3},  // quotes do not protect a comma
        {"PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,"
         "SEQUENCE,"
         "RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8\r\n",
         24},
        {"PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,"
         "SEQUENCE,"
         "RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8,\r\n",
         25},  // a header ending with a comma
    };
    for (const auto& c : cases) EXPECT_EQ(CountFields(c.line), c.fields) << "line: " << c.line;
    EXPECT_EQ(CountFields(kHeader2K1), 17);
    EXPECT_EQ(CountFields(kHeader2K2), 19);
    EXPECT_EQ(CountFields(kHeader2K6), 18);
    EXPECT_EQ(CountFields(kHeader2K7), 20);
}

// A current-layout line whose fields are all "0" except the one at `column`.
std::string CurrentLineWith(int column, const std::string& field) {
    std::vector<std::string> fields(24, "0");
    fields[10] = "Name";
    fields[column] = field;
    return CsvLine(fields);
}

PR_PALETTE_RECORD_V3 ParseCurrent(const std::string& text, bool* complete = nullptr) {
    CTintmatchPalette palette;
    PR_PALETTE_RECORD_V3 record = ZeroRecord();
    std::vector<char> line = Writable(text);
    bool result = CsvAccess::Parse(palette, CsvAccess::Current(), line.data(), &record);
    if (complete) *complete = result;
    return record;
}

TEST(CsvFields, NumberRule) {
    // Output8 is the last column: its field is read where the line ends.
    const int kPrinter = 0, kReserved1 = 7, kOutput8 = 23;
    const struct {
        int column;
        const char* field;
        std::uint32_t stored;
    } cases[] = {
        {kPrinter, "300", 44},
        {kPrinter, "-1", 255},
        {kPrinter, "256", 0},
        {kPrinter, " 12abc", 12},
        {kPrinter, "abc", 0},
        {kPrinter, "\t\v\f+7", 7},
        {kPrinter, "-", 0},
        {kPrinter, "1 2", 1},
        {kReserved1, "4294967295", 2147483647u},
        {kReserved1, "2147483647", 2147483647u},
        {kReserved1, "99999999999999999999999", 2147483647u},
        {kReserved1, "-1", 4294967295u},
        {kReserved1, "-2147483648", 2147483648u},
        {kReserved1, "-99999999999", 2147483648u},
        {kReserved1, "999999999", 999999999u},     // nine digits, the most that need no clamp
        {kReserved1, "-4294967295", 2147483648u},  // clamped at the tenth digit
        {kReserved1, "  123456789xyz", 123456789u},
        {kReserved1, "+0", 0},
        {kReserved1, "1234567", 1234567u},
        {kReserved1, "12345678", 12345678u},
        {kReserved1, "0000042", 42u},
        {kReserved1, "9999999999999999999", 2147483647u},   // 19 digits, the longest run read in one pass
        {kReserved1, "18446744073709551616", 2147483647u},  // 20 digits: 2^64, which a 64-bit sum wraps to 0
        {kPrinter, "00000000000000000042", 42},             // 20 digits of a small number
        {kPrinter, "7:", 7},                                // the byte after '9'
        {kPrinter, "/", 0},                                 // the byte before '0'
        {kPrinter, "5\xff", 5},  // a byte that carries when digits are told from others
        {kPrinter, "5x", 5},
        {kOutput8, "200", 200},
        {kOutput8, "1x", 1},
        {kOutput8, "-3", 253},
    };
    for (const auto& c : cases) {
        PR_PALETTE_RECORD_V3 record = ParseCurrent(CurrentLineWith(c.column, c.field));
        std::uint32_t stored = c.column == kPrinter   ? record.printer
                               : c.column == kOutput8 ? record.output[7]
                                                      : record.reserved1;
        EXPECT_EQ(stored, c.stored) << "field \"" << c.field << "\" in column " << c.column + 1;
        // The field ends at its comma, wherever its number stops.
        EXPECT_STREQ(record.name, "Name") << "field \"" << c.field << "\" in column " << c.column + 1;
    }
}

TEST(CsvFields, NameRule) {
    const std::string name150(150, 'n');
    const struct {
        std::string field;
        std::string current;  // as ParseString stores it
        std::string in2K1;    // as ParseString2K1 stores it
    } cases[] = {
        {"\"Warm Red\"", "Warm Red", "Warm Red"},
        {"\"\"", "", ""},
        {"\"", "", ""},
        {"Red\"", "Red", "Red"},
        {"\"Red", "Red", "Red"},
        {"a\"b", "a\"b", "a\"b"},
        {"\"\"Red\"\"", "\"Red\"", "\"Red\""},
        {"  spaced  out ", "  spaced  out ", "  spaced  out "},
        {name150, name150.substr(0, 100), name150.substr(0, 19)},
        {"\"" + name150 + "\"", name150.substr(0, 100), name150.substr(0, 19)},
        {"caf\xE9 cr\xE8me", "caf\xE9 cr\xE8me", "caf\xE9 cr\xE8me"},
    };
    CTintmatchPalette palette;
    for (const auto& c : cases) {
        PR_PALETTE_RECORD_V3 current = ParseCurrent(CurrentLineWith(10, c.field));
        EXPECT_EQ(NameOf(current), c.current) << c.field;

        unsigned char record2K1[36];
        std::memset(record2K1, 0xAB, sizeof record2K1);
        std::vector<std::string> fields(17, "1");
        fields[4] = c.field;
        std::vector<char> line = Writable(CsvLine(fields));
        ASSERT_TRUE(CsvAccess::Parse(palette, CsvAccess::Parser2K1(), line.data(), record2K1));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(record2K1 + 4)), c.in2K1) << c.field;
        EXPECT_EQ(record2K1[24], 1) << "RED follows the 20-byte name field";
    }
}

TEST(CsvFields, NamesOfEveryLengthAreCopiedWhole) {
    // Each name has distinct bytes, so that a piece copied to the wrong
    // place or left out shows; the lengths cross every size of move.
    for (size_t length = 1; length <= 105; ++length) {  // an empty field is no field
        std::string name;
        for (size_t i = 0; i < length; ++i) name += static_cast<char>('A' + i % 58);  // 'A' to 'z'
        PR_PALETTE_RECORD_V3 record = ParseCurrent(CurrentLineWith(10, name));
        EXPECT_EQ(NameOf(record), name.substr(0, 100)) << "length " << length;
    }
}

// Where each parser stores its columns: byte position and width in the
// record of the same-named layout, as the column tables give them.
struct Slot {
    int at;
    int width;  // 1, 4, or 0 for the name
};

const std::vector<Slot> k2K1Slots = {{0, 1},  {1, 1},  {2, 1},  {3, 1},  {4, 0},  {24, 1},
                                     {25, 1}, {26, 1}, {27, 1}, {28, 1}, {29, 1}, {30, 1},
                                     {31, 1}, {32, 1}, {33, 1}, {34, 1}, {35, 1}};
const std::vector<Slot> k2K6Slots = {{0, 1},   {1, 1},   {2, 1},   {3, 1},   {4, 4},   {8, 0},
                                     {109, 1}, {110, 1}, {111, 1}, {112, 1}, {113, 1}, {114, 1},
                                     {115, 1}, {116, 1}, {120, 4}, {124, 4}, {128, 4}, {132, 4}};

std::vector<Slot> With(std::vector<Slot> slots, std::vector<Slot> more) {
    slots.insert(slots.end(), more.begin(), more.end());
    return slots;
}

std::vector<Slot> CurrentSlots() {
    std::vector<Slot> slots = {{0, 1},  {1, 1},  {2, 1},  {3, 1},   {4, 1},   {5, 1},   {6, 1},   {8, 4},
                               {12, 4}, {16, 4}, {20, 0}, {124, 4}, {128, 1}, {129, 1}, {130, 1}, {131, 1}};
    for (int i = 0; i < 8; ++i) slots.push_back({132 + i, 1});
    return slots;
}

struct ParserCase {
    const char* layout;
    CsvAccess::Parser parser;
    std::vector<Slot> slots;
    int recordSize;
};

std::vector<ParserCase> ParserCases() {
    return {
        {"2K1", CsvAccess::Parser2K1(), k2K1Slots, 36},
        {"2K2", CsvAccess::Parser2K2(), With(k2K1Slots, {{36, 1}, {37, 1}}), 38},
        {"2K6", CsvAccess::Parser2K6(), k2K6Slots, 136},
        {"2K7", CsvAccess::Parser2K7(), With(k2K6Slots, {{136, 4}, {140, 4}}), 144},
        {"current", CsvAccess::Current(), CurrentSlots(), 140},
    };
}

const unsigned char kUntouched = 0xAB;

// Column i holds 100 + i (a u32 column 70000 + i); the name is "N<i>".
std::vector<std::string> DistinctFields(const ParserCase& c) {
    std::vector<std::string> fields;
    for (size_t i = 0; i < c.slots.size(); ++i) {
        const Slot& slot = c.slots[i];
        fields.push_back(slot.width == 0   ? "N" + std::to_string(i)
                         : slot.width == 1 ? std::to_string(100 + i)
                                           : std::to_string(70000 + i));
    }
    return fields;
}

void ExpectStored(const ParserCase& c, const unsigned char* record, size_t columns) {
    for (size_t i = 0; i < columns; ++i) {
        const Slot& slot = c.slots[i];
        if (slot.width == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + slot.at)), "N" + std::to_string(i));
        } else if (slot.width == 1) {
            EXPECT_EQ(record[slot.at], 100 + i) << c.layout << " column " << i + 1;
        } else {
            std::uint32_t value;
            std::memcpy(&value, record + slot.at, sizeof value);
            EXPECT_EQ(value, 70000 + i) << c.layout << " column " << i + 1;
        }
    }
}

// Bytes of the record that no column covers keep their old value.
void ExpectUntouchedOutsideColumns(const ParserCase& c, const unsigned char* record, size_t columns) {
    std::vector<bool> covered(c.recordSize, false);
    for (size_t i = 0; i < columns; ++i) {
        const Slot& slot = c.slots[i];
        int width = slot.width == 0 ? 1 + static_cast<int>(std::to_string(i).size() + 1) : slot.width;
        for (int b = 0; b < width; ++b) covered[slot.at + b] = true;
    }
    for (int b = 0; b < c.recordSize; ++b) {
        if (!covered[b]) {
            EXPECT_EQ(record[b], kUntouched) << c.layout << " byte " << b;
        }
    }
}

TEST(CsvFields, EachParserStoresItsColumnsAtTheirPositions) {
    CTintmatchPalette palette;
    for (const ParserCase& c : ParserCases()) {
        std::vector<std::string> fields = DistinctFields(c);
        fields.push_back("999");  // fields after the last column are ignored
        unsigned char record[144];
        std::memset(record, kUntouched, sizeof record);
        std::vector<char> line = Writable(CsvLine(fields));
        EXPECT_TRUE(CsvAccess::Parse(palette, c.parser, line.data(), record)) << c.layout;
        ExpectStored(c, record, c.slots.size());
        ExpectUntouchedOutsideColumns(c, record, c.slots.size());
    }
}

TEST(CsvFields, EachParserStopsAtTheFirstMissingColumn) {
    CTintmatchPalette palette;
    for (const ParserCase& c : ParserCases()) {
        std::vector<std::string> fields = DistinctFields(c);
        size_t present = fields.size() - 3;
        fields.resize(present);
        fields.push_back("");  // an empty field is no field
        unsigned char record[144];
        std::memset(record, kUntouched, sizeof record);
        std::string text = CsvLine(fields);
        text.pop_back();  // no line end, so that nothing counts as a further field
        std::vector<char> line = Writable(text);
        EXPECT_FALSE(CsvAccess::Parse(palette, c.parser, line.data(), record)) << c.layout;
        ExpectStored(c, record, present);
        ExpectUntouchedOutsideColumns(c, record, present);
    }
}

TEST(CsvFields, EmptyNameShiftsTheLaterColumns) {
    std::vector<std::string> fields;
    for (int i = 0; i < 24; ++i) fields.push_back(std::to_string(i + 1));
    fields[10] = "";
    PR_PALETTE_RECORD_V3 before = ZeroRecord();
    before.output[7] = 0x5A;

    CTintmatchPalette palette;
    PR_PALETTE_RECORD_V3 record = before;
    std::string text = CsvLine(fields);
    std::vector<char> line = Writable(text);
    EXPECT_EQ(CountFields(text), 23);
    EXPECT_FALSE(CsvAccess::Parse(palette, CsvAccess::Current(), line.data(), &record));
    EXPECT_EQ(NameOf(record), "12");  // the SEQUENCE value
    EXPECT_EQ(record.sequence, 13u);  // RED
    EXPECT_EQ(record.red, 14);
    EXPECT_EQ(record.colorModel, 17);
    EXPECT_EQ(record.output[0], 18);
    EXPECT_EQ(record.output[6], 24);  // Output8, the last field
    EXPECT_EQ(record.output[7], 0x5A);
}

TEST(CsvFields, QuotedNameWithCommaIsSplit) {
    std::vector<std::string> fields;
    for (int i = 0; i < 24; ++i) fields.push_back(std::to_string(i + 1));
    fields[10] = "\"Red, dark\"";
    bool complete = false;
    PR_PALETTE_RECORD_V3 record = ParseCurrent(CsvLine(fields), &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(NameOf(record), "Red");
    EXPECT_EQ(record.sequence, 0u);  // " dark\"" has no leading digits
    EXPECT_EQ(record.red, 12);       // the SEQUENCE value
    EXPECT_EQ(record.colorModel, 15);
    EXPECT_EQ(record.output[7], 23);  // Output7; Output8 is ignored
}

TEST(CsvFields, ParseStringLeavesTheUnnamedByteAlone) {
    CTintmatchPalette palette;
    PR_PALETTE_RECORD_V3 record = ZeroRecord();
    record.unnamed = 0x77;
    std::vector<char> line = Writable(CurrentLineWith(6, "2"));
    ASSERT_TRUE(CsvAccess::Parse(palette, CsvAccess::Current(), line.data(), &record));
    EXPECT_EQ(record.type, 2);
    EXPECT_EQ(record.unnamed, 0x77);
}

}  // namespace
