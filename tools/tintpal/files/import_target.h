// The palette that an import adds its records to, and the adding: each in
// one pass over the records, so that an import takes time in proportion to
// its records. Appending them one at a time would grow the array by at most
// 1,024 records a step, copying it whole each time, and removing records one
// at a time would move all those after each: both quadratic.
#pragma once

#include <memory>
#include <vector>

#include "export_import.h"
#include "tintpal.h"

namespace tool {

// A new palette, or that of --append-to with the records that --replace
// (none) or --replace-type2 (all but those of type 2) leave, in their order.
std::unique_ptr<CTintmatchPalette> ImportTarget(const ImportOptions& options);

// Appends the records behind the palette's, in one reservation: all of
// them, or all but those of type 1 with `skipType1`; with `renumber`, each
// numbered on from the palette's records as the CSV import numbers them.
// Returns the number appended.
int AppendRecords(CTintmatchPalette& palette, const std::vector<PR_PALETTE_RECORD_V3>& records,
                  bool skipType1, bool renumber);

}  // namespace tool
