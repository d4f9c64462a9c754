// Saving binary palette files in the layout named by the palette's version.
#include "file_access.h"
#include "palette_layouts.h"
#include "tintpal.h"

// The new contents go to a temporary file beside the target, which replaces
// the target only once every byte was written, flushed and closed. Any
// failure leaves the old file as it was and removes the temporary file.
bool CTintmatchPalette::Save(char* path) {
    const tintpal::PaletteLayout& layout = tintpal::LayoutForVersion(version);
    tintpal::ReplacingFile file;
    if (!file.Begin(path)) return false;

    if (layout.typeStorage == tintpal::TypeStorage::asStored) {
        // The current layout is the records' own bytes.
        if (size > 0 && !file.Write(data, sizeof(PR_PALETTE_RECORD_V3) * static_cast<size_t>(size)))
            return false;
        return file.Commit();
    }

    // Records are converted into a block and written a block at a time; the
    // file holds them one after the other, as record-by-record writes would.
    tintpal::RecordBlock buffer;
    unsigned char* block = buffer.Bytes();
    const size_t perBlock = buffer.Records(layout.recordSize);
    size_t filled = 0;
    for (int i = 0; i < size; ++i) {
        tintpal::WriteRecord(layout, data[i], block + filled * layout.recordSize);
        if (++filled == perBlock) {
            if (!file.Write(block, filled * layout.recordSize)) return false;
            filled = 0;
        }
    }
    if (filled > 0 && !file.Write(block, filled * layout.recordSize)) return false;
    return file.Commit();
}
