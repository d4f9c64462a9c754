#include "ink_profile.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace tool {

namespace {

// The step of the finite differences, in ink units: wide enough to span the
// profile's interpolation cells' unevenness, small beside a correction.
const double kStep = 2.0;

// The colour spaces of inks: CMYK and the N-colour spaces of 4 inks or more.
bool IsInkSpace(cmsColorSpaceSignature space) {
    static const cmsColorSpaceSignature kInkSpaces[] = {
        cmsSigCmykData,    cmsSig4colorData,  cmsSig5colorData,  cmsSig6colorData,  cmsSig7colorData,
        cmsSig8colorData,  cmsSig9colorData,  cmsSig10colorData, cmsSig11colorData, cmsSig12colorData,
        cmsSig13colorData, cmsSig14colorData, cmsSig15colorData, cmsSigMCH4Data,    cmsSigMCH5Data,
        cmsSigMCH6Data,    cmsSigMCH7Data,    cmsSigMCH8Data,    cmsSigMCH9Data,    cmsSigMCHAData,
        cmsSigMCHBData,    cmsSigMCHCData,    cmsSigMCHDData,    cmsSigMCHEData,    cmsSigMCHFData};
    return std::find(std::begin(kInkSpaces), std::end(kInkSpaces), space) != std::end(kInkSpaces);
}

}  // namespace

InkProfile::InkProfile(const std::string& bytes, const std::string& name) {
    profile_.reset(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    if (!profile_) throw std::runtime_error(name + " is not an ICC profile that Little CMS reads");
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile_.get());
    if (!IsInkSpace(space))
        throw std::runtime_error(name +
                                 " is not a profile of inks: its colour space is neither CMYK nor N-colour");
    inks_ = static_cast<int>(cmsChannelsOf(space));
    spaceName_ = space == cmsSigCmykData ? "CMYK" : std::to_string(inks_) + "-colour";
    UniqueProfile lab(cmsCreateLab4Profile(nullptr));
    // Doubles throughout and no cache: the differences are a few units of
    // ink, which 8-bit or cached steps would blur.
    const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(profile_.get(), 0, TRUE);
    if (lab)
        toLab_.reset(cmsCreateTransform(profile_.get(), format, lab.get(), TYPE_Lab_DBL,
                                        INTENT_RELATIVE_COLORIMETRIC,
                                        cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    if (!toLab_) throw std::runtime_error(name + " cannot turn its inks into Lab (no device-to-PCS table)");
}

Lab InkProfile::Print(const Inks& recipe) const {
    // Little CMS takes ink amounts as percentages.
    std::vector<double> percent(static_cast<size_t>(inks_));
    for (size_t i = 0; i < percent.size(); ++i)
        percent[i] = std::clamp(i < recipe.size() ? recipe[i] : 0.0, 0.0, 255.0) * 100.0 / 255.0;
    cmsCIELab lab;
    cmsDoTransform(toLab_.get(), percent.data(), &lab, 1);
    return {lab.L, lab.a, lab.b};
}

InkJacobian InkProfile::JacobianAt(const Inks& recipe) const {
    InkJacobian jacobian(static_cast<size_t>(inks_));
    for (size_t i = 0; i < jacobian.size(); ++i) {
        // Central differences, one-sided at either end of the ink's range.
        Inks low = recipe, high = recipe;
        low[i] = std::max(recipe[i] - kStep, 0.0);
        high[i] = std::min(recipe[i] + kStep, 255.0);
        const Lab a = Print(low), b = Print(high);
        const double span = high[i] - low[i];
        jacobian[i] = {(b.L - a.L) / span, (b.a - a.a) / span, (b.b - a.b) / span};
    }
    return jacobian;
}

}  // namespace tool
