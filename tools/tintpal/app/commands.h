// The commands of the tintpal tool. Each adds its subcommand, options and
// action to the application.
#pragma once

#include <CLI/CLI.hpp>

namespace tool {

void AddInfoCommand(CLI::App& app);
void AddListCommand(CLI::App& app);
void AddConvertCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
void AddImportCommand(CLI::App& app);
void AddLookupCommand(CLI::App& app);
#ifdef TINTPAL_TOOL_SERVE
void AddServeCommand(CLI::App& app);
#endif
#ifdef TINTPAL_TOOL_RENDER
void AddRenderCommand(CLI::App& app);
#endif
#ifdef TINTPAL_TOOL_INTERCHANGE
void AddMatchCommand(CLI::App& app);
#endif
#ifdef _WIN32
void AddPrintCommand(CLI::App& app);
#endif

}  // namespace tool
