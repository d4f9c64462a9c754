// Arbitrary bytes as a palette file, read from memory: the layout detection
// and the record reader beneath Open and OpenPart, then every record that
// was read converted to a layout and back, as Save and Open convert it.
// No input may crash the library or make it touch memory outside what it
// owns, and converting a record twice gives what converting it once gave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "internal/palette_layouts.h"
#include "memory_stream.h"
#include "palettefile/palette_stream.h"
#include "testsupport/lookup_access.h"

namespace {

void Load(CTintmatchPalette& palette, const uint8_t* data, size_t size,
          const tintpal::PartSettings* settings) {
    MemoryStream stream(data, size);
    tintpal::LoadPaletteStream(palette, stream.Get(), settings);
    LookupAccess::Rebuild(palette);
    ProbeLookups(palette);
}

// Save's conversion followed by Open's, through `bytes`: exactly one file
// record, so that touching more is an overflow that the sanitizer reports.
PR_PALETTE_RECORD_V3 ThroughLayout(const tintpal::PaletteLayout& layout, const PR_PALETTE_RECORD_V3& record,
                                   std::vector<unsigned char>& bytes) {
    tintpal::WriteRecord(layout, record, bytes.data());
    PR_PALETTE_RECORD_V3 back;
    tintpal::ReadRecord(layout, bytes.data(), back);
    return back;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTintmatchPalette palette;
    Load(palette, data, size, nullptr);

    // The filter takes its values from the file's first bytes, so that it
    // matches records the fuzzer builds as often as it rejects them.
    if (size >= 5) {
        const tintpal::PartSettings settings = {data[0], data[1], data[2], data[3], data[4]};
        CTintmatchPalette part;
        Load(part, data, size, &settings);
    }

    // Each record goes through one layout, the next layout for the next
    // record and a first that the input chooses: every record and every
    // layout are met, without converting each record eight times over.
    const int layouts = tintpal::kCurrentLayoutVersion + 1;
    const int first = size > 0 ? data[size - 1] % layouts : 0;
    std::vector<unsigned char> bytes;
    for (int i = 0; i < palette.GetSize(); ++i) {
        const tintpal::PaletteLayout& layout = tintpal::LayoutForVersion((first + i) % layouts);
        bytes.resize(layout.recordSize);
        const PR_PALETTE_RECORD_V3 once = ThroughLayout(layout, palette.GetAt(i), bytes);
        const PR_PALETTE_RECORD_V3 twice = ThroughLayout(layout, once, bytes);
        if (std::memcmp(&once, &twice, sizeof once) != 0) std::abort();
    }
    return 0;
}
