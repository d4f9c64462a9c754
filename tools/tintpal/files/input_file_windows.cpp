#include "input_file.h"

namespace tool {

// A file held open cannot be replaced on Windows.
bool InputFile::NameLeadsToHeldFile() const { return true; }

}  // namespace tool
