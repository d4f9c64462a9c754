// The colours of a list nearest to one colour by CIEDE2000. The list's Lab
// values are computed once by the caller and asked many times.
#pragma once

#include <cstddef>
#include <vector>

#include "lab_colour.h"

namespace tool {

struct NearColour {
    size_t position;  // in the list asked
    double deltaE;
};

// The `count` entries of `labs` nearest to `query`, nearest first; of two as
// near, the earlier in the list first.
std::vector<NearColour> NearestColours(const std::vector<Lab>& labs, const Lab& query, size_t count);

}  // namespace tool
