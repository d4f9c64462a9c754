#include "nearest_colours.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tool {
namespace {

bool Nearer(const NearColour& a, const NearColour& b) {
    return a.deltaE < b.deltaE || (a.deltaE == b.deltaE && a.position < b.position);
}

// The nearest colours offered so far, at most `count`, in a heap with the
// farthest of them on top, so that most colours cost one comparison.
class NearestSoFar {
public:
    explicit NearestSoFar(size_t count) : count_(count) { nearest_.reserve(count + 1); }

    bool Full() const { return nearest_.size() == count_; }
    // The farthest kept; only when Full.
    const NearColour& Farthest() const { return nearest_.front(); }
    // Whether `candidate` would be kept.
    bool Takes(const NearColour& candidate) const { return !Full() || Nearer(candidate, Farthest()); }

    void Offer(const NearColour& candidate) {
        if (!Takes(candidate)) return;
        if (Full()) {
            std::pop_heap(nearest_.begin(), nearest_.end(), Nearer);
            nearest_.back() = candidate;
        } else {
            nearest_.push_back(candidate);
        }
        std::push_heap(nearest_.begin(), nearest_.end(), Nearer);
    }

    const std::vector<NearColour>& Kept() const { return nearest_; }

    std::vector<NearColour> Sorted() {
        std::sort_heap(nearest_.begin(), nearest_.end(), Nearer);
        return std::move(nearest_);
    }

private:
    size_t count_;
    std::vector<NearColour> nearest_;
};

// CIEDE2000's weight of a lightness difference at the mean lightness of the
// two colours, as Little CMS computes it. The hue and chroma terms together
// are never negative (their cross term's factor RT lies within -2..2), so
// the difference of two colours is at least |L1 - L2| / LightnessWeight.
double LightnessWeight(double meanL) {
    const double d = meanL - 50;
    return 1 + 0.015 * d * d / std::sqrt(20 + d * d);
}

// Room for the rounding of either side of that bound: a colour is left out
// only when its bound exceeds the distance to beat by more than this part.
const double kBoundMargin = 1e-9;

double SquaredDistance(const Lab& a, const Lab& b) {
    const double dL = a.L - b.L, da = a.a - b.a, db = a.b - b.b;
    return dL * dL + da * da + db * db;
}

}  // namespace

std::vector<NearColour> NearestColours(const std::vector<Lab>& labs, const Lab& query, size_t count,
                                       const std::function<bool(size_t)>& eligible) {
    if (count == 0) return {};
    auto accepted = [&](size_t i) { return !eligible || eligible(i); };
    // A first guess, cheap to find: the eligible colours nearest in plain
    // Lab distance. The farthest of them by CIEDE2000 bounds the answer.
    NearestSoFar guess(count);
    for (size_t i = 0; i < labs.size(); ++i) {
        const NearColour candidate = {i, SquaredDistance(labs[i], query)};
        if (guess.Takes(candidate) && accepted(i)) guess.Offer(candidate);
    }
    double limit = std::numeric_limits<double>::infinity();
    if (guess.Full()) {
        limit = 0;
        for (const NearColour& near : guess.Kept())
            limit = std::max(limit, DeltaE00(labs[near.position], query));
    }
    // The exact differences of every colour that the lightness bound does
    // not rule out; the bound tightens as nearer colours are found.
    NearestSoFar nearest(count);
    for (size_t i = 0; i < labs.size(); ++i) {
        const double dL = std::fabs(labs[i].L - query.L);
        // Within `limit` the bound cannot rule a colour out: the weight is at least 1.
        if (dL > limit && dL > limit * LightnessWeight((labs[i].L + query.L) / 2) * (1 + kBoundMargin))
            continue;
        if (!accepted(i)) continue;
        const NearColour candidate = {i, DeltaE00(labs[i], query)};
        if (!nearest.Takes(candidate)) continue;
        nearest.Offer(candidate);
        if (nearest.Full()) limit = std::min(limit, nearest.Farthest().deltaE);
    }
    return nearest.Sorted();
}

}  // namespace tool
