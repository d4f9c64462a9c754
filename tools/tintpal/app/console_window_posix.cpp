#include "console_window.h"

namespace tool {

// A terminal outlives the programs it runs.
bool ConsoleIsOwn() { return false; }

void WaitForKey() {}

}  // namespace tool
