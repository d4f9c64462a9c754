// What runs of the tool that were killed left behind: the temporary files
// of a save beside a palette, and scratch folders in the temporary folder.
// Only what is provably such is removed: a name of the exact form that the
// tool makes, which carries the id of the process that made it, a process
// that no longer runs, and (Linux) the user's own file; Windows cannot
// delete a temporary file still being written, which is held without
// sharing.
#pragma once

#include <string>
#include <vector>

namespace tool {

struct StraysRemoved {
    int files = 0;    // beside the files
    int folders = 0;  // in the temporary folder
};

// The temporary files beside each of `files` (a palette and the files kept
// beside it), and the scratch folders.
StraysRemoved RemoveStrays(const std::vector<std::string>& files);

}  // namespace tool
