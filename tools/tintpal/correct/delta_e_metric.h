// CIEDE2000 near a colour as a quadratic form: for a small difference v,
// dE00(colour - v/2, colour + v/2)^2 is |R v|^2, R upper triangular (the
// form's Cholesky factor). Least squares in R's coordinates are least
// squares in dE00, which plain Lab differences are not (dE00 weighs chroma
// far less than lightness in saturated colours).
#pragma once

#include <array>

#include "lab_colour.h"

namespace tool {

using LabVector = std::array<double, 3>;

class DeltaEMetric {
public:
    explicit DeltaEMetric(const Lab& colour);
    // R v.
    LabVector Apply(const LabVector& v) const;

private:
    std::array<LabVector, 3> r_{};
};

}  // namespace tool
