// tintpal info FILE: the layout, the record count, the combinations of
// settings with their record counts, and the problems a technician must
// know about.
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "commands.h"
#include "csv_report.h"
#include "input_file.h"
#include "text_encoding.h"
#include "text_output.h"
#include "tool_support.h"

namespace tool {
namespace {

typedef std::tuple<int, int, int, int, int, int> Settings;

Settings SettingsOf(const PR_PALETTE_RECORD_V3& r) {
    return Settings(r.printer, r.substrate, r.resolution, r.inkType, r.paperType, r.mode);
}

std::string Label(int index, const PR_PALETTE_RECORD_V3& record) {
    return "record " + std::to_string(index) + " " + QuotedName(NameOf(record));
}

// The settings that the lookup with device settings compares, and the
// colour: printer 125 records that agree on these answer as one.
typedef std::tuple<int, int, int, int, int, int, int> DeviceKey;

DeviceKey DeviceKeyOf(const PR_PALETTE_RECORD_V3& r) {
    return DeviceKey(r.substrate, r.resolution, r.inkType, r.paperType, r.red, r.green, r.blue);
}

void Info(const std::string& path) {
    std::vector<std::string> oddities;
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(path, nullptr, &oddities);
    for (const std::string& oddity : oddities) PrintText(stderr, "tintpal: warning: %s\n", oddity.c_str());
    int count = palette->GetSize();
    const PR_PALETTE_RECORD_V3* records = palette->GetData();
    PrintText(stdout, "file:     %s\nlayout:   %s\nrecords:  %d\n", path.c_str(),
              LayoutLabel(palette->GetVersion()).c_str(), count);

    std::map<Settings, int> combinations;
    for (int i = 0; i < count; ++i) ++combinations[SettingsOf(records[i])];
    PrintText(stdout, "\nsettings: printer substrate resolution ink paper mode   records\n");
    for (const auto& entry : combinations) {
        const Settings& s = entry.first;
        PrintText(stdout, "          %7d %9d %10d %3d %5d %4d   %7d\n", std::get<0>(s), std::get<1>(s),
                  std::get<2>(s), std::get<3>(s), std::get<4>(s), std::get<5>(s), entry.second);
    }

    int problems = 0;
    auto problem = [&](const std::string& text) {
        if (problems++ == 0) PrintText(stdout, "\nproblems:\n");
        PrintText(stdout, "  %s\n", text.c_str());
    };
    for (const std::string& oddity : oddities) problem(oddity);
    // The lookup answers with the first record of a colour, so a later one
    // with the same colour and settings never answers.
    std::map<std::tuple<Settings, int, int, int>, int> firstOfColour;
    // Nor does a later printer 125 record that differs only in mode: the
    // lookup with device settings does not compare the mode.
    std::map<DeviceKey, int> firstForDevice;
    const size_t longestCsvName = LongestCsvName(TINTPAL_CURRENT_VERSION);
    for (int i = 0; i < count; ++i) {
        const PR_PALETTE_RECORD_V3& r = records[i];
        auto key = std::make_tuple(SettingsOf(r), r.red, r.green, r.blue);
        auto found = firstOfColour.emplace(key, i);
        if (!found.second) {
            int first = found.first->second;
            problem(Label(i, r) + ": never answers; " + Label(first, records[first]) +
                    " has the same settings and RGB " + std::to_string(r.red) + " " +
                    std::to_string(r.green) + " " + std::to_string(r.blue));
        }
        if (r.printer == 125) {
            auto device = firstForDevice.emplace(DeviceKeyOf(r), i);
            const PR_PALETTE_RECORD_V3& first = records[device.first->second];
            if (!device.second && first.mode != r.mode) {
                problem(Label(i, r) + ": never answers in the whole palette; " +
                        Label(device.first->second, first) +
                        " has the same colour and device settings in mode " + std::to_string(first.mode) +
                        ", and the lookup does not compare the mode (only a palette opened for mode " +
                        std::to_string(r.mode) + " answers with it: lookup --part)");
            }
        }
        std::string csvProblem = CsvNameProblem(NameOf(r), longestCsvName);
        if (!csvProblem.empty())
            problem(Label(i, r) + ": will not come back as it is from CSV: " + csvProblem);
        if (NameOf(r).size() == sizeof r.name) {
            problem(Label(i, r) + ": the name fills its 104-byte field without a terminating zero");
        }
        if (r.type != 1 && r.type != 2)
            problem(Label(i, r) + ": type " + std::to_string(r.type) + " is neither 1 nor 2");
    }
    if (problems == 0) PrintText(stdout, "\nproblems: none\n");
}

}  // namespace

void AddInfoCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("info", "Show a palette file's layout, settings and problems");
    auto path = std::make_shared<std::string>();
    command->add_option("FILE", *path, "binary palette file")->required();
    command->callback([path] { Info(*path); });
}

}  // namespace tool
