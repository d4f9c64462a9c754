// The command line's shared options and rules: numbers, the six settings
// filters and the options of a print-out.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "job_options.h"
#include "settings_filter.h"

namespace tool {

// Whole numbers as people write them: decimal digits only, a leading zero
// meaning nothing ("010" is ten); a sign, a prefix or nothing is bad usage.
CLI::Validator Decimal();

// --printer, --substrate, --mode, --resolution, --ink, --paper into
// `filter`; `note` ends the help of each.
void AddSettingsOptions(CLI::App& command, SettingsFilter& filter, const std::string& group,
                        const std::string& note);

// The options of a print-out, shared by render and print: the settings,
// the similar-colour sheet and its channels, the footer.
void AddJobOptions(CLI::App& command, JobOptions& job);

}  // namespace tool
