// The commands of the tintpal tool, from one table in commands.cpp: each
// command's file adds its subcommand, options and action to the
// application. A command that this build lacks is added hidden, by a small
// file in absent/ that says so when it is asked for.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace tool {

// Each command's own, defined in its file, or in absent/ where this build
// lacks it.
void AddInfoCommand(CLI::App& app);
void AddListCommand(CLI::App& app);
void AddConvertCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
void AddImportCommand(CLI::App& app);
void AddLookupCommand(CLI::App& app);
void AddServeCommand(CLI::App& app);
void AddRenderCommand(CLI::App& app);
void AddMatchCommand(CLI::App& app);
void AddVerifyCommand(CLI::App& app);
void AddCorrectCommand(CLI::App& app);
void AddPrintCommand(CLI::App& app);

// Every command of the table, in the order that the help lists them.
void AddCommands(CLI::App& app);

// A command line that names no command of the application, as one
// sentence; "" when the first argument is an option or a command.
std::string UnknownCommand(const CLI::App& app, int argc, char** argv);

}  // namespace tool
