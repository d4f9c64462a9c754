// Palette files and CSV files written by the tool. The library makes the
// file in a scratch folder; a palette is read back from there, so that a
// file that would open in another layout is refused and what the layout
// does not keep is said, all before the user's file is touched; then the
// bytes go to the target through an OutputFile.
#pragma once

#include <string>
#include <vector>

#include "scratch_folder.h"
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

// The palette saved by the library in a scratch folder and read back: what
// replacing a file with it would do, found before the file is touched.
class TrialSave {
public:
    // `path` is the file to be replaced, as sentences name it.
    TrialSave(CTintmatchPalette& palette, const std::string& path);

    // Why the file would be read back in another layout; "" when it would not.
    const std::string& Misread() const { return misread_; }
    // Which fields the layout does not keep, as one sentence; "" when it
    // keeps every record as it is (or the file would be misread).
    const std::string& Losses() const { return losses_; }
    // The file made.
    const std::string& Made() const { return made_; }

private:
    ScratchFolder scratch_;
    std::string made_, misread_, losses_;
};

// Saves the palette in the layout of its version.
void SavePalette(CTintmatchPalette& palette, const std::string& path, const SaveOptions& options);

// The CSV file that the library's Export makes of the palette, in the column
// layout of `version`, in memory; `shownAs` names it in a failure.
std::string ExportedCsv(CTintmatchPalette& palette, const std::string& shownAs, bool skipType1, int version);

// Exports the palette as CSV in the column layout of `version`.
void ExportPalette(CTintmatchPalette& palette, const std::string& path, bool skipType1, int version);

}  // namespace tool
