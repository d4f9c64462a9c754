#include "gpl_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "format_error.h"
#include "interchange_fixtures.h"
#include "palette_names.h"
#include "test_records.h"
#include "testsupport/temp_dir.h"

namespace tool {
namespace {

TEST(GplFormat, WritesHeaderAndOneColourALineInUtf8) {
    ExportSelection selection{"My \xC3\xA9.pal",
                              {ColourRecord("Caf\xE9", 255, 0, 10), ColourRecord("", 1, 2, 3),
                               ColourRecord("two\r\nlines", 4, 5, 6)}};
    EXPECT_EQ(WriteGpl(selection),
              "GIMP Palette\nName: My \xC3\xA9.pal\nColumns: 8\n"
              "255 0 10\tCaf\xC3\xA9\n1 2 3\t\n4 5 6\ttwo  lines\n");
}

#ifndef _WIN32
// Pillow's reader of GIMP palettes, which takes at most 256 lines of up to
// 100 bytes each and counts the header lines among them. Python is the build
// machine's, which a program under Wine cannot start; the parity suite shows
// that the Windows tool writes the same bytes.
TEST(GplFormat, PillowReadsOurColours) {
    TempDir dir;
    const ExportSelection selection = ManyColours(250);
    const std::string gpl = dir.File("ours.gpl"), out = dir.File("palette.hex");
    WriteFileBytes(gpl, WriteGpl(selection));
    const std::string command =
        "/usr/bin/python3 -c \"import sys; from PIL.GimpPaletteFile import GimpPaletteFile; "
        "print(GimpPaletteFile(open(sys.argv[1], 'rb')).getpalette()[0].hex())\" \"" +
        gpl + "\" > \"" + out + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string expected;
    const char* hex = "0123456789abcdef";
    for (const PR_PALETTE_RECORD_V3& record : selection.records) {
        for (BYTE channel : {record.red, record.green, record.blue}) {
            expected += hex[channel >> 4];
            expected += hex[channel & 15];
        }
    }
    // Name: and Columns: take the first two of Pillow's 256 entries.
    EXPECT_EQ(ReadFileBytes(out).substr(2 * 3 * 2, expected.size()), expected);
}
#endif

TEST(GplFormat, ReadsForgivingly) {
    const std::string file =
        "GIMP Palette\r\nName: hand made\r\nColumns: 4\r\n#\r\n# a comment\r\n"
        "  1   2   3\tTabbed Name \r\n"
        "4 5 6 Spaced Name\r\n"
        "\r\n"
        "\t7\t8\t9\r\n"
        "10 11 12";
    ImportedPalette palette = ReadGpl(file, "hand.gpl");
    ASSERT_EQ(palette.records.size(), 4u);
    const struct {
        const char* name;
        int red, green, blue;
    } expected[] = {{"Tabbed Name ", 1, 2, 3}, {"Spaced Name", 4, 5, 6}, {"", 7, 8, 9}, {"", 10, 11, 12}};
    for (size_t i = 0; i < 4; ++i) {
        const PR_PALETTE_RECORD_V3& record = palette.records[i];
        EXPECT_EQ(NameOf(record), expected[i].name);
        EXPECT_EQ((std::vector<int>{record.red, record.green, record.blue}),
                  (std::vector<int>{expected[i].red, expected[i].green, expected[i].blue}));
    }
    EXPECT_TRUE(palette.warnings.empty());
    EXPECT_FALSE(palette.carriesSettings);
}

// A file of CR line ends alone, as old Mac programs write them, starts
// with the magic all the same; lines are counted as they end.
TEST(GplFormat, ReadsLinesEndedByCrAlone) {
    ImportedPalette palette =
        ReadGpl("GIMP Palette\rName: old\r# made on a Mac\r1 2 3\tOne\r4 5 6\tTwo\r", "mac.gpl");
    ASSERT_EQ(palette.records.size(), 2u);
    EXPECT_EQ(NameOf(palette.records[0]), "One");
    EXPECT_EQ(palette.records[1].blue, 6);
    EXPECT_EQ(NameOf(ReadGpl("\xEF\xBB\xBFGIMP Palette\r1 2 3 Three", "bom.gpl").records.at(0)), "Three");
    try {
        ReadGpl("GIMP Palette\r1 2 3 ok\r1 2\r", "mac.gpl");
        ADD_FAILURE() << "a bad colour was read";
    } catch (const FormatError& failure) {
        EXPECT_NE(std::string(failure.what()).find("mac.gpl line 3: expected a colour"), std::string::npos)
            << failure.what();
    }
}

TEST(GplFormat, MalformedLinesFailNamingTheLine) {
    const struct {
        std::string file, message;
    } cases[] = {
        {"", "bad.gpl line 1: not a GIMP palette"},
        {"JASC-PAL\n0100\n", "bad.gpl line 1: not a GIMP palette"},
        {"GIMP Palette\n1 2 3 ok\n1 2\n", "bad.gpl line 3: expected a colour"},
        {"GIMP Palette\n256 0 0 too bright\n", "bad.gpl line 2: expected a colour"},
        {"GIMP Palette\n1 -2 3\n", "bad.gpl line 2: expected a colour"},
        {"GIMP Palette\n1 2 3x\n", "bad.gpl line 2: expected a colour"},
    };
    for (const auto& c : cases) {
        try {
            ReadGpl(c.file, "bad.gpl");
            ADD_FAILURE() << c.message;
        } catch (const FormatError& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << failure.what();
        }
    }
}

TEST(GplFormat, NamesComeBackInWindows1252OrCutWithAWarning) {
    const std::string hundred(100, 'x');
    const std::string file =
        "GIMP Palette\n"
        "1 1 1\tCaf\xC3\xA9 \xE2\x82\xAC\n"      // é and € are in Windows-1252
        "2 2 2\t\xE6\x97\xA5\xE6\x9C\xAC ink\n"  // Japanese is not
        "3 3 3\t" +
        hundred +
        "\n"
        "4 4 4\t" +
        std::string(110, 'y') + "\n";
    ImportedPalette palette = ReadGpl(file, "names.gpl");
    ASSERT_EQ(palette.records.size(), 4u);
    EXPECT_EQ(NameOf(palette.records[0]), "Caf\xE9 \x80");
    EXPECT_EQ(NameOf(palette.records[1]), "?? ink");
    EXPECT_EQ(NameOf(palette.records[2]), hundred);
    EXPECT_EQ(NameOf(palette.records[3]), std::string(kLongestImportedName, 'y'));
    EXPECT_EQ(palette.namesChanged, 1);
    ASSERT_EQ(palette.warnings.size(), 1u);
    EXPECT_NE(palette.warnings[0].find("line 5: the name is longer than 100 characters"), std::string::npos);
}

TEST(GplFormat, AFileThatIsNotUtf8IsReadAsWindows1252WithANote) {
    const std::string hundred(110, '\xE9');
    const std::string file =
        "GIMP Palette\nName: old\n"
        "1 2 3\tCaf\xE9 Noir\n"
        "4 5 6\t\x80 \x81\x9D \xFF\n"
        "7 8 9\t" +
        hundred + "\n";
    const ImportedPalette palette = ReadGpl(file, "old.gpl");
    ASSERT_EQ(palette.records.size(), 3u);
    EXPECT_EQ(NameOf(palette.records[0]), "Caf\xE9 Noir");
    EXPECT_EQ(NameOf(palette.records[1]), "\x80 \x81\x9D \xFF");
    EXPECT_EQ(NameOf(palette.records[2]), std::string(kLongestImportedName, '\xE9'));
    EXPECT_EQ(palette.namesChanged, 0);
    EXPECT_EQ(palette.notes, std::vector<std::string>{"it is not UTF-8: it is read as Windows-1252"});
    ASSERT_EQ(palette.warnings.size(), 1u);
    EXPECT_EQ(palette.warnings[0].find("line 5: the name is longer than 100 characters"), 0u)
        << palette.warnings[0];
    // UTF-8, with or without its byte order mark, needs no note.
    for (const std::string& utf8 : {std::string("GIMP Palette\n1 2 3\tCaf\xC3\xA9\n"),
                                    std::string("\xEF\xBB\xBFGIMP Palette\n1 2 3\tCaf\xC3\xA9\n")}) {
        const ImportedPalette unicode = ReadGpl(utf8, "new.gpl");
        EXPECT_TRUE(unicode.notes.empty());
        ASSERT_EQ(unicode.records.size(), 1u);
        EXPECT_EQ(NameOf(unicode.records[0]), "Caf\xE9");
    }
}

TEST(GplFormat, LongerFilesComeBackWhole) {
    // 1000 colours go well past the 256 lines that limit the Pillow test, so this shows that our
    // own reader and writer have no such limit.
    const ExportSelection selection = ManyColours(1000);
    ImportedPalette back = ReadGpl(WriteGpl(selection), "many.gpl");
    ASSERT_EQ(back.records.size(), selection.records.size());
    for (size_t i = 0; i < back.records.size(); ++i) {
        EXPECT_EQ(NameOf(back.records[i]), NameOf(selection.records[i]));
        EXPECT_EQ(back.records[i].blue, selection.records[i].blue);
    }
}

// A name keeps its blanks, as GIMP keeps them: the name is the rest of the
// line after the blank that ends the colour.
TEST(GplFormat, NamesKeepTheirLeadingAndTrailingSpaces) {
    const std::string file =
        "GIMP Palette\n"
        "1 2 3\t  Two before and after  \n"
        "  4   5   6 \t tab and spaces\t\r\n"
        "7 8 9\t\n"
        "10 11 12 \n";
    const ImportedPalette palette = ReadGpl(file, "blanks.gpl");
    ASSERT_EQ(palette.records.size(), 4u);
    EXPECT_EQ(NameOf(palette.records[0]), "  Two before and after  ");
    // A tab inside a name is a control character: a space, counted.
    EXPECT_EQ(NameOf(palette.records[1]), "  tab and spaces ");
    EXPECT_EQ(NameOf(palette.records[2]), "");
    EXPECT_EQ(NameOf(palette.records[3]), "");
    EXPECT_EQ(palette.namesChanged, 1);
    EXPECT_TRUE(palette.warnings.empty());
    // What the writer writes comes back as it was.
    const ImportedPalette again = ReadGpl(WriteGpl({"t", palette.records}), "again.gpl");
    for (size_t i = 0; i < palette.records.size(); ++i)
        EXPECT_EQ(NameOf(again.records[i]), NameOf(palette.records[i])) << i;
}

TEST(GplFormat, NamesAreStoredTheLibrarysWay) {
    const struct {
        std::string name, stored;
        int changed;
        bool cut;
    } cases[] = {
        {std::string("A\0B", 3), "A B", 1, false},
        {"a\rb\x1B[31mc\x7F", "a b [31mc ", 1, false},
        // An encoded surrogate is no UTF-8: the file is Windows-1252, byte for
        // byte.
        {"\xED\xA0\x80 lone", "\xED\xA0\x80 lone", 0, false},
        {std::string(100, 'g'), std::string(100, 'g'), 0, false},
        {std::string(104, 'g'), std::string(100, 'g'), 0, true},
    };
    for (const auto& c : cases) {
        const ImportedPalette palette = ReadGpl("GIMP Palette\n1 2 3\t" + c.name + "\n", "names.gpl");
        ExpectNameStored(palette, c.stored, c.changed, c.cut, "line 2");
    }
}

// A fourth number (an alpha value, say) is no part of a colour of three:
// GIMP takes it into the name, and so does the import, with a warning.
TEST(GplFormat, MoreThanThreeNumbersBeforeTheNameAreWarnedAbout) {
    const ImportedPalette palette =
        ReadGpl("GIMP Palette\n1 2 3 4 name\n5 6 7\t255\n8 9 10 4th name\n", "four.gpl");
    ASSERT_EQ(palette.records.size(), 3u);
    EXPECT_EQ(NameOf(palette.records[0]), "4 name");
    EXPECT_EQ(NameOf(palette.records[1]), "255");
    EXPECT_EQ(NameOf(palette.records[2]), "4th name");
    ASSERT_EQ(palette.warnings.size(), 2u);
    EXPECT_EQ(
        palette.warnings[0],
        "line 2: more than three numbers before the name; the colour is the first three, and the name is "
        "taken to be \"4 name\"");
    EXPECT_NE(palette.warnings[1].find("line 3: more than three numbers"), std::string::npos);
}

}  // namespace
}  // namespace tool
