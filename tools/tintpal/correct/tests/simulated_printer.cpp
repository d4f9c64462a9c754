/*
 * Stands in for a device and for the first recipes made for it. Measure bends each ink by its tone
 * curve, prints the result through the profile and shifts the colour by a fixed offset;
 * NearestPrintable searches by calling Measure repeatedly. ProfileRecipes goes the other way, from
 * Lab to inks, and knows nothing of the distortion, so its recipes miss their targets when
 * measured here.
 */
#include "simulated_printer.h"

#include <cmath>
#include <stdexcept>

namespace tool {

// A gamma below 1 prints more than was asked, one above 1 less: 128 becomes about 152 at 0.75 and
// 112 at 1.2, while 0 and 255 stay put.
PrinterDistortion DefaultDistortion() { return {{0.75, 1.2, 0.8, 1.15}, {-2.0, 1.5, 2.5}}; }

SimulatedPrinter::SimulatedPrinter(const std::string& profileBytes, PrinterDistortion distortion)
    : profile_(profileBytes, "the simulated printer's profile"), distortion_(std::move(distortion)) {
    // Measure indexes the gammas by ink, so the counts must agree from the start.
    if (distortion_.gammas.size() != static_cast<size_t>(profile_.InkCount()))
        throw std::invalid_argument("the distortion needs one tone curve per ink of the profile");
}

// The amounts are clamped before the power, since a negative base with a fractional exponent gives
// NaN.
Lab SimulatedPrinter::Measure(const Inks& recipe) const {
    Inks printed(recipe.size());
    for (size_t i = 0; i < recipe.size(); ++i)
        printed[i] =
            255.0 * std::pow(std::fmin(std::fmax(recipe[i], 0.0), 255.0) / 255.0, distortion_.gammas[i]);
    const Lab lab = profile_.Print(printed);
    return {lab.L + distortion_.offset.L, lab.a + distortion_.offset.a, lab.b + distortion_.offset.b};
}

Lab SimulatedPrinter::NearestPrintable(const Lab& target, const Inks& start) const {
    Inks best = start;
    double distance = DeltaE00(Measure(best), target);
    // The step halves from 32 to 0.125, and each size repeats until no single ink's move helps.
    for (double step = 32; step >= 0.125; step /= 2) {
        for (bool moved = true; moved;) {
            moved = false;
            for (size_t i = 0; i < best.size(); ++i)
                for (double sign : {-1.0, 1.0}) {
                    Inks tried = best;
                    tried[i] = std::fmin(std::fmax(tried[i] + sign * step, 0.0), 255.0);
                    const double d = DeltaE00(Measure(tried), target);
                    // The small margin keeps rounding noise from counting as progress and
                    // prolonging the loop.
                    if (d < distance - 1e-9) best = tried, distance = d, moved = true;
                }
        }
    }
    return Measure(best);
}

ProfileRecipes::ProfileRecipes(const std::string& profileBytes) {
    profile_.reset(
        cmsOpenProfileFromMem(profileBytes.data(), static_cast<cmsUInt32Number>(profileBytes.size())));
    UniqueProfile lab(cmsCreateLab4Profile(nullptr));
    if (!profile_ || !lab) throw std::runtime_error("Little CMS cannot read the printer's profile");
    inks_ = static_cast<int>(cmsChannelsOf(cmsGetColorSpace(profile_.get())));
    // A size of 0 bytes with the float flag means doubles in Little CMS, which gives ink amounts
    // in percent.
    fromLab_.reset(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, profile_.get(),
                                      cmsFormatterForColorspaceOfProfile(profile_.get(), 0, TRUE),
                                      INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    if (!fromLab_) throw std::runtime_error("the printer's profile cannot turn Lab into its inks");
}

Inks ProfileRecipes::RecipeOf(const Lab& colour) const {
    const cmsCIELab in = {colour.L, colour.a, colour.b};
    std::vector<double> percent(static_cast<size_t>(inks_));
    cmsDoTransform(fromLab_.get(), &in, percent.data(), 1);
    Inks recipe(percent.size());
    // For example, 50 % is 127.5 and rounds to 128.
    for (size_t i = 0; i < percent.size(); ++i)
        recipe[i] = std::fmin(std::fmax(std::round(percent[i] * 255.0 / 100.0), 0.0), 255.0);
    return recipe;
}

}  // namespace tool
