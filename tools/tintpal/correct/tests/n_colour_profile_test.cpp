// N-colour profiles (6 and 8 inks), made here with Little CMS: a printer
// whose every ink moves the colour in proportion to its amount, so that
// where a recipe lands is known exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lcms_owners.h"
#include "recipe_correction.h"

namespace tool {
namespace {

using UniquePipeline = platform::UniqueHandle<cmsPipeline*, cmsPipelineFree>;

// The change of L*, a*, b* of each ink at 100 %; the paper is L* 100.
const double kInkShifts[8][3] = {{-12, -18, -14}, {-10, 20, -4}, {-4, -3, 22}, {-14, 0, 0},
                                 {-8, 16, 10},    {-9, 6, -18},  {-6, -12, 8}, {-5, 10, 12}};

Lab LinearPrint(const Inks& percent) {
    Lab lab = {100, 0, 0};
    for (size_t i = 0; i < percent.size(); ++i) {
        lab.L += kInkShifts[i][0] * percent[i] / 100;
        lab.a += kInkShifts[i][1] * percent[i] / 100;
        lab.b += kInkShifts[i][2] * percent[i] / 100;
    }
    return lab;
}

int Sample(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
    const size_t inks = *static_cast<const size_t*>(cargo);
    Inks percent(inks);
    for (size_t i = 0; i < inks; ++i) percent[i] = in[i] * 100.0 / 65535;
    const Lab lab = LinearPrint(percent);
    const cmsCIELab encoded = {lab.L, lab.a, lab.b};
    cmsFloat2LabEncoded(out, &encoded);
    return TRUE;
}

// An output profile of `inks` inks (6CLR or 8CLR) whose AToB table is the
// linear printer, sampled on 3 points per ink (exact, for a linear one).
std::string NColourProfile(size_t inks) {
    UniqueProfile profile(cmsCreateProfilePlaceholder(nullptr));
    cmsSetProfileVersion(profile.get(), 4.3);
    cmsSetDeviceClass(profile.get(), cmsSigOutputClass);
    cmsSetColorSpace(profile.get(), inks == 6 ? cmsSig6colorData : cmsSig8colorData);
    cmsSetPCS(profile.get(), cmsSigLabData);
    UniquePipeline lut(cmsPipelineAlloc(nullptr, static_cast<cmsUInt32Number>(inks), 3));
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 3, static_cast<cmsUInt32Number>(inks), 3, nullptr);
    EXPECT_TRUE(clut && cmsStageSampleCLut16bit(clut, Sample, &inks, 0));
    // The table type of version 4 wants its curves on either side of the
    // grid: identities here.
    EXPECT_TRUE(cmsPipelineInsertStage(
        lut.get(), cmsAT_END, cmsStageAllocToneCurves(nullptr, static_cast<cmsUInt32Number>(inks), nullptr)));
    EXPECT_TRUE(cmsPipelineInsertStage(lut.get(), cmsAT_END, clut));
    EXPECT_TRUE(cmsPipelineInsertStage(lut.get(), cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr)));
    EXPECT_TRUE(cmsWriteTag(profile.get(), cmsSigAToB0Tag, lut.get()));
    EXPECT_TRUE(cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ()));
    cmsUInt32Number size = 0;
    EXPECT_TRUE(cmsSaveProfileToMem(profile.get(), nullptr, &size));
    std::string bytes(size, '\0');
    EXPECT_TRUE(cmsSaveProfileToMem(profile.get(), &bytes[0], &size));
    return bytes;
}

TEST(NColourProfile, CorrectsRecipesOfSixAndEightInks) {
    for (size_t inks : {6u, 8u}) {
        const InkProfile profile(NColourProfile(inks), "n-colour.icc");
        EXPECT_EQ(profile.InkCount(), static_cast<int>(inks));
        EXPECT_EQ(profile.SpaceName(), std::to_string(inks) + "-colour");
        const Inks current(inks, 60), aimed(inks, 90);
        Inks aimedPercent(inks);
        for (size_t i = 0; i < inks; ++i) aimedPercent[i] = aimed[i] * 100 / 255;
        const Lab target = LinearPrint(aimedPercent);
        const Lab measured = profile.Print(current);
        ASSERT_GT(DeltaE00(measured, target), 3) << inks;
        const RecipeCorrection c =
            CorrectRecipe(profile, current, measured, target, {1.0, 255.0 * static_cast<double>(inks)});
        EXPECT_FALSE(c.outsideGamut) << inks;
        EXPECT_LT(c.predictedDeltaE, 0.3) << inks;
        EXPECT_LT(DeltaE00(profile.Print(c.recipe), target), 0.3) << inks;
    }
}

}  // namespace
}  // namespace tool
