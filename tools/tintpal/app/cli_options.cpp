/*
 * Registers options shared by several commands on a CLI11 command, binding them to fields of the
 * caller's struct; the parser fills these later, so the struct must outlive the parse.
 */
#include "cli_options.h"

#include <algorithm>

#include "palette_names.h"

namespace tool {

// Rewrites the text in place; an empty return string means success to CLI11, and other text is the
// error it reports.
CLI::Validator Decimal() {
    return CLI::Validator(
        [](std::string& text) {
            if (!IsDecimal(text)) return "'" + text + "' is not a decimal number";
            // Keeps at least one digit: "010" loses one character and becomes "10", while "000"
            // has no other digit, loses size - 1 = 2 and becomes "0".
            text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
            return std::string();
        },
        "NUMBER");
}

void AddSettingsOptions(CLI::App& command, SettingsFilter& filter, const std::string& group,
                        const std::string& note) {
    // transform puts its validator ahead of check's, so the range tests the normalised number. An
    // option not given leaves its optional empty.
    auto add = [&](const char* name, std::optional<int>& value, const char* what) {
        command.add_option(name, value, std::string(what) + note)
            ->transform(Decimal())
            ->check(CLI::Range(0, 255))
            ->group(group);
    };
    add("--printer", filter.printer, "printer model");
    add("--substrate", filter.substrate, "substrate");
    add("--mode", filter.mode, "print mode");
    add("--resolution", filter.resolution, "resolution");
    add("--ink", filter.ink, "ink type");
    add("--paper", filter.paper, "paper type");
}

void AddJobOptions(CLI::App& command, JobOptions& job) {
    AddSettingsOptions(command, job.settings, "Settings",
                       " (default: that of the first matching record; mode 1)");
    command.add_flag("--similar", job.similar, "the similar-colour sheet instead of the palette sheet");
    command.add_option("--channels", job.channels, "similar-colour sheet: output channels A,B[,C] (0-7)")
        ->capture_default_str();
    command
        .add_option("--channel-count", job.channelCount,
                    "similar-colour sheet: 6 or 4 for C M Y K R B letters")
        ->transform(Decimal())
        ->capture_default_str();
    command.add_option("--footer", job.footer, "footer line 2 as TEXT1,TEXT2")->capture_default_str();
}

}  // namespace tool
