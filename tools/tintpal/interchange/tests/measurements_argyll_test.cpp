// The measurement reader against ArgyllCMS (Debian's argyll), which nobody
// here wrote: the CIELAB that spec2cie computes from the same spectra, the
// .ti3 that cxf2ti3 makes of a CxF3 file, and a reference file that it
// ships. Each test is skipped where the program is missing, and on Windows,
// whose tests under Wine cannot start the build machine's programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "cgats_writer.h"
#include "lab_colour.h"
#include "measurements.h"
#include "testsupport/temp_dir.h"

namespace tool {
namespace {

#ifdef _WIN32
#define SKIP_WITHOUT(program) GTEST_SKIP() << "ArgyllCMS's " program " runs on the build machine only"
#else
#define SKIP_WITHOUT(program)                                        \
    if (std::system("command -v " program " > /dev/null 2>&1") != 0) \
    GTEST_SKIP() << "ArgyllCMS's " program " is not installed (Debian package argyll): skipped"
#endif

// Smooth reflectance spectra as prints have them, 380 to 730 nm every 10 nm
// in percent: a base, two bands and an edge, from a fixed seed (mt19937's
// output is the same everywhere).
std::vector<std::vector<double>> PrintLikeSpectra(size_t count) {
    std::mt19937 random(20270102);
    const auto between = [&random](double low, double high) {
        return low + (high - low) * (static_cast<double>(random()) / 4294967296.0);
    };
    std::vector<std::vector<double>> spectra;
    for (size_t i = 0; i < count; ++i) {
        const double base = between(0.02, 0.3);
        double bands[2][3], edge[3] = {between(-0.6, 0.6), between(450, 650), between(12, 35)};
        for (auto& band : bands)
            band[0] = between(-0.3, 0.7), band[1] = between(400, 700), band[2] = between(40, 120);
        std::vector<double> spectrum;
        for (int wavelength = 380; wavelength <= 730; wavelength += 10) {
            double r = base + edge[0] / (1 + std::exp(-(wavelength - edge[1]) / edge[2]));
            for (const auto& band : bands)
                r += band[0] * std::exp(-std::pow((wavelength - band[1]) / band[2], 2));
            spectrum.push_back(std::round(std::clamp(r, 0.005, 0.95) * 100000) / 1000);
        }
        spectra.push_back(spectrum);
    }
    return spectra;
}

std::string Cell(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// ΔE00 between each sample of two files, which must be alike in number and
// each usable.
std::vector<double> DeltaEs(const MeasurementFile& ours, const MeasurementFile& theirs) {
    EXPECT_EQ(ours.samples.size(), theirs.samples.size());
    std::vector<double> differences;
    for (size_t i = 0; i < std::min(ours.samples.size(), theirs.samples.size()); ++i) {
        EXPECT_TRUE(ours.samples[i].lab && theirs.samples[i].lab) << i;
        if (ours.samples[i].lab && theirs.samples[i].lab)
            differences.push_back(DeltaE00(*ours.samples[i].lab, *theirs.samples[i].lab));
    }
    return differences;
}

TEST(MeasurementsArgyll, Spec2cieGivesTheSameLabFromTheSameSpectra) {
    SKIP_WITHOUT("spec2cie");
    CgatsTable table;
    table.identifier = "CTI3";
    table.keywords = {{"DEVICE_CLASS", "OUTPUT"},
                      {"SPECTRAL_BANDS", "36"},
                      {"SPECTRAL_START_NM", "380"},
                      {"SPECTRAL_END_NM", "730"}};
    table.fields = {"SAMPLE_ID"};
    for (int wavelength = 380; wavelength <= 730; wavelength += 10)
        table.fields.push_back("SPEC_" + std::to_string(wavelength));
    // Flat reflectors first, then the print-like spectra.
    std::vector<std::vector<double>> spectra;
    for (double flat : {3.0, 18.0, 50.0, 90.0}) spectra.emplace_back(36, flat);
    for (auto& spectrum : PrintLikeSpectra(200)) spectra.push_back(std::move(spectrum));
    for (size_t i = 0; i < spectra.size(); ++i) {
        table.rows.push_back({std::to_string(i + 1)});
        for (double value : spectra[i]) table.rows.back().push_back(Cell(value));
    }
    TempDir dir;
    const std::string in = dir.File("spectra.ti3"), out = dir.File("lab.ti3");
    WriteFileBytes(in, WriteCgats(table));
    // -n: CIELAB (D50, CIE 1931 2°) and XYZ only, no spectra.
    ASSERT_EQ(std::system(("spec2cie -n \"" + in + "\" \"" + out + "\" > /dev/null").c_str()), 0);
    const MeasurementFile ours = ReadMeasurements(ReadFileBytes(in), "spectra.ti3");
    const MeasurementFile theirs = ReadMeasurements(ReadFileBytes(out), "lab.ti3");
    ASSERT_EQ(ours.notes.size(), 1u);
    EXPECT_NE(ours.notes[0].find("ASTM E308's table 5 at 10 nm"), std::string::npos);
    EXPECT_TRUE(theirs.notes.empty());
    std::vector<double> differences = DeltaEs(ours, theirs);
    ASSERT_EQ(differences.size(), spectra.size());
    // Both make a flat reflector neutral and of the same L*: the same white.
    for (size_t i = 0; i < 4; ++i) EXPECT_LE(differences[i], 0.02) << "flat " << spectra[i][0] << " %";
    differences.erase(differences.begin(), differences.begin() + 4);
    std::sort(differences.begin(), differences.end());
    const double median = differences[differences.size() / 2],
                 p95 = differences[differences.size() * 95 / 100], largest = differences.back();
    std::cout << "spec2cie against ASTM E308 table 5 on " << differences.size()
              << " print-like spectra: dE00 median " << median << ", 95th percentile " << p95 << ", largest "
              << largest << "\n";
    // spec2cie interpolates the spectrum and sums the CIE functions finely
    // rather than weight with E308's tables: its weights for a 10 nm band
    // (the change of its XYZ for a change of one band) differ from table 5's
    // by up to a fifth where the functions are steep (Z at 410 nm: 1.111
    // against 0.906). Saturated blues and violets differ most, by about
    // 0.35; a wrong table or a wrong white gives several times that.
    EXPECT_LE(median, 0.1);
    EXPECT_LE(largest, 0.4);
}

TEST(MeasurementsArgyll, ReadsTheTi3ThatCxf2ti3MakesOfACxfFile) {
    SKIP_WITHOUT("cxf2ti3");
    const auto spectra = PrintLikeSpectra(40);
    std::string objects;
    for (size_t i = 0; i < spectra.size(); ++i) {
        std::string values;
        for (double value : spectra[i]) values += Cell(value / 100) + " ";
        objects += "<cc:Object ObjectType=\"Standard\" Id=\"o" + std::to_string(i) + "\" Name=\"Ink " +
                   std::to_string(i + 1) +
                   "\"><cc:ColorValues><cc:ReflectanceSpectrum ColorSpecification=\"m0\" StartWL=\"380\">" +
                   values +
                   "</cc:ReflectanceSpectrum></cc:ColorValues><cc:DeviceColorValues><cc:ColorCMYK "
                   "ColorSpecification=\"device\"><cc:Cyan>" +
                   std::to_string(i % 100) +
                   "</cc:Cyan><cc:Magenta>0</cc:Magenta><cc:Yellow>0</cc:Yellow><cc:Black>0</cc:Black>"
                   "</cc:ColorCMYK></cc:DeviceColorValues></cc:Object>\n";
    }
    const std::string cxf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<cc:CxF "
        "xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"><cc:Resources><cc:ObjectCollection>\n" +
        objects +
        "</cc:ObjectCollection><cc:ColorSpecificationCollection><cc:ColorSpecification Id=\"m0\">"
        "<cc:MeasurementSpec><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType>"
        "<cc:WavelengthRange StartWL=\"380\" Increment=\"10\"/></cc:MeasurementSpec></cc:ColorSpecification>"
        "<cc:ColorSpecification "
        "Id=\"device\"><cc:MeasurementSpec><cc:MeasurementType>Colorimetric_Reflectance"
        "</cc:MeasurementType></cc:MeasurementSpec></cc:ColorSpecification></cc:ColorSpecificationCollection>"
        "</cc:Resources></cc:CxF>\n";
    TempDir dir;
    WriteFileBytes(dir.File("inks.cxf"), cxf);
    ASSERT_EQ(
        std::system(
            ("cxf2ti3 \"" + dir.File("inks.cxf") + "\" \"" + dir.File("inks") + "\" > /dev/null").c_str()),
        0);
    const MeasurementFile ti3 = ReadMeasurements(ReadFileBytes(dir.File("inks.ti3")), "inks.ti3");
    const MeasurementFile direct = ReadMeasurements(cxf, "inks.cxf");
    EXPECT_EQ(ti3.kind, "CTI3");
    ASSERT_EQ(ti3.samples.size(), spectra.size());
    EXPECT_EQ(ti3.samples[7].sampleName, "Ink 8");
    EXPECT_EQ(ti3.notes.at(0), "it has no SAMPLE_NAME: SAMPLE_LOC is taken as each sample's name");
    // cxf2ti3 writes the same numbers in percent, and the reader weights them
    // alike.
    const std::vector<double> differences = DeltaEs(ti3, direct);
    ASSERT_EQ(differences.size(), spectra.size());
    const double largest = *std::max_element(differences.begin(), differences.end());
    std::cout << "cxf2ti3's .ti3 against the CxF3 file: largest dE00 " << largest << "\n";
    EXPECT_LE(largest, 1e-9);
}

TEST(MeasurementsArgyll, ReadsAReferenceFileThatArgyllShips) {
    const std::string path = "/usr/share/color/argyll/ref/ColorChecker.cie";
    if (!FileExists(path)) GTEST_SKIP() << path << " (Debian package argyll-ref) is not there: skipped";
    const MeasurementFile read = ReadMeasurements(ReadFileBytes(path), "ColorChecker.cie");
    EXPECT_EQ(read.kind, "CGATS");
    ASSERT_EQ(read.samples.size(), 24u);
    EXPECT_EQ(read.samples[0].sampleId, "A01");
    ASSERT_TRUE(read.samples[0].lab);
    EXPECT_DOUBLE_EQ(read.samples[0].lab->L, 37.99);
    EXPECT_DOUBLE_EQ(read.samples[0].lab->b, 14.06);
    EXPECT_EQ(read.samples[23].sampleId, "D06");
}

}  // namespace
}  // namespace tool
