/*
 * Feeds small CGATS and spotread texts, held in memory, to ReadMeasurements and checks the
 * samples, keywords and notes that come back. Two kinds of trouble are kept apart: a broken
 * structure refuses the whole file with a FormatError that names the line, while a row whose
 * values give no colour stays in the list with its reason in unusable. Refusal and ExpectLab wrap
 * these two outcomes for the tests. The last tests send a CgatsTable through WriteCgats and read
 * its text back, so writer and reader must agree on quoting. Messages are mostly compared whole,
 * so a change of wording or line count fails here.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "cgats_writer.h"
#include "format_error.h"
#include "lab_colour.h"
#include "measurements.h"

namespace tool {
namespace {

// The FormatError's sentence, or "" when the file was read.
std::string Refusal(const std::string& file) {
    // Only a FormatError becomes a sentence. Another exception type passes through and fails the
    // calling test, so a refusal of the wrong type is not mistaken for the expected one.
    try {
        ReadMeasurements(file, "m.txt");
    } catch (const FormatError& error) {
        return error.what();
    }
    return "";
}

// The default tolerance suits values copied from the file. Callers pass 1e-3 where the Lab is
// computed from XYZ, a spectrum or another white, since the expected numbers are rounded.
void ExpectLab(const MeasuredSample& sample, double L, double a, double b, double within = 1e-9) {
    // The fatal assertion leaves this helper before the empty lab is dereferenced, and prints the
    // sample's own reason. It does not end the calling test, which goes on with its next check.
    ASSERT_TRUE(sample.lab) << sample.unusable;
    EXPECT_NEAR(sample.lab->L, L, within);
    EXPECT_NEAR(sample.lab->a, a, within);
    EXPECT_NEAR(sample.lab->b, b, within);
}

TEST(CgatsMeasurements, ReadsFieldsByNameInAnyOrderQuotedOrNot) {
    // The format section itself spans two lines, giving the order b, name, L, id, a. The first row
    // therefore reads as b -30.5, "Deep Blue 12", L 25, id A1, a +12. Line ends are CRLF, and tabs
    // separate as spaces do.
    const std::string file =
        "CGATS.17\r\n"
        "ORIGINATOR \"hand made\"   # a comment\r\n"
        "KEYWORD \"OURS\"\r\n"
        "OURS \"a \"\"quoted\"\" word\"\r\n"
        "NUMBER_OF_FIELDS 5\r\n"
        "BEGIN_DATA_FORMAT\r\n"
        "LAB_B SAMPLE_NAME LAB_L\r\n"
        "SAMPLE_ID LAB_A\r\n"
        "END_DATA_FORMAT\r\n"
        "NUMBER_OF_SETS 3\r\n"
        "BEGIN_DATA\r\n"
        "-30.5 \"Deep Blue 12\" 25 A1 +12\r\n"
        "\r\n"
        "\t1e1\tPlain\t90.25\t\"A 2\"\t0   # after a row\r\n"
        "0 \"Caf\xC3\xA9\" 50 3\r\n"
        "-0.5\r\n"
        "END_DATA\r\n";
    const MeasurementFile read = ReadMeasurements(file, "m.txt");
    EXPECT_EQ(read.kind, "CGATS");
    // Only ORIGINATOR and OURS are listed. The KEYWORD line that declares OURS and the two
    // NUMBER_OF counts do not appear among the keywords.
    ASSERT_EQ(read.keywords.size(), 2u);
    EXPECT_EQ(read.keywords[0], std::make_pair(std::string("ORIGINATOR"), std::string("hand made")));
    EXPECT_EQ(read.keywords[1], std::make_pair(std::string("OURS"), std::string("a \"quoted\" word")));
    ASSERT_EQ(read.samples.size(), 3u);
    EXPECT_EQ(read.samples[0].line, 12);
    EXPECT_EQ(read.samples[0].sampleId, "A1");
    EXPECT_EQ(read.samples[0].sampleName, "Deep Blue 12");
    ExpectLab(read.samples[0], 25, 12, -30.5);
    EXPECT_EQ(read.samples[1].line, 14);
    EXPECT_EQ(read.samples[1].sampleId, "A 2");
    ExpectLab(read.samples[1], 90.25, 0, 10);
    // A row may go on to the next line; it is where it begins.
    EXPECT_EQ(read.samples[2].line, 15);
    EXPECT_EQ(read.samples[2].sampleName, "Caf\xC3\xA9");
    ExpectLab(read.samples[2], 50, -0.5, 0);
    EXPECT_TRUE(read.notes.empty());
}

TEST(CgatsMeasurements, KeepsEveryRowAndNamesAnUnusableValue) {
    // Each bad row fails in its own way: text, an empty quoted string, a number too large for a
    // double, and two signs. A single leading plus is accepted, so row five must give a* 1, while
    // "+-1" must not be read as -1.
    const std::string file =
        "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n"
        "one 50 0 0\ntwo n/a 0 0\nthree 50 \"\" 0\nfour 50 0 1e999\nfive 40 +1 2\nsix 40 +-1 2\nEND_DATA\n";
    const MeasurementFile read = ReadMeasurements(file, "m.txt");
    // All six rows are present, so a sample's index still matches its place in the table even when
    // its neighbours are unusable.
    ASSERT_EQ(read.samples.size(), 6u);
    EXPECT_TRUE(read.samples[0].lab);
    EXPECT_FALSE(read.samples[1].lab);
    EXPECT_EQ(read.samples[1].unusable, "LAB_L is \"n/a\", not a number");
    EXPECT_EQ(read.samples[2].unusable, "LAB_A is empty");
    EXPECT_EQ(read.samples[3].unusable, "LAB_B is \"1e999\", not a number");
    EXPECT_EQ(read.samples[3].line, 9);
    ExpectLab(read.samples[4], 40, 1, 2);
    EXPECT_EQ(read.samples[5].unusable, "LAB_A is \"+-1\", not a number");
}

TEST(CgatsMeasurements, RefusesWhatIsNotCgatsWithItsLine) {
    const std::string format = "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n";
    const struct {
        const char* why;
        // The inputs are std::string because one holds NUL bytes: the "binary" case passes its
        // length, 11, as a plain literal would end at the first NUL. Its byte 0x89 is no valid
        // UTF-8 start and is shown as the Windows-1252 per mille sign. In the "control" case the
        // two control characters are shown as spaces. In the "long" case the 43-byte word is cut
        // after 40 bytes, which keeps the first two-byte letter whole.
        std::string file, message;
    } cases[] = {
        {"empty", "", "m.txt is empty: it holds no CGATS table"},
        {"blank", "\n \n", "m.txt is empty: it holds no CGATS table"},
        {"CSV", "name,l,a,b\nred,50,60,40\n", "m.txt: line 1: \"name,l,a,b\" is not a CGATS keyword"},
        {"binary", std::string("\x89PNG\r\n\x1A\x01\n\0\0", 11),
         "m.txt: line 1: \"\xE2\x80\xB0PNG\" is not a CGATS keyword"},
        {"control", std::string("CGATS.17\n\x1A\x01\n", 12), "m.txt: line 2: \"  \" is not a CGATS keyword"},
        {"long", "CGATS.17\n" + std::string(38, 'x') + "\xC3\xA9\xC3\xA9-\n",
         "m.txt: line 2: \"" + std::string(38, 'x') + "\xC3\xA9...\" is not a CGATS keyword"},
        {"open quote", "CGATS.17\nORIGINATOR \"me\n",
         "m.txt: line 2: a quoted string is not closed on its line"},
        {"no value", "CGATS.17\nORIGINATOR\n", "m.txt: line 2: the keyword ORIGINATOR has no value"},
        {"no format", "CGATS.17\nORIGINATOR me\n", "m.txt: line 1: the table has no BEGIN_DATA_FORMAT"},
        {"data first", "CGATS.17\nBEGIN_DATA\n1 2\nEND_DATA\n",
         "m.txt: line 2: BEGIN_DATA comes before BEGIN_DATA_FORMAT"},
        {"no end of format", "CGATS.17\nBEGIN_DATA_FORMAT\nLAB_L\n",
         "m.txt: line 3: the file ends before END_DATA_FORMAT"},
        {"no end of data", "CGATS.17\n" + format + "BEGIN_DATA\nA 1 2 3\n",
         "m.txt: line 6: the file ends before END_DATA"},
        {"short row", "CGATS.17\n" + format + "BEGIN_DATA\nA 1 2 3\nB 1 2\nEND_DATA\n",
         "m.txt: line 7: the row has 3 of its 4 fields"},
        {"fields count", "CGATS.17\nNUMBER_OF_FIELDS 5\n" + format + "BEGIN_DATA\nEND_DATA\n",
         "m.txt: line 5: the data format names 4 fields where NUMBER_OF_FIELDS (line 2) says 5"},
        {"sets count", "CGATS.17\n" + format + "NUMBER_OF_SETS 2\nBEGIN_DATA\nA 1 2 3\nEND_DATA\n",
         "m.txt: line 8: the table holds 1 rows where NUMBER_OF_SETS (line 5) says 2"},
        {"bad count", "CGATS.17\nNUMBER_OF_SETS many\n",
         "m.txt: line 2: NUMBER_OF_SETS is not followed by a whole number"},
        {"twice", "CGATS.17\nBEGIN_DATA_FORMAT\nLAB_L LAB_L\nEND_DATA_FORMAT\n",
         "m.txt: line 3: the field \"LAB_L\" is named twice"},
        {"stray end", "CGATS.17\nEND_DATA\n", "m.txt: line 2: END_DATA ends no section"},
        {"no colour",
         "CTI1\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n1 0 0 "
         "0\nEND_DATA\n",
         "m.txt: line 2: the data format has no colour fields (LAB_L, LAB_A, LAB_B; XYZ_X, XYZ_Y, XYZ_Z; or "
         "spectral fields such as SPEC_380, SPECTRAL_NM380, SPECTRAL_PCT380, SPECTRAL_DEC380 or nm380): this "
         "is "
         "no measurement file"},
        {"white point",
         "CGATS.17\nILLUMINANT_WHITE_POINT_XYZ \"96 100\"\n" + format + "BEGIN_DATA\nEND_DATA\n",
         "m.txt: line 2: ILLUMINANT_WHITE_POINT_XYZ \"96 100\" is not three positive numbers"},
    };
    // The cases run through one loop with non-fatal checks, so a failure names its case by why and
    // the others still run. A count that disagrees is reported where its section ends, together
    // with the line that gave the count.
    for (const auto& c : cases) EXPECT_EQ(Refusal(c.file), c.message) << c.why;
}

TEST(CgatsMeasurements, TurnsXyzIntoLabD50UnderItsWhite) {
    // The block ends with BEGIN_DATA, so each use below adds its keywords before it and its rows
    // and END_DATA after it.
    const std::string format =
        "BEGIN_DATA_FORMAT\nSAMPLE_ID XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\nBEGIN_DATA\n";
    // Without a white point XYZ is under D50 (0.9642, 1, 0.8249); L* 50 is
    // Y 18.4186 (CIE 15).
    const MeasurementFile d50 = ReadMeasurements(
        "CGATS.17\n" + format + "white 96.42 100 82.49\ngrey 17.7592 18.4186 15.1935\nEND_DATA\n", "m.txt");
    // The white row is the D50 white times 100, so it must give L* 100. The grey row is that white
    // scaled by 0.184186, and (0.184186)^(1/3) * 116 - 16 is 50.
    ExpectLab(d50.samples.at(0), 100, 0, 0, 1e-3);
    ExpectLab(d50.samples.at(1), 50, 0, 0, 1e-3);
    // D65's white, named by ILLUMINANT_WHITE_POINT_XYZ, is adapted to D50's:
    // neutral, whatever scale the keyword has.
    const MeasurementFile d65 =
        ReadMeasurements("CGATS.17\nILLUMINANT_WHITE_POINT_XYZ \"0.95047, 1.0, 1.08883\"\n" + format +
                             "white 95.047 100 108.883\nEND_DATA\n",
                         "m.txt");
    // The keyword gives the white with Y = 1 while the row has Y = 100. Without bringing both to
    // one scale the ratio would be 100 instead of 1 and L* would be far above 100.
    ExpectLab(d65.samples.at(0), 100, 0, 0, 1e-3);
    // A display's absolute XYZ (cd/m²) is relative to no white.
    const MeasurementFile absolute = ReadMeasurements(
        "CTI3\nNORMALIZED_TO_Y_100 \"NO\"\n" + format + "1 35.7 40.2 53.9\nEND_DATA\n", "m.ti3");
    // The row is still returned although the whole file shares the problem, so the reason sits on
    // the sample and reading does not throw.
    EXPECT_EQ(absolute.samples.at(0).unusable,
              "its XYZ is absolute (NORMALIZED_TO_Y_100 is NO), not relative to a white");
    ASSERT_EQ(d65.notes.size(), 1u);
    EXPECT_EQ(d65.notes[0],
              "1 sample has XYZ (Y = 100 for the white of ILLUMINANT_WHITE_POINT_XYZ), turned into CIELAB "
              "D50, 2\xC2\xB0");
}

TEST(CgatsMeasurements, AdaptsLabUnderTheWeightingFunctionsIlluminant) {
    // WEIGHTING_FUNCTION occurs twice with different contents, and both must count: the first line
    // gives the illuminant and the second the observer. Keeping just one of them would change the
    // note checked below.
    const MeasurementFile read = ReadMeasurements(
        "CGATS.17\nWEIGHTING_FUNCTION \"ILLUMINANT, D65\"\nWEIGHTING_FUNCTION \"OBSERVER, 10 degree\"\n"
        "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n1 70 0 0\nEND_DATA\n",
        "m.txt");
    // A neutral stays neutral when its white is carried to D50.
    ExpectLab(read.samples.at(0), 70, 0, 0, 1e-3);
    EXPECT_EQ(
        read.notes.at(0),
        "1 sample has CIELAB under D65, 10\xC2\xB0, adapted to D50, 2\xC2\xB0 with the Bradford transform");
    const MeasurementFile unknown = ReadMeasurements(
        "CGATS.17\nWEIGHTING_FUNCTION \"ILLUMINANT, TL84\"\n"
        "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n1 70 0 0\nEND_DATA\n",
        "m.txt");
    // With no OBSERVER line the observer is taken as 2 degrees, as the message shows. An unknown
    // illuminant makes the sample unusable; its Lab is not passed off as D50.
    EXPECT_EQ(unknown.samples.at(0).unusable,
              "its CIELAB is under TL84, 2\xC2\xB0, whose white point is not known here");
}

// Every spelling of spectral fields, in any order, scaled as it says: a
// flat 50 % reflector is L* 76.0693 (116 * 0.5^(1/3) - 16) and neutral.
TEST(CgatsMeasurements, WeightsSpectralFieldsOfEverySpelling) {
    const struct {
        const char* prefix;
        const char* keyword;
        // Each value means 50 % on the scale its case uses: 50 as percent, 0.5 as a fraction.
        // SPECTRAL_NORM 1.0 turns SPEC_ fields from percent into fractions.
        const char* value;
        // A note on the scale is expected just where neither field name nor keyword settles it and
        // the size of the values decides: 50 passes 2 and is percent, 0.5 does not and is a
        // fraction.
        const char* scaleNote;
    } cases[] = {
        {"SPEC_", "", "50", ""},
        {"SPEC_", "SPECTRAL_NORM 1.0\n", "0.5", ""},
        {"SPECTRAL_PCT", "", "50", ""},
        {"SPECTRAL_DEC", "", "0.5", ""},
        {"SPECTRAL_NM_", "", "50", "; its spectral values pass 2 and are read as percent"},
        {"nm", "", "0.5", "; its spectral values are read as reflectance from 0 to 1"},
    };
    for (const auto& c : cases) {
        std::string fields = "SAMPLE_NAME", values = "flat";
        // Wavelengths run downwards, 36 bands from 730 to 380 nm, so the reader has to order them
        // itself before it weights them. Name and value are appended in the same pass and stay
        // paired.
        for (int wavelength = 730; wavelength >= 380; wavelength -= 10) {
            fields += " " + std::string(c.prefix) + std::to_string(wavelength);
            values += std::string(" ") + c.value;
        }
        const MeasurementFile read =
            ReadMeasurements("CTI3\n" + std::string(c.keyword) + "BEGIN_DATA_FORMAT\n" + fields +
                                 "\nEND_DATA_FORMAT\nBEGIN_DATA\n" + values + "\nEND_DATA\n",
                             "m.ti3");
        EXPECT_EQ(read.kind, "CTI3");
        ExpectLab(read.samples.at(0), 76.0693, 0, 0, 1e-3);
        ASSERT_EQ(read.notes.size(), 1u) << c.prefix;
        EXPECT_EQ(read.notes[0],
                  std::string("1 sample has a reflectance spectrum (380 to 730 nm) and no colorimetric "
                              "value: CIELAB D50, 2\xC2\xB0 is computed with ASTM E308's table 5 at 10 nm") +
                      c.scaleNote);
    }
    // Spacing is checked between neighbours: 400 to 420 is a step of 20, 420 to 430 one of 10. The
    // message names the pair where the step changes.
    EXPECT_EQ(Refusal("CGATS.17\nBEGIN_DATA_FORMAT\nSPEC_400 SPEC_420 SPEC_430\nEND_DATA_FORMAT\n"
                      "BEGIN_DATA\nEND_DATA\n"),
              "m.txt: line 2: the spectral fields are not evenly spaced (420 nm, then 430 nm)");
    // Two spellings of one wavelength are different field names, so the check for a field named
    // twice cannot catch them. The clash shows only once the names are turned into wavelengths.
    EXPECT_EQ(Refusal("CGATS.17\nBEGIN_DATA_FORMAT\nSPEC_400 nm400\nEND_DATA_FORMAT\nBEGIN_DATA\nEND_DATA\n"),
              "m.txt: line 2: two spectral fields give 400 nm");
    const MeasurementFile bad = ReadMeasurements(
        "CGATS.17\nBEGIN_DATA_FORMAT\nSPEC_400 SPEC_410\nEND_DATA_FORMAT\nBEGIN_DATA\n1 x\n1 1\nEND_DATA\n",
        "m.txt");
    EXPECT_EQ(bad.samples.at(0).unusable, "its spectral value at 410 nm is \"x\", not a number");
    EXPECT_TRUE(bad.samples.at(1).lab);
}

// A log and a transcript made by hand after the text that spotread 2.3
// writes (its format strings): the log's header "Reading X Y Z L* a* b*",
// each reading "%d\t%f..." with the spectral values after it when read with
// -s; the printed " Result is XYZ: %f %f %f, %s Lab: %f %f %f".
TEST(SpotreadLog, ReadsTheLogAndThePrintedResults) {
    const MeasurementFile log = ReadMeasurements(
        "Reading\tX\tY\tZ\tL*\ta*\tb*\t380.000\t390.000\n"
        "1\t37.701200\t22.840400\t4.166650\t54.907600\t59.985900\t48.323800\t5.000\t5.000\n"
        "2\t17.031400\t19.621900\t47.482200\t51.407000\t-10.005800\t-50.150000\t12.350\t14.640\n",
        "spot.log");
    EXPECT_EQ(log.kind, "spotread");
    ASSERT_EQ(log.samples.size(), 2u);
    EXPECT_EQ(log.samples[1].sampleId, "2");
    EXPECT_EQ(log.samples[1].line, 3);
    // The tight default tolerance holds because the log's own Lab columns are taken; nothing is
    // recomputed from the XYZ or the spectral values beside them.
    ExpectLab(log.samples[1], 51.407, -10.0058, -50.15);
    EXPECT_EQ(
        log.notes.at(0),
        "spotread's CIELAB is taken as D50, 2\xC2\xB0, its default: its output does not name the illuminant");
    EXPECT_EQ(Refusal("Reading\tX\tY\tZ\tL*\ta*\tb*\n1\t1\t2\t3\t4\n"),
              "m.txt: line 2: the reading has 5 values for the log's 7 columns");

    const MeasurementFile printed = ReadMeasurements(
        "Place instrument on spot to be measured,\nand hit [A-Z] to read white and setup FWA compensation\n\n"
        " Result is XYZ: 37.701200 22.840400 4.166650, D50 Lab: 54.907600 59.985900 48.323800\n\n"
        " Result is XYZ: 17.759200 18.418600 15.193500, Yxy: 18.418600 0.346 0.359\n"
        " Result is Y: 18.418600, L*: 50.000000\n",
        "spot.txt");
    ASSERT_EQ(printed.samples.size(), 3u);
    EXPECT_EQ(printed.samples[0].line, 4);
    ExpectLab(printed.samples[0], 54.9076, 59.9859, 48.3238);
    // The printed results carry no number, so the id is the reading's place in the transcript.
    EXPECT_EQ(printed.samples[1].sampleId, "2");
    // This result prints Yxy in place of Lab, so the colour comes from its XYZ, read as relative
    // to D50: Y 18.4186 gives L* 50.
    ExpectLab(printed.samples[1], 50, 0, 0, 1e-3);
    EXPECT_EQ(printed.samples[2].unusable, "the reading gives no XYZ and no CIELAB");
}

TEST(CgatsMeasurements, NotesAFileThatIsNotUtf8) {
    const MeasurementFile read = ReadMeasurements(
        "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n"
        "\"Caf\xE9\tbar\" 50 0 0\nEND_DATA\n",
        "m.txt");
    // The lone byte 0xE9 is invalid UTF-8, so the text is converted and the letter comes back as
    // two bytes. The tab inside the quotes becomes a space and does not split the name.
    EXPECT_EQ(read.samples.at(0).sampleName, "Caf\xC3\xA9 bar");
    ASSERT_EQ(read.notes.size(), 1u);
    EXPECT_EQ(read.notes[0], "it is not UTF-8: it is read as Windows-1252");
}

TEST(CgatsWriter, WritesWhatTheReaderReadsBack) {
    CgatsTable table;
    // ORIGINATOR is written without a declaration, while the other two names each get a KEYWORD
    // line first. The value 3 is a number and stays bare; the text values are quoted, with inner
    // quotes doubled.
    table.keywords = {{"ORIGINATOR", "tintpal"}, {"TINTPAL_PALETTE", "my \"best\".pal"}, {"COUNT", "3"}};
    table.fields = {"SAMPLE_ID", "SAMPLE_NAME", "LAB_L", "LAB_A", "LAB_B"};
    // The rows hold cells that would break the table if written bare: a space, an empty cell, a
    // line break with a #, and the word END_DATA, which unquoted would close the section early. CR
    // and LF each become a space, hence the two spaces in the output.
    table.rows = {{"1", "Red 12", "50.5", "-3", "7"},
                  {"2", "", "1", "2", "3"},
                  {"3", "two\r\nlines #x", "0", "0", "0"},
                  {"END_DATA", "", "0", "0", "0"}};
    const std::string text = WriteCgats(table);
    EXPECT_EQ(text,
              "CGATS.17\nORIGINATOR \"tintpal\"\nKEYWORD \"TINTPAL_PALETTE\"\nTINTPAL_PALETTE \"my "
              "\"\"best\"\".pal\"\n"
              "KEYWORD \"COUNT\"\nCOUNT 3\nNUMBER_OF_FIELDS 5\nBEGIN_DATA_FORMAT\n"
              "SAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS 4\nBEGIN_DATA\n"
              "1 \"Red 12\" 50.5 -3 7\n2 \"\" 1 2 3\n3 \"two  lines #x\" 0 0 0\n\"END_DATA\" \"\" 0 0 "
              "0\nEND_DATA\n");
    const MeasurementFile read = ReadMeasurements(text, "ours.txt");
    ASSERT_EQ(read.keywords.size(), 3u);
    EXPECT_EQ(read.keywords[1].second, "my \"best\".pal");
    ASSERT_EQ(read.samples.size(), 4u);
    EXPECT_EQ(read.samples[0].sampleName, "Red 12");
    EXPECT_EQ(read.samples[3].sampleId, "END_DATA");
    EXPECT_EQ(read.samples[2].sampleName, "two  lines #x");
    ExpectLab(read.samples[0], 50.5, -3, 7);
}

TEST(CgatsWriter, RefusesATableItCannotWrite) {
    CgatsTable table;
    table.fields = {"A", "B"};
    table.rows = {{"1"}};
    EXPECT_THROW(WriteCgats(table), std::invalid_argument);
    // The short row is removed first, so that the next throw can come only from the field name. "A
    // B" would be read back as two fields.
    table.rows.clear();
    table.fields = {"A B"};
    EXPECT_THROW(WriteCgats(table), std::invalid_argument);
    table.fields = {"A"};
    table.keywords = {{"", "x"}};
    EXPECT_THROW(WriteCgats(table), std::invalid_argument);
}

}  // namespace
}  // namespace tool
