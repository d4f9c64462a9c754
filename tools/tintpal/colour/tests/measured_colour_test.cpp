/*
 * Tests the weighting tables, the spectra and the adaptation between whites with values worked out
 * independently of the code. Flat and the local LabOf build spectra and unwrap results for several
 * of the tests.
 */
#include "measured_colour.h"

#include <gtest/gtest.h>

namespace tool {
namespace {

// Includes `end` when the steps land on it: 360 to 780 in steps of 10 makes 43 values. The
// increment must be positive or the loop would not advance.
ReflectanceSpectrum Flat(double value, int start, int increment, int end) {
    ReflectanceSpectrum spectrum{start, increment, {}};
    for (int wavelength = start; wavelength <= end; wavelength += increment) spectrum.values.push_back(value);
    return spectrum;
}

// Checks the table used as well as the success. It returns a default Lab after a failure because
// Google Test's ASSERT macros cannot be used in a function that returns a value.
Lab LabOf(const ReflectanceSpectrum& spectrum, int interval) {
    std::string whyNot;
    const std::optional<SpectralLab> lab = LabOfReflectance(spectrum, whyNot);
    EXPECT_TRUE(lab) << whyNot;
    if (!lab) return {};
    EXPECT_EQ(lab->tableInterval, interval);
    return lab->lab;
}

TEST(MeasuredColour, TheWeightingTablesSumToTheirCheckSums) {
    const struct {
        int interval;
        double X, Y, Z;
    } sums[] = {{10, 96.422, 99.998, 82.524}, {20, 96.424, 100.002, 82.520}};
    for (const auto& expected : sums) {
        const WhitePoint sum = E308TableSums(expected.interval);
        // The weights have three decimals, so one mistyped digit moves a sum by at least 0.001;
        // the tolerance forgives only floating-point rounding.
        EXPECT_NEAR(sum.X, expected.X, 1e-9) << expected.interval;
        EXPECT_NEAR(sum.Y, expected.Y, 1e-9) << expected.interval;
        EXPECT_NEAR(sum.Z, expected.Z, 1e-9) << expected.interval;
    }
}

TEST(MeasuredColour, FlatSpectraAreNeutralWithTheirKnownLightness) {
    // L* of a flat reflector: 116 * R^(1/3) - 16; 100 for a perfect white.
    const struct {
        ReflectanceSpectrum spectrum;
        int interval;
        double L;
    } cases[] = {
        {Flat(1.0, 360, 10, 780), 10, 100.0},  {Flat(0.5, 360, 10, 780), 10, 76.0693},
        {Flat(1.0, 380, 10, 730), 10, 100.0},  {Flat(0.5, 400, 10, 700), 10, 76.0693},
        {Flat(1.0, 360, 20, 780), 20, 100.0},  {Flat(0.5, 380, 20, 720), 20, 76.0693},
        {Flat(0.5, 380, 5, 730), 10, 76.0693}, {Flat(0.18, 360, 1, 780), 10, 49.4961},
    };
    // The spectra that start after 360 nm or stop before 780 also exercise the filling in of end
    // values, and those in steps of 5 and 1 nm must report the 10 nm table.
    for (const auto& c : cases) {
        const Lab lab = LabOf(c.spectrum, c.interval);
        EXPECT_NEAR(lab.L, c.L, 1e-4) << c.spectrum.start << "+" << c.spectrum.increment;
        // Much tighter than for L, because a flat spectrum scales all three sums alike and leaves
        // only rounding in a and b.
        EXPECT_NEAR(lab.a, 0, 1e-9);
        EXPECT_NEAR(lab.b, 0, 1e-9);
    }
}

TEST(MeasuredColour, TenAndTwentyNanometreTablesAgreeOnASmoothSpectrum) {
    // A reflectance rising from 0.1 at 360 nm to 0.9 at 780 nm, a yellowish
    // colour: the two tables give it within a tenth of a unit.
    ReflectanceSpectrum ten{360, 10, {}}, twenty{360, 20, {}};
    for (int wavelength = 360; wavelength <= 780; wavelength += 10) {
        const double value = 0.1 + 0.8 * (wavelength - 360) / 420.0;
        ten.values.push_back(value);
        // Both spectra share these values exactly, so any difference comes from the tables alone.
        if (wavelength % 20 == 0) twenty.values.push_back(value);
    }
    const Lab a = LabOf(ten, 10), b = LabOf(twenty, 20);
    EXPECT_NEAR(a.L, b.L, 0.1);
    EXPECT_NEAR(a.a, b.a, 0.1);
    EXPECT_NEAR(a.b, b.b, 0.1);
    // Makes sure the colour is clearly yellow, as two near-neutral results would agree too easily.
    EXPECT_GT(a.b, 10);
}

TEST(MeasuredColour, StepsOnNoTableWavelengthAreRefusedWithTheReason) {
    // In turn: 390 nm falls between steps, a 20 nm step starts off the table, 3 does not divide
    // 10, odd wavelengths miss 390, and there are no values at all.
    for (const ReflectanceSpectrum& spectrum :
         {Flat(0.5, 385, 10, 725), Flat(0.5, 370, 20, 730), Flat(0.5, 380, 3, 731), Flat(0.5, 381, 2, 731),
          ReflectanceSpectrum{380, 10, {}}}) {
        std::string whyNot;
        EXPECT_FALSE(LabOfReflectance(spectrum, whyNot)) << spectrum.start << "+" << spectrum.increment;
        EXPECT_NE(whyNot, "");
    }
}

TEST(MeasuredColour, CielabUnderAnotherWhiteIsAdaptedWithBradford) {
    // Bradford's matrix applied by hand, from white to white (D65 and A of
    // the 2° observer to Little CMS's D50: 0.9642, 1, 0.8249).
    const struct {
        const char* illuminant;
        Lab in, out;
    } cases[] = {
        {"D65", {50, 20, -30}, {49.7225, 16.9801, -30.2369}},
        {"D65", {70, -40, 60}, {70.1863, -35.4316, 59.0712}},
        {"A", {60, 10, 10}, {59.5411, 9.9056, 9.2620}},
        {"D65", {100, 0, 0}, {100, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::optional<WhitePoint> white = StandardWhite(c.illuminant, 2);
        // ASSERT rather than EXPECT, since the white is dereferenced next.
        ASSERT_TRUE(white) << c.illuminant;
        const Lab lab = AdaptedToD50(c.in, *white);
        EXPECT_NEAR(lab.L, c.out.L, 2e-3) << c.illuminant;
        EXPECT_NEAR(lab.a, c.out.a, 2e-3) << c.illuminant;
        EXPECT_NEAR(lab.b, c.out.b, 2e-3) << c.illuminant;
    }
    // An unknown name and an unknown observer must each give nothing; the line after them checks
    // that 10 selects the second column.
    EXPECT_FALSE(StandardWhite("TL84", 2));
    EXPECT_FALSE(StandardWhite("D65", 4));
    EXPECT_NEAR(StandardWhite("D65", 10)->Z, 1.07304, 1e-12);
}

}  // namespace
}  // namespace tool
