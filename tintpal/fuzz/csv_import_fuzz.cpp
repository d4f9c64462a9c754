// Arbitrary bytes as a CSV file: the first byte chooses Import's three flags,
// Export's flag and the layout exported, and the rest is the file. What was
// imported is exported in that layout and imported again. No input may crash
// the library or make it touch memory outside what it owns.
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

    // One layout an input, where every input was exported in all eight: the
    // fuzzer reaches each writer through the bits that choose it, and an
    // input costs one export and one import of it, not eight of each.
    std::string exported = FuzzPath("exported.csv");
    if (palette.Export(&exported[0], flags & 8, (flags >> 4) % (TINTPAL_CURRENT_VERSION + 1))) {
        CTintmatchPalette again;
        again.Import(&exported[0], false, false, false);
        ProbeLookups(again);
    }
    return 0;
}
