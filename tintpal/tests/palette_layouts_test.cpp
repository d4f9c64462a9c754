// The eight binary layouts in both directions: what Save writes byte for
// byte, what Open makes of each field, and Save -> Open round trips with
// exactly the losses that each layout has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palette_files.h"
#include "testsupport/palette_records.h"
#include "testsupport/temp_dir.h"
#include "tintpal.h"

namespace {

// The read is bounded by the field, so a name that fills it without a NUL comes back whole instead
// of running into the members behind it.
std::string NameOf(const PR_PALETTE_RECORD_V3& record) {
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

// A record with every member set, none to a value that a layout restores.
PR_PALETTE_RECORD_V3 FullRecord(BYTE type, DWORD sequence, const std::string& name, BYTE red) {
    PR_PALETTE_RECORD_V3 record = ZeroRecord();
    record.printer = 125;
    record.substrate = 9;
    record.resolution = 3;
    record.inkType = 4;
    record.paperType = 6;
    record.mode = 2;
    record.type = type;
    record.unnamed = 0xEE;
    record.reserved1 = 0x11111111;
    record.reserved2 = 0x22222222;
    record.reserved3 = 0x33333333;
    // Copies at most the field's width and writes no terminator. A shorter name ends only because
    // ZeroRecord left zeros behind it, and one of 104 characters has no NUL at all.
    std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name));
    record.sequence = sequence;
    record.red = red;
    record.green = 200;
    record.blue = static_cast<BYTE>(red + 1);
    record.colorModel = 9;
    // The colour shifts the ink values so that records stay distinguishable: red 50 gives 50 % 7 =
    // 1 and thus 11, 21, 31 up to 81. The largest possible value is 86, so the cast loses nothing.
    for (int i = 0; i < 8; ++i) record.output[i] = static_cast<BYTE>(10 * (i + 1) + red % 7);
    return record;
}

// Records for a legacy save: type 2 (the "CUS" marker in 2K1 and 2K2), a
// sequence beyond 8 bits, names longer than any legacy field and one that
// fills the current field without a NUL.
std::vector<PR_PALETTE_RECORD_V3> SaveSamples() {
    // Sequences 255 and 256 lie on either side of an 8-bit field, where 256 becomes 0. The last
    // name has 101 characters, one more than the 100 that the widest legacy layouts keep. Each
    // record has its own red, and with it its own blue and inks.
    return {FullRecord(2, 0x00012345, std::string(30, 'A'), 40), FullRecord(1, 7, std::string(104, 'b'), 41),
            FullRecord(0, 255, "Short", 42), FullRecord(5, 256, std::string(99, 'c') + "de", 43)};
}

// The version given here decides which layout a later Save writes. The records go in unconverted
// and in order, so any loss comes from Save or Open.
CTintmatchPalette PaletteOf(const std::vector<PR_PALETTE_RECORD_V3>& records, int version) {
    CTintmatchPalette palette(version);
    for (const PR_PALETTE_RECORD_V3& record : records) palette.Add(record);
    return palette;
}

TEST(PaletteLayouts, SaveWritesEveryLegacyLayoutByteForByte) {
    TempDir dir;
    const std::vector<PR_PALETTE_RECORD_V3> records = SaveSamples();
    for (const LegacyLayout& layout : kLegacyLayouts) {
        SCOPED_TRACE(layout.version);
        CTintmatchPalette palette = PaletteOf(records, layout.version);
        // Every layout reuses this path, so Save has to replace the previous file completely.
        // Appended or left-over bytes would show up in the size check below.
        std::string path = dir.File("saved.pal");
        ASSERT_TRUE(palette.Save(&path[0]));
        std::string expected;
        for (const PR_PALETTE_RECORD_V3& record : records)
            expected += LegacyBytes(layout, SavedFields(layout, record));
        std::string written = ReadFileBytes(path);
        // Checked apart from the contents, so that a wrong record width is reported as a number
        // and not only as two differing byte strings.
        EXPECT_EQ(written.size(), records.size() * layout.size);
        EXPECT_EQ(written, expected);
    }
}

TEST(PaletteLayouts, SaveWrites2K1FieldsAtTheirOffsets) {
    // Spelled out once by hand, as a check on the fixture builder as well.
    PR_PALETTE_RECORD_V3 record = FullRecord(2, 0x1FF, "Red", 67);
    CTintmatchPalette palette = PaletteOf({record}, 0);
    TempDir dir;
    std::string path = dir.File("2k1.pal");
    ASSERT_TRUE(palette.Save(&path[0]));
    // In order: printer, substrate, mode, the low byte of sequence 0x1FF, a 20-byte name padded
    // with zeros, and the colour 67, 200, 68. Type 2 appears as the three marker bytes, followed
    // by inkType 4 and resolution 3. Of the eight inks the first four are stored; with red 67 they
    // are 10 + 67 % 7 = 14, then 24, 34 and 44.
    const unsigned char expected[36] = {125, 9,   2,  0xFF, 'R',  'e',  'd', 0, 0,  0,  0,  0,
                                        0,   0,   0,  0,    0,    0,    0,   0, 0,  0,  0,  0,
                                        67,  200, 68, 0x43, 0x55, 0x53, 4,   3, 14, 24, 34, 44};
    EXPECT_EQ(ReadFileBytes(path), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(PaletteLayouts, SaveCurrentLayoutWritesRecordsUnchanged) {
    TempDir dir;
    const std::vector<PR_PALETTE_RECORD_V3> records = SaveSamples();
    // The legacy layouts are numbered 0 to 6. The numbers tried here lie outside that range, below
    // it as well as above, and must all give the current layout.
    for (int version : {7, 8, -1, 1000}) {
        CTintmatchPalette palette = PaletteOf(records, version);
        std::string path = dir.File("current.pal");
        ASSERT_TRUE(palette.Save(&path[0]));
        std::string expected;
        for (const PR_PALETTE_RECORD_V3& record : records) expected += RecordBytes(record);
        EXPECT_EQ(ReadFileBytes(path), expected) << "version " << version;
    }
}

// Two records that agree on PRINTER, MODE and INKTYPE and differ elsewhere
// enough that no earlier layout test passes on them.
std::vector<LegacyFields> OpenSamples(const LegacyLayout& layout) {
    LegacyFields first;
    first.printer = 125;
    first.substrate = 1;
    first.mode = 3;
    first.type = 0;
    first.sequence = 0x01020304;
    first.name = "Spot A";
    first.red = 10;
    first.green = 20;
    first.blue = 30;
    first.cc[0] = 0x43;  // the "CUS" marker
    first.cc[1] = 0x55;
    first.cc[2] = 0x53;
    first.inkType = 5;
    first.resolution = 6;
    const DWORD inks[6] = {0x1FF, 0x100, 0xABCDEF12, 0x42, 0x80000077, 0x3};
    // One-byte inks can hold only the low byte, so 0x1FF becomes 0xFF and 0x100 becomes 0.
    // Four-byte inks keep the upper bits, which makes the comparison show what Open does with
    // them.
    for (int i = 0; i < 6; ++i) first.ink[i] = layout.inkWidth == 4 ? inks[i] : (inks[i] & 0xFF);

    LegacyFields second = first;
    second.substrate = 2;
    second.type = 7;
    second.sequence = 0x99;
    // The width comes from the layout under test, so Open must stop at the end of that layout's
    // own field.
    second.name = std::string(layout.nameWidth, 'n');  // fills the field, no NUL
    second.red = 11;
    second.green = 21;
    second.blue = 31;
    second.cc[0] = 0x43;  // "CUT": not the marker
    second.cc[1] = 0x55;
    second.cc[2] = 0x54;
    second.resolution = 8;
    for (int i = 0; i < 6; ++i) second.ink[i] = static_cast<DWORD>(60 + i);
    return {first, second};
}

TEST(PaletteLayouts, OpenConvertsEveryLegacyLayout) {
    TempDir dir;
    for (const LegacyLayout& layout : kLegacyLayouts) {
        SCOPED_TRACE(layout.version);
        std::vector<LegacyFields> fields = OpenSamples(layout);
        std::string path = dir.File("legacy.pal");
        WriteFileBytes(path, LegacyBytes(layout, fields[0]) + LegacyBytes(layout, fields[1]));
        // A default palette starts at version 7 and the file name is the same for every layout. A
        // matching GetVersion below therefore means that Open recognised the layout from the
        // bytes.
        CTintmatchPalette palette;
        ASSERT_EQ(palette.Open(&path[0]), 2);
        ASSERT_EQ(palette.GetVersion(), layout.version);
        for (int i = 0; i < 2; ++i) {
            PR_PALETTE_RECORD_V3 expected = OpenedRecord(layout, fields[i]);
            PR_PALETTE_RECORD_V3 actual = palette.GetAt(i);
            EXPECT_TRUE(SameBytes(actual, expected)) << "record " << i;
            // The byte comparison already covers these members. Checking them again names the
            // member that is wrong when the records differ.
            EXPECT_EQ(actual.sequence, expected.sequence);
            EXPECT_EQ(actual.type, expected.type);
            EXPECT_EQ(NameOf(actual), NameOf(expected));
        }
    }
}

TEST(PaletteLayouts, OpenMapsTypeByLayout) {
    // TYPE byte -> type for 2K3..2K6 (mapped) and 2K7 (copied); 2K1 and 2K2
    // are covered by the marker cases above.
    const BYTE bytes[] = {0, 1, 2, 3, 255};
    // Bytes 0 and 1 give type 1 and the larger ones tried give 2. Byte 255 therefore opens as 2 in
    // versions 2 to 5, but stays 255 in version 6.
    const BYTE mapped[] = {1, 1, 2, 2, 2};
    TempDir dir;
    for (int version = 2; version <= 6; ++version) {
        const LegacyLayout& layout = kLegacyLayouts[version];
        std::vector<LegacyFields> fields = OpenSamples(layout);
        for (size_t i = 0; i < sizeof bytes; ++i) {
            // Only the first record changes. Whatever the type byte is, the file must still be
            // taken for the same layout and give two records.
            fields[0].type = bytes[i];
            std::string path = dir.File("type.pal");
            WriteFileBytes(path, LegacyBytes(layout, fields[0]) + LegacyBytes(layout, fields[1]));
            CTintmatchPalette palette;
            ASSERT_EQ(palette.Open(&path[0]), 2);
            EXPECT_EQ(palette.GetAt(0).type, version == 6 ? bytes[i] : mapped[i])
                << "version " << version << ", byte " << int(bytes[i]);
        }
    }
}

TEST(PaletteLayouts, NamesWithoutNulAreCutAtTheFieldEndAndTo100Characters) {
    // Indexed by version. A full 20-byte field gives all 20 characters here, one more than Save
    // puts into it, because Open also accepts a field without a NUL.
    const size_t expectedLength[] = {20, 20, 20, 100, 100, 100, 100};
    TempDir dir;
    for (const LegacyLayout& layout : kLegacyLayouts) {
        std::vector<LegacyFields> fields = OpenSamples(layout);
        fields[0].name = std::string(layout.nameWidth, 'x');
        std::string path = dir.File("names.pal");
        WriteFileBytes(path, LegacyBytes(layout, fields[0]) + LegacyBytes(layout, fields[1]));
        CTintmatchPalette palette;
        ASSERT_EQ(palette.Open(&path[0]), 2);
        EXPECT_EQ(NameOf(palette.GetAt(0)), std::string(expectedLength[layout.version], 'x'))
            << "version " << layout.version;
    }
}

TEST(PaletteLayouts, RoundTripKeepsExactlyWhatEachLayoutHolds) {
    TempDir dir;
    std::vector<PR_PALETTE_RECORD_V3> records = SaveSamples();
    // Type 1 with the colour 67, 85, 83 reads back as the "CUS" marker in
    // 2K1 and 2K2.
    PR_PALETTE_RECORD_V3 cusColour = FullRecord(1, 3, "Lookalike", 67);
    // FullRecord made blue 68 from red 67, so both remaining components have to be set to complete
    // the three bytes 0x43, 0x55, 0x53.
    cusColour.green = 85;
    cusColour.blue = 83;
    records.push_back(cusColour);
    for (int version = 0; version <= 7; ++version) {
        SCOPED_TRACE(version);
        CTintmatchPalette saved = PaletteOf(records, version);
        std::string path = dir.File("round.pal");
        ASSERT_TRUE(saved.Save(&path[0]));
        CTintmatchPalette opened;
        ASSERT_EQ(opened.Open(&path[0]), static_cast<int>(records.size()));
        ASSERT_EQ(opened.GetVersion(), version);
        for (size_t i = 0; i < records.size(); ++i) {
            PR_PALETTE_RECORD_V3 expected = records[i];
            if (version < 7) {
                const LegacyLayout& layout = kLegacyLayouts[version];
                // The losses are applied in the order in which they happen: first what Save can
                // store in the layout, then what Open makes of it. Version 7 skips this and must
                // return the record itself.
                expected = OpenedRecord(layout, SavedFields(layout, records[i]));
            }
            EXPECT_TRUE(SameBytes(opened.GetAt(static_cast<int>(i)), expected)) << "record " << i;
        }
        // Index 4 is the lookalike appended after the four samples. It was saved as type 1, and
        // this states the change to 2 without relying on the fixture helpers.
        if (version < 2) {
            EXPECT_EQ(opened.GetAt(4).type, 2);
        }
    }
}

TEST(PaletteLayouts, LegacyRoundTripLosses) {
    // The losses spelled out for one record, independent of the fixture
    // helpers: what comes back from each legacy layout.
    struct Case {
        // What is left of type 5, sequence 0x12345 and a 104-character name. Versions 0 to 2 keep
        // the low sequence byte, 0x45. Versions 0 and 1 know only the marker, so type 5 returns as
        // 1; versions 2 to 5 map it to 2, and 6 copies it.
        int version;
        DWORD sequence;
        BYTE type;
        size_t nameLength;
        BYTE colorModel;
        int inks;
    } cases[] = {{0, 0x45, 1, 19, 4, 4},    {1, 0x45, 1, 19, 6, 6},     {2, 0x45, 2, 19, 4, 4},
                 {3, 0x12345, 2, 99, 6, 6}, {4, 0x12345, 2, 100, 6, 6}, {5, 0x12345, 2, 100, 4, 4},
                 {6, 0x12345, 5, 100, 6, 6}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The second record's other blue keeps 2K5 from passing the 2K4 test.
        CTintmatchPalette saved = PaletteOf({FullRecord(5, 0x12345, std::string(104, 'q'), 50),
                                             FullRecord(5, 0x12345, std::string(104, 'q'), 51)},
                                            c.version);
        std::string path = dir.File("loss.pal");
        ASSERT_TRUE(saved.Save(&path[0]));
        CTintmatchPalette opened;
        ASSERT_EQ(opened.Open(&path[0]), 2);
        PR_PALETTE_RECORD_V3 record = opened.GetAt(0);
        EXPECT_EQ(record.sequence, c.sequence);
        EXPECT_EQ(record.type, c.type);
        EXPECT_EQ(NameOf(record), std::string(c.nameLength, 'q'));
        EXPECT_EQ(record.colorModel, c.colorModel);
        // FullRecord sets this and the next members to nonzero values, so a zero here shows that
        // the layout dropped them.
        EXPECT_EQ(record.paperType, 0);
        EXPECT_EQ(record.unnamed, 0);
        EXPECT_EQ(record.reserved1 | record.reserved2 | record.reserved3, 0u);
        for (int i = 0; i < 8; ++i) {
            // With red 50 the kept inks are 11, 21, 31, 41 and, in six-ink layouts, 51 and 61. The
            // remaining positions must be zero.
            EXPECT_EQ(record.output[i], i < c.inks ? static_cast<BYTE>(10 * (i + 1) + 50 % 7) : 0) << i;
        }
        EXPECT_EQ(record.printer, 125);
        EXPECT_EQ(record.substrate, 9);
        EXPECT_EQ(record.resolution, 3);
        EXPECT_EQ(record.inkType, 4);
        EXPECT_EQ(record.mode, 2);
        EXPECT_EQ(record.red, 50);
    }
}

TEST(PaletteLayouts, NamesThatJustFitAreKept) {
    // The longest name that survives each version uncut. In the 20-byte fields that is 19
    // characters, as the saved name gives up the last byte.
    const size_t fits[] = {19, 19, 19, 99, 100, 100, 100};
    TempDir dir;
    for (int version = 0; version < 7; ++version) {
        std::string name(fits[version], 'k');
        CTintmatchPalette saved = PaletteOf({FullRecord(1, 1, name, 1), FullRecord(1, 2, name, 2)}, version);
        std::string path = dir.File("fit.pal");
        ASSERT_TRUE(saved.Save(&path[0]));
        CTintmatchPalette opened;
        ASSERT_EQ(opened.Open(&path[0]), 2);
        EXPECT_EQ(NameOf(opened.GetAt(0)), name) << "version " << version;
    }
}

}  // namespace
