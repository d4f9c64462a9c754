#include "nearest_colours.h"

#include <algorithm>

namespace tool {

std::vector<NearColour> NearestColours(const std::vector<Lab>& labs, const Lab& query, size_t count) {
    auto nearer = [](const NearColour& a, const NearColour& b) {
        return a.deltaE < b.deltaE || (a.deltaE == b.deltaE && a.position < b.position);
    };
    // A heap of the nearest so far with the farthest of them on top, so that
    // most colours cost one comparison after their difference.
    std::vector<NearColour> nearest;
    nearest.reserve(count + 1);
    for (size_t i = 0; i < labs.size() && count > 0; ++i) {
        NearColour candidate = {i, DeltaE00(labs[i], query)};
        if (nearest.size() == count) {
            if (!nearer(candidate, nearest.front())) continue;
            std::pop_heap(nearest.begin(), nearest.end(), nearer);
            nearest.back() = candidate;
        } else {
            nearest.push_back(candidate);
        }
        std::push_heap(nearest.begin(), nearest.end(), nearer);
    }
    std::sort_heap(nearest.begin(), nearest.end(), nearer);
    return nearest;
}

}  // namespace tool
