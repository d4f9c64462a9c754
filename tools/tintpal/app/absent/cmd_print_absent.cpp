// Printing goes through the Windows spooler: render draws the same pages.
#include "absent_command.h"
#include "commands.h"

namespace tool {

void AddPrintCommand(CLI::App& app) {
    AddAbsentCommand(app, "print",
                     "the print command exists in the Windows build only: render draws the same pages");
}

}  // namespace tool
