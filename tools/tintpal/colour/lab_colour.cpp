/*
 * Converts between 8-bit sRGB and CIELAB and measures colour differences, all through Little CMS.
 * The constructor builds both transforms once, and LabOf and RgbOf then push single colours
 * through them. ClampLab and DeltaE00 need no converter.
 */
#include "lab_colour.h"

#include <cmath>
#include <stdexcept>

#include "lcms_owners.h"

namespace tool {

// Defined here rather than in the header, so that users of LabConverter need no Little CMS types.
struct LabConverter::Transforms {
    UniqueTransform toLab, toRgb;
};

LabConverter::LabConverter() : transforms_(new Transforms) {
    // The profiles are needed only while the transforms are created; they close when the
    // constructor ends and the transforms go on working.
    UniqueProfile srgb(cmsCreate_sRGBProfile());
    // The Lab profile's white point defaults to D50 when given none.
    UniqueProfile lab(cmsCreateLab4Profile(nullptr));
    if (!srgb || !lab) throw std::runtime_error("Little CMS cannot make the sRGB and Lab profiles");
    // No cache: each colour is converted on its own, and many differ.
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE;
    transforms_->toLab.reset(cmsCreateTransform(srgb.get(), TYPE_RGB_8, lab.get(), TYPE_Lab_DBL,
                                                INTENT_RELATIVE_COLORIMETRIC, flags));
    transforms_->toRgb.reset(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, srgb.get(), TYPE_RGB_8,
                                                INTENT_RELATIVE_COLORIMETRIC, flags));
    if (!transforms_->toLab || !transforms_->toRgb)
        throw std::runtime_error("Little CMS cannot make the sRGB and Lab transforms");
}

// Must stand where Transforms is complete, since unique_ptr deletes it here.
LabConverter::~LabConverter() = default;

Lab LabConverter::LabOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    const std::uint8_t rgb[3] = {red, green, blue};
    cmsCIELab lab;
    cmsDoTransform(transforms_->toLab.get(), rgb, &lab, 1);
    return {lab.L, lab.a, lab.b};
}

std::array<std::uint8_t, 3> LabConverter::RgbOf(const Lab& lab) const {
    const cmsCIELab in = {lab.L, lab.a, lab.b};
    std::array<std::uint8_t, 3> rgb{};
    cmsDoTransform(transforms_->toRgb.get(), &in, rgb.data(), 1);
    return rgb;
}

const char kLabRange[] = "L 0 to 100 and a and b -128 to 127";

bool ClampLab(Lab& lab) {
    const Lab given = lab;
    // fmax returns its other operand for a NaN, so a NaN L becomes 0 and, being unequal to itself,
    // still reports a change. An L of 120 becomes 100 and returns true.
    lab.L = std::fmin(std::fmax(lab.L, 0.0), 100.0);
    lab.a = std::fmin(std::fmax(lab.a, -128.0), 127.0);
    lab.b = std::fmin(std::fmax(lab.b, -128.0), 127.0);
    return lab.L != given.L || lab.a != given.a || lab.b != given.b;
}

double DeltaE00(const Lab& first, const Lab& second) {
    const cmsCIELab one = {first.L, first.a, first.b};
    const cmsCIELab two = {second.L, second.a, second.b};
    return cmsCIE2000DeltaE(&one, &two, 1.0, 1.0, 1.0);
}

}  // namespace tool
