/*
 * Checks the ASE writer and reader against files assembled byte by byte, so that an error shared
 * by both cannot hide in a round trip. Small helpers build big-endian numbers, names, blocks and
 * whole files, each from the one before, and the tests feed the result to ReadAse or
 * ReadTargetLibrary or compare it with what WriteAse gives. The cases cover layout, skipped colour
 * models, damaged files, text conversion, and names and values that have to be altered on the way
 * in. Warnings and error messages are checked too, as they tell the user what was changed or where
 * reading stopped.
 */
#include "ase_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "format_error.h"
#include "interchange_fixtures.h"
#include "lab_colour.h"
#include "palette_names.h"
#include "target_library.h"
#include "test_records.h"
#include "utf16_text.h"
#include "wide_text.h"

namespace tool {
namespace {

// Blocks written by hand from the published layout: a 16-bit type, a 32-bit
// body length, the body; names as a 16-bit count of UTF-16BE units with
// their terminator, the units, the terminator.
std::string U16(unsigned value) { return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)}; }
// The high half goes first, and U16 puts the high byte first, so the four bytes come out
// big-endian on any host.
std::string U32(std::uint32_t value) { return U16(value >> 16) + U16(value & 0xFFFF); }
// Copies the float's bits into an integer so that U32 can order them: 1.0f is 0x3F800000 and is
// written as 3F 80 00 00.
std::string F32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}
// The count includes the terminator, so "Red" is written as 4, three units and a zero unit, ten
// bytes in all.
std::string AsciiName(const std::string& text) {
    std::string out = U16(static_cast<unsigned>(text.size() + 1));
    for (char c : text) out += U16(static_cast<unsigned char>(c));
    return out + U16(0);
}
// The length covers the body only, not the six bytes of type and length before it.
std::string Block(unsigned type, const std::string& body) {
    return U16(type) + U32(static_cast<std::uint32_t>(body.size())) + body;
}
// The name comes already encoded, which lets a test pass a malformed or unusual one. The model
// must be exactly four characters, hence the space in "RGB ", or the values after it would shift.
std::string Colour(const std::string& name, const char* model, const std::vector<float>& values) {
    std::string body = name + model;
    for (float value : values) body += F32(value);
    return Block(0x0001, body + U16(2));
}
// The block count is taken from the list and so is always right; tests that need a wrong count or
// version write the header themselves.
std::string File(const std::vector<std::string>& blocks) {
    std::string out = "ASEF" + U16(1) + U16(0) + U32(static_cast<std::uint32_t>(blocks.size()));
    for (const std::string& block : blocks) out += block;
    return out;
}

TEST(AseFormat, WritesOneGroupOfRgbSpotColoursByteForByte) {
    // The second colour has an empty name, which must still be written with a count of 1 and its
    // terminator.
    ExportSelection selection{"t", {ColourRecord("Red", 255, 0, 0), ColourRecord("", 0, 128, 255)}};
    // The lengths can be checked by hand: "Red" takes 2 + 8 bytes of name, 4 of model, 12 of
    // values and 2 of colour type, which is 28 or 0x1C. The empty name saves six bytes, giving 22
    // or 0x16.
    const unsigned char expected[] = {
        'A',  'S',  'E', 'F', 0,    1,    0,    0,    0,    0,    0,   4,  // header, 4 blocks
        0xC0, 0x01, 0,   0,   0,    6,    0,    2,    0,    't',  0,   0,  // group "t"
        0,    1,    0,   0,   0,    0x1C, 0,    4,    0,    'R',  0,   'e', 0,   'd',
        0,    0,    'R', 'G', 'B',  ' ',                                               // "Red"
        0x3F, 0x80, 0,   0,   0,    0,    0,    0,    0,    0,    0,   0,   0,   1,    // 1 0 0, spot
        0,    1,    0,   0,   0,    0x16, 0,    1,    0,    0,    'R', 'G', 'B', ' ',  // ""
        0,    0,    0,   0,   0x3F, 0x00, 0x80, 0x81, 0x3F, 0x80, 0,   0,   0,   1,    // 0 128/255 1, spot
        0xC0, 0x02, 0,   0,   0,    0,                                                 // group end
    };
    // The size is passed because the bytes contain zeros, at which a plain C string would end.
    EXPECT_EQ(WriteAse(selection), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(AseFormat, ReadsRgbAndLabInsideAndOutsideGroupsAndSkipsCmykAndGray) {
    LabConverter converter;
    const Lab red = converter.LabOf(255, 0, 0);
    // Seven colours, of which three are in models that the reader skips. The grey model appears in
    // both spellings, and the empty name in both its forms, with a count of 0 and with a count of
    // 1.
    const std::string file = File({
        Colour(AsciiName("loose"), "RGB ", {0.2f, 0.4f, 0.6f}),
        Block(0xC001, AsciiName("group")),
        Colour(AsciiName("lab red"), "LAB ",
               {static_cast<float>(red.L / 100), static_cast<float>(red.a), static_cast<float>(red.b)}),
        Colour(AsciiName("ink"), "CMYK", {0, 1, 1, 0}),
        Colour(AsciiName("grey"), "Gray", {0.5f}),
        Colour(AsciiName("GREY"), "GRAY", {0.5f}),
        Colour(U16(0), "RGB ", {1, 1, 1}),         // no units at all
        Colour(AsciiName(""), "RGB ", {0, 0, 0}),  // the terminator only
        Block(0xC002, ""),
    });
    ImportedPalette palette = ReadAse(file, "in.ase");
    // The two blocks that open and close the group give no record, and neither do the CMYK and
    // grey entries: 7 - 3 = 4.
    ASSERT_EQ(palette.records.size(), 4u);
    EXPECT_FALSE(palette.carriesSettings);
    const PR_PALETTE_RECORD_V3& loose = palette.records[0];
    EXPECT_EQ(NameOf(loose), "loose");
    // Values from 0 to 1 are scaled by 255: 0.2, 0.4 and 0.6 give 51, 102 and 153.
    EXPECT_EQ((std::vector<int>{loose.red, loose.green, loose.blue}), (std::vector<int>{51, 102, 153}));
    const PR_PALETTE_RECORD_V3& lab = palette.records[1];
    EXPECT_EQ(NameOf(lab), "lab red");
    // L was divided by 100 for the file and narrowed to float, yet the colour must still come back
    // as exactly the red it was made from.
    EXPECT_EQ((std::vector<int>{lab.red, lab.green, lab.blue}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(NameOf(palette.records[2]), "");
    EXPECT_EQ(palette.records[2].red, 255);
    EXPECT_EQ(NameOf(palette.records[3]), "");
    ASSERT_EQ(palette.warnings.size(), 3u);
    // Numbers in warnings count colour entries, skipped ones included, but not group blocks: "ink"
    // is the fifth block counting the group's start as one, yet not the fifth colour.
    EXPECT_NE(palette.warnings[0].find("colour 3 \"ink\" is skipped: a CMYK entry"), std::string::npos);
    EXPECT_NE(palette.warnings[1].find("colour 4 \"grey\" is skipped: a Gray entry"), std::string::npos);
    EXPECT_NE(palette.warnings[2].find("colour 5 \"GREY\" is skipped: a GRAY entry"), std::string::npos);
}

// A library of target colours: LAB entries as written, RGB ones as sRGB,
// names as the file has them.
TEST(AseFormat, GivesItsColoursAsTargetsByName) {
    const std::string file = File({
        Colour(AsciiName(" Lab  entry "), "LAB ", {0.5f, 10.25f, -20.5f}),
        Colour(AsciiName("rgb"), "RGB ", {1, 0, 0}),
        Colour(AsciiName("ink"), "CMYK", {0, 1, 1, 0}),
    });
    const TargetLibrary library = ReadTargetLibrary(file, "targets.ase");
    // The outer and doubled spaces must survive here, since ignoring them is left to the name
    // lookup.
    EXPECT_EQ(library.names, (std::vector<std::string>{" Lab  entry ", "rgb"}));
    // ASE keeps L from 0 to 1, so 0.5 becomes 50, while a and b are taken unscaled. The inputs are
    // exact in a float, which is why EXPECT_DOUBLE_EQ can hold.
    EXPECT_DOUBLE_EQ(library.labs[0].L, 50);
    EXPECT_DOUBLE_EQ(library.labs[0].a, 10.25);
    EXPECT_DOUBLE_EQ(library.labs[0].b, -20.5);
    const Lab red = LabConverter().LabOf(255, 0, 0);
    EXPECT_DOUBLE_EQ(library.labs[1].a, red.a);
    ASSERT_EQ(library.notes.size(), 1u);
    EXPECT_NE(library.notes[0].find("\"ink\" is skipped"), std::string::npos);
}

// Both large blocks need the full 32-bit length: 70,000 and just over 80,000 bytes do not fit in
// 16 bits. If the reader lost its place after either, the entry named "after" would not be found.
TEST(AseFormat, SeeksPastBlocksLargerThan64KiBAndCutsLongNames) {
    const std::string longName(40000, 'n');  // 80,000 bytes of UTF-16
    const std::string file = File({
        Block(0x4242, std::string(70000, '\x7F')),
        Colour(AsciiName(longName), "RGB ", {1, 0, 0}),
        Colour(AsciiName("after"), "RGB ", {0, 1, 0}),
    });
    ImportedPalette palette = ReadAse(file, "big.ase");
    ASSERT_EQ(palette.records.size(), 2u);
    EXPECT_EQ(NameOf(palette.records[0]), std::string(kLongestImportedName, 'n'));
    EXPECT_EQ(NameOf(palette.records[1]), "after");
    // One warning, for the cut name; the block of unknown type is passed over without any.
    ASSERT_EQ(palette.warnings.size(), 1u);
    EXPECT_NE(palette.warnings[0].find("colour 1: the name is longer than 100 characters"),
              std::string::npos);
}

TEST(AseFormat, EveryFileCutShortFailsNamingTheOffset) {
    const std::string whole =
        WriteAse({"cut", {ColourRecord("Red", 255, 0, 0), ColourRecord("Blue", 0, 0, 255)}});
    // The whole file must be readable first, otherwise the failures below would prove nothing
    // about the cuts.
    ASSERT_EQ(ReadAse(whole, "cut.ase").records.size(), 2u);
    // Runs from the empty file up to one byte short of the whole, so the cut falls inside every
    // kind of field and also on the borders between blocks.
    for (size_t length = 0; length < whole.size(); ++length) {
        try {
            ReadAse(whole.substr(0, length), "cut.ase");
            ADD_FAILURE() << "a file cut to " << length << " bytes was read";
        } catch (const FormatError& failure) {
            // rfind with position 0 can only match at the start, so this tests that the message
            // begins with the file's name.
            EXPECT_EQ(std::string(failure.what()).rfind("cut.ase: ", 0), 0u) << failure.what();
            EXPECT_NE(std::string(failure.what()).find(" at offset "), std::string::npos) << failure.what();
        }
    }
}

TEST(AseFormat, MalformedBlocksFailWithTheirOffset) {
    // Offsets count from the start of the file. The header takes 12 bytes and a block's type and
    // length 6, so the first body starts at 18. A name's units then start at 20, and for "x" the
    // values start at 28, after the count, two units and the model.
    const struct {
        std::string file, message;
    } cases[] = {
        {"ASEX" + U16(1) + U16(0) + U32(0), "not an ASE file"},
        {"ASE", "not an ASE file: it does not start with ASEF at offset 0"},
        // The signature and a version, and no block count.
        {"ASEF" + U16(1) + U16(0), "bad.ase: the file ends inside a 32-bit number at offset 8"},
        {"ASEF" + U16(1), "bad.ase: the file ends inside a 16-bit number at offset 6"},
        {"ASEF" + U16(2) + U16(0) + U32(0), "version 2 is not known"},
        // A name longer than its block.
        {File({Block(0x0001, U16(50) + "RGB ")}), "the block ends inside a name at offset 20"},
        // Colour values that are not numbers.
        {File({Colour(AsciiName("x"), "RGB ", {NAN, 0, 0})}), "not a number at offset 28"},
        {"ASEF" + U16(1) + U16(0) + U32(1) + U16(1) + U32(1000) + "abc",
         "a block of 1000 bytes is cut short by the file's end at offset 12"},
        {"ASEF" + U16(1) + U16(0) + U32(3) + Block(0xC002, ""),
         "the file ends after 1 of its 3 blocks at offset 18"},
    };
    // Only a part of each message is compared, so a case states just the cause and offset it is
    // about.
    for (const auto& c : cases) {
        try {
            ReadAse(c.file, "bad.ase");
            ADD_FAILURE() << c.message;
        } catch (const FormatError& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << failure.what();
        }
    }
}

TEST(AseFormat, NamesTravelAsUtf16AndComeBackInWindows1252) {
    const std::string hundred(100, 'h');
    // The first name is in Windows-1252, where E9 is é and 80 is the euro sign; the second has
    // exactly the longest length that is stored uncut.
    ExportSelection selection{"Caf\xC3\xA9.pal",
                              {ColourRecord("Caf\xE9 \x80", 1, 2, 3), ColourRecord(hundred, 4, 5, 6)}};
    const std::string file = WriteAse(selection);
    // "é" and "€" as UTF-16 code units.
    EXPECT_NE(file.find(U16(0xE9) + U16(' ') + U16(0x20AC)), std::string::npos);
    ImportedPalette back = ReadAse(file, "names.ase");
    ASSERT_EQ(back.records.size(), 2u);
    EXPECT_EQ(NameOf(back.records[0]), "Caf\xE9 \x80");
    EXPECT_EQ(NameOf(back.records[1]), hundred);
    // Each character exists in Windows-1252, so the round trip must not count a change.
    EXPECT_EQ(back.namesChanged, 0);

    // Characters outside Windows-1252, one outside the Basic Multilingual
    // Plane (a surrogate pair), and a lone surrogate.
    const std::string other =
        File({Block(0x0001, U16(5) + U16(0x65E5) + U16(0xD83D) + U16(0xDE00) + U16(0xDC00) + U16(0) + "RGB " +
                                F32(0) + F32(0) + F32(0) + U16(2))});
    // The five units are one character, a surrogate pair, a lone surrogate and the terminator. The
    // pair counts as one character, so three question marks are stored, not four.
    ImportedPalette changed = ReadAse(other, "other.ase");
    ASSERT_EQ(changed.records.size(), 1u);
    EXPECT_EQ(NameOf(changed.records[0]), "???");
    // The count is of names changed, not of characters replaced.
    EXPECT_EQ(changed.namesChanged, 1);
}

// Text that is not UTF-8 (a file name on Linux may be any bytes) is read a
// byte at a time by every decoder, as Windows-1252 names are made of it.
TEST(AseFormat, TextThatIsNotUtf8IsReadAByteAtATime) {
    // Both decoders must agree on which bytes are bad: a broken sequence gives one replacement for
    // each of its bytes, and a valid sequence beside it is still decoded. The last case expects
    // the surrogate pair as two separate wide characters.
    const struct {
        std::string utf8;
        std::string utf16;  // '?' for each byte that is not UTF-8
        std::wstring wide;  // U+FFFD for each such byte
    } cases[] = {
        {"Caf\xC3\xA9", U16('C') + U16('a') + U16('f') + U16(0xE9), L"Caf\u00E9"},
        {"Caf\xE9 Noir",
         U16('C') + U16('a') + U16('f') + U16('?') + U16(' ') + U16('N') + U16('o') + U16('i') + U16('r'),
         L"Caf\uFFFD Noir"},
        {"\xE2\x82", U16('?') + U16('?'), L"\uFFFD\uFFFD"},                       // cut short
        {"\xE2\x82x", U16('?') + U16('?') + U16('x'), L"\uFFFD\uFFFDx"},          // cut short, then ASCII
        {"\xC0\xAF", U16('?') + U16('?'), L"\uFFFD\uFFFD"},                       // an overlong slash
        {"\xED\xA0\x80", U16('?') + U16('?') + U16('?'), L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xF4\x90\x80\x80", U16('?') + U16('?') + U16('?') + U16('?'),
         L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xF0\x9F\x98\x80\xFF", U16(0xD83D) + U16(0xDE00) + U16('?'),
         std::wstring{wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0xFFFD)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16BeFromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(WideFromUtf8(c.utf8), c.wide) << c.utf8;
    }
    // What a name decoded so becomes in Windows-1252, counted as changed.
    ImportedPalette palette;
    PR_PALETTE_RECORD_V3 record = {};
    // The lone E9 is not UTF-8 and becomes a question mark, while the valid three-byte euro sign
    // after it must still arrive as 80.
    StoreUnicodeName(
        record, "Caf\xE9 \xE2\x82\xAC", [] { return "colour 1"; }, palette);
    EXPECT_EQ(NameOf(record), "Caf? \x80");
    EXPECT_EQ(palette.namesChanged, 1);
}

// A name of UTF-16 units as ASE keeps it: the count with the terminator,
// the units, the terminator.
std::string UnitsName(const std::vector<unsigned>& units) {
    // Unlike AsciiName this takes raw 16-bit units, so a case can hold a lone surrogate or a zero
    // in the middle of a name.
    std::string out = U16(static_cast<unsigned>(units.size() + 1));
    for (unsigned unit : units) out += U16(unit);
    return out + U16(0);
}

// Every name is stored as the library's conversions store names: at most
// 100 characters and a terminator, the cut said; an unpaired surrogate, a
// NUL and each control character replaced and counted.
TEST(AseFormat, NamesAreStoredTheLibrarysWay) {
    // A name with four control characters still counts as one change, a question mark that was
    // already there counts as none, and a cut is warned about without being counted. The lengths
    // 100 and 101 lie on either side of the limit.
    const struct {
        std::vector<unsigned> units;
        std::string stored;
        int changed;
        bool cut;
    } cases[] = {
        {{'A', 0xD800, 'B'}, "A?B", 1, false},
        {{'A', 0xDC00}, "A?", 1, false},
        {{'A', 0, 'B'}, "A B", 1, false},
        {{'a', '\n', 'b', '\r', 'c', 0x1B, 'd', 0x7F}, "a b c d ", 1, false},
        {{'A', '?'}, "A?", 0, false},
        {std::vector<unsigned>(100, 'h'), std::string(100, 'h'), 0, false},
        {std::vector<unsigned>(101, 'h'), std::string(100, 'h'), 0, true},
        {std::vector<unsigned>(104, 'h'), std::string(100, 'h'), 0, true},
        {std::vector<unsigned>(105, 'h'), std::string(100, 'h'), 0, true},
    };
    for (const auto& c : cases) {
        const std::string file = File({Colour(UnitsName(c.units), "RGB ", {0, 0, 0})});
        const ImportedPalette palette = ReadAse(file, "names.ase");
        ExpectNameStored(palette, c.stored, c.changed, c.cut, "colour 1");
    }
}

// Values beyond their model's range are taken as the nearest within it,
// never without a word.
TEST(AseFormat, ColoursOutOfRangeAreWarnedAbout) {
    // The values are in the file's own scale, where L runs from 0 to 1, so an L of 0.5 shows up as
    // 50 in the warning and 1e30 as 1e+32.
    const std::string file = File({
        Colour(AsciiName("neg"), "RGB ", {-0.5f, 0.5f, 1.5f}),
        Colour(AsciiName("far"), "LAB ", {1e30f, 0, 0}),
        Colour(AsciiName("wide"), "LAB ", {0.5f, -300, 300}),
        Colour(AsciiName("fine"), "LAB ", {0.5f, 10, -10}),
    });
    const ImportedPalette palette = ReadAse(file, "range.ase");
    ASSERT_EQ(palette.records.size(), 4u);
    const PR_PALETTE_RECORD_V3& negative = palette.records[0];
    // After clamping, the middle value 0.5 is 127.5 of 255 and is rounded up to 128.
    EXPECT_EQ((std::vector<int>{negative.red, negative.green, negative.blue}),
              (std::vector<int>{0, 128, 255}));
    const LabConverter converter;
    // The expected colour is computed from the clamped Lab, so the test does not depend on the
    // exact RGB that the converter gives for it.
    const auto rgb = converter.RgbOf({100, 0, 0});
    EXPECT_EQ((std::vector<int>{palette.records[1].red, palette.records[1].green, palette.records[1].blue}),
              (std::vector<int>{rgb[0], rgb[1], rgb[2]}));
    // Three for four colours: "fine" is within range and must pass without a warning.
    ASSERT_EQ(palette.warnings.size(), 3u);
    EXPECT_EQ(palette.warnings[0],
              "colour 1 \"neg\": its RGB (-0.5, 0.5, 1.5) lies outside 0 to 1 and was taken as (0, 0.5, 1)");
    EXPECT_EQ(palette.warnings[1],
              "colour 2 \"far\": its Lab (1e+32, 0, 0) lies outside L 0 to 100 and a and b -128 to 127 and "
              "was taken as (100, 0, 0)");
    EXPECT_EQ(palette.warnings[2],
              "colour 3 \"wide\": its Lab (50, -300, 300) lies outside L 0 to 100 and a and b -128 to 127 "
              "and was taken as (50, -128, 127)");
}

}  // namespace
}  // namespace tool
