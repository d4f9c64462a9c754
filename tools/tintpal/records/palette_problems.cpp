#include "palette_problems.h"

#include <array>
#include <map>

#include "csv_report.h"
#include "device_rule.h"
#include "palette_names.h"
#include "text_encoding.h"

namespace tool {

Settings SettingsOf(const PR_PALETTE_RECORD_V3& r) {
    return Settings(r.printer, r.substrate, r.resolution, r.inkType, r.paperType, r.mode);
}

namespace {

std::string Label(int index, const PR_PALETTE_RECORD_V3& record) {
    return "record " + std::to_string(index) + " " + QuotedName(NameOf(record));
}

// The settings that the lookup with device settings compares, and the
// colour: device printer records that agree on these answer as one.
typedef std::tuple<std::array<DWORD, 4>, int, int, int> DeviceKey;

DeviceKey DeviceKeyOf(const PR_PALETTE_RECORD_V3& r) {
    return DeviceKey(tintpal::DeviceSettingsOf(r), r.red, r.green, r.blue);
}

}  // namespace

std::vector<RecordProblem> RecordProblems(const CTintmatchPalette& palette) {
    std::vector<RecordProblem> problems;
    auto add = [&](int record, const std::string& sentence) { problems.push_back({record, sentence}); };
    const int count = palette.GetSize();
    const PR_PALETTE_RECORD_V3* records = palette.GetData();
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
            add(i, Label(i, r) + ": never answers; " + Label(first, records[first]) +
                       " has the same settings and RGB " + std::to_string(r.red) + " " +
                       std::to_string(r.green) + " " + std::to_string(r.blue));
        }
        if (r.printer == tintpal::kDevicePrinter) {
            auto device = firstForDevice.emplace(DeviceKeyOf(r), i);
            const PR_PALETTE_RECORD_V3& first = records[device.first->second];
            if (!device.second && first.mode != r.mode) {
                add(i, Label(i, r) + ": never answers in the whole palette; " +
                           Label(device.first->second, first) +
                           " has the same colour and device settings in mode " + std::to_string(first.mode) +
                           ", and the lookup does not compare the mode (only a palette opened for mode " +
                           std::to_string(r.mode) + " answers with it: lookup --part)");
            }
        }
        std::string csvProblem = CsvNameProblem(NameOf(r), longestCsvName);
        if (!csvProblem.empty())
            add(i, Label(i, r) + ": will not come back as it is from CSV: " + csvProblem);
        if (NameOf(r).size() == sizeof r.name) {
            add(i, Label(i, r) + ": the name fills its 104-byte field without a terminating zero");
        }
        if (r.type != 1 && r.type != 2)
            add(i, Label(i, r) + ": type " + std::to_string(r.type) + " is neither 1 nor 2");
    }
    return problems;
}

}  // namespace tool
