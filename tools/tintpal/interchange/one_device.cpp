/*
 * Turns a record's settings into one line of text and uses that text both to tell combinations
 * apart and to name them in the error. The ink count is separate: it depends on the recipes alone.
 */
#include "one_device.h"

#include <algorithm>
#include <set>

#include "format_error.h"
#include "record_numbers.h"

namespace tool {

std::string SettingsText(const PR_PALETTE_RECORD_V3& record) {
    std::string text;
    for (size_t i = 0; i < kSettingsNumbers; ++i) {
        // Relies on RecordNumbers() listing the settings before its other fields.
        const RecordNumber& number = RecordNumbers()[i];
        text += (i ? " " : "") + std::string(number.name) + " " + std::to_string(number.Get(record));
    }
    return text;
}

void RequireOneCombination(const std::vector<PR_PALETTE_RECORD_V3>& records, const std::string& what) {
    std::set<std::string> combinations;
    std::vector<std::string> inOrder;
    // The set finds repeats, while the vector keeps the order of first appearance for the message.
    for (const PR_PALETTE_RECORD_V3& record : records)
        if (combinations.insert(SettingsText(record)).second) inOrder.push_back(SettingsText(record));
    if (inOrder.size() == 1) return;
    const size_t shown = std::min<size_t>(inOrder.size(), 8);
    std::string list;
    for (size_t i = 0; i < shown; ++i) list += (i ? "; " : "") + inOrder[i];
    if (shown < inOrder.size()) list += "; and " + std::to_string(inOrder.size() - shown) + " more";
    throw FormatError(what + " holds one settings combination, and the selection holds " +
                      std::to_string(inOrder.size()) + " (" + list +
                      "): choose one with --printer, --substrate, --mode, --resolution, --ink and --paper");
}

size_t InkCount(const std::vector<PR_PALETTE_RECORD_V3>& records) {
    size_t used = 0;
    for (const PR_PALETTE_RECORD_V3& record : records)
        for (size_t i = 0; i < sizeof record.output; ++i)
            if (record.output[i] != 0) used = std::max(used, i + 1);
    // If output[4] is the highest ink above zero, used is 5 and the result 6; with no ink at all
    // it is 4.
    return used <= 4 ? 4 : used <= 6 ? 6 : 8;
}

}  // namespace tool
