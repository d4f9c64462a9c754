// This build has no Lab colours: the native build matches colours by CIEDE2000.
#include "absent_command.h"
#include "commands.h"

namespace tool {

void AddMatchCommand(CLI::App& app) {
    AddAbsentCommand(app, "match", "the match command exists in the native build only");
}

}  // namespace tool
