// A printer for the tests, in place of a real device and a spectrophotometer:
// an output profile with a known distortion of its own (a tone curve per ink
// and an offset in CIELAB) gives the colour that each recipe "prints", which
// the profile alone does not predict, as a real device's drift from its
// profile.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ink_profile.h"

namespace tool {

struct PrinterDistortion {
    // Each ink's tone curve: printed = 255 (amount / 255) ^ gamma.
    std::vector<double> gammas;
    Lab offset;
};

// The distortion that the tests and the demo's printer have: dot gain in
// cyan and yellow, lighter magenta and black, and a warm, darker cast.
PrinterDistortion DefaultDistortion();

class SimulatedPrinter {
public:
    SimulatedPrinter(const std::string& profileBytes, PrinterDistortion distortion);

    const InkProfile& Profile() const { return profile_; }
    // The colour that the printer prints for a recipe, as measured.
    Lab Measure(const Inks& recipe) const;
    // The printer's colour nearest (by ΔE00) to `target`, found by a pattern
    // search over the inks (0 to 255, no total limit) from `start`: what it
    // can print, found without the profile's model, by trying.
    Lab NearestPrintable(const Lab& target, const Inks& start) const;

private:
    InkProfile profile_;
    PrinterDistortion distortion_;
};

// The recipes that the undistorted profile gives for colours (Little CMS's
// transform from Lab to the inks, relative colorimetric, with the profile's
// own gamut mapping): where a technician's first recipes come from.
class ProfileRecipes {
public:
    explicit ProfileRecipes(const std::string& profileBytes);
    // Each ink in whole units, 0 to 255.
    Inks RecipeOf(const Lab& colour) const;

private:
    int inks_ = 0;
    UniqueProfile profile_;
    UniqueTransform fromLab_;
};

}  // namespace tool
