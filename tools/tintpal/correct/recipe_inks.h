// A record's recipe as the inks of a profile: the record's output amounts in
// the order of the ink model (C M Y K, then the red and blue inks of the
// 6-colour models, then the 8-colour model's last two).
#pragma once

#include <cstddef>

#include "ink_profile.h"
#include "tintpal.h"

namespace tool {

// How many of the record's inks its recipe reaches: the last ink with an
// amount, 0 for a recipe of none.
size_t InksUsed(const PR_PALETTE_RECORD_V3& record);

// Whether a profile of `inks` inks can print the recipe: it has every ink
// that the recipe uses, and no ink that a record cannot hold.
bool ProfileCovers(size_t inks, const PR_PALETTE_RECORD_V3& record);

// The first `inks` amounts of the record.
Inks RecipeOf(const PR_PALETTE_RECORD_V3& record, size_t inks);

// The recipe's amounts into the record's first inks, the others as they
// were; each amount is a whole number 0..255.
void SetRecipe(PR_PALETTE_RECORD_V3& record, const Inks& recipe);

}  // namespace tool
