// One recipe corrected from its measurement: the printer's profile says how
// the printed colour moves with each ink around the recipe, and a damped
// least-squares step moves the recipe from the measured colour toward the
// target. The device's own offset from its profile (measured minus what the
// profile predicts for the recipe) is taken to stay as it is, so that the
// profile predicts the next print as the measurement plus the profile's
// change.
#pragma once

#include "ink_profile.h"

namespace tool {

struct CorrectionSettings {
    // The share of the least-squares step taken (0 to 1): below 1, the step
    // stops short so that the profile's errors and the measurement's noise
    // are not overshot.
    double damping = 0.8;
    // The most that the inks of a recipe may add up to, in ink units (255 is
    // 100 % of one ink).
    double totalLimit = 0;
};

// Farther than this (ΔE00) from the target, the nearest colour that the
// printer reaches within the limits is not the target: it lies outside the
// gamut.
const double kOutsideGamut = 0.5;

struct RecipeCorrection {
    Inks recipe;    // the new recipe, in whole units of ink
    Lab predicted;  // what the profile predicts that it prints
    double predictedDeltaE = 0;
    bool outsideGamut = false;
    Lab aim;  // the target, or outside the gamut the nearest reachable colour
};

// `current` has the profile's number of inks, each 0 to 255.
RecipeCorrection CorrectRecipe(const InkProfile& profile, const Inks& current, const Lab& measured,
                               const Lab& target, const CorrectionSettings& settings);

}  // namespace tool
