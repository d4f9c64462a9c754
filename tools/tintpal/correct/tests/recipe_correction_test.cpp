// Corrections on a real printer profile (Ghostscript's CMYK), with the
// device's colour known: in the gamut, outside it, at the ink limit, and
// profiles that cannot serve.
#include "recipe_correction.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

#include "lcms_owners.h"
#include "simulated_printer.h"
#include "testsupport/temp_dir.h"

namespace tool {
namespace {

class CorrectionOnProfile : public testing::Test {
protected:
    const std::string bytes_ = ReadFileBytes(TINTPAL_PRINTER_PROFILE);
    const InkProfile profile_{bytes_, "default_cmyk.icc"};
};

TEST_F(CorrectionOnProfile, ReadsTheInksOfTheProfile) {
    EXPECT_EQ(profile_.InkCount(), 4);
    EXPECT_EQ(profile_.SpaceName(), "CMYK");
    // No ink is the paper, relative colorimetric: L 100.
    EXPECT_NEAR(profile_.Print({0, 0, 0, 0}).L, 100, 0.5);
    // More of any ink darkens the print.
    for (const auto& column : profile_.JacobianAt({100, 100, 100, 50})) EXPECT_LT(column[0], 0);
}

TEST_F(CorrectionOnProfile, StepsTheDampedShareTowardAReachableTarget) {
    const Inks current = {60, 120, 150, 20};
    const Lab target = profile_.Print({80, 100, 170, 30});
    // The device prints as its profile says: the whole step reaches the
    // target, and the damped one leaves a fifth of the way.
    const Lab measured = profile_.Print(current);
    const double before = DeltaE00(measured, target);
    ASSERT_GT(before, 3);
    for (double damping : {1.0, 0.8, 0.5}) {
        CorrectionSettings settings{damping, 4 * 255};
        const RecipeCorrection c = CorrectRecipe(profile_, current, measured, target, settings);
        EXPECT_FALSE(c.outsideGamut) << damping;
        EXPECT_NEAR(c.predictedDeltaE, DeltaE00(profile_.Print(c.recipe), target), 1e-9) << damping;
        EXPECT_NEAR(c.predictedDeltaE, (1 - damping) * before, 0.15 * before + 0.3) << damping;
    }
}

TEST_F(CorrectionOnProfile, CarriesTheDevicesOffsetFromItsProfile) {
    // A device that prints 2 units darker and bluer than its profile: the
    // correction aims the profile beside the target by as much.
    const Inks current = {60, 120, 150, 20};
    const Lab target = profile_.Print({70, 110, 160, 25});
    Lab measured = profile_.Print(current);
    measured.L -= 2, measured.b -= 2;
    const RecipeCorrection c = CorrectRecipe(profile_, current, measured, target, {1.0, 4 * 255});
    ASSERT_FALSE(c.outsideGamut);
    const Lab next = profile_.Print(c.recipe);
    EXPECT_LT(DeltaE00({next.L - 2, next.a, next.b - 2}, target), 0.5);
    EXPECT_LT(c.predictedDeltaE, 0.5);
}

TEST_F(CorrectionOnProfile, NamesTheNearestReachableColourOutsideTheGamut) {
    // sRGB's blue and green are far beyond a CMYK press's gamut.
    for (const Lab target : {Lab{29.6, 68.3, -112.0}, Lab{87.8, -79.3, 80.9}}) {
        const Inks current = {200, 100, 0, 0};
        const Lab measured = profile_.Print(current);
        const RecipeCorrection c = CorrectRecipe(profile_, current, measured, target, {1.0, 4 * 255});
        EXPECT_TRUE(c.outsideGamut) << target.L;
        EXPECT_GT(DeltaE00(c.aim, target), kOutsideGamut) << target.L;
        // The aim is reachable: the corrected recipe comes near it, and no
        // nearer to the target than the aim itself is.
        EXPECT_LT(DeltaE00(c.predicted, c.aim), DeltaE00(measured, c.aim)) << target.L;
        EXPECT_GE(c.predictedDeltaE, DeltaE00(c.aim, target) - 0.5) << target.L;
    }
}

TEST_F(CorrectionOnProfile, KeepsTheTotalInkLimit) {
    // A deep black wants every ink; 240 % allows 612 units in all.
    const Inks current = {150, 150, 150, 150};
    const Lab target = {8, 0, 0};
    const RecipeCorrection c = CorrectRecipe(profile_, current, profile_.Print(current), target, {1.0, 612});
    EXPECT_LE(std::accumulate(c.recipe.begin(), c.recipe.end(), 0.0), 612);
    for (double ink : c.recipe) {
        EXPECT_GE(ink, 0);
        EXPECT_LE(ink, 255);
        EXPECT_EQ(ink, static_cast<int>(ink));
    }
    EXPECT_TRUE(c.outsideGamut);
}

TEST(InkProfileRefused, WhenItIsNoProfileOfInks) {
    UniqueProfile srgb(cmsCreate_sRGBProfile());
    cmsUInt32Number size = 0;
    ASSERT_TRUE(cmsSaveProfileToMem(srgb.get(), nullptr, &size));
    std::string rgb(size, '\0');
    ASSERT_TRUE(cmsSaveProfileToMem(srgb.get(), &rgb[0], &size));
    struct Case {
        std::string bytes, reason;
    } cases[] = {{rgb, "neither CMYK nor N-colour"}, {"not a profile at all", "not an ICC profile"}};
    for (const Case& c : cases) {
        try {
            InkProfile profile(c.bytes, "p.icc");
            ADD_FAILURE() << c.reason;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("p.icc"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace tool
