// Records and selections for the format tests.
#pragma once

#include <string>
#include <vector>

#include "interchange.h"

namespace tool {

inline PR_PALETTE_RECORD_V3 ColourRecord(const std::string& cp1252Name, BYTE red, BYTE green, BYTE blue) {
    PR_PALETTE_RECORD_V3 record = {};
    SetRecordName(record, cp1252Name);
    record.red = red;
    record.green = green;
    record.blue = blue;
    return record;
}

// `count` records of distinct colours named "Colour N".
inline ExportSelection ManyColours(int count) {
    ExportSelection selection{"many.pal", {}};
    for (int i = 0; i < count; ++i) {
        selection.records.push_back(ColourRecord("Colour " + std::to_string(i), static_cast<BYTE>(i * 7),
                                                 static_cast<BYTE>(i * 13 + 5), static_cast<BYTE>(i / 3)));
    }
    return selection;
}

}  // namespace tool
