// The colours of a list nearest to one colour by CIEDE2000. The list's Lab
// values are computed once by the caller and asked many times.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "lab_colour.h"

namespace tool {

struct NearColour {
    size_t position;  // in the list asked
    double deltaE;
};

// The `count` entries of `labs` nearest to `query`, nearest first; of two as
// near, the earlier in the list first. Only the positions that `eligible`
// accepts are answered (all when it is empty); it is asked only of the few
// colours that may be among the nearest. CIEDE2000 is computed only for the
// colours that a bound on their lightness difference leaves in the running.
std::vector<NearColour> NearestColours(const std::vector<Lab>& labs, const Lab& query, size_t count,
                                       const std::function<bool(size_t)>& eligible = {});

}  // namespace tool
