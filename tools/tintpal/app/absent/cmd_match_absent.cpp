// A build without Lab colours, which match needs to find colours by CIEDE2000.
#include "absent_command.h"
#include "commands.h"

namespace tool {

void AddMatchCommand(CLI::App& app) {
    AddAbsentCommand(
        app, "match",
        "the match command is not in this build, which was built without Lab colours (Little CMS)");
}

}  // namespace tool
