// tintpal info FILE: the layout, the record count, the combinations of
// settings with their record counts, and the problems a technician must
// know about (palette_problems).
#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "commands.h"
#include "failure.h"
#include "input_file.h"
#include "palette_names.h"
#include "palette_problems.h"
#include "text_output.h"

namespace tool {
namespace {

// Declared ahead of its body so that Info, which comes first, can wrap the whole of its work in
// one try block.
void Show(const std::string& path, CTintmatchPalette* palette, const std::vector<std::string>& oddities);

// The palette is opened outside the try block, so a failure to open keeps its own message and the
// handler can still ask the palette for its size. Only running out of memory inside Show is
// reworded here, and by then part of the answer may already be on stdout.
void Info(const std::string& path) {
    std::vector<std::string> oddities;
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(path, nullptr, &oddities);
    try {
        Show(path, palette.get(), oddities);
    } catch (const std::bad_alloc&) {
        throw Failure(kFailed, "cannot show all of " + path + ": its " + std::to_string(palette->GetSize()) +
                                   " records fit in memory, but what info works out of them does not");
    }
}

void Show(const std::string& path, CTintmatchPalette* palette, const std::vector<std::string>& oddities) {
    for (const std::string& oddity : oddities) PrintText(stderr, "tintpal: warning: %s\n", oddity.c_str());
    int count = palette->GetSize();
    const PR_PALETTE_RECORD_V3* records = palette->GetData();
    PrintText(stdout, "file:     %s\nlayout:   %s\nrecords:  %d\n", path.c_str(),
              LayoutLabel(palette->GetVersion()).c_str(), count);

    // The map starts a new combination at 0 and keeps its keys sorted, by printer first, then
    // substrate and so on. Three records, two of them with equal settings, give two lines, with
    // counts 2 and 1.
    std::map<Settings, int> combinations;
    for (int i = 0; i < count; ++i) ++combinations[SettingsOf(records[i])];
    PrintText(stdout, "\nsettings: printer substrate resolution ink paper mode   records\n");
    for (const auto& entry : combinations) {
        const Settings& s = entry.first;
        PrintText(stdout, "          %7d %9d %10d %3d %5d %4d   %7d\n", std::get<0>(s), std::get<1>(s),
                  std::get<2>(s), std::get<3>(s), std::get<4>(s), std::get<5>(s), entry.second);
    }

    int problems = 0;
    // The first problem prints the heading, so a palette without problems gets the "none" line
    // instead. Oddities pass through here as well as to stderr, so that stdout alone holds the
    // full list.
    auto problem = [&](const std::string& text) {
        if (problems++ == 0) PrintText(stdout, "\nproblems:\n");
        PrintText(stdout, "  %s\n", text.c_str());
    };
    for (const std::string& oddity : oddities) problem(oddity);
    for (const RecordProblem& found : RecordProblems(*palette)) problem(found.sentence);
    if (problems == 0) PrintText(stdout, "\nproblems: none\n");
}

}  // namespace

void AddInfoCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("info", "Show a palette file's layout, settings and problems");
    // The option writes through this pointer during parsing and the callback runs after this
    // function has returned; the callback's copy keeps the string alive.
    auto path = std::make_shared<std::string>();
    command->add_option("FILE", *path, "binary palette file")->required();
    command->callback([path] { Info(*path); });
}

}  // namespace tool
