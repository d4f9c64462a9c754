/*
 * Checks the sRGB and Lab conversions against known values and against each other, and the colour
 * difference against published pairs. The expected numbers depend on the D50 white and the
 * rendering intent that the converter sets up, so a change to either shows here.
 */
#include "lab_colour.h"

#include <gtest/gtest.h>

namespace tool {
namespace {

TEST(LabColour, SrgbPrimariesAndNeutralsUnderD50) {
    LabConverter converter;
    struct Case {
        std::uint8_t red, green, blue;
        Lab lab;
    };
    // sRGB's values under D50 after chromatic adaptation.
    const Case cases[] = {
        {255, 255, 255, {100.0, 0.0, 0.0}},
        {0, 0, 0, {0.0, 0.0, 0.0}},
        {255, 0, 0, {54.29, 80.81, 69.89}},
        {0, 0, 255, {29.57, 68.30, -112.03}},
    };
    for (const Case& c : cases) {
        const Lab lab = converter.LabOf(c.red, c.green, c.blue);
        // The RGB values are streamed into the message because the loop would otherwise not tell
        // which case failed.
        EXPECT_NEAR(lab.L, c.lab.L, 0.05) << int(c.red) << "," << int(c.green) << "," << int(c.blue);
        EXPECT_NEAR(lab.a, c.lab.a, 0.05) << int(c.red) << "," << int(c.green) << "," << int(c.blue);
        EXPECT_NEAR(lab.b, c.lab.b, 0.05) << int(c.red) << "," << int(c.green) << "," << int(c.blue);
    }
}

TEST(LabColour, RgbComesBackFromItsLabAndOutOfGamutColoursAreClipped) {
    LabConverter converter;
    for (int value : {0, 1, 17, 128, 200, 254, 255}) {
        const auto v = static_cast<std::uint8_t>(value);
        // The three channels differ so that swapped ones would show: 200 gives (200, 55, 100).
        // Equality is exact, so the way through Lab may not shift a channel by even one step.
        const std::array<std::uint8_t, 3> rgb = converter.RgbOf(converter.LabOf(v, 255 - v, v / 2));
        EXPECT_EQ(rgb, (std::array<std::uint8_t, 3>{v, static_cast<std::uint8_t>(255 - v),
                                                    static_cast<std::uint8_t>(v / 2)}));
    }
    // Far beyond sRGB: each channel at its limit, not wrapped.
    const std::array<std::uint8_t, 3> clipped = converter.RgbOf({50.0, 200.0, -200.0});
    // Only green and blue are asserted, the channels this strongly blue and purple Lab drives to
    // opposite ends.
    EXPECT_EQ(clipped[1], 0);
    EXPECT_EQ(clipped[2], 255);
}

TEST(LabColour, DeltaE00MatchesPublishedPairs) {
    // Pairs from the published CIEDE2000 test data, with their differences.
    struct Pair {
        Lab first, second;
        double deltaE;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
    };
    for (const Pair& p : pairs) {
        // Each pair is measured in both orders, since the difference must not depend on which
        // colour comes first. The tolerance fits expected values given to four decimals.
        EXPECT_NEAR(DeltaE00(p.first, p.second), p.deltaE, 1e-4);
        EXPECT_NEAR(DeltaE00(p.second, p.first), p.deltaE, 1e-4);
    }
    EXPECT_EQ(DeltaE00({40.0, 10.0, -5.0}, {40.0, 10.0, -5.0}), 0.0);
}

}  // namespace
}  // namespace tool
