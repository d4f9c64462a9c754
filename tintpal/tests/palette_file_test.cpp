// Opening and saving palette files: layout detection, filtering, growth of
// the record array, failures, and the sharing rules between readers and
// writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "testsupport/child_process.h"
#endif

#include "palette_files.h"
#include "testsupport/allocation_failure.h"
#include "testsupport/palette_records.h"
#include "testsupport/temp_dir.h"
#include "tintpal.h"
#include "unique_handle.h"

namespace {

// Two 2K4 records that agree on PRINTER, MODE and INKTYPE.
std::string Two2K4Records() {
    LegacyFields a;
    a.printer = 125;
    a.mode = 1;
    a.inkType = 2;
    a.name = "First";
    a.red = 1;
    LegacyFields b = a;
    b.name = "Second";
    b.red = 2;
    // kLegacyLayouts is indexed by version number, so entry 3 is the 2K4 layout. Two records of
    // 124 bytes make 248, the fewest for which that layout's test can pass, because the test
    // compares one record with the next.
    return LegacyBytes(kLegacyLayouts[3], a) + LegacyBytes(kLegacyLayouts[3], b);
}

// Writes `bytes` to `path` and asks one layout test about them.
bool PassesLayoutTest(CTintmatchPalette& palette, int version, const std::string& path,
                      const std::string& bytes) {
    WriteFileBytes(path, bytes);
    platform::UniqueStdioFile file(std::fopen(path.c_str(), "rb"));
    EXPECT_TRUE(file);
    if (!file) return false;
    return PaletteFileAccess::IsVersion(palette, version, file.get());
}

// A current-layout record whose bytes pass no legacy layout test when it is
// followed by others like it.
PR_PALETTE_RECORD_V3 CurrentRecord(BYTE printer, BYTE substrate, BYTE mode, BYTE resolution, BYTE inkType,
                                   DWORD sequence) {
    PR_PALETTE_RECORD_V3 record = ZeroRecord();
    record.printer = printer;
    record.substrate = substrate;
    record.mode = mode;
    record.resolution = resolution;
    record.inkType = inkType;
    record.sequence = sequence;
    // The colour carries the low byte of the sequence, so a test can tell from a colour lookup
    // which record was kept. Above 255 it repeats: sequence 300 gives red 44.
    record.red = static_cast<BYTE>(sequence);
    record.green = 7;
    record.output[0] = static_cast<BYTE>(sequence + 100);
    std::snprintf(record.name, sizeof record.name, "Colour number %u with a long name",
                  static_cast<unsigned>(sequence));
    return record;
}

// A palette file has no header and no record count. A current-layout file is just its 140-byte
// records one after another, so the tests can append stray bytes or predict sizes by
// multiplication.
std::string CurrentFile(const std::vector<PR_PALETTE_RECORD_V3>& records) {
    std::string bytes;
    for (const PR_PALETTE_RECORD_V3& record : records) bytes += RecordBytes(record);
    return bytes;
}

// The sequence numbers serve as the records' identities. Comparing the whole list checks which
// records are present, how many there are and their order in one step.
std::vector<DWORD> Sequences(const CTintmatchPalette& palette) {
    std::vector<DWORD> sequences;
    for (int i = 0; i < palette.GetSize(); ++i) sequences.push_back(palette.GetAt(i).sequence);
    return sequences;
}

// Only an answer of exactly 1 counts as found. The value written to `out` is not looked at.
bool Finds(CTintmatchPalette& palette, BYTE red, BYTE green, BYTE blue) {
    DWORD out = 0;
    return palette.IsColorInPalette(Rgb(red, green, blue), &out) == 1;
}

// A palette that Open and OpenPart would change in every member they set.
void LoadSomething(CTintmatchPalette& palette, const TempDir& dir) {
    // The file stays in `dir` as "loaded.pal", so a test that counts the folder's files has to
    // remove it first. A failed ASSERT here leaves only this helper, and the calling test goes on.
    std::string path = dir.File("loaded.pal");
    WriteFileBytes(path, CurrentFile({CurrentRecord(125, 1, 1, 1, 1, 1), CurrentRecord(125, 1, 1, 1, 1, 2)}));
    ASSERT_EQ(palette.OpenPart(&path[0], 125, 1, 1, 1, 1), 2);
    // Set after OpenPart, because opening sets the version itself, to 7 for this file. With 3 in
    // place, a later open that resets the version to 7 by mistake can be noticed.
    palette.SetVersion(3);
}

// This must match what LoadSomething leaves behind. The lookup of (1, 7, 0) is record 1's colour,
// red from its sequence and green fixed at 7, and it shows that the lookup table survived along
// with the array.
void ExpectStillLoaded(CTintmatchPalette& palette) {
    EXPECT_EQ(palette.GetVersion(), 3);
    EXPECT_TRUE(palette.isPartial);
    EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1, 2}));
    EXPECT_TRUE(Finds(palette, 1, 7, 0));
}

TEST(PaletteFileOpen, EachLayoutTestComparesPrinterModeAndInkType) {
    TempDir dir;
    CTintmatchPalette palette;
    for (const LegacyLayout& layout : kLegacyLayouts) {
        LegacyFields a;
        a.printer = 125;
        a.mode = 4;
        a.inkType = 9;
        a.name = "Shared";
        const size_t positions[] = {0, 2, layout.inkTypeAt()};
        // The value -1 stands for two identical records, the one case that must pass. The values 0
        // to 2 pick the position to disturb, so each of the three comparisons is shown to matter
        // alone.
        for (int differing = -1; differing < 3; ++differing) {
            std::string second = LegacyBytes(layout, a);
            // Flipping the lowest bit is the smallest change a byte can have: printer 125 becomes
            // 124, mode 4 becomes 5 and ink type 9 becomes 8.
            if (differing >= 0) second[positions[differing]] ^= 0x01;
            EXPECT_EQ(PassesLayoutTest(palette, layout.version, dir.File("test.pal"),
                                       LegacyBytes(layout, a) + second),
                      differing < 0)
                << "version " << layout.version << ", differing at " << differing;
        }
        EXPECT_FALSE(PassesLayoutTest(palette, layout.version, dir.File("one.pal"), LegacyBytes(layout, a)))
            << "one record is never enough, version " << layout.version;
    }
}

TEST(PaletteFileOpen, FirstPassingTestWins) {
    TempDir dir;
    // 2K5 records that agree on CCBLUE (byte 114), which the 2K4 test takes
    // for INKTYPE: read as 2K4.
    LegacyFields a;
    a.printer = 125;
    a.mode = 1;
    a.inkType = 2;
    a.name = "Same blue";
    a.blue = 77;
    a.cc[2] = 77;
    LegacyFields b = a;
    // Only red differs, so printer, mode and the real INKTYPE at byte 115 agree too, and the 2K5
    // comparison would hold as well. The version 3 expected below therefore depends on the order
    // in which the layouts are tried.
    b.red = 5;
    std::string path = dir.File("2k5.pal");
    WriteFileBytes(path, LegacyBytes(kLegacyLayouts[4], a) + LegacyBytes(kLegacyLayouts[4], b));
    CTintmatchPalette palette;
    EXPECT_EQ(palette.Open(&path[0]), 2);
    EXPECT_EQ(palette.GetVersion(), 3);

    // Current-layout records whose bytes 0, 2, 30 equal bytes 36, 38, 66
    // pass the 2K1 test: 280 bytes read as seven 2K1 records.
    PR_PALETTE_RECORD_V3 zero = ZeroRecord();
    WriteFileBytes(path, CurrentFile({zero, zero}));
    // 280 bytes are 7 * 36 + 28, so seven whole 2K1 records are read and the last 28 bytes are
    // dropped.
    EXPECT_EQ(palette.Open(&path[0]), 7);
    EXPECT_EQ(palette.GetVersion(), 0);
}

// Every legacy test needs two records to compare, so a file with one legacy record falls through
// to the current layout and its bytes are read as such, without conversion.
TEST(PaletteFileOpen, SingleRecordFiles) {
    TempDir dir;
    for (const LegacyLayout& layout : kLegacyLayouts) {
        LegacyFields only;
        only.printer = 125;
        only.mode = 1;
        only.inkType = 2;
        only.name = "Alone in the file";
        only.red = 9;
        std::string bytes = LegacyBytes(layout, only);
        std::string path = dir.File("single.pal");
        WriteFileBytes(path, bytes);
        CTintmatchPalette palette;
        // The other layouts have 36 to 136 bytes, less than the 140 of a current record, and give
        // none. The 144 bytes of 2K7 give one, with 4 bytes left over.
        int expected = layout.version == 6 ? 1 : 0;  // 144 bytes hold one current record
        EXPECT_EQ(palette.Open(&path[0]), expected) << "version " << layout.version;
        EXPECT_EQ(palette.GetVersion(), 7);
        ASSERT_EQ(palette.GetSize(), expected);
        if (expected == 1) {
            EXPECT_EQ(RecordBytes(palette.GetAt(0)), bytes.substr(0, 140));
        }
    }
}

TEST(PaletteFileOpen, TrailingPartialRecordsAreIgnored) {
    TempDir dir;
    std::string path = dir.File("partial.pal");
    // 123 bytes is one short of a 2K4 record, the longest tail that must still be ignored. The 139
    // bytes further down are the same limit for the current layout.
    WriteFileBytes(path, Two2K4Records() + std::string(123, 'z'));
    CTintmatchPalette palette;
    EXPECT_EQ(palette.Open(&path[0]), 2);
    EXPECT_EQ(palette.GetVersion(), 3);

    std::vector<PR_PALETTE_RECORD_V3> records = {CurrentRecord(125, 1, 1, 1, 1, 1),
                                                 CurrentRecord(125, 2, 1, 1, 1, 2),
                                                 CurrentRecord(125, 3, 1, 1, 1, 3)};
    // The same palette object is used again, so this also shows that the version found for the
    // previous file does not carry over.
    WriteFileBytes(path, CurrentFile(records) + std::string(139, 'z'));
    EXPECT_EQ(palette.Open(&path[0]), 3);
    EXPECT_EQ(palette.GetVersion(), 7);
    EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_EQ(RecordBytes(palette.GetAt(2)), RecordBytes(records[2]));
}

// Open returns 0 both for an empty file and for one it cannot open. Only the palette's state tells
// them apart: here the former records are gone and the version is 7, while a failed open changes
// nothing.
TEST(PaletteFileOpen, EmptyFileGivesEmptyCurrentPalette) {
    TempDir dir;
    CTintmatchPalette palette;
    LoadSomething(palette, dir);
    std::string path = dir.File("empty.pal");
    WriteFileBytes(path, "");
    EXPECT_EQ(palette.Open(&path[0]), 0);
    EXPECT_EQ(palette.GetVersion(), 7);
    EXPECT_EQ(palette.GetSize(), 0);
    EXPECT_EQ(palette.GetData(), nullptr);
    EXPECT_FALSE(palette.isPartial);
    EXPECT_TRUE(palette.hashTableBuilt);
    EXPECT_FALSE(Finds(palette, 1, 7, 0));
}

TEST(PaletteFileOpen, MissingFileLeavesPaletteUntouched) {
    TempDir dir;
    CTintmatchPalette palette;
    LoadSomething(palette, dir);
    std::string missing = dir.File("missing.pal");
    // A folder is no file to open either.
    std::string folder = dir.Path();
    for (std::string* path : {&missing, &folder}) {
        SCOPED_TRACE(*path);
        // Open takes a pointer to non-const characters, hence &text[0] instead of c_str(), here
        // and in the other tests.
        EXPECT_EQ(palette.Open(&(*path)[0]), 0);
        ExpectStillLoaded(palette);
        EXPECT_EQ(palette.OpenPart(&(*path)[0], 125, 1, 1, 1, 1), 0);
        ExpectStillLoaded(palette);
    }

    CTintmatchPalette constructed(&missing[0]);
    EXPECT_EQ(constructed.GetVersion(), 7);
    EXPECT_EQ(constructed.GetSize(), 0);
    // Black is looked up because its colour is all zeros, so a lookup that took cleared, unused
    // memory for an entry would show up here.
    EXPECT_FALSE(Finds(constructed, 0, 0, 0));
}

TEST(PaletteFileOpen, ConstructorFromPathOpensTheFile) {
    TempDir dir;
    std::string path = dir.File("ctor.pal");
    WriteFileBytes(path, Two2K4Records());
    CTintmatchPalette palette(&path[0]);
    EXPECT_EQ(palette.GetVersion(), 3);
    EXPECT_EQ(palette.GetSize(), 2);
    EXPECT_FALSE(palette.isPartial);
    // Red 2 belongs to the second record, so the lookup works for records beyond the first
    // straight after construction.
    EXPECT_TRUE(Finds(palette, 2, 0, 0));
}

TEST(PaletteFileOpen, OpenPartKeepsRecordsMatchingLowBytesOfEverySetting) {
    // Records 2..6 each differ from record 1 in one of the five settings.
    std::vector<PR_PALETTE_RECORD_V3> records = {
        CurrentRecord(125, 1, 2, 3, 255, 1), CurrentRecord(125, 1, 2, 3, 255, 2),
        CurrentRecord(124, 1, 2, 3, 255, 3), CurrentRecord(125, 9, 2, 3, 255, 4),
        CurrentRecord(125, 1, 9, 3, 255, 5), CurrentRecord(125, 1, 2, 9, 255, 6),
        CurrentRecord(125, 1, 2, 3, 254, 7)};
    // The filter values are ints, but a record holds bytes, so only the low byte counts: 256 + 125
    // matches 125, 512 + 1 matches 1 and -1 matches 255. The last case shows that 0 is no
    // wildcard, since it keeps nothing.
    struct Case {
        int printer, substrate, mode, resolution, inkType;
        std::vector<DWORD> kept;
    } cases[] = {
        {125, 1, 2, 3, 255, {1, 2}}, {256 + 125, 512 + 1, 2, 256 + 3, -1, {1, 2}},
        {124, 1, 2, 3, 255, {3}},    {125, 9, 2, 3, -1, {4}},
        {125, 1, 9, 3, 255, {5}},    {125, 1, 2, 9, 255, {6}},
        {125, 1, 2, 3, 254, {7}},    {125, 1, 2, 3, 0, {}},
    };
    TempDir dir;
    // The same records in the current layout and in 2K7, where every
    // setting lies elsewhere in the record.
    std::string current = dir.File("current.pal");
    WriteFileBytes(current, CurrentFile(records));
    std::string legacy = dir.File("legacy.pal");
    {
        // Save converts the records to 2K7 here. The first two have the same five settings, so the
        // file passes the 2K7 layout test when it is opened again.
        CTintmatchPalette source;
        for (const PR_PALETTE_RECORD_V3& record : records) source.Add(record);
        source.SetVersion(6);
        ASSERT_TRUE(source.Save(&legacy[0]));
    }
    for (std::string* path : {&current, &legacy}) {
        int version = path == &current ? 7 : 6;
        for (const Case& c : cases) {
            CTintmatchPalette palette;
            int count =
                palette.OpenPart(&(*path)[0], c.printer, c.substrate, c.mode, c.resolution, c.inkType);
            EXPECT_EQ(count, static_cast<int>(c.kept.size()));
            EXPECT_EQ(Sequences(palette), c.kept) << "version " << version << ", printer " << c.printer;
            EXPECT_EQ(palette.GetVersion(), version);
            EXPECT_TRUE(palette.isPartial);
            EXPECT_TRUE(palette.hashTableBuilt);
            // Each of the seven records has its own red, equal to its sequence. The lookup must
            // find the colours of the kept records and none of the others, so a table built before
            // filtering would fail.
            for (const PR_PALETTE_RECORD_V3& record : records) {
                bool kept = std::find(c.kept.begin(), c.kept.end(), record.sequence) != c.kept.end();
                EXPECT_EQ(Finds(palette, record.red, record.green, record.blue), kept);
            }
        }
    }
    // Open after OpenPart takes everything and is no longer partial.
    CTintmatchPalette palette;
    // No record has printer 0, so this keeps nothing. The Open that follows must bring in all
    // seven records and clear isPartial on the same object.
    palette.OpenPart(&current[0], 0, 0, 0, 0, 0);
    EXPECT_EQ(palette.Open(&current[0]), 7);
    EXPECT_FALSE(palette.isPartial);
}

void ExpectSameArray(const CTintmatchPalette& actual, const CTintmatchPalette& expected) {
    // maxSize is the array's capacity. Comparing it as well as the records shows that loading in
    // bulk leaves the same room for later additions as appending would.
    EXPECT_EQ(actual.maxSize, expected.maxSize);
    // Asserted rather than expected, because the loop below indexes both palettes up to the
    // expected size.
    ASSERT_EQ(actual.GetSize(), expected.GetSize());
    for (int i = 0; i < expected.GetSize(); ++i) {
        EXPECT_EQ(RecordBytes(actual.GetAt(i)), RecordBytes(expected.GetAt(i))) << "record " << i;
    }
}

TEST(PaletteFileOpen, RecordArrayEndsAsAppendingOneByOneLeavesIt) {
    TempDir dir;
    std::string current = dir.File("growth.pal");
    std::string legacy = dir.File("growth2k7.pal");
    for (int count : {1, 2, 5, 6, 100, 2500}) {
        std::vector<PR_PALETTE_RECORD_V3> records;
        // Substrate runs 0, 1, 2, 0, ..., so filtering on 1 keeps about a third: none of 1 record,
        // two of 5 and 833 of 2500. This makes the kept count differ from the number of records in
        // the file.
        for (int i = 0; i < count; ++i) records.push_back(CurrentRecord(125, BYTE(i % 3), 1, 1, 2, DWORD(i)));
        WriteFileBytes(current, CurrentFile(records) + "tail");
        {
            CTintmatchPalette source;
            for (const PR_PALETTE_RECORD_V3& record : records) source.Add(record);
            source.SetVersion(6);
            ASSERT_TRUE(source.Save(&legacy[0]));
        }
        CTintmatchPalette legacyRecords;
        // One 2K7 record is not recognised as 2K7, since the test needs two, so the legacy
        // comparison is left out for a count of 1.
        if (count > 1) {
            ASSERT_EQ(legacyRecords.Open(&legacy[0]), count);
        }

        for (int growBy : {0, 3, 700}) {
            SCOPED_TRACE(testing::Message() << count << " records, step " << growBy);
            // References: the records appended one at a time with SetAtGrow.
            CTintmatchPalette all, part, allLegacy;
            // SetSize(0, growBy) sets the growth step while the array is empty. The step decides
            // the capacity after each append, so it must be in place before the first record.
            for (CTintmatchPalette* reference : {&all, &part, &allLegacy}) reference->SetSize(0, growBy);
            for (int i = 0; i < count; ++i) {
                all.SetAtGrow(all.GetSize(), records[i]);
                if (records[i].substrate == 1) part.SetAtGrow(part.GetSize(), records[i]);
                // The reference uses the records as Open converted them, because a trip through
                // the 2K7 layout need not give back every byte of the original.
                if (count > 1) allLegacy.SetAtGrow(allLegacy.GetSize(), legacyRecords.GetAt(i));
            }

            CTintmatchPalette palette;
            // The palette holds a record before it is emptied, so Open is also tried on an array
            // that has been in use.
            palette.Add(Numbered(99));
            palette.SetSize(0, growBy);
            EXPECT_EQ(palette.Open(&current[0]), count);
            ExpectSameArray(palette, all);
            EXPECT_EQ(palette.growBy, growBy);

            // The growth step is not set again here. The matching capacity depends on the earlier
            // Open having left growBy alone.
            EXPECT_EQ(palette.OpenPart(&current[0], 125, 1, 1, 1, 2), part.GetSize());
            ExpectSameArray(palette, part);

            if (count > 1) {
                EXPECT_EQ(palette.Open(&legacy[0]), count);
                EXPECT_EQ(palette.GetVersion(), 6);
                ExpectSameArray(palette, allLegacy);
            }
        }
    }
}

// Open keeps every record of the file, so the room for them all is the
// answer: without it Open fails at once, where growing step by step would
// copy the array again and again before failing all the same.
TEST(PaletteFileOpen, WithoutMemoryForTheWholeFileOpenFailsAtOnce) {
    SKIP_WITHOUT_ALLOCATION_CONTROL();
    TempDir dir;
    std::string path = dir.File("reserve.pal");
    std::vector<PR_PALETTE_RECORD_V3> records;
    for (int i = 0; i < 300; ++i) records.push_back(CurrentRecord(125, 1, 1, 1, 2, DWORD(i)));
    WriteFileBytes(path, CurrentFile(records));

    CTintmatchPalette palette;
    LoadSomething(palette, dir);
    FailNthOperatorNew(1);  // the reservation for the whole file
    EXPECT_THROW(palette.Open(&path[0]), std::bad_alloc);
    EXPECT_TRUE(DisarmOperatorNewFailure());
    // The records went before the reading, as Open always empties the array
    // first; the lookup still answers for those it was last built for.
    EXPECT_EQ(palette.GetSize(), 0);
    EXPECT_TRUE(palette.isPartial);
    EXPECT_TRUE(Finds(palette, 1, 7, 0));
    // Nothing was held on to: the file opens again.
    EXPECT_EQ(palette.Open(&path[0]), 300);
}

// A part may be much smaller than its file: without the room for the whole
// file, OpenPart counts the matching records and takes room for them alone.
TEST(PaletteFileOpen, WithoutMemoryForTheWholeFileOpenPartTakesRoomForItsPart) {
    SKIP_WITHOUT_ALLOCATION_CONTROL();
    TempDir dir;
    std::string path = dir.File("reserve.pal");
    std::vector<PR_PALETTE_RECORD_V3> records;
    for (int i = 0; i < 300; ++i) records.push_back(CurrentRecord(125, BYTE(i % 3), 1, 1, 2, DWORD(i)));
    WriteFileBytes(path, CurrentFile(records));
    CTintmatchPalette expected;
    for (const PR_PALETTE_RECORD_V3& record : records) {
        if (record.substrate == 1) expected.SetAtGrow(expected.GetSize(), record);
    }

    CTintmatchPalette palette;
    FailNthOperatorNew(1);  // the reservation for the whole file
    int count = palette.OpenPart(&path[0], 125, 1, 1, 1, 2);
    EXPECT_TRUE(DisarmOperatorNewFailure());
    EXPECT_EQ(count, 100);
    ExpectSameArray(palette, expected);

    // Without room even for the part, OpenPart fails as Open does.
    FailFromNthOperatorNew(1);
    EXPECT_THROW(palette.OpenPart(&path[0], 125, 1, 1, 1, 2), std::bad_alloc);
    EXPECT_TRUE(DisarmOperatorNewFailure());
    EXPECT_EQ(palette.GetSize(), 0);
}

TEST(PaletteFileSave, EmptyPaletteWritesEmptyFile) {
    TempDir dir;
    std::string path = dir.File("empty.pal");
    WriteFileBytes(path, "old contents");
    // The palette is set to version 2, but an empty file holds nothing to recognise a layout by,
    // so it opens as version 7 below.
    CTintmatchPalette palette(2);
    EXPECT_TRUE(palette.Save(&path[0]));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFileBytes(path), "");
    CTintmatchPalette opened;
    LoadSomething(opened, dir);
    EXPECT_EQ(opened.Open(&path[0]), 0);
    EXPECT_EQ(opened.GetVersion(), 7);
    EXPECT_EQ(opened.GetSize(), 0);
}

TEST(PaletteFileSave, ReplacesTheFileAndLeavesThePaletteAsItWas) {
    TempDir dir;
    std::string path = dir.File("palette.pal");
    WriteFileBytes(path, std::string(5000, 'x'));
    CTintmatchPalette palette;
    LoadSomething(palette, dir);
    std::string loaded = dir.File("loaded.pal");
    // LoadSomething left this file in the folder. It is removed so that the count at the end sees
    // only the saved palette and any leftover temporary file.
    std::remove(loaded.c_str());
    ASSERT_TRUE(palette.Save(&path[0]));
    // The loaded palette has version 3, so Save writes 2K4 records of 124 bytes. The old 5000
    // bytes were longer, so any remainder of them would show in the size.
    EXPECT_EQ(ReadFileBytes(path).size(), 2 * 124u);
    ExpectStillLoaded(palette);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);  // no temporary file left behind
}

TEST(PaletteFileSave, OpenedLayoutIsSavedAgain) {
    // A 2K3 file whose CC triple copies the colour and whose bytes after
    // the name's NUL are zero comes back byte for byte.
    const LegacyLayout& layout = kLegacyLayouts[2];
    std::string bytes;
    for (BYTE i = 0; i < 3; ++i) {
        LegacyFields fields;
        fields.printer = 125;
        fields.substrate = i;
        fields.mode = 1;
        // For this layout Open turns type 0 into 1 and anything above 1 into 2. A type of 0 would
        // not come back as it was, but 2 does.
        fields.type = 2;
        fields.sequence = i;
        fields.name = "Blue " + std::to_string(i);
        fields.red = fields.cc[0] = i;
        fields.green = fields.cc[1] = 50;
        fields.blue = fields.cc[2] = 200;
        fields.inkType = 3;
        fields.resolution = 4;
        fields.ink[0] = 9;
        bytes += LegacyBytes(layout, fields);
    }
    TempDir dir;
    std::string path = dir.File("2k3.pal");
    WriteFileBytes(path, bytes);
    CTintmatchPalette palette(&path[0]);
    ASSERT_EQ(palette.GetVersion(), 2);
    std::string again = dir.File("again.pal");
    ASSERT_TRUE(palette.Save(&again[0]));
    EXPECT_EQ(ReadFileBytes(again), bytes);
}

TEST(PaletteFileSave, UnwritablePathFails) {
    TempDir dir;
    CTintmatchPalette palette;
    palette.Add(Numbered(1));
    std::string path = dir.File("no-such-folder") + "/palette.pal";
    EXPECT_FALSE(palette.Save(&path[0]));
    EXPECT_FALSE(FileExists(path));
    // Save must not create the missing folder either.
    EXPECT_EQ(FilesIn(dir.Path()), 0u);
}

#ifndef _WIN32
TEST(PaletteFileSave, FailedWriteKeepsTheOldFile) {
    // The child process may write only `limit` bytes to any file; Save must
    // report the failure (at a write or at the final flush) and leave the
    // old file and the folder as they were.
    struct Case {
        int version;
        int records;
        rlim_t limit;
    } cases[] = {{7, 100, 4096}, {6, 100, 4096}, {7, 3, 100}, {0, 5, 100}};
    // Each case needs more bytes than its limit: 100 * 140 = 14000 and 100 * 144 = 14400 against
    // 4096, and 3 * 140 = 420 and 5 * 36 = 180 against 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", " << c.records << " records");
        TempDir dir;
        std::string path = dir.File("palette.pal");
        const std::string old = Two2K4Records();
        WriteFileBytes(path, old);
        CTintmatchPalette palette(c.version);
        for (int i = 0; i < c.records; ++i) palette.Add(Numbered(i));

        // The limit is set inside the child process and ends with it, so the test itself can go on
        // writing files. The 0 is Save's false.
        EXPECT_EQ(
            ResultInChild([&] { return LimitFileSize(c.limit); }, [&] { return palette.Save(&path[0]); }), 0)
            << "1: Save reported success";
        EXPECT_EQ(ReadFileBytes(path), old);
        EXPECT_EQ(FilesIn(dir.Path()), 1u);
    }
}
#endif

// Running out of memory is a failure like any other: false and the old
// file untouched, never an exception.
TEST(PaletteFileSave, AllocationFailureIsReportedAsFalse) {
    SKIP_WITHOUT_ALLOCATION_CONTROL();
    TempDir dir;
    std::string path = dir.File("a palette file with a name too long to be stored inline.pal");
    CTintmatchPalette palette(0);
    palette.Add(Numbered(1));
    bool struck = true;
    // Each round makes a later allocation fail, until a round ends with the failure not struck
    // because Save needed fewer than `nth`. That round is the only one in which Save may succeed.
    for (int nth = 1; struck; ++nth) {
        WriteFileBytes(path, "old contents");
        bool saved = ResultWithNthAllocationFailing(
            nth, [&] { return palette.Save(&path[0]); }, &struck);
        EXPECT_EQ(saved, !struck) << "allocation " << nth;
        // 36 bytes are the one 2K1 record, 12 are the untouched "old contents". The file is
        // written afresh in each round, so no round depends on the one before.
        EXPECT_EQ(ReadFileBytes(path).size(), saved ? 36u : 12u) << "allocation " << nth;
        EXPECT_EQ(FilesIn(dir.Path()), 1u) << "allocation " << nth << ": no temporary file left behind";
        // Keeps the loop from running on for ever if the failure were struck in every round.
        ASSERT_LT(nth, 1000);
    }
}

#ifndef _WIN32
TEST(PaletteFileSave, ReadOnlyFileIsNotReplaced) {
    // The folder lets anyone replace its files; only the file's own
    // permission stands in the way. Saved as an ordinary user, since the
    // superuser may write any file.
    namespace fs = std::filesystem;
    TempDir dir;
    fs::permissions(dir.Path(), fs::perms::all);
    std::string path = dir.File("palette.pal");
    const std::string old = Two2K4Records();
    WriteFileBytes(path, old);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CTintmatchPalette palette;
    palette.Add(Numbered(1));

    // The change of user happens in the child only, so the test process keeps its own rights for
    // the checks and for clearing the folder.
    EXPECT_EQ(ResultInChild(BecomeOrdinaryUser, [&] { return palette.Save(&path[0]); }), 0)
        << "1: Save replaced the file, 2: no ordinary user";
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}
#endif

// Another program's handle on a file: a writer, or a reader that shares
// reading only. On Linux these are the advisory locks that this library's
// readers and writers take.
class OtherHandle {
public:
    OtherHandle(const std::string& path, bool writing) {
#ifdef _WIN32
        // Windows checks sharing when a file is opened. Write access here conflicts with a later
        // open that does not share writing, and read access with one that does not share reading.
        handle_.reset(CreateFileA(path.c_str(), writing ? GENERIC_WRITE : GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        held_ = static_cast<bool>(handle_);
#else
        fd_.reset(open(path.c_str(), writing ? O_RDWR : O_RDONLY));
        // An flock lock belongs to the open file description, not to the process, so this one
        // conflicts with a lock the library takes through its own open in the same test. The lock
        // is tried only if the file could be opened.
        held_ = fd_ && flock(fd_.get(), writing ? LOCK_EX : LOCK_SH) == 0;
#endif
    }
    // A constructor cannot return a result, so tests assert this first. Otherwise a handle that
    // was never obtained would be mistaken for a sharing rule that does not work.
    bool Held() const { return held_; }

private:
#ifdef _WIN32
    platform::UniqueFile handle_;
#else
    platform::UniqueDescriptor fd_;
#endif
    bool held_;
};

TEST(PaletteFileSharing, OpenFailsWhileAnotherProgramWrites) {
    TempDir dir;
    CTintmatchPalette palette;
    LoadSomething(palette, dir);
    std::string path = dir.File("shared.pal");
    WriteFileBytes(path, Two2K4Records());
    {
        OtherHandle writer(path, true);
        ASSERT_TRUE(writer.Held());
        EXPECT_EQ(palette.Open(&path[0]), 0);
        ExpectStillLoaded(palette);
        // These settings match both records in the file, so the 0 comes from the refused open and
        // not from the filter.
        EXPECT_EQ(palette.OpenPart(&path[0], 125, 0, 1, 0, 2), 0);
        ExpectStillLoaded(palette);
    }
    // The writer's scope has ended, so the same call now succeeds. This shows that the handle
    // alone was in the way.
    EXPECT_EQ(palette.Open(&path[0]), 2);
}

TEST(PaletteFileSharing, ReadersShareTheFile) {
    TempDir dir;
    std::string path = dir.File("shared.pal");
    WriteFileBytes(path, Two2K4Records());
    OtherHandle reader(path, false);
    ASSERT_TRUE(reader.Held());
    CTintmatchPalette palette;
    EXPECT_EQ(palette.Open(&path[0]), 2);
    CTintmatchPalette second(&path[0]);
    EXPECT_EQ(second.GetSize(), 2);
}

TEST(PaletteFileSharing, SaveFailsWhileTheFileIsOpenElsewhere) {
    TempDir dir;
    std::string path = dir.File("shared.pal");
    const std::string old = Two2K4Records();
    WriteFileBytes(path, old);
    CTintmatchPalette palette;
    palette.Add(Numbered(1));
    // `other` lives for one round, so the reader is gone before the writer opens the file, and
    // both are gone before the final Save.
    for (bool writing : {false, true}) {
        OtherHandle other(path, writing);
        ASSERT_TRUE(other.Held());
        EXPECT_FALSE(palette.Save(&path[0])) << (writing ? "writer" : "reader");
        EXPECT_EQ(ReadFileBytes(path), old);
        EXPECT_EQ(FilesIn(dir.Path()), 1u);
    }
    EXPECT_TRUE(palette.Save(&path[0]));
    // A new palette has version 7, so its single record is written as 140 bytes, which also
    // differs from the 248 bytes of the old file.
    EXPECT_EQ(ReadFileBytes(path).size(), 140u);
}

}  // namespace
