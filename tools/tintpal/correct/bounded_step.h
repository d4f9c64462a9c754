// The damped least-squares step of a recipe: the change of inks whose
// predicted change of colour comes nearest to the one wanted, with every ink
// within 0 to 255 and their sum within the total ink limit.
#pragma once

#include <array>

#include "ink_profile.h"

namespace tool {

// `recipe` brought within the limits: the nearest recipe (in ink units)
// whose inks are 0 to 255 and sum to at most `totalLimit`.
Inks WithinInkLimits(const Inks& recipe, double totalLimit);

// The recipe y within the limits that minimises |J (y - from) - wanted|^2 +
// mu |y - from|^2, mu a small share of J's scale: among the changes that
// give the colour equally well (four inks for three coordinates), the
// smallest. `wanted` is (dL, da, db).
Inks BoundedStep(const InkJacobian& jacobian, const std::array<double, 3>& wanted, const Inks& from,
                 double totalLimit);

}  // namespace tool
