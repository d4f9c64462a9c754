// The tintpal program on its command line as UTF-8, whichever entry point
// the system starts (entry_posix.cpp, entry_windows.cpp).
#pragma once

namespace tool {

// The exit code of the command that `argv` names.
int RunTool(int argc, char** argv);

}  // namespace tool
