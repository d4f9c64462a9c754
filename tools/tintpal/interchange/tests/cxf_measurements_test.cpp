#include <gtest/gtest.h>

#include <string>

#include "format_error.h"
#include "lab_colour.h"
#include "measurements.h"

namespace tool {
namespace {

std::string CxfOf(const std::string& objects) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"><cc:Resources>\n"
           "<cc:ObjectCollection>\n" +
           objects +
           "</cc:ObjectCollection>\n<cc:ColorSpecificationCollection>"
           "<cc:ColorSpecification Id=\"d65\"><cc:TristimulusSpec><cc:Illuminant>D65</cc:Illuminant>"
           "<cc:Observer>10_Degree</cc:Observer></cc:TristimulusSpec></cc:ColorSpecification>"
           "<cc:ColorSpecification Id=\"tl84\"><cc:TristimulusSpec><cc:Illuminant>TL84</cc:Illuminant>"
           "</cc:TristimulusSpec></cc:ColorSpecification>"
           "<cc:ColorSpecification Id=\"spectrum\"><cc:MeasurementSpec><cc:WavelengthRange StartWL=\"400\" "
           "Increment=\"20\"/></cc:MeasurementSpec></cc:ColorSpecification>"
           "</cc:ColorSpecificationCollection></cc:Resources></cc:CxF>\n";
}

std::string Object(const std::string& id, const std::string& name, const std::string& values) {
    return "<cc:Object ObjectType=\"Standard\" Id=\"" + id + "\" Name=\"" + name + "\"><cc:ColorValues>" +
           values + "</cc:ColorValues></cc:Object>\n";
}

std::string LabElement(const char* conditions, const char* L, const char* a, const char* b) {
    return std::string("<cc:ColorCIELab ColorSpecification=\"") + conditions + "\"><cc:L>" + L +
           "</cc:L><cc:A>" + a + "</cc:A><cc:B>" + b + "</cc:B></cc:ColorCIELab>";
}

void ExpectLab(const MeasuredSample& sample, double L, double a, double b, double within) {
    ASSERT_TRUE(sample.lab) << sample.unusable;
    EXPECT_NEAR(sample.lab->L, L, within);
    EXPECT_NEAR(sample.lab->a, a, within);
    EXPECT_NEAR(sample.lab->b, b, within);
}

TEST(CxfMeasurements, ReadsEveryObjectAndNamesThoseWithoutAMeasurement) {
    const std::string spectrum(
        "<cc:ReflectanceSpectrum ColorSpecification=\"spectrum\">0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 "
        "0.5 0.5 "
        "0.5 0.5 0.5</cc:ReflectanceSpectrum>");
    const MeasurementFile read = ReadMeasurements(
        CxfOf(
            Object("a", "D50 &amp; D65",
                   LabElement("tl84", "10", "0", "0") + LabElement("d65", "70", "0", "0") +
                       LabElement("", "54.29", "80.81", "69.89")) +
            Object("b", "Only D65", LabElement("d65", "70", "0", "0")) +
            Object("c", "Spectrum \xC3\xA9", spectrum) +
            Object("d", "XYZ",
                   "<cc:ColorCIEXYZ><cc:X>96.42</cc:X><cc:Y>100</cc:Y><cc:Z>82.49</cc:Z></cc:ColorCIEXYZ>") +
            Object("e", "sRGB", "<cc:ColorSRGB><cc:R>1</cc:R><cc:G>2</cc:G><cc:B>3</cc:B></cc:ColorSRGB>") +
            Object("f", "Bad", LabElement("", "x", "0", "0") + LabElement("tl84", "50", "0", "0"))),
        "m.cxf");
    EXPECT_EQ(read.kind, "CxF3");
    ASSERT_EQ(read.samples.size(), 6u);
    EXPECT_EQ(read.samples[0].line, 4);
    EXPECT_EQ(read.samples[0].sampleId, "a");
    EXPECT_EQ(read.samples[0].sampleName, "D50 & D65");
    // D50 is taken before a CIELAB that must be adapted.
    ExpectLab(read.samples[0], 54.29, 80.81, 69.89, 1e-12);
    // A neutral stays neutral when its white is carried to D50.
    ExpectLab(read.samples[1], 70, 0, 0, 1e-3);
    EXPECT_EQ(read.samples[2].sampleName, "Spectrum \xC3\xA9");
    ExpectLab(read.samples[2], 76.0693, 0, 0, 1e-3);
    ExpectLab(read.samples[3], 100, 0, 0, 1e-3);
    EXPECT_FALSE(read.samples[4].lab);
    EXPECT_EQ(read.samples[4].unusable, "it has no ColorCIELab, ColorCIEXYZ or ReflectanceSpectrum");
    EXPECT_EQ(read.samples[5].line, 9);
    EXPECT_EQ(
        read.samples[5].unusable,
        "its ColorCIELab's L is \"x\", not a number; its CIELAB is under TL84, 2\xC2\xB0, whose white point "
        "(X, Y, Z) is not known here and not given by the file");
    ASSERT_EQ(read.notes.size(), 3u);
    EXPECT_EQ(
        read.notes[0],
        "1 sample has CIELAB under D65, 10\xC2\xB0, adapted to D50, 2\xC2\xB0 with the Bradford transform");
    EXPECT_EQ(
        read.notes[1],
        "1 sample has XYZ (Y = 100 for the white) under D50, 2\xC2\xB0, turned into CIELAB D50, 2\xC2\xB0");
    EXPECT_EQ(read.notes[2],
              "1 sample has a reflectance spectrum and no colorimetric value: CIELAB D50, 2\xC2\xB0 is "
              "computed with "
              "ASTM E308's table 5 at 20 nm");
}

TEST(CxfMeasurements, RefusesWhatIsNotAMeasurementFile) {
    const struct {
        const char* why;
        std::string file, message;
    } cases[] = {
        {"other root", "<?xml version=\"1.0\"?>\n<svg/>",
         "m.cxf: line 2: the root element is not CxF3's CxF"},
        {"no object", CxfOf(""), "m.cxf: line 2: the file has no Object to read as a measurement"},
        {"not XML", "<CxF>\n<", "m.cxf: line 2: "},
        {"entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e \"e\">]>\n<x/>",
         "m.cxf: line 2: the file declares an entity, which a CxF3 file needs not and which is refused"},
    };
    for (const auto& c : cases) {
        std::string message;
        try {
            ReadMeasurements(c.file, "m.cxf");
        } catch (const FormatError& error) {
            message = error.what();
        }
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.why;
        EXPECT_FALSE(message.empty()) << c.why;
    }
}

}  // namespace
}  // namespace tool
