// Which process made a file of the tool's, and whether it still runs: what
// tells a temporary file or folder that a killed run left from one in use.
#pragma once

#include <string>

namespace tool {

unsigned long CurrentProcessId();

// True while a process of that id runs (or may: one that the system does
// not let the user ask about counts as running).
bool ProcessRuns(unsigned long id);

// True when the file or folder belongs to the user running the tool. On
// Windows every file that the user may delete counts: a file being written
// is held without sharing, and cannot be deleted.
bool OwnedByUser(const std::string& path);

}  // namespace tool
