// Palette files and CSV files written by the tool. The library makes the
// file in a scratch folder; a palette is read back from there, so that a
// file that would open in another layout is refused and what the layout
// does not keep is said, all before the user's file is touched; then the
// bytes go to the target through an OutputFile.
#pragma once

#include <string>
#include <vector>

#include "tintpal.h"

namespace tool {

struct SaveOptions {
    // Write even a file that would be read back in another layout.
    bool force = false;
    // Say on standard error which fields the layout does not keep.
    bool reportLosses = true;
};

// A palette file with oddities (see OpenPalette) is not converted or
// exported unless `force`: what comes out would carry its misreading on.
// `verb` says what --force does ("converts").
void RefuseOdd(const std::vector<std::string>& oddities, bool force, const char* verb);

// Saves the palette in the layout of its version.
void SavePalette(CTintmatchPalette& palette, const std::string& path, const SaveOptions& options);

// Exports the palette as CSV in the column layout of `version`.
void ExportPalette(CTintmatchPalette& palette, const std::string& path, bool skipType1, int version);

}  // namespace tool
