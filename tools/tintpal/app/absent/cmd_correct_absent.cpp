// A build without Lab colours, which correct needs for the printer's profile.
#include "absent_command.h"
#include "commands.h"

namespace tool {

void AddCorrectCommand(CLI::App& app) {
    AddAbsentCommand(
        app, "correct",
        "the correct command is not in this build, which was built without Lab colours (Little CMS)");
}

}  // namespace tool
