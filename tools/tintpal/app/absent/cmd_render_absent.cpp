// This build draws no swatch pages: the native build renders them.
#include "absent_command.h"
#include "commands.h"

namespace tool {

void AddRenderCommand(CLI::App& app) {
    AddAbsentCommand(app, "render", "the render command exists in the native build only");
}

}  // namespace tool
