// Arbitrary records, job settings and printable areas through the swatch
// page layout: every page is walked with its tiles and footer, as Print
// draws them. No input may crash the layout or make it touch memory outside
// what it owns; every matching record gets exactly one tile, and every page
// at least one, so that the walk ends after as many pages as there are
// matching records at most.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "internal/swatch_layout.h"
#include "testsupport/print_access.h"

namespace {

// A text of the job, or none.
const char* Text(FuzzedDataProvider& input, std::string& owner) {
    owner = input.ConsumeRandomLengthString(300);
    return input.ConsumeBool() ? owner.c_str() : nullptr;
}

// Arbitrary bytes, but about half of the records carry the job's settings
// so that the filter passes them.
PR_PALETTE_RECORD_V3 Record(FuzzedDataProvider& input, const PRINT_PALETTE_DATA& job) {
    PR_PALETTE_RECORD_V3 record;
    std::memset(&record, 0, sizeof record);
    const bool matches = input.ConsumeBool();
    input.ConsumeData(&record, sizeof record);
    if (matches) GiveJobSettings(record, job);
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string printerName, footer1, footer2;
    PRINT_PALETTE_DATA job = {};
    // The job's numbers in the order of the block.
    typedef PRINT_PALETTE_DATA J;
    for (int J::*number : {&J::channelCount, &J::printer, &J::substrate, &J::mode, &J::resolution})
        job.*number = input.ConsumeIntegral<int>();
    for (short J::*number : {&J::printQuality, &J::yResolution}) job.*number = input.ConsumeIntegral<short>();
    for (int J::*number : {&J::inkType, &J::paperType, &J::channelA, &J::channelB, &J::channelC})
        job.*number = input.ConsumeIntegral<int>();
    job.printerName = Text(input, printerName);
    job.footerText1 = Text(input, footer1);
    job.footerText2 = Text(input, footer2);
    const bool similar = input.ConsumeBool();
    // The printable area in millimetres, as the printer's device reports it.
    const int width = input.ConsumeIntegral<int>();
    const int height = input.ConsumeIntegral<int>();

    CTintmatchPalette palette;
    while (input.remaining_bytes() > 0) palette.Add(Record(input, job));
    const int matching = PrintAccess::NumTiles(palette, job.printer, job.substrate, job.mode, job.resolution,
                                               job.inkType, job.paperType);

    const tintpal::PageGeometry geometry = tintpal::LayOutPage(width, height, similar, job.inkType);
    tintpal::SwatchPages pages(palette.data, palette.size, matching, job, similar, geometry);
    tintpal::SwatchTile tile;
    tintpal::SwatchFooter footer;
    int tiles = 0;
    while (pages.NextPage()) {
        const int tilesBefore = tiles;
        while (pages.NextTile(tile)) ++tiles;
        if (tiles == tilesBefore || tiles > matching) std::abort();
        pages.Footer(footer);
    }
    if (tiles != (geometry.Fits() ? matching : 0)) std::abort();
    return 0;
}
