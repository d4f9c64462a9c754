/*
 * Converts between a palette record's byte amounts and the Inks that the correction works with.
 */
#include "recipe_inks.h"

#include <cmath>

namespace tool {

size_t InksUsed(const PR_PALETTE_RECORD_V3& record) {
    size_t used = 0;
    // This finds a position, not a count: amounts 0, 0, 40, 0 give 3.
    for (size_t i = 0; i < sizeof record.output; ++i)
        if (record.output[i] != 0) used = i + 1;
    return used;
}

bool ProfileCovers(size_t inks, const PR_PALETTE_RECORD_V3& record) {
    return inks <= sizeof record.output && InksUsed(record) <= inks;
}

// `inks` must not exceed the record's slots, which ProfileCovers checks.
Inks RecipeOf(const PR_PALETTE_RECORD_V3& record, size_t inks) {
    return Inks(record.output, record.output + inks);
}

void SetRecipe(PR_PALETTE_RECORD_V3& record, const Inks& recipe) {
    for (size_t i = 0; i < recipe.size() && i < sizeof record.output; ++i)
        record.output[i] = static_cast<BYTE>(std::lround(std::fmin(std::fmax(recipe[i], 0.0), 255.0)));
}

}  // namespace tool
