// The simulated printer on a palette's records: first recipes from the
// profile for each record's target, and the printer's "measurements" of the
// records' recipes as an ArgyllCMS .ti3 file (CGATS), as a measuring program
// writes them.
#pragma once

#include <string>
#include <vector>

#include "simulated_printer.h"
#include "tintpal.h"

namespace tool {

// The record's target: its RGB as sRGB, in CIELAB D50.
Lab TargetOf(const PR_PALETTE_RECORD_V3& record);

// Each record's first four inks set to the profile's recipe for its target,
// the other inks to 0.
void SeedRecipes(const ProfileRecipes& recipes, std::vector<PR_PALETTE_RECORD_V3>& records);

// A CTI3 file: SAMPLE_ID 1, 2, ..., SAMPLE_NAME the record's name, the
// recipe as CMYK_C..CMYK_K in percent and what the printer printed as
// LAB_L LAB_A LAB_B, for every record that it can print (those of four inks at most).
std::string SimulatedTi3(const SimulatedPrinter& printer, const std::vector<PR_PALETTE_RECORD_V3>& records);

}  // namespace tool
