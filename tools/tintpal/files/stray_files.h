// What runs of the tool that were killed left behind: the temporary files
// of a save beside a palette, and scratch folders in the temporary folder.
// Only what is provably such is removed: a name of the exact form that the
// tool makes, which carries the id of the process that made it, a process
// that no longer runs, and (Linux) the user's own file; Windows cannot
// delete a temporary file still being written, which is held without
// sharing.
#pragma once

#include <string>

namespace tool {

struct StraysRemoved {
    int files = 0;    // beside the palette
    int folders = 0;  // in the temporary folder
};

StraysRemoved RemoveStrays(const std::string& palettePath);

}  // namespace tool
