#include "absent_command.h"

#include "failure.h"

namespace tool {

void AddAbsentCommand(CLI::App& app, const std::string& name, const std::string& sentence) {
    // An empty group hides it; whatever follows its name is taken unread.
    CLI::App* command = app.add_subcommand(name, "")->group("");
    command->prefix_command();
    command->callback([sentence] { throw Failure(kBadUsage, sentence); });
}

}  // namespace tool
