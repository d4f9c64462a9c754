/*
 * Fills the application from one table of functions and words the complaint about a first argument
 * that names no command. That check reads the application's own subcommands, so AddCommands must
 * run first.
 */
#include "commands.h"

namespace tool {

namespace {

void (*const kCommands[])(CLI::App&) = {
    AddInfoCommand,   AddListCommand,   AddConvertCommand, AddExportCommand,
    AddImportCommand, AddLookupCommand, AddServeCommand,   AddRenderCommand,
    AddMatchCommand,  AddVerifyCommand, AddCorrectCommand, AddPrintCommand,
};

// A hidden command: one that this build lacks.
bool Shown(const CLI::App& command) { return !command.get_group().empty(); }

}  // namespace

void AddCommands(CLI::App& app) {
    for (auto add : kCommands) add(app);
}

std::string UnknownCommand(const CLI::App& app, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') return "";
    const std::string name = argv[1];
    std::string known;
    // The empty filter asks for all subcommands, not just parsed ones. Hidden ones count as known
    // but are left out of the list.
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == name) return "";
        if (Shown(*command)) known += (known.empty() ? "" : ", ") + command->get_name();
    }
    return "unknown command '" + name + "': expected one of " + known;
}

}  // namespace tool
