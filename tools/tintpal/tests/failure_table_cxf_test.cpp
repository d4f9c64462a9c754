// Other programs' palettes as a person meets them: the built program imports
// small files that each test makes, and every row gives the exit code, each
// line on standard error (one line per message, libxml2 printing none of its
// own, the file named once) and what became of OUT: its bytes unchanged on
// a failure, the names and colours that the palette holds on a success.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

// The digit 2 and the degree sign as UTF-8 bytes, so the text does not depend on the source file's
// encoding.
const char kDegrees[] = "2\xC2\xB0";

// A CxF3 file of other programs' kind: the default namespace, the objects
// and the colour conditions given.
std::string Cxf(const std::string& objects, const std::string& conditions,
                const std::string& declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {
    return declaration +
           "\n<CxF xmlns=\"http://colorexchangeformat.com/CxF3-core\">\n<Resources>\n<ObjectCollection>\n" +
           objects + "</ObjectCollection>\n<ColorSpecificationCollection>\n" + conditions +
           "</ColorSpecificationCollection>\n</Resources>\n</CxF>\n";
}

// The id is what a colour's ColorSpecification attribute refers to. `range` goes inside the
// MeasurementSpec and is needed only for spectra, to say at which wavelengths their values lie.
std::string Conditions(const std::string& id, const std::string& illuminant, const std::string& range = "") {
    return "<ColorSpecification Id=\"" + id + "\"><TristimulusSpec><Illuminant>" + illuminant +
           "</Illuminant><Observer>2_Degree</Observer><Method>E308_Table5</Method></TristimulusSpec>"
           "<MeasurementSpec><MeasurementType>Spectrum_Reflectance</MeasurementType><GeometryChoice>"
           "<SingleAngle><IlluminationAngle>45</IlluminationAngle><MeasurementAngle>0</MeasurementAngle>"
           "</SingleAngle></GeometryChoice>" +
           range + "</MeasurementSpec></ColorSpecification>\n";
}

// The object's Id is made from L, as in "o20" for 20, so objects in one file need different values
// of L to have different Ids.
std::string LabObject(const std::string& name, const std::string& conditions, int L) {
    return "<Object ObjectType=\"Standard\" Name=\"" + name + "\" Id=\"o" + std::to_string(L) +
           "\"><ColorValues><ColorCIELab ColorSpecification=\"" + conditions + "\"><L>" + std::to_string(L) +
           "</L><A>12.5</A><B>-20</B></ColorCIELab></ColorValues></Object>\n";
}

// Refers to a specification "s" that none of the test files defines; such a colour is imported all
// the same. The name goes in byte for byte, which lets a test put text in that is not UTF-8.
std::string SrgbObject(const std::string& name) {
    return "<Object ObjectType=\"Standard\" Name=\"" + name +
           "\" Id=\"s\"><ColorValues><ColorSRGB ColorSpecification=\"s\"><R>10</R><G>20</G><B>30</B>"
           "</ColorSRGB></ColorValues></Object>\n";
}

// Twelve colours of CIELAB under `illuminant`, as measuring programs write
// them.
std::string TwelveLabColours(const std::string& illuminant) {
    // L runs from 20 to 75 in steps of 5, which also keeps the twelve Ids apart.
    std::string objects;
    for (int i = 0; i < 12; ++i) objects += LabObject("Patch " + std::to_string(i + 1), "m", 20 + 5 * i);
    return Cxf(objects, Conditions("m", illuminant));
}

// Writes the lowest `bytes` bytes of the value, highest first: 3 in two bytes gives 00 03, and
// 0x00010000 in four gives 00 01 00 00.
void PutBigEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

// An ASE file of one RGB colour "ab" and then `extra` bytes that no block
// announces.
std::string AseWithExtraBytes(size_t extra) {
    // The block's content is built first because its length has to be written ahead of it.
    std::string body;
    // The name's length counts UTF-16 units with the closing zero: a, b and 0 make 3.
    PutBigEndian(body, 3, 2);
    // The size is given because the text holds zero bytes, at the first of which a plain literal
    // would end.
    body += std::string("\0a\0b\0\0", 6);
    body += "RGB ";
    for (int i = 0; i < 3; ++i) PutBigEndian(body, 0x3F000000, 4);  // 0.5
    PutBigEndian(body, 1, 2);
    std::string file = "ASEF";
    PutBigEndian(file, 0x00010000, 4);
    PutBigEndian(file, 1, 4);
    PutBigEndian(file, 1, 2);
    PutBigEndian(file, static_cast<std::uint32_t>(body.size()), 4);
    // The extra bytes come after the one block and are counted neither in the block's length nor
    // in the number of blocks, so the importer has to notice them itself.
    return file + body + std::string(extra, '\0');
}

// Runs tables of small files through the import, with Check comparing the exit code, the whole of
// standard error and the palette that results.
class ForeignPalettes : public ToolOnSample {
protected:
    struct Row {
        std::string file, bytes;
        int exitCode;
        std::vector<std::string> err;    // each line, the file that is read as {in}
        std::vector<std::string> names;  // of the records imported, as `list` shows them
    };

    // Each row imported into OUT, which holds the sample palette before.
    void Check(const std::vector<Row>& rows) {
        // OUT is written afresh for each row, so an import that succeeded cannot affect the next
        // row. The options supply the print settings that these colour files do not carry.
        for (const Row& row : rows) {
            const std::string in = dir_.File(row.file), out = dir_.File("out.pal");
            WriteFileBytes(in, row.bytes);
            WriteFileBytes(out, ReadFileBytes(palette_));
            const std::string before = ReadFileBytes(out);
            ToolRun run = Tool(dir_, {"import", in, out, "--printer", "1", "--substrate", "1", "--mode", "1",
                                      "--resolution", "1", "--ink", "0", "--paper", "1"});
            EXPECT_EQ(run.exitCode, row.exitCode) << row.file << ": " << run.err;
            std::vector<std::string> expected;
            for (std::string line : row.err) {
                // Only the first {in} of a line is replaced, by the path in use. A message that
                // named the file twice would therefore not match.
                const size_t at = line.find("{in}");
                expected.push_back(at == std::string::npos ? line : line.replace(at, 4, in));
            }
            // Compares the complete list of lines, so an extra line from the XML library fails as
            // surely as a missing one; a row without expected lines demands silence.
            EXPECT_EQ(Lines(run.err), expected) << row.file;
            if (row.exitCode != 0) {
                EXPECT_EQ(ReadFileBytes(out), before) << row.file;
            } else {
                ToolRun list = Tool(dir_, {"list", out, "--format", "json"});
                ASSERT_EQ(list.exitCode, 0) << list.err;
                std::vector<std::string> names;
                for (const std::string& line : Lines(list.out)) {
                    // The text searched for is 9 characters long, so the name starts 9 further on
                    // and runs to the next quote. This serves for one name per line without quotes
                    // or escapes in it, which the rows keep to.
                    const size_t at = line.find("\"name\": \"");
                    if (at != std::string::npos)
                        names.push_back(line.substr(at + 9, line.find('"', at + 9) - at - 9));
                }
                EXPECT_EQ(names, row.names) << row.file << ": " << list.out;
            }
            // Neither a success nor a failure may leave temporary files beside OUT.
            EXPECT_EQ(LeftOver(dir_.Path()), std::vector<std::string>()) << row.file;
        }
    }
};

// The names that TwelveLabColours gives its objects, in the same order; the two have to change
// together.
std::vector<std::string> Patches() {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("Patch " + std::to_string(i + 1));
    return names;
}

TEST_F(ForeignPalettes, CxfColoursAreTakenAsTheFileGivesThem) {
    const std::string spectrum =
        "<Object ObjectType=\"Standard\" Name=\"Grey\" Id=\"g\"><ColorValues>"
        "<ReflectanceSpectrum ColorSpecification=\"r\">" +
        [] {
            // 36 values from 380 nm in steps of 10 reach 730 nm, as the WavelengthRange given with
            // this object says. The separator goes before every value but the first.
            std::string values;
            for (int i = 0; i < 36; ++i) values += i ? " 0.5" : "0.5";
            return values;
        }() +
        "</ReflectanceSpectrum></ColorValues></Object>\n";
    // Twelve colours that share one reason for being skipped: the message describes the first and
    // counts the other 11, where twelve lines would say the same.
    std::string unusable;
    for (int i = 0; i < 12; ++i) unusable += LabObject("Patch " + std::to_string(i + 1), "m", 20 + 5 * i);
    // Colours that were converted share one note, and CIELAB already under D50 gets none. An
    // illuminant whose white point is unknown fails the import only when no colour is left:
    // "some.cxf" keeps its sRGB colour, so its skipped one is just a warning and the exit code is
    // 0.
    Check({
        {"d65.cxf",
         TwelveLabColours("D65"),
         0,
         {std::string("tintpal: note: {in}: 12 colours have CIELAB under D65, ") + kDegrees +
          ", adapted to D50, " + kDegrees + " with the Bradford transform"},
         Patches()},
        {"d50.cxf", TwelveLabColours("D50"), 0, {}, Patches()},
        {"spectrum.cxf",
         Cxf(spectrum + SrgbObject("Plain"),
             Conditions("r", "D65", "<WavelengthRange StartWL=\"380\" Increment=\"10\"/>")),
         0,
         {std::string(
              "tintpal: note: {in}: 1 colour has a reflectance spectrum and no colorimetric value: CIELAB "
              "D50, ") +
          kDegrees + " is computed with ASTM E308's table 5 at 10 nm"},
         {"Grey", "Plain"}},
        {"tl84.cxf",
         Cxf(unusable, Conditions("m", "TL84")),
         1,
         {std::string(
              "tintpal: {in} holds no colour that can be imported: line 5: \"Patch 1\" is skipped: its "
              "CIELAB is under TL84, ") +
          kDegrees +
          ", whose white point (X, Y, Z) is not known here and not given by the file; so are 11 other "
          "colours"},
         {}},
        {"some.cxf",
         Cxf(SrgbObject("Kept") + LabObject("Lost", "m", 50), Conditions("m", "TL84")),
         0,
         {std::string("tintpal: warning: {in}: line 6: \"Lost\" is skipped: its CIELAB is under TL84, ") +
          kDegrees + ", whose white point (X, Y, Z) is not known here and not given by the file"},
         {"Kept"}},
    });
}

TEST_F(ForeignPalettes, TextThatIsNotUtf8IsReadAsWindows1252) {
    // The byte E9 followed by a space cannot be UTF-8, so without a declared encoding the file is
    // read as Windows-1252, and `list` shows the letter as the UTF-8 bytes C3 A9. A file that
    // declares UTF-8 is refused instead of being read another way, and valid UTF-8 passes without
    // a note.
    Check({
        {"old.cxf",
         Cxf(SrgbObject("Caf\xE9 Noir"), "", "<?xml version=\"1.0\"?>"),
         0,
         {"tintpal: note: {in}: it is not UTF-8 and declares no encoding: it is read as Windows-1252"},
         {"Caf\xC3\xA9 Noir"}},
        {"old.gpl",
         "GIMP Palette\nName: old\n10 20 30\tCaf\xE9 Noir\n",
         0,
         {"tintpal: note: {in}: it is not UTF-8: it is read as Windows-1252"},
         {"Caf\xC3\xA9 Noir"}},
        {"new.gpl", "GIMP Palette\n10 20 30\tCaf\xC3\xA9 Noir\n", 0, {}, {"Caf\xC3\xA9 Noir"}},
        {"declared.cxf",
         Cxf(SrgbObject("Caf\xE9 Noir"), ""),
         1,
         {"tintpal: {in}: line 5: the text is not UTF-8, the encoding the file declares (bytes 0xE9 0x20 "
          "0x4E "
          "0x6F)"},
         {}},
    });
}

TEST_F(ForeignPalettes, EveryMessageIsOneLineNamingTheFileOnce) {
    // A name of 20,000,000 bytes, twice the most that is read for an attribute, so the import has
    // to stop at its limit.
    const std::string huge = Cxf(SrgbObject(std::string(20000000, 'x')), "");
    // The first three rows fail while the XML is being read, and each must come out as a single
    // line in the tool's own form. The last two differ by one byte to cover both wordings, "1 byte
    // is" and "2 bytes are", and still import the colour.
    Check({
        {"huge.cxf",
         huge,
         1,
         {"tintpal: {in}: line 5: an attribute's value is longer than 10,000,000 bytes, the most that is "
          "read"},
         {}},
        {"encoding.cxf",
         "<?xml version=\"1.0\" encoding=\"nonesuch\"?>\n<CxF/>\n",
         1,
         {"tintpal: {in}: line 1: Unsupported encoding nonesuch"},
         {}},
        {"broken.cxf",
         "<?xml version=\"1.0\"?>\n<CxF>\n<a></b>\n</CxF>\n",
         1,
         {"tintpal: {in}: line 3: Opening and ending tag mismatch: a line 3 and b"},
         {}},
        {"tail1.ase",
         AseWithExtraBytes(1),
         0,
         {"tintpal: warning: {in}: 1 byte after its last block is ignored: the file announces 1 block"},
         {"ab"}},
        {"tail2.ase",
         AseWithExtraBytes(2),
         0,
         {"tintpal: warning: {in}: 2 bytes after its last block are ignored: the file announces 1 block"},
         {"ab"}},
    });
}

}  // namespace
