// Arbitrary bytes as a palette file: Open and OpenPart read them, then what
// was read is saved in a layout that the input's last byte chooses and read
// back. No input may crash the library or make it touch memory outside what
// it owns.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "tintpal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input = WriteFuzzFile("input.pal", data, size);

    CTintmatchPalette palette;
    palette.Open(&input[0]);
    ProbeLookups(palette);

    // The filter takes its values from the file's first bytes, so that it
    // matches records the fuzzer builds as often as it rejects them.
    if (size >= 5) {
        CTintmatchPalette part;
        part.OpenPart(&input[0], data[0], data[1], data[2], data[3], data[4]);
        ProbeLookups(part);
    }

    // One layout an input, where every input was saved in all eight: the
    // fuzzer reaches each writer through the byte that chooses it, and an
    // input costs one save and one reading of it, not eight of each.
    std::string saved = FuzzPath("saved.pal");
    palette.SetVersion(size > 0 ? data[size - 1] % (TINTPAL_CURRENT_VERSION + 1) : TINTPAL_CURRENT_VERSION);
    if (palette.Save(&saved[0])) {
        CTintmatchPalette again(&saved[0]);
        ProbeLookups(again);
    }
    return 0;
}
