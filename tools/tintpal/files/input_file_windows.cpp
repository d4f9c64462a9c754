#include "input_file.h"

namespace tool {

// A file held open cannot be replaced on Windows.
bool InputFile::StillNamesHeldFile() const { return true; }

}  // namespace tool
