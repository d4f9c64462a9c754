// A command that this build lacks: hidden from the help, and when asked for,
// a usage failure whose sentence says where it exists.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace tool {

void AddAbsentCommand(CLI::App& app, const std::string& name, const std::string& sentence);

}  // namespace tool
