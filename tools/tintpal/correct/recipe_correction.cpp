#include "recipe_correction.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "bounded_step.h"
#include "delta_e_metric.h"

namespace tool {

namespace {

// Gauss-Newton iterations of the search for the nearest reachable colour,
// each step halved until it comes nearer.
const int kSearchIterations = 40;
const int kHalvings = 12;

std::array<double, 3> Difference(const Lab& to, const Lab& from) {
    return {to.L - from.L, to.a - from.a, to.b - from.b};
}

Lab Shifted(const Lab& lab, const std::array<double, 3>& by) {
    return {lab.L + by[0], lab.a + by[1], lab.b + by[2]};
}

// The least-squares step in dE00 around `colour`: the Jacobian and the
// wanted change both seen through the metric there.
Inks StepInDeltaE(const DeltaEMetric& metric, InkJacobian jacobian, const std::array<double, 3>& wanted,
                  const Inks& from, double totalLimit) {
    for (auto& column : jacobian) column = metric.Apply(column);
    return BoundedStep(jacobian, metric.Apply(wanted), from, totalLimit);
}

// The recipe within the limits whose profile colour is nearest to `goal` by
// dE00, searched from `start`.
Inks NearestRecipe(const InkProfile& profile, const Inks& start, const Lab& goal, double totalLimit) {
    const DeltaEMetric metric(goal);
    Inks recipe = WithinInkLimits(start, totalLimit);
    double distance = DeltaE00(profile.Print(recipe), goal);
    for (int iteration = 0; iteration < kSearchIterations && distance > 1e-3; ++iteration) {
        const Inks full = StepInDeltaE(metric, profile.JacobianAt(recipe),
                                       Difference(goal, profile.Print(recipe)), recipe, totalLimit);
        bool nearer = false;
        for (double share = 1; !nearer && share > std::ldexp(1.0, -kHalvings); share /= 2) {
            Inks tried(recipe.size());
            for (size_t i = 0; i < tried.size(); ++i) tried[i] = recipe[i] + share * (full[i] - recipe[i]);
            const double d = DeltaE00(profile.Print(tried), goal);
            if (d < distance) recipe = tried, distance = d, nearer = true;
        }
        if (!nearer) break;
    }
    return recipe;
}

// Whole units of ink, the total kept within the limit: where rounding took
// the sum over, the inks rounded up the most go back down.
Inks Rounded(const Inks& recipe, double totalLimit) {
    Inks whole(recipe.size());
    std::transform(recipe.begin(), recipe.end(), whole.begin(),
                   [](double ink) { return std::clamp(std::round(ink), 0.0, 255.0); });
    while (std::accumulate(whole.begin(), whole.end(), 0.0) > totalLimit) {
        size_t most = 0;
        for (size_t i = 1; i < whole.size(); ++i)
            if (whole[i] - recipe[i] > whole[most] - recipe[most] && whole[i] > 0) most = i;
        if (whole[most] == 0) break;
        whole[most] -= 1;
    }
    return whole;
}

}  // namespace

RecipeCorrection CorrectRecipe(const InkProfile& profile, const Inks& current, const Lab& measured,
                               const Lab& target, const CorrectionSettings& settings) {
    const Lab printed = profile.Print(current);
    // What the device prints beside its profile, taken to stay.
    const std::array<double, 3> offset = Difference(measured, printed);
    const Lab goal = Shifted(target, {-offset[0], -offset[1], -offset[2]});

    RecipeCorrection correction;
    const Inks nearest = NearestRecipe(profile, current, goal, settings.totalLimit);
    const Lab reachable = Shifted(profile.Print(nearest), offset);
    correction.outsideGamut = DeltaE00(reachable, target) > kOutsideGamut;
    correction.aim = correction.outsideGamut ? reachable : target;

    std::array<double, 3> wanted = Difference(correction.aim, measured);
    for (double& d : wanted) d *= settings.damping;
    const Inks stepped = StepInDeltaE(DeltaEMetric(correction.aim), profile.JacobianAt(current), wanted,
                                      current, settings.totalLimit);
    correction.recipe = Rounded(stepped, settings.totalLimit);
    correction.predicted = Shifted(measured, Difference(profile.Print(correction.recipe), printed));
    correction.predictedDeltaE = DeltaE00(correction.predicted, target);
    return correction;
}

}  // namespace tool
