// A build without Lab colours, which verify needs to compare measurements by
// CIEDE2000.
#include "absent_command.h"
#include "commands.h"

namespace tool {

void AddVerifyCommand(CLI::App& app) {
    AddAbsentCommand(
        app, "verify",
        "the verify command is not in this build, which was built without Lab colours (Little CMS)");
}

}  // namespace tool
