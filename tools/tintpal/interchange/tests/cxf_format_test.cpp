/*
 * Checks the CxF writer and reader against each other, against XML schemas and against small
 * hand-made files. On the export side, WriteCxf turns the shared TestSelection into XML, which is
 * validated with libxml2, searched as text, or read back with ReadCxf and compared record by
 * record. On the import side, helpers build object and condition elements, OtherCxf wraps them in
 * a complete document, and ReadCxf yields records, warnings, notes and a count of changed names.
 * ReadFailure turns a thrown FormatError into text for comparison. Many expected messages contain
 * line numbers, so the newlines in the helpers' strings are part of the expectations.
 */
#include "cxf_format.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "format_error.h"
#include "interchange_fixtures.h"
#include "lab_colour.h"
#include "measured_colour.h"
#include "palette_names.h"
#include "testsupport/temp_dir.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tool {
namespace {

// The message of the FormatError that reading `bytes` throws, or "" when none.
std::string ReadFailure(const std::string& bytes) {
    // Only FormatError is caught. Any other exception leaves this function, and GoogleTest then
    // reports the calling test as failed, so a reader that throws the wrong type is not mistaken
    // for one that refused the file.
    try {
        // The second argument is the name the reader puts in its messages, which is why the
        // expected failures in the tests begin with "in.cxf".
        ReadCxf(bytes, "in.cxf");
    } catch (const FormatError& failure) {
        return failure.what();
    }
    return "";
}

// A CxF3 file of other programs' kind: the default namespace, objects given
// by the caller.
std::string OtherCxf(const std::string& objects, const std::string& conditions = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<CxF xmlns=\"http://colorexchangeformat.com/CxF3-core\">\n<Resources>\n<ObjectCollection>\n" +
           objects + "</ObjectCollection>\n" + conditions + "</Resources>\n</CxF>\n";
}

// Validates the document written from the test selection against `schema`
// with libxml2's schema validator (xmllint's), in this process so that the
// Windows build checks its own output too; nothing is fetched from a
// network. A failure names what the validator said.
void ExpectWrittenFileValid(const std::string& schema) {
    // This loader is set for the whole process, not for one context, so it stays in force for the
    // tests that run afterwards.
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    // Both the schema parser and the validator append here through a pointer. It is declared
    // before them so that it is destroyed after them, and the pointer they hold stays valid for
    // their whole life.
    std::string messages;
    // It captures nothing, because libxml2 takes a plain C function pointer; the string to append
    // to arrives through the `into` argument instead. An error may carry no message, and "?" then
    // keeps it from going unnoticed.
    const auto collect = [](void* into, xmlErrorPtr error) {
        *static_cast<std::string*>(into) += std::string(error->message ? error->message : "?") + "\n";
    };
    const std::unique_ptr<xmlSchemaParserCtxt, void (*)(xmlSchemaParserCtxtPtr)> parser(
        xmlSchemaNewParserCtxt(schema.c_str()), xmlSchemaFreeParserCtxt);
    // A failed ASSERT returns from this helper only, not from the test that called it. That is
    // enough here, since each caller does nothing after the call.
    ASSERT_TRUE(parser);
    xmlSchemaSetParserStructuredErrors(parser.get(), collect, &messages);
    const std::unique_ptr<xmlSchema, void (*)(xmlSchemaPtr)> parsed(xmlSchemaParse(parser.get()),
                                                                    xmlSchemaFree);
    ASSERT_TRUE(parsed) << schema << ": " << messages;
    // The validator uses the parsed schema without owning it. Locals are destroyed in reverse
    // order, so declaring it after `parsed` frees the validator first.
    const std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> validator(
        xmlSchemaNewValidCtxt(parsed.get()), xmlSchemaFreeValidCtxt);
    ASSERT_TRUE(validator);
    xmlSchemaSetValidStructuredErrors(validator.get(), collect, &messages);
    const std::string xml = WriteCxf(TestSelection());
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "palette.cxf", nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    ASSERT_TRUE(document) << messages;
    // xmlSchemaValidateDoc returns 0 for a valid document, a positive error code for an invalid
    // one and -1 for an internal failure, so comparing with 0 catches both kinds.
    EXPECT_EQ(xmlSchemaValidateDoc(validator.get(), document.get()), 0) << messages;
    // The result code alone would let warnings pass. The string also holds whatever was said while
    // the schema itself was parsed, so a complaint about the schema fails the test too.
    EXPECT_EQ(messages, "");
}

TEST(CxfFormat, WrittenFileIsValidAgainstItsSchema) {
    // This schema is required: a missing file fails the test, whereas the core schema in the next
    // test is optional and its absence only skips.
    ASSERT_TRUE(FileExists(TINTPAL_CXF_SCHEMA)) << "no schema at " << TINTPAL_CXF_SCHEMA;
    ExpectWrittenFileValid(TINTPAL_CXF_SCHEMA);
}

TEST(CxfFormat, WrittenFileIsValidAgainstThePublishedCoreSchema) {
    // Either no path was configured or nothing is at that path; both count as "not available here"
    // and skip the test, so that a build without a copy of the schema can still pass.
    if (std::string(TINTPAL_CXF_CORE_SCHEMA).empty() || !FileExists(TINTPAL_CXF_CORE_SCHEMA))
        GTEST_SKIP() << "no copy of the CxF3 core schema at '" << TINTPAL_CXF_CORE_SCHEMA
                     << "' (configure with -DTINTPAL_CXF_CORE_SCHEMA=FILE)";
    ExpectWrittenFileValid(TINTPAL_CXF_CORE_SCHEMA);
}

TEST(CxfFormat, WrittenConditionsSayHowTheColoursWereHad) {
    // Importers refuse CIELAB whose Method is "unknown"; ours comes from the
    // CIE's own functions (E308_1nm), and the sRGB value has no tristimulus
    // conditions at all.
    const std::string xml = WriteCxf(TestSelection());
    // The two positions are used to cut the document into pieces, which relies on the sRGB
    // specification being written before the CIELAB one. The sRGB piece ends where the CIELAB one
    // starts, while the CIELAB piece runs on to the end of the document.
    const size_t srgb = xml.find("<cc:ColorSpecification Id=\"sRGB_D65_2\">"),
                 lab = xml.find("<cc:ColorSpecification Id=\"CIELab_D50_2\">");
    ASSERT_NE(srgb, std::string::npos);
    ASSERT_NE(lab, std::string::npos);
    const std::string srgbConditions = xml.substr(srgb, lab - srgb), labConditions = xml.substr(lab);
    EXPECT_EQ(srgbConditions.find("TristimulusSpec"), std::string::npos) << srgbConditions;
    EXPECT_NE(srgbConditions.find("<cc:MeasurementType>Colorimetric_Reflectance</cc:MeasurementType>"),
              std::string::npos);
    // The three elements are matched as one string, including the line breaks and the five spaces
    // of indentation, so this also fixes their order and layout. A change to the writer's
    // indentation has to be repeated here.
    EXPECT_NE(
        labConditions.find("<cc:Illuminant>D50</cc:Illuminant>\n     <cc:Observer>2_Degree</cc:Observer>\n"
                           "     <cc:Method>E308_1nm</cc:Method>"),
        std::string::npos)
        << labConditions;
    EXPECT_NE(labConditions.find("computed from the palette's sRGB value"), std::string::npos);
    EXPECT_EQ(xml.find(">unknown<"), std::string::npos);
}

// Every field, the name as an import stores any name: control characters
// as spaces and at most 100 characters, each change said.
TEST(CxfFormat, ExportThenImportGivesBackEveryFieldOfEveryRecord) {
    // The records are compared with AsImported of the originals rather than with the originals
    // themselves, because an import changes names that are too long or hold control characters.
    const ExportSelection selection = TestSelection();
    const ImportedPalette palette = ReadCxf(WriteCxf(selection), "out.cxf");
    EXPECT_TRUE(palette.carriesSettings);
    ASSERT_EQ(palette.warnings.size(), 1u);
    EXPECT_NE(palette.warnings[0].find(": the name is longer than 100 characters and was cut to \"LLL"),
              std::string::npos)
        << palette.warnings[0];
    // Names are counted, not characters: this one has three control characters and adds one. The
    // name that was cut is not counted here but reported as a warning.
    EXPECT_EQ(palette.namesChanged, 1);  // "Tab\there\x01\x1F"
    ASSERT_EQ(palette.records.size(), selection.records.size());
    for (size_t i = 0; i < selection.records.size(); ++i)
        EXPECT_TRUE(SameRecord(palette.records[i], AsImported(selection.records[i]))) << "record " << i;
    EXPECT_EQ(NameOf(palette.records[2]), "Tab here  ");
    // These five bytes have no character in Windows-1252, so they can't be written as Unicode
    // text. They come back unchanged because the file also carries the name's bytes in
    // hexadecimal.
    EXPECT_EQ(NameOf(palette.records[3]), "Undefined \x81\x8D\x8F\x90\x9D");
}

TEST(CxfFormat, NamesXmlCannotCarryAreReadableWithTheirExactBytesInHexadecimal) {
    const std::string xml = WriteCxf(TestSelection());
    EXPECT_NE(xml.find("Name=\"Tab?here??\""), std::string::npos);
    // The bytes of "Tab", 09, "here", 01 and 1F in order. The readable Name attribute has a "?"
    // for each of the three control characters, so this value is what keeps them apart.
    EXPECT_NE(xml.find("Value=\"5461620968657265011F\""), std::string::npos);
    EXPECT_NE(xml.find("Name=\"Undefined ?????\""), std::string::npos);
    EXPECT_NE(xml.find("Value=\"556E646566696E656420818D8F909D\""), std::string::npos);
    // 8-bit names are Unicode in the file and need no hexadecimal.
    EXPECT_NE(xml.find("Name=\"R\xC3\xB6tlich Caf\xC3\xA9 \xE2\x82\xAC \xC2\xAB\xC2\xBB\""),
              std::string::npos);
    // 52 F6 would be the start of this name's own bytes, "R" and o-umlaut in Windows-1252. Its
    // absence shows that the hexadecimal tag is written only for names that need it.
    EXPECT_EQ(xml.find("Value=\"52F6"), std::string::npos);
}

TEST(CxfFormat, OtherProgramsFilesGiveColoursFromSrgbOrLab) {
    const std::string longName(110, 'x');
    const std::string objects =
        "<Object ObjectType=\"Standard\" Name=\"srgb \xCE\xA9 \xE2\x98\x83\" "
        "Id=\"a\"><CreationDate>2020-01-01T00:00:00Z"
        "</CreationDate><ColorValues><ColorSRGB "
        "ColorSpecification=\"s\"><R>10</R><G>20</G><B>30</B></ColorSRGB>"
        "<ColorCIELab "
        "ColorSpecification=\"d50\"><L>90</L><A>0</A><B>0</B></ColorCIELab></ColorValues></Object>\n"
        "<Object ObjectType=\"Standard\" Name=\"" +
        longName +
        "\" Id=\"b\"><CreationDate>2020-01-01T00:00:00Z</CreationDate><ColorValues>"
        "<ColorCIELab ColorSpecification=\"d50\"><L>54.29</L><A>80.81</A><B>69.89</B></ColorCIELab>"
        "</ColorValues></Object>\n"
        "<Object ObjectType=\"Standard\" Name=\"d65\" "
        "Id=\"c\"><CreationDate>2020-01-01T00:00:00Z</CreationDate>"
        "<ColorValues><ColorCIELab ColorSpecification=\"d65\"><L>50</L><A>0</A><B>0</B></ColorCIELab>"
        "</ColorValues></Object>\n"
        "<Object ObjectType=\"Standard\" Name=\"spectral only\" Id=\"d\"><CreationDate>2020-01-01T00:00:00Z"
        "</CreationDate></Object>\n";
    const std::string conditions =
        "<ColorSpecificationCollection><ColorSpecification Id=\"d50\"><TristimulusSpec><Illuminant>D50"
        "</Illuminant><Observer>2_Degree</Observer><Method>E308_Table5</Method></TristimulusSpec>"
        "</ColorSpecification><ColorSpecification Id=\"d65\"><TristimulusSpec><Illuminant>D65</Illuminant>"
        "<Observer>2_Degree</Observer><Method>E308_Table5</Method></TristimulusSpec></ColorSpecification>"
        "</ColorSpecificationCollection>\n";
    const ImportedPalette palette = ReadCxf(OtherCxf(objects, conditions), "other.cxf");
    EXPECT_FALSE(palette.carriesSettings);
    ASSERT_EQ(palette.records.size(), 3u);
    const PR_PALETTE_RECORD_V3& srgb = palette.records[0];
    // Omega and the snowman are not in Windows-1252. Each becomes a single "?", although they take
    // two and three bytes in UTF-8.
    EXPECT_EQ(NameOf(srgb), "srgb ? ?");
    EXPECT_EQ(palette.namesChanged, 1);
    // The sRGB value wins; the light neutral L 90 in the same object would have given three equal
    // numbers. The extra parentheses are needed because the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ((std::array<int, 3>{srgb.red, srgb.green, srgb.blue}), (std::array<int, 3>{10, 20, 30}));
    const PR_PALETTE_RECORD_V3& lab = palette.records[1];
    EXPECT_EQ(NameOf(lab), std::string(kLongestImportedName, 'x'));
    // This Lab value is sRGB's pure red under D50, so the expected bytes are known without calling
    // the converter.
    EXPECT_EQ((std::array<int, 3>{lab.red, lab.green, lab.blue}), (std::array<int, 3>{255, 0, 0}));
    // Neutral under D65 is neutral under D50 once adapted.
    const PR_PALETTE_RECORD_V3& d65 = palette.records[2];
    EXPECT_EQ(d65.red, d65.green);
    EXPECT_EQ(d65.green, d65.blue);
    // Without this tool's own tags in the file there is nothing to fill these fields from, so they
    // must stay 0 rather than hold leftover values.
    for (const PR_PALETTE_RECORD_V3& record : palette.records)
        EXPECT_EQ(record.printer + record.substrate + record.mode + record.resolution + record.inkType +
                      record.paperType + record.type,
                  0);
    // The cut name and the object without a colour; the D65 one is a note.
    ASSERT_EQ(palette.warnings.size(), 2u);
    EXPECT_EQ(palette.warnings[0].find("line "), 0u) << palette.warnings[0];
    EXPECT_NE(palette.warnings[0].find("cut"), std::string::npos) << palette.warnings[0];
    EXPECT_EQ(
        palette.warnings[1],
        "line 8: \"spectral only\" is skipped: it has no ColorSRGB, ColorCIELab or ReflectanceSpectrum");
    EXPECT_EQ(palette.notes,
              std::vector<std::string>{
                  "1 colour has CIELAB under D65, 2\xC2\xB0, adapted to D50, 2\xC2\xB0 with the "
                  "Bradford transform"});
}

// An Object of CIELAB under the conditions of Id `conditions`.
std::string LabObject(const std::string& name, const std::string& conditions, double L, double a, double b) {
    // The name serves as the Id too, so callers give different names to objects that share a file.
    // std::to_string writes six decimals: 7.5 becomes 7.500000.
    return "<Object ObjectType=\"Standard\" Name=\"" + name + "\" Id=\"" + name +
           "\"><ColorValues><ColorCIELab ColorSpecification=\"" + conditions + "\"><L>" + std::to_string(L) +
           "</L><A>" + std::to_string(a) + "</A><B>" + std::to_string(b) +
           "</B></ColorCIELab></ColorValues></Object>\n";
}

// A ColorSpecification: its TristimulusSpec's illuminant (an element, with
// its attributes) and observer, and a WavelengthRange when `range` is given.
std::string ConditionsElement(const std::string& id, const std::string& illuminant,
                              const std::string& observer, const std::string& range = "") {
    // The illuminant is passed as a whole element so that callers can give it X, Y and Z
    // attributes or replace it with a CustomIlluminant. The observer is only the element's text.
    // Without `range` the specification has no wavelengths, which matters to spectra but not to
    // CIELAB values.
    return "<ColorSpecification Id=\"" + id + "\"><TristimulusSpec>" + illuminant + "<Observer>" + observer +
           "</Observer><Method>E308_Table5</Method></TristimulusSpec><MeasurementSpec><MeasurementType>"
           "Spectrum_Reflectance</MeasurementType><GeometryChoice><SingleAngle><IlluminationAngle>45"
           "</IlluminationAngle><MeasurementAngle>0</MeasurementAngle></SingleAngle></GeometryChoice>" +
           range + "</MeasurementSpec></ColorSpecification>\n";
}

// Ints rather than the record's own field types make GoogleTest print a failed comparison as three
// numbers, and give both overloads one type that can be compared directly.
std::array<int, 3> RgbOf(const PR_PALETTE_RECORD_V3& record) {
    return {record.red, record.green, record.blue};
}

// The expected colour comes from the library's own converter. A comparison with it therefore
// checks how the reader picks and adapts the Lab value, not the conversion to sRGB itself.
std::array<int, 3> RgbOf(const Lab& lab) {
    const auto rgb = LabConverter().RgbOf(lab);
    return {rgb[0], rgb[1], rgb[2]};
}

TEST(CxfFormat, CielabUnderAnyWhiteIsAdaptedToD50WithANote) {
    // Twelve colours under D65 as measuring programs write them, the same
    // under D50, and one of each kind of white below.
    std::string d65, d50;
    // L runs from 10 to 87, a from 30 down to -25 and b from -15 to 12.5. All are within the
    // accepted range, so no out-of-range warning can mix with the expected notes.
    for (int i = 0; i < 12; ++i) {
        d65 += LabObject("c" + std::to_string(i), "d65", 10.0 + 7 * i, 30.0 - 5 * i, 2.5 * i - 15);
        d50 += LabObject("c" + std::to_string(i), "d50", 10.0 + 7 * i, 30.0 - 5 * i, 2.5 * i - 15);
    }
    const std::string collection =
        "<ColorSpecificationCollection>" +
        ConditionsElement("d65", "<Illuminant>D65</Illuminant>", "2_Degree") +
        ConditionsElement("d50", "<Illuminant>D50</Illuminant>", "2_Degree") +
        ConditionsElement("a10", "<Illuminant>A</Illuminant>", "10_Degree") +
        ConditionsElement("tl84", "<Illuminant X=\"101.0\" Y=\"100\" Z=\"64.4\">TL84</Illuminant>",
                          "2_Degree") +
        ConditionsElement("d50xyz", "<Illuminant X=\"96.42\" Y=\"100\" Z=\"82.49\">D50</Illuminant>",
                          "2_Degree") +
        "</ColorSpecificationCollection>\n";
    const ImportedPalette fromD65 = ReadCxf(OtherCxf(d65, collection), "d65.cxf");
    const ImportedPalette fromD50 = ReadCxf(OtherCxf(d50, collection), "d50.cxf");
    ASSERT_EQ(fromD65.records.size(), 12u);
    ASSERT_EQ(fromD50.records.size(), 12u);
    // Colours under the same conditions share one note with a count, instead of twelve separate
    // ones. A single colour gets the singular wording, as further down.
    EXPECT_EQ(fromD65.notes,
              std::vector<std::string>{"12 colours have CIELAB under D65, 2\xC2\xB0, adapted to D50, "
                                       "2\xC2\xB0 with the Bradford transform"});
    EXPECT_TRUE(fromD65.warnings.empty());
    EXPECT_TRUE(fromD50.notes.empty());
    const LabConverter converter;
    for (int i = 0; i < 12; ++i) {
        // The same formulas as in the loop that built the files; the two must be changed together.
        const Lab in{10.0 + 7 * i, 30.0 - 5 * i, 2.5 * i - 15};
        EXPECT_EQ(RgbOf(fromD50.records[i]), RgbOf(in)) << i;
        EXPECT_EQ(RgbOf(fromD65.records[i]), RgbOf(AdaptedToD50(in, *StandardWhite("D65", 2)))) << i;
    }

    // Lab (100, 0, 0) is the reference white itself under whatever conditions it is given, so
    // after adaptation each of these must become full white. The cases differ in where the white
    // comes from: a known illuminant and observer, X, Y and Z in the file, an Id that matches no
    // specification, and D50 given by its own coordinates.
    const ImportedPalette others = ReadCxf(
        OtherCxf(LabObject("a", "a10", 100, 0, 0) + LabObject("t", "tl84", 100, 0, 0) +
                     LabObject("none", "no such Id", 100, 0, 0) + LabObject("d50", "d50xyz", 100, 0, 0),
                 collection),
        "others.cxf");
    ASSERT_EQ(others.records.size(), 4u);
    for (const PR_PALETTE_RECORD_V3& record : others.records)
        EXPECT_EQ(RgbOf(record), (std::array<int, 3>{255, 255, 255})) << NameOf(record);
    // Only two of the four colours give a note. The unmatched Id is taken as D50, and D50 with its
    // coordinates spelled out needs no adaptation.
    EXPECT_EQ(
        others.notes,
        (std::vector<std::string>{
            "1 colour has CIELAB under A, 10\xC2\xB0, adapted to D50, 2\xC2\xB0 with the Bradford transform",
            "1 colour has CIELAB under TL84, 2\xC2\xB0, adapted to D50, 2\xC2\xB0 with the Bradford "
            "transform"}));
}

TEST(CxfFormat, CielabOutOfRangeUnderAnotherWhiteIsWarnedAboutThenAdapted) {
    const std::string collection = "<ColorSpecificationCollection>" +
                                   ConditionsElement("d65", "<Illuminant>D65</Illuminant>", "2_Degree") +
                                   "</ColorSpecificationCollection>\n";
    const ImportedPalette palette =
        ReadCxf(OtherCxf(LabObject("far", "d65", 150, 0, 0), collection), "far.cxf");
    ASSERT_EQ(palette.records.size(), 1u);
    // The order of steps matters: L 150 is first limited to 100 in the file's own D65 terms and
    // only then adapted. Adapting first would carry the impossible value into the transform.
    EXPECT_EQ(RgbOf(palette.records[0]), RgbOf(AdaptedToD50({100, 0, 0}, *StandardWhite("D65", 2))));
    ASSERT_EQ(palette.warnings.size(), 1u);
    EXPECT_EQ(palette.warnings[0].rfind("line ", 0), 0u) << palette.warnings[0];
    EXPECT_NE(
        palette.warnings[0].find(": \"far\" has the Lab (150, 0, 0), outside L 0 to 100 and a and b -128 "
                                 "to 127, taken as (100, 0, 0)"),
        std::string::npos)
        << palette.warnings[0];
    EXPECT_EQ(palette.notes.size(), 1u);
}

TEST(CxfFormat, ColoursThatCannotBeUsedAreNamedWithTheReason) {
    // Each specification is unusable in one way. "nowl" is unusable only for spectra: its
    // illuminant and observer are ordinary, so the CIELAB object "fine" can refer to it and still
    // be imported.
    const std::string collection =
        "<ColorSpecificationCollection>" +
        ConditionsElement("tl84", "<Illuminant>TL84</Illuminant>", "2_Degree") +
        ConditionsElement("cmf", "<Illuminant>D50</Illuminant>", "Custom_CMF") +
        ConditionsElement("custom", "<CustomIlluminant Name=\"lamp\"/>", "2_Degree") +
        ConditionsElement("odd", "<Illuminant>D50</Illuminant>", "2_Degree",
                          "<WavelengthRange StartWL=\"385\" Increment=\"10\"/>") +
        ConditionsElement("nowl", "<Illuminant>D50</Illuminant>", "2_Degree") +
        "</ColorSpecificationCollection>\n";
    const std::string objects =
        LabObject("tl84", "tl84", 50, 0, 0) + LabObject("cmf", "cmf", 50, 0, 0) +
        LabObject("custom", "custom", 50, 0, 0) +
        "<Object ObjectType=\"Standard\" Name=\"odd\" Id=\"odd\"><ColorValues><ReflectanceSpectrum "
        "ColorSpecification=\"odd\">0.5 0.5 0.5</ReflectanceSpectrum></ColorValues></Object>\n"
        "<Object ObjectType=\"Standard\" Name=\"nowl\" Id=\"nowl\"><ColorValues><ReflectanceSpectrum "
        "ColorSpecification=\"nowl\">0.5 0.5 0.5</ReflectanceSpectrum></ColorValues></Object>\n"
        "<Object ObjectType=\"Standard\" Name=\"both\" Id=\"both\"><ColorValues><ColorCIELab "
        "ColorSpecification=\"tl84\"><L>50</L><A>0</A><B>0</B></ColorCIELab><ReflectanceSpectrum "
        "ColorSpecification=\"nowl\">0.5</ReflectanceSpectrum></ColorValues></Object>\n";
    // In the order of the objects above, since the warnings are compared by index. The last object
    // has two unusable values, and its warning joins both reasons with a semicolon.
    const std::string reasons[] = {
        "\"tl84\" is skipped: its CIELAB is under TL84, 2\xC2\xB0, whose white point (X, Y, Z) is not known "
        "here and "
        "not given by the file",
        "\"cmf\" is skipped: its CIELAB is for a custom observer (Custom_CMF), which no white is known for",
        "\"custom\" is skipped: its CIELAB is under a custom illuminant whose white point (X, Y, Z) the file "
        "does not give",
        "\"odd\" is skipped: its reflectance spectrum, from 385 nm in steps of 10 nm, falls on the "
        "wavelengths of "
        "no ASTM E308 table (every 10 or 20 nm)",
        "\"nowl\" is skipped: its reflectance spectrum's wavelengths are not given (no WavelengthRange in "
        "its "
        "ColorSpecification)",
        "\"both\" is skipped: its CIELAB is under TL84, 2\xC2\xB0, whose white point (X, Y, Z) is not known "
        "here and "
        "not given by the file; its reflectance spectrum's wavelengths are not given (no WavelengthRange in "
        "its "
        "ColorSpecification)",
    };
    // The one usable colour keeps the import from failing, so that the six refusals are reported
    // as warnings.
    const ImportedPalette palette =
        ReadCxf(OtherCxf(objects + LabObject("fine", "nowl", 50, 0, 0), collection), "reasons.cxf");
    ASSERT_EQ(palette.records.size(), 1u);
    ASSERT_EQ(palette.warnings.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(palette.warnings[i].substr(0, 5), "line ") << palette.warnings[i];
        // Cuts off the "line N: " prefix at the first colon and space; later colons belong to the
        // reason and stay.
        EXPECT_EQ(palette.warnings[i].substr(palette.warnings[i].find(": ") + 2), reasons[i]);
    }
    // With none left, the failure gives the first reason and the count.
    const std::string failure = ReadFailure(OtherCxf(objects, collection));
    // Six objects fail: the first is named with its line and reason, and the other five are only
    // counted. The text must stand at the start of the message, but more may follow it.
    EXPECT_EQ(failure.find("in.cxf holds no colour that can be imported: line 5: " + reasons[0] +
                           "; so are 5 other colours"),
              0u)
        << failure;
}

// An Object of a reflectance spectrum under the conditions `conditions`.
std::string SpectrumObject(const std::string& name, const std::string& conditions, const std::string& values,
                           const std::string& start = "") {
    // A `start` given here puts StartWL on the spectrum itself, where it takes precedence over the
    // one in the specification's WavelengthRange. Without it the attribute is left out altogether.
    return "<Object ObjectType=\"Standard\" Name=\"" + name + "\" Id=\"" + name +
           "\"><ColorValues><ReflectanceSpectrum ColorSpecification=\"" + conditions + "\"" +
           (start.empty() ? "" : " StartWL=\"" + start + "\"") + ">" + values +
           "</ReflectanceSpectrum></ColorValues></Object>\n";
}

std::string Repeated(const std::string& value, int count) {
    std::string values;
    // The space goes before each value but the first, so the list has no leading or trailing
    // blank. A count of 0 gives an empty string.
    for (int i = 0; i < count; ++i) values += (i ? " " : "") + value;
    return values;
}

TEST(CxfFormat, ReflectanceSpectraWithoutAColourValueGiveCielabD50) {
    const std::string collection = "<ColorSpecificationCollection>" +
                                   ConditionsElement("s10", "<Illuminant>D65</Illuminant>", "10_Degree",
                                                     "<WavelengthRange StartWL=\"380\" Increment=\"10\"/>") +
                                   ConditionsElement("s20", "<Illuminant>D50</Illuminant>", "2_Degree",
                                                     "<WavelengthRange StartWL=\"360\" Increment=\"20\"/>") +
                                   "</ColorSpecificationCollection>\n";
    // The counts set where each spectrum ends: 36 values from 380 nm in steps of 10 end at 730, 22
    // values from 360 in steps of 20 end at 780, and 31 values from 400 in steps of 10 end at 700.
    const std::string objects =
        SpectrumObject("white", "s10", Repeated("1", 36)) +
        SpectrumObject("half", "s10", Repeated("0.5", 36)) +
        SpectrumObject("white 20", "s20", Repeated("1.0", 22)) +
        SpectrumObject("half 400", "s10", Repeated("0.5", 31), "400") +
        // A colour value comes first: the spectrum is not used.
        "<Object ObjectType=\"Standard\" Name=\"lab\" Id=\"lab\"><ColorValues><ReflectanceSpectrum "
        "ColorSpecification=\"s10\">0.1</ReflectanceSpectrum><ColorCIELab "
        "ColorSpecification=\"none\"><L>54.29"
        "</L><A>80.81</A><B>69.89</B></ColorCIELab></ColorValues></Object>\n";
    const ImportedPalette palette = ReadCxf(OtherCxf(objects, collection), "spectra.cxf");
    ASSERT_EQ(palette.records.size(), 5u);
    // A flat reflectance of 0.5 has half the luminance of white at any wavelengths, so L is 116
    // times the cube root of 0.5, minus 16: 116 x 0.7937 - 16 = 76.069, with a and b at 0.
    const std::array<int, 3> white{255, 255, 255}, half = RgbOf(Lab{76.0693, 0, 0});
    EXPECT_EQ(RgbOf(palette.records[0]), white);
    EXPECT_EQ(RgbOf(palette.records[1]), half);
    EXPECT_EQ(RgbOf(palette.records[2]), white);
    EXPECT_EQ(RgbOf(palette.records[3]), half);
    EXPECT_EQ(RgbOf(palette.records[4]), (std::array<int, 3>{255, 0, 0}));
    EXPECT_TRUE(palette.warnings.empty());
    // The notes are grouped by wavelength step: "white", "half" and "half 400" at 10 nm, "white
    // 20" at 20 nm. The object that also has CIELAB is in neither count, because its spectrum was
    // not used.
    EXPECT_EQ(palette.notes, (std::vector<std::string>{
                                 "3 colours have a reflectance spectrum and no colorimetric value: CIELAB "
                                 "D50, 2\xC2\xB0 is computed with ASTM E308's table 5 at 10 nm",
                                 "1 colour has a reflectance spectrum and no colorimetric value: CIELAB "
                                 "D50, 2\xC2\xB0 is computed with ASTM E308's table 5 at 20 nm"}));
    // A spectrum with a malformed number fails the whole file, unlike one whose wavelengths can't
    // be used, which only skips its object.
    EXPECT_EQ(ReadFailure(OtherCxf(SpectrumObject("bad", "s10", "0.5 x 0.5"), collection)),
              "in.cxf: line 5: \"x\" in the spectrum is not a number");
}

TEST(CxfFormat, AFileThatDeclaresNoEncodingAndIsNotUtf8IsReadAsWindows1252) {
    const std::string object =
        "<Object ObjectType=\"Standard\" Name=\"Caf\xE9 Noir \x80\" Id=\"a\"><ColorValues><ColorSRGB "
        "ColorSpecification=\"s\"><R>1</R><G>2</G><B>3</B></ColorSRGB></ColorValues></Object>\n";
    std::string undeclared = OtherCxf(object);
    // Replaces the whole declaration, up to and including "?>", by one without an encoding. The
    // line break after it stays, so line numbers do not move.
    undeclared.replace(0, undeclared.find("?>") + 2, "<?xml version=\"1.0\"?>");
    const ImportedPalette palette = ReadCxf(undeclared, "old.cxf");
    ASSERT_EQ(palette.records.size(), 1u);
    EXPECT_EQ(NameOf(palette.records[0]), "Caf\xE9 Noir \x80");
    EXPECT_EQ(palette.notes, std::vector<std::string>{
                                 "it is not UTF-8 and declares no encoding: it is read as Windows-1252"});
    // Bytes taken as Windows-1252 are stored as they were, so the accented letter and the euro
    // sign at 0x80 do not count as changes.
    EXPECT_EQ(palette.namesChanged, 0);
    // Without even a declaration, the same.
    EXPECT_EQ(NameOf(ReadCxf(undeclared.substr(undeclared.find("?>") + 2), "old.cxf").records[0]),
              "Caf\xE9 Noir \x80");
    // A file that says UTF-8 is held to it; UTF-8 itself needs no note.
    EXPECT_EQ(
        ReadFailure(OtherCxf(object)),
        "in.cxf: line 5: the text is not UTF-8, the encoding the file declares (bytes 0xE9 0x20 0x4E 0x6F)");
    const std::string utf8 = OtherCxf(
        "<Object ObjectType=\"Standard\" Name=\"Caf\xC3\xA9\" Id=\"a\"><ColorValues>"
        "<ColorSRGB ColorSpecification=\"s\"><R>1</R><G>2</G><B>3</B></ColorSRGB>"
        "</ColorValues></Object>\n");
    EXPECT_TRUE(ReadCxf(utf8.substr(utf8.find("?>") + 2), "new.cxf").notes.empty());
}

// What `call` writes to standard error, caught in a file of the test's own:
// GoogleTest's capture makes its file in the user's temporary folder, which
// a Wine prefix may not have.
template <typename Call>
std::string StandardErrorOf(Call call) {
    // The directory object has to outlive the read at the end. The return value is built before
    // locals are destroyed, so the file still exists when it is read.
    const TempDir dir;
    const std::string path = dir.File("stderr.txt");
    // Text already buffered must go out before descriptor 2 is redirected, or it would land in the
    // file and be taken for output of `call`.
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // The redirection is made at descriptor level, so it also catches what C code such as libxml2
    // prints. If it can't be set up, the test is marked as failed, but `call` still runs because
    // the caller uses what it sets.
    if (saved < 0 || !file || dup2(fileno(file), 2) < 0) {
        ADD_FAILURE() << "cannot catch standard error in " << path;
        call();
        return "";
    }
    call();
    // Flushed while descriptor 2 still points to the file. After the restoring dup2 the remaining
    // text would go to the real standard error and be missing from the result.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(file);
    return ReadFileBytes(path);
}

TEST(CxfFormat, LibxmlPrintsNothingAndEveryMessageIsOneLine) {
    const std::string huge =
        OtherCxf("<Object ObjectType=\"Standard\" Name=\"" + std::string(20000000, 'x') + "\" Id=\"a\"/>\n");
    // The expected messages are compared as prefixes. The third file has an odd version, a
    // relative namespace and mismatched tags at once, so only its file and line are fixed here and
    // not the wording that follows.
    const struct {
        std::string bytes, message;
    } cases[] = {
        {huge, "in.cxf: line 5: an attribute's value is longer than 10,000,000 bytes, the most that is read"},
        {"<?xml version=\"1.0\" encoding=\"nonesuch\"?>\n<CxF/>\n",
         "in.cxf: line 1: Unsupported encoding nonesuch"},
        {"<?xml version=\"1.1\"?>\n<CxF xmlns=\"rel\"><a></b></CxF>\n", "in.cxf: line 2: "},
        {OtherCxf("<Object Name=\"\xC3\"/>"), "in.cxf: line 5: the text is not UTF-8"},
    };
    for (const auto& c : cases) {
        std::string message;
        // The message is brought out by reference, as the helper returns only what was printed.
        // Without a redirected or silenced parser, libxml2's default handler would print its
        // errors here.
        EXPECT_EQ(StandardErrorOf([&] { message = ReadFailure(c.bytes); }), "");
        EXPECT_EQ(message.find(c.message), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(CxfFormat, EntityDeclarationsAreRefusedBeforeAnyExpansion) {
    // Each entity from l1 on refers ten times to the one before it, so l10 stands for ten to the
    // tenth copies of "ha", some 20 GB. The test can only finish quickly if nothing is expanded.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE CxF [\n<!ENTITY l0 \"ha\">\n";
    for (int i = 1; i <= 10; ++i)
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + [i] {
            std::string refs;
            for (int k = 0; k < 10; ++k) refs += "&l" + std::to_string(i - 1) + ";";
            return refs;
        }() + "\">\n";
    laughs += "]>\n<CxF xmlns=\"http://colorexchangeformat.com/CxF3-core\">&l10;</CxF>\n";
    const std::string external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE CxF [\n<!ENTITY x SYSTEM \"file:///etc/passwd\">\n]>\n"
        "<CxF xmlns=\"http://colorexchangeformat.com/CxF3-core\">&x;</CxF>\n";
    const std::string parameter =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE CxF [\n<!ENTITY % p \"<!ENTITY q 'x'>\">\n%p;\n]>\n<CxF/>\n";
    for (const std::string& file : {laughs, external, parameter}) {
        const std::string message = ReadFailure(file);
        EXPECT_NE(message.find("in.cxf: line 3: the file declares an entity"), std::string::npos) << message;
    }
}

TEST(CxfFormat, MalformedFilesFailNamingTheFileAndLine) {
    const std::string written = WriteCxf(TestSelection());
    // The Object is left open on purpose: the cases below add their own tags and the closing
    // element. Up to there it is valid, so the added tag is the only thing wrong.
    const std::string object =
        "<Object ObjectType=\"Standard\" Name=\"n\" "
        "Id=\"a\"><CreationDate>2020-01-01T00:00:00Z</CreationDate>"
        "<ColorValues><ColorSRGB "
        "ColorSpecification=\"s\"><R>10</R><G>20</G><B>30</B></ColorSRGB></ColorValues>";
    struct Case {
        std::string bytes, message;
    };
    const Case cases[] = {
        {written.substr(0, written.size() / 2), "in.cxf: line "},
        {"", "in.cxf: line 1: "},
        {"not XML at all", "in.cxf: line 1: "},
        {"<?xml version=\"1.0\"?>\n<other/>\n", "in.cxf: line 2: the root element is not CxF3's CxF"},
        {OtherCxf(""), "in.cxf holds no colour that can be imported"},
        {OtherCxf(object +
                  "<TagCollection Name=\"tintpal palette record\">\n<Tag Name=\"printer\" Value=\"256\"/>"
                  "</TagCollection></Object>\n"),
         "in.cxf: line 6: \"256\" is not a whole number from 0 to 255"},
        {OtherCxf(object +
                  "<TagCollection Name=\"tintpal palette record\">\n<Tag Name=\"nameBytes\" Value=\"4G\"/>"
                  "</TagCollection></Object>\n"),
         "in.cxf: line 6: tag nameBytes is not a name's bytes in hexadecimal"},
        {OtherCxf("<Object ObjectType=\"S\" Name=\"n\" Id=\"a\"><ColorValues>\n<ColorSRGB "
                  "ColorSpecification=\"s\">"
                  "<R>1</R><G>x</G><B>3</B></ColorSRGB></ColorValues></Object>\n"),
         "in.cxf: line 6: \"x\" is not a whole number from 0 to 255"},
        {OtherCxf("<Object ObjectType=\"S\" Name=\"n\" Id=\"a\"><ColorValues>\n<ColorCIELab "
                  "ColorSpecification=\"s\">"
                  "<L>1</L><A>nan</A></ColorCIELab></ColorValues></Object>\n"),
         "in.cxf: line 6: \"nan\" is not a number"},
    };
    for (const Case& c : cases) {
        const std::string message = ReadFailure(c.bytes);
        EXPECT_NE(message.find(c.message), std::string::npos) << "got: " << message;
    }
}

TEST(CxfFormat, AnEmptySelectionCannotBeWritten) {
    EXPECT_THROW(WriteCxf(ExportSelection{"empty", {}}), FormatError);
}

// One object of another program's file: a name and a D50 Lab colour.
std::string LabObject(const std::string& name, const std::string& L, const std::string& a,
                      const std::string& b, const std::string& tags = "") {
    // The Id is always "o", so two of these in one file share it; the reader must not depend on
    // Ids being unique. The numbers are strings, which lets a message quote them as written, and
    // `tags` goes inside the object after its colour.
    return "<Object ObjectType=\"Standard\" Name=\"" + name +
           "\" Id=\"o\"><ColorValues><ColorCIELab ColorSpecification=\"d50\"><L>" + L + "</L><A>" + a +
           "</A><B>" + b + "</B></ColorCIELab></ColorValues>" + tags + "</Object>\n";
}

TEST(CxfFormat, NamesAreStoredTheLibrarysWay) {
    // The line breaks and the tab are character references because an XML parser turns literal
    // ones in an attribute into spaces by itself, and the reader would have nothing to change. In
    // the last two cases the nameBytes tag replaces the Name attribute: 1B between "Esc" and
    // "here" becomes a space, and 103 times 66 is 103 letters f, cut to 100.
    const struct {
        std::string name, tags, stored;
        int changed;
        bool cut;
    } cases[] = {
        {"a&#10;b&#13;c&#9;d", "", "a b c d", 1, false},
        {std::string(104, 'c'), "", std::string(100, 'c'), 0, true},
        // Our own exact bytes, with a control character XML cannot carry.
        {"Esc?here",
         "<TagCollection Name=\"tintpal palette record\"><Tag Name=\"nameBytes\" Value=\"4573631B68657265\"/>"
         "</TagCollection>",
         "Esc here", 1, false},
        {"x",
         "<TagCollection Name=\"tintpal palette record\"><Tag Name=\"nameBytes\" Value=\"" +
             std::string(2 * 103, '6') + "\"/></TagCollection>",
         std::string(100, 'f'), 0, true},
    };
    for (const auto& c : cases) {
        const ImportedPalette palette = ReadCxf(OtherCxf(LabObject(c.name, "50", "0", "0", c.tags)), "n.cxf");
        ExpectNameStored(palette, c.stored, c.changed, c.cut, "line 5");
    }
}

TEST(CxfFormat, LabOutOfRangeIsWarnedAbout) {
    const ImportedPalette palette = ReadCxf(
        OtherCxf(LabObject("far", "500", "-900", "900") + LabObject("near", "50", "10", "-10")), "lab.cxf");
    ASSERT_EQ(palette.records.size(), 2u);
    const LabConverter converter;
    // Each part is limited separately: 500 to 100, -900 to -128 and 900 to 127. The file defines
    // no "d50" specification, and the values are still taken as D50 Lab.
    const auto rgb = converter.RgbOf({100, -128, 127});
    EXPECT_EQ((std::array<int, 3>{palette.records[0].red, palette.records[0].green, palette.records[0].blue}),
              (std::array<int, 3>{rgb[0], rgb[1], rgb[2]}));
    ASSERT_EQ(palette.warnings.size(), 1u);
    EXPECT_EQ(palette.warnings[0],
              "line 5: \"far\" has the Lab (500, -900, 900), outside L 0 to 100 and a and b -128 to "
              "127, taken as (100, -128, 127)");
}

}  // namespace
}  // namespace tool
