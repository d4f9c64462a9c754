// Export: the five layouts byte for byte, the choice of layout, skipType1,
// failures that must not cost the old file, and Export -> Import round trips
// with exactly the losses of each layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#ifndef _WIN32
#include "testsupport/child_process.h"
#endif

#include "csv_fixtures.h"
#include "testsupport/allocation_failure.h"
#include "testsupport/held_file.h"
#include "testsupport/palette_records.h"
#include "testsupport/temp_dir.h"
#include "tintpal.h"

namespace {

// Export takes a writable char pointer, so the const path is copied first and its first
// character's address passed; anything Export did to the text would stay in the copy.
bool ExportTo(CTintmatchPalette& palette, const std::string& file, bool skipType1, int exportVersion) {
    std::string path = file;
    return palette.Export(&path[0], skipType1, exportVersion);
}

// R1: type 2 with a reserved1 of 4294967295. R2: type 1, a name with a comma,
// quotes and a byte above 127.
void FillTwoRecords(CTintmatchPalette& palette) {
    // The second record's numbers each lie one above the first's (125 and 126, 3 and 4), so a
    // column filled from the wrong record or member shows up in the text.
    PR_PALETTE_RECORD_V3 first = FullRecord(0, "Warm Red", 2);
    first.reserved1 = 4294967295u;
    first.unnamed = 0x66;  // never exported
    palette.Add(first);
    palette.Add(FullRecord(1, "caf\xE9, \"x\"", 1));
}

TEST(CsvExport, EachLayoutByteForByte) {
    // Only layouts 2, 3 and 7 have a column for the type, and only 7 has the paper type and the
    // reserved numbers. Layouts 0 to 3 write red, green and blue twice, while the outputs number
    // 4, 6, 4, 6 and 8. A reserved1 of 4294967295 must appear unsigned, not as -1. Names go out as
    // they stand: no quotes are put around the comma and the inner quotes are not doubled.
    const struct {
        int exportVersion;
        std::string expected;
    } cases[] = {
        {0, std::string(kHeader2K1) + "125,3,11,40,Warm Red,200,100,50,200,100,50,7,5,240,230,220,210\n" +
                "126,4,12,41,caf\xE9, \"x\",201,101,51,201,101,51,8,6,241,231,221,211\n"},
        {1, std::string(kHeader2K2) +
                "125,3,11,40,Warm Red,200,100,50,200,100,50,7,5,240,230,220,210,200,190\n" +
                "126,4,12,41,caf\xE9, \"x\",201,101,51,201,101,51,8,6,241,231,221,211,201,191\n"},
        {2, std::string(kHeader2K6) + "125,3,11,2,40,Warm Red,200,100,50,200,100,50,7,5,240,230,220,210\n" +
                "126,4,12,1,41,caf\xE9, \"x\",201,101,51,201,101,51,8,6,241,231,221,211\n"},
        {3, std::string(kHeader2K7) +
                "125,3,11,2,40,Warm Red,200,100,50,200,100,50,7,5,240,230,220,210,200,190\n" +
                "126,4,12,1,41,caf\xE9, \"x\",201,101,51,201,101,51,8,6,241,231,221,211,201,191\n"},
        {7, std::string(kHeaderCurrent) +
                "125,3,5,7,9,11,2,4294967295,2000,3000,Warm "
                "Red,40,200,100,50,4,240,230,220,210,200,190,180,170\n" +
                "126,4,6,8,10,12,1,1001,2001,3001,caf\xE9, "
                "\"x\",41,201,101,51,5,241,231,221,211,201,191,181,171\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        CTintmatchPalette palette(3);
        FillTwoRecords(palette);
        std::string path = dir.File("out.csv");
        // The target already exists, so comparing the whole file also shows that none of the old
        // text survives around the new.
        WriteFileBytes(
            path, "an older, longer file that Export replaces\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
        EXPECT_TRUE(ExportTo(palette, path, false, c.exportVersion)) << c.exportVersion;
        EXPECT_EQ(ReadFileBytes(path), c.expected) << "export version " << c.exportVersion;
        // The palette was built with version 3, and neither exporting as another version nor
        // exporting as 3 may change that.
        EXPECT_EQ(palette.GetVersion(), 3) << "Export leaves the version alone";
    }
}

TEST(CsvExport, ExportVersionChoosesTheLayout) {
    const struct {
        int exportVersion;
        // 5 writes the same file as 2, while 4 and 6 write the same as 3. The tested values
        // outside 0 to 6, negative ones included, fall back to layout 7.
        int sameAs;
    } cases[] = {{2, 5}, {3, 4}, {3, 6}, {7, 8}, {7, 42}, {7, -1}, {7, INT_MIN}, {7, INT_MAX}};
    for (const auto& c : cases) {
        TempDir dir;
        CTintmatchPalette palette;
        FillTwoRecords(palette);
        ASSERT_TRUE(ExportTo(palette, dir.File("a.csv"), false, c.exportVersion));
        ASSERT_TRUE(ExportTo(palette, dir.File("b.csv"), false, c.sameAs));
        EXPECT_EQ(ReadFileBytes(dir.File("b.csv")), ReadFileBytes(dir.File("a.csv"))) << c.sameAs;
    }
}

TEST(CsvExport, SkipType1AndEmptyPalettes) {
    TempDir dir;
    std::string path = dir.File("out.csv");

    CTintmatchPalette empty;
    // An empty palette is no failure: the result is true and the file holds the header alone.
    EXPECT_TRUE(ExportTo(empty, path, false, 7));
    EXPECT_EQ(ReadFileBytes(path), kHeaderCurrent);

    CTintmatchPalette onlyType1;
    onlyType1.Add(FullRecord(0, "One", 1));
    onlyType1.Add(FullRecord(1, "Two", 1));
    // Layout 0 has no type column, yet the filter still applies, because it goes by the record and
    // not by what is written.
    EXPECT_TRUE(ExportTo(onlyType1, path, true, 0));
    EXPECT_EQ(ReadFileBytes(path), kHeader2K1);

    CTintmatchPalette mixed;
    // Only a type of exactly 1 is skipped. T0 and T3 go, while 0, 3 and 255 stay along with 2.
    const BYTE types[] = {1, 2, 0, 1, 3, 255};
    for (int i = 0; i < 6; ++i)
        mixed.Add(FullRecord(static_cast<unsigned>(i), "T" + std::to_string(i), types[i]));
    EXPECT_TRUE(ExportTo(mixed, path, true, 2));
    std::string text = ReadFileBytes(path);
    std::vector<std::string> names;
    // The header ends with CR LF but the records with LF alone, hence the two searches. After the
    // last LF the position equals the size and the loop ends; a last line without LF would give
    // npos, whose + 1 wraps to 0 and starts the scan over.
    for (size_t at = text.find("\r\n") + 2; at < text.size(); at = text.find('\n', at) + 1) {
        size_t nameAt = at;
        // In layout 2 the name is the sixth field, so five commas are passed to reach it.
        for (int comma = 0; comma < 5; ++comma) nameAt = text.find(',', nameAt) + 1;
        names.push_back(text.substr(nameAt, text.find(',', nameAt) - nameAt));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"T1", "T2", "T4", "T5"}));
}

TEST(CsvExport, NameIsWrittenUpToItsNulAndNeverPastTheField) {
    CTintmatchPalette palette;
    PR_PALETTE_RECORD_V3 full = ZeroRecord();
    std::memset(full.name, 'F', sizeof full.name);  // no NUL in the field
    // None of these four bytes is zero, so a copy running past the 104 bytes of the name would add
    // visible characters before the comma.
    full.sequence = 0x01020304;                     // the bytes after the field
    palette.Add(full);
    PR_PALETTE_RECORD_V3 garbage = ZeroRecord();
    // memcpy carries the bytes behind the NUL into the field, where strcpy would have stopped: 5
    // letters, the NUL and 14 more make 20.
    std::memcpy(garbage.name, "Short\0trailing bytes", 20);
    palette.Add(garbage);

    TempDir dir;
    ASSERT_TRUE(ExportTo(palette, dir.File("out.csv"), false, 7));
    EXPECT_EQ(ReadFileBytes(dir.File("out.csv")),
              std::string(kHeaderCurrent) + "0,0,0,0,0,0,0,0,0,0," + std::string(104, 'F') +
                  ",16909060,0,0,0,0,0,0,0,0,0,0,0,0\n" +
                  "0,0,0,0,0,0,0,0,0,0,Short,0,0,0,0,0,0,0,0,0,0,0,0,0\n");
}

// Running out of memory is a failure like any other: a result of false and
// the old file untouched, never an exception.
TEST(CsvExport, AllocationFailureIsReportedAsFalse) {
    SKIP_WITHOUT_ALLOCATION_CONTROL();
    CTintmatchPalette palette;
    FillTwoRecords(palette);
    TempDir dir;
    std::string reference = dir.File("reference.csv");
    ASSERT_TRUE(ExportTo(palette, reference, false, 7));

    std::string path = dir.File("out.csv");
    bool struck = true;
    // Each round fails a later allocation, until a round ends with struck false because Export
    // needed fewer than nth. That last round must succeed, and the ones before it must fail.
    for (int nth = 1; struck; ++nth) {
        WriteFileBytes(path, "old contents\n");
        // Export is called directly because ExportTo copies the path, and that allocation could be
        // the one struck, outside the code under test.
        bool written = ResultWithNthAllocationFailing(
            nth, [&] { return palette.Export(&path[0], false, 7); }, &struck);
        EXPECT_EQ(written, !struck) << "allocation " << nth;
        EXPECT_EQ(ReadFileBytes(path), written ? ReadFileBytes(reference) : "old contents\n") << nth;
        // The two files are the reference and the target.
        EXPECT_EQ(FilesIn(dir.Path()), 2u) << "allocation " << nth << ": no temporary file left behind";
        // Stops the loop if struck never turns false.
        ASSERT_LT(nth, 1000);
    }
}

TEST(CsvExport, TargetThatCannotBeReplacedIsLeftAlone) {
    TempDir dir;
    std::string held = dir.File("held.csv");
    WriteFileBytes(held, "old contents\n");
    CTintmatchPalette palette;
    FillTwoRecords(palette);
    {
        // The inner block ends the hold before the contents are read back.
        HeldFile reader(held, HeldFile::reading);
        ASSERT_TRUE(reader.Held());
        EXPECT_FALSE(ExportTo(palette, held, false, 7));
    }
    EXPECT_EQ(ReadFileBytes(held), "old contents\n");
    EXPECT_EQ(FilesIn(dir.Path()), 1u) << "no temporary file is left behind";
    EXPECT_FALSE(ExportTo(palette, dir.File("no such folder/out.csv"), false, 7));
}

#ifndef _WIN32
// A file size limit makes the writes fail part way, in a child process so
// that the limit does not reach the test program.
TEST(CsvExport, FailedWriteKeepsTheOldFile) {
    CTintmatchPalette palette;
    // At roughly 90 bytes a line the whole file comes to some 270000 bytes, so even the largest
    // limit below cuts it short.
    for (unsigned i = 0; i < 3000; ++i) palette.Add(FullRecord(i % 100, "Colour " + std::to_string(i), 2));
    // A limit of 0 stops the first byte and 50 falls inside the header; the other two fall among
    // the records.
    for (rlim_t limit : {rlim_t(0), rlim_t(50), rlim_t(70000), rlim_t(150000)}) {
        TempDir dir;
        std::string path = dir.File("out.csv");
        WriteFileBytes(path, "old contents\n");
        // The expected 0 is the false that ExportTo returns in the child.
        EXPECT_EQ(ResultInChild([&] { return LimitFileSize(limit); },
                                [&] { return ExportTo(palette, path, false, 7); }),
                  0)
            << "Export reported success under a limit of " << limit;
        EXPECT_EQ(ReadFileBytes(path), "old contents\n") << limit;
        EXPECT_EQ(FilesIn(dir.Path()), 1u) << limit;
    }
}
#endif

// What an Export -> Import round trip gives back: the losses that each
// layout has, and nothing else.
PR_PALETTE_RECORD_V3 AfterRoundTrip(int layoutVersion, PR_PALETTE_RECORD_V3 record, DWORD sequence) {
    // The stored sequence does not survive: records come back numbered from 1 by position, so the
    // 70000 of the sixth record becomes 6.
    record.sequence = sequence;
    record.unnamed = 0;
    // Versions 0 and 1 keep a 20-byte name field, which leaves 19 characters and the NUL. In the
    // others 100 characters survive, so a name of 103 loses three.
    const size_t nameRoom = layoutVersion <= 1 ? 19 : 100;
    std::string name = NameOf(record).substr(0, nameRoom);
    // The records are compared byte by byte, so what lies behind the shortened name must be zero
    // too.
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, name.data(), name.size());
    if (layoutVersion == 7) {
        // Export writes the full unsigned value but reading clamps it, so 4294967295 and
        // 2147483648 both return as 2147483647.
        for (DWORD* reserved : {&record.reserved1, &record.reserved2, &record.reserved3}) {
            *reserved = std::min<DWORD>(*reserved, 2147483647u);
        }
        return record;
    }
    record.paperType = 0;
    record.reserved1 = record.reserved2 = record.reserved3 = 0;
    // layoutVersion is the version Import reports, not the one exported: 1 and 6 hold six outputs,
    // 0 and 5 hold four.
    const bool sixInks = layoutVersion == 1 || layoutVersion == 6;
    // These layouts have no column for the colour model, so it follows from the number of outputs.
    record.colorModel = sixInks ? 6 : 3;
    for (int i = sixInks ? 6 : 4; i < 8; ++i) record.output[i] = 0;
    // Without a type column the type is derived from the colour: 67, 85, 83 (the letters CUS)
    // gives 2, anything else 1. So "Warm Red" goes out as 2 and returns as 1, and "Looks like CUS"
    // does the reverse.
    if (layoutVersion <= 1) {
        record.type = record.red == 67 && record.green == 85 && record.blue == 83 ? 2 : 1;
    }
    return record;
}

TEST(CsvExport, RoundTripsLoseExactlyWhatTheLayoutCannotHold) {
    std::vector<PR_PALETTE_RECORD_V3> records = {
        FullRecord(0, "Warm Red", 2),
        FullRecord(1, std::string(100, 'h'), 1),
        FullRecord(2, "Nineteen characters", 0),
        FullRecord(3, "caf\xE9 \"quoted\" cr\xE8me", 200),
        FullRecord(4, "Looks like CUS", 1),
        FullRecord(5, std::string(103, 'm'), 3),
    };
    records[0].reserved1 = 4294967295u;
    records[0].reserved3 = 2147483648u;
    records[0].unnamed = 0x66;
    records[4].red = 67;
    records[4].green = 85;
    records[4].blue = 83;
    records[5].sequence = 70000;

    // Import names the layout by its own number: a file exported as 2 comes back as 5, and one
    // exported as 3 or 4 as 6.
    const struct {
        int exportVersion;
        int importedVersion;
    } cases[] = {{0, 0}, {1, 1}, {2, 5}, {5, 5}, {3, 6}, {4, 6}, {6, 6}, {7, 7}, {-1, 7}};
    for (const auto& c : cases) {
        TempDir dir;
        CTintmatchPalette source;
        for (const PR_PALETTE_RECORD_V3& record : records) source.Add(record);
        std::string path = dir.File("trip.csv");
        ASSERT_TRUE(ExportTo(source, path, false, c.exportVersion));

        // The version 42 and the record added next must both be gone after Import, which the
        // version and size checks confirm.
        CTintmatchPalette back(42);
        back.Add(ColorRecord(1, 1, 1));
        EXPECT_EQ(back.Import(&path[0], false, true, false), static_cast<int>(records.size()));
        EXPECT_EQ(back.GetVersion(), c.importedVersion) << c.exportVersion;
        ASSERT_EQ(back.GetSize(), static_cast<int>(records.size()));
        for (size_t i = 0; i < records.size(); ++i) {
            PR_PALETTE_RECORD_V3 expected =
                AfterRoundTrip(c.importedVersion, records[i], static_cast<DWORD>(i + 1));
            EXPECT_TRUE(SameBytes(back[static_cast<int>(i)], expected))
                << "export version " << c.exportVersion << ", record " << i;
        }
    }
}

TEST(CsvExport, RoundTripOfEmptyNamesAndNamesWithCommas) {
    CTintmatchPalette source;
    source.Add(FullRecord(0, "First", 2));
    source.Add(FullRecord(1, "", 2));  // lost: its line has a field too few
    PR_PALETTE_RECORD_V3 split = FullRecord(2, "Red, dark", 2);
    source.Add(split);
    source.Add(FullRecord(3, "Last", 2));
    TempDir dir;
    std::string path = dir.File("trip.csv");
    ASSERT_TRUE(ExportTo(source, path, false, 7));

    CTintmatchPalette back;
    // The line with the empty name is dropped without ending the import or counting in the result.
    ASSERT_EQ(back.Import(&path[0], false, true, false), 3);
    EXPECT_TRUE(SameBytes(back[0], AfterRoundTrip(7, source[0], 1)));
    // The last record gets sequence 3, not 4, since the dropped line takes no number.
    EXPECT_TRUE(SameBytes(back[2], AfterRoundTrip(7, source[3], 3)));

    // The name is cut at the comma and every later member takes the value
    // of the column before its own.
    PR_PALETTE_RECORD_V3 shifted = split;
    std::memset(shifted.name, 0, sizeof shifted.name);
    std::strcpy(shifted.name, "Red");
    // The position sets the sequence here as well, whatever the column held.
    shifted.sequence = 2;
    // The sequence of 42 lands in red, red's 202 in green, and so on along the line.
    shifted.red = static_cast<BYTE>(split.sequence);
    shifted.green = split.red;
    shifted.blue = split.green;
    shifted.colorModel = split.blue;
    shifted.output[0] = split.colorModel;
    // The last output has no column left to land in and is lost.
    for (int i = 1; i < 8; ++i) shifted.output[i] = split.output[i - 1];
    EXPECT_TRUE(SameBytes(back[1], shifted));
}

}  // namespace
