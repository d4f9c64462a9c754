#include "cxf_format.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <memory>

#include "format_error.h"
#include "interchange_fixtures.h"
#include "lab_colour.h"
#include "palette_names.h"
#include "testsupport/temp_dir.h"

namespace tool {
namespace {

// The message of the FormatError that reading `bytes` throws, or "" when none.
std::string ReadFailure(const std::string& bytes) {
    try {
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
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    std::string messages;
    const auto collect = [](void* into, xmlErrorPtr error) {
        *static_cast<std::string*>(into) += std::string(error->message ? error->message : "?") + "\n";
    };
    const std::unique_ptr<xmlSchemaParserCtxt, void (*)(xmlSchemaParserCtxtPtr)> parser(
        xmlSchemaNewParserCtxt(schema.c_str()), xmlSchemaFreeParserCtxt);
    ASSERT_TRUE(parser);
    xmlSchemaSetParserStructuredErrors(parser.get(), collect, &messages);
    const std::unique_ptr<xmlSchema, void (*)(xmlSchemaPtr)> parsed(xmlSchemaParse(parser.get()),
                                                                    xmlSchemaFree);
    ASSERT_TRUE(parsed) << schema << ": " << messages;
    const std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> validator(
        xmlSchemaNewValidCtxt(parsed.get()), xmlSchemaFreeValidCtxt);
    ASSERT_TRUE(validator);
    xmlSchemaSetValidStructuredErrors(validator.get(), collect, &messages);
    const std::string xml = WriteCxf(TestSelection());
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "palette.cxf", nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    ASSERT_TRUE(document) << messages;
    EXPECT_EQ(xmlSchemaValidateDoc(validator.get(), document.get()), 0) << messages;
    EXPECT_EQ(messages, "");
}

TEST(CxfFormat, WrittenFileIsValidAgainstItsSchema) {
    ASSERT_TRUE(FileExists(TINTPAL_CXF_SCHEMA)) << "no schema at " << TINTPAL_CXF_SCHEMA;
    ExpectWrittenFileValid(TINTPAL_CXF_SCHEMA);
}

TEST(CxfFormat, WrittenFileIsValidAgainstThePublishedCoreSchema) {
    if (std::string(TINTPAL_CXF_CORE_SCHEMA).empty() || !FileExists(TINTPAL_CXF_CORE_SCHEMA))
        GTEST_SKIP() << "no copy of the CxF3 core schema at '" << TINTPAL_CXF_CORE_SCHEMA
                     << "' (configure with -DTINTPAL_CXF_CORE_SCHEMA=FILE)";
    ExpectWrittenFileValid(TINTPAL_CXF_CORE_SCHEMA);
}

TEST(CxfFormat, ExportThenImportGivesBackEveryFieldOfEveryRecord) {
    const ExportSelection selection = TestSelection();
    const ImportedPalette palette = ReadCxf(WriteCxf(selection), "out.cxf");
    EXPECT_TRUE(palette.carriesSettings);
    EXPECT_TRUE(palette.warnings.empty());
    EXPECT_EQ(palette.namesChanged, 0u);
    ASSERT_EQ(palette.records.size(), selection.records.size());
    for (size_t i = 0; i < selection.records.size(); ++i)
        EXPECT_TRUE(SameRecord(palette.records[i], selection.records[i])) << "record " << i;
}

TEST(CxfFormat, NamesXmlCannotCarryAreReadableWithTheirExactBytesInHexadecimal) {
    const std::string xml = WriteCxf(TestSelection());
    EXPECT_NE(xml.find("Name=\"Tab?here??\""), std::string::npos);
    EXPECT_NE(xml.find("Value=\"5461620968657265011F\""), std::string::npos);
    EXPECT_NE(xml.find("Name=\"Undefined ?????\""), std::string::npos);
    EXPECT_NE(xml.find("Value=\"556E646566696E656420818D8F909D\""), std::string::npos);
    // 8-bit names are Unicode in the file and need no hexadecimal.
    EXPECT_NE(xml.find("Name=\"R\xC3\xB6tlich Caf\xC3\xA9 \xE2\x82\xAC \xC2\xAB\xC2\xBB\""),
              std::string::npos);
    EXPECT_EQ(xml.find("Value=\"52F6"), std::string::npos);
}

TEST(CxfFormat, OtherProgramsFilesGiveColoursFromSrgbOrD50Lab) {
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
    ASSERT_EQ(palette.records.size(), 2u);
    const PR_PALETTE_RECORD_V3& srgb = palette.records[0];
    EXPECT_EQ(NameOf(srgb), "srgb ? ?");
    EXPECT_EQ(palette.namesChanged, 1u);
    EXPECT_EQ((std::array<int, 3>{srgb.red, srgb.green, srgb.blue}), (std::array<int, 3>{10, 20, 30}));
    const PR_PALETTE_RECORD_V3& lab = palette.records[1];
    EXPECT_EQ(NameOf(lab), std::string(kLongestRecordName, 'x'));
    EXPECT_EQ((std::array<int, 3>{lab.red, lab.green, lab.blue}), (std::array<int, 3>{255, 0, 0}));
    for (const PR_PALETTE_RECORD_V3& record : palette.records)
        EXPECT_EQ(record.printer + record.substrate + record.mode + record.resolution + record.inkType +
                      record.paperType + record.type,
                  0);
    // The cut name, the D65 object and the one without a colour.
    ASSERT_EQ(palette.warnings.size(), 3u);
    EXPECT_NE(palette.warnings[0].find("cut"), std::string::npos) << palette.warnings[0];
    EXPECT_NE(palette.warnings[1].find("\"d65\" has CIELAB under D65"), std::string::npos)
        << palette.warnings[1];
    EXPECT_NE(palette.warnings[2].find("\"spectral only\" has neither"), std::string::npos)
        << palette.warnings[2];
}

TEST(CxfFormat, EntityDeclarationsAreRefusedBeforeAnyExpansion) {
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

}  // namespace
}  // namespace tool
