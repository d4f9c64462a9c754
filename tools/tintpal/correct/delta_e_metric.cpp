#include "delta_e_metric.h"

#include <cmath>

namespace tool {

namespace {

// The step of the second differences in Lab units: small beside the colour
// differences corrected, large beside the rounding of Little CMS's dE00.
const double kStep = 0.25;

}  // namespace

DeltaEMetric::DeltaEMetric(const Lab& colour) {
    auto square = [&](const LabVector& v) {
        const Lab low = {colour.L - v[0] / 2, colour.a - v[1] / 2, colour.b - v[2] / 2};
        const Lab high = {colour.L + v[0] / 2, colour.a + v[1] / 2, colour.b + v[2] / 2};
        const double d = DeltaE00(low, high);
        return d * d;
    };
    double m[3][3];
    for (int i = 0; i < 3; ++i) {
        LabVector along{};
        along[i] = kStep;
        m[i][i] = square(along) / (kStep * kStep);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            LabVector alongI{}, alongJ{}, both{};
            alongI[i] = both[i] = kStep;
            alongJ[j] = both[j] = kStep;
            m[i][j] = m[j][i] = (square(both) - square(alongI) - square(alongJ)) / (2 * kStep * kStep);
        }
    // Cholesky, M = R'R; a pivot that the differences left at zero or below
    // (they cannot, for a colour difference, but for rounding) keeps a
    // small weight of its own.
    for (int i = 0; i < 3; ++i) {
        double pivot = m[i][i];
        for (int k = 0; k < i; ++k) pivot -= r_[k][i] * r_[k][i];
        r_[i][i] = std::sqrt(std::fmax(pivot, 1e-6 * m[i][i] + 1e-12));
        for (int j = i + 1; j < 3; ++j) {
            double sum = m[i][j];
            for (int k = 0; k < i; ++k) sum -= r_[k][i] * r_[k][j];
            r_[i][j] = sum / r_[i][i];
        }
    }
}

LabVector DeltaEMetric::Apply(const LabVector& v) const {
    LabVector out{};
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) out[i] += r_[i][j] * v[j];
    return out;
}

}  // namespace tool
