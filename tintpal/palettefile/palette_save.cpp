// Saving binary palette files in the layout named by the palette's version.
#include <new>

#include "file_access.h"
#include "internal/palette_layouts.h"
#include "palettefile/palette_stream.h"
#include "tintpal.h"

namespace {

bool WriteRecords(const CTintmatchPalette& palette, const tintpal::PaletteLayout& layout, char* path) {
    tintpal::ReplacingFile file;
    if (!file.Begin(path)) return false;

    if (layout.typeStorage == tintpal::TypeStorage::asStored) {
        // The current layout is the records' own bytes.
        if (palette.size > 0 &&
            !file.Write(palette.data, sizeof(PR_PALETTE_RECORD_V3) * static_cast<size_t>(palette.size)))
            return false;
        return file.Commit();
    }

    // Records are converted into a block and written a block at a time; the
    // file holds them one after the other, as record-by-record writes would.
    tintpal::RecordBlock buffer(static_cast<long long>(palette.size) *
                                static_cast<long long>(layout.recordSize));
    unsigned char* block = buffer.Bytes();
    const size_t perBlock = buffer.Records(layout.recordSize);
    size_t filled = 0;
    for (int i = 0; i < palette.size; ++i) {
        tintpal::WriteRecord(layout, palette.data[i], block + filled * layout.recordSize);
        if (++filled == perBlock) {
            if (!file.Write(block, filled * layout.recordSize)) return false;
            filled = 0;
        }
    }
    if (filled > 0 && !file.Write(block, filled * layout.recordSize)) return false;
    return file.Commit();
}

}  // namespace

// The new contents go to a temporary file beside the target, which replaces
// the target only once every byte was written, flushed to the disk and
// closed. Any
// failure leaves the old file as it was and removes the temporary file.
bool CTintmatchPalette::Save(char* path) {
    const tintpal::PaletteLayout& layout = tintpal::LayoutForVersion(version);
    // Naming the temporary file takes memory; running out of it is reported
    // like any other failure, since Save's only report is its result.
    try {
        return WriteRecords(*this, layout, path);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
