// Arbitrary bytes as a CSV file: the first byte chooses Import's three flags
// and the rest is the file. What was imported is exported in every layout
// and imported again. No input may crash the library or make it touch memory
// outside what it owns.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "tintpal.h"

namespace {

// A palette with one record of each type, so that the replacing flags have
// something to remove and something to keep.
CTintmatchPalette StartingPalette() {
    CTintmatchPalette palette;
    for (BYTE type = 1; type <= 2; ++type) {
        PR_PALETTE_RECORD_V3 record = {};
        record.printer = 125;
        record.type = type;
        record.red = type;
        palette.Add(record);
    }
    return palette;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    std::string input = WriteFuzzFile("input.csv", data + 1, size - 1);

    CTintmatchPalette palette = StartingPalette();
    palette.Import(&input[0], flags & 1, flags & 2, flags & 4);
    ProbeLookups(palette);

    std::string exported = FuzzPath("exported.csv");
    for (int exportVersion = 0; exportVersion <= TINTPAL_CURRENT_VERSION; ++exportVersion) {
        if (palette.Export(&exported[0], flags & 8, exportVersion)) {
            CTintmatchPalette again;
            again.Import(&exported[0], false, false, false);
            ProbeLookups(again);
        }
    }
    return 0;
}
