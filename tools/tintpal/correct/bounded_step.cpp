#include "bounded_step.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tool {

namespace {

// The weight of the smallest change beside the colour's error, as a share
// of the Jacobian's mean square: enough to choose among equal changes, too
// little to hold back the colour.
const double kSmallestChange = 1e-4;
// The iterations of the accelerated projected gradient at most (the
// problem has a few inks, and its gradient costs nothing beside a profile
// lookup), and the move of every ink (in units) below which it has settled.
const int kIterations = 4000;
const double kSettled = 1e-7;

double Clamped(double value) { return std::clamp(value, 0.0, 255.0); }

double Total(const Inks& recipe) { return std::accumulate(recipe.begin(), recipe.end(), 0.0); }

}  // namespace

Inks WithinInkLimits(const Inks& recipe, double totalLimit) {
    Inks within(recipe.size());
    std::transform(recipe.begin(), recipe.end(), within.begin(), Clamped);
    if (Total(within) <= totalLimit) return within;
    // The projection onto the limit takes the same amount tau from every
    // ink (each clamped at 0); the sum falls as tau grows, so bisect.
    double low = 0, high = *std::max_element(recipe.begin(), recipe.end());
    for (int i = 0; i < 100; ++i) {
        const double tau = (low + high) / 2;
        double sum = 0;
        for (double ink : recipe) sum += Clamped(ink - tau);
        (sum > totalLimit ? low : high) = tau;
    }
    for (size_t i = 0; i < recipe.size(); ++i) within[i] = Clamped(recipe[i] - high);
    return within;
}

Inks BoundedStep(const InkJacobian& jacobian, const std::array<double, 3>& wanted, const Inks& from,
                 double totalLimit) {
    const size_t n = jacobian.size();
    double scale = 0;
    for (const auto& column : jacobian)
        for (double d : column) scale += d * d;
    if (scale == 0) return WithinInkLimits(from, totalLimit);
    const double mu = kSmallestChange * scale / static_cast<double>(n);
    // The gradient's Lipschitz constant is at most 2 (trace(J'J) + mu).
    const double rate = 1.0 / (2 * (scale + mu));
    auto gradient = [&](const Inks& y) {
        std::array<double, 3> residual = {-wanted[0], -wanted[1], -wanted[2]};
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < 3; ++k) residual[k] += jacobian[i][k] * (y[i] - from[i]);
        Inks g(n);
        for (size_t i = 0; i < n; ++i) {
            g[i] = 2 * mu * (y[i] - from[i]);
            for (size_t k = 0; k < 3; ++k) g[i] += 2 * jacobian[i][k] * residual[k];
        }
        return g;
    };
    // FISTA from the recipe itself, brought within the limits.
    Inks x = WithinInkLimits(from, totalLimit), y = x, next(n);
    double t = 1;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        const Inks g = gradient(y);
        for (size_t i = 0; i < n; ++i) next[i] = y[i] - rate * g[i];
        next = WithinInkLimits(next, totalLimit);
        const double tNext = (1 + std::sqrt(1 + 4 * t * t)) / 2;
        double moved = 0;
        for (size_t i = 0; i < n; ++i) {
            y[i] = next[i] + (t - 1) / tNext * (next[i] - x[i]);
            moved = std::max(moved, std::fabs(next[i] - x[i]));
        }
        x = next;
        t = tNext;
        if (moved < kSettled) break;
    }
    return x;
}

}  // namespace tool
