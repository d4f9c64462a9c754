// Which records export writes, shared by the command and the web page's
// downloads.
#include <algorithm>

#include "export_import.h"

namespace tool {

std::vector<PR_PALETTE_RECORD_V3> RecordsToExport(const CTintmatchPalette& palette,
                                                  const SettingsFilter& filter, bool skipType1,
                                                  const std::function<bool(int)>& also,
                                                  std::vector<int>* indexes) {
    std::vector<PR_PALETTE_RECORD_V3> records;
    for (int i = 0; i < palette.GetSize(); ++i) {
        const PR_PALETTE_RECORD_V3& record = palette.GetData()[i];
        // `also` is asked last, so it sees just the indexes that the filter and the type test let
        // through; an empty function is not called, since calling one throws. With types 0, 1, 2
        // and `skipType1`, indexes 0 and 2 remain.
        if (!filter.Matches(record) || (skipType1 && record.type == 1) || (also && !also(i))) continue;
        records.push_back(record);
        // Added behind what the caller's vector holds: it must come in empty to run parallel to
        // the result.
        if (indexes) indexes->push_back(i);
    }
    return records;
}

std::unique_ptr<CTintmatchPalette> PaletteOfRecords(const std::vector<PR_PALETTE_RECORD_V3>& records,
                                                    int version) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette(version));
    if (records.empty()) return palette;
    palette->SetSize(static_cast<int>(records.size()));
    // Needs the array that SetSize has just made: std::copy writes over existing records and adds
    // none.
    std::copy(records.begin(), records.end(), palette->GetData());
    return palette;
}

}  // namespace tool
