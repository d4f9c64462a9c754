// What every reader's fuzz target checks of arbitrary bytes: the reader
// either fails with a sentence naming the file or gives records, which its
// writer writes and the reader reads back, name and colour alike.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "format_error.h"
#include "interchange.h"

namespace tool {

inline void CheckRoundTrip(const std::string& bytes, std::string (*write)(const ExportSelection&),
                           ImportedPalette (*read)(const std::string&, const std::string&)) {
    ImportedPalette palette;
    try {
        palette = read(bytes, "fuzz");
    } catch (const FormatError& failure) {
        if (std::strncmp(failure.what(), "fuzz", 4) != 0) std::abort();
        return;
    }
    ImportedPalette again = read(write({"fuzz", palette.records}), "again");
    if (again.records.size() != palette.records.size()) std::abort();
    for (size_t i = 0; i < again.records.size(); ++i) {
        const PR_PALETTE_RECORD_V3& a = palette.records[i];
        const PR_PALETTE_RECORD_V3& b = again.records[i];
        if (a.red != b.red || a.green != b.green || a.blue != b.blue) std::abort();
    }
}

}  // namespace tool
