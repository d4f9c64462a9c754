#include "import_target.h"

#include <climits>
#include <new>

#include "input_file.h"

namespace tool {
namespace {

// Keeps the records that are not of type 2, in their order, in one pass:
// each moves once, straight to its place. Shrinking the array keeps its
// storage.
void RemoveType2(CTintmatchPalette& palette) {
    PR_PALETTE_RECORD_V3* records = palette.GetData();
    int kept = 0;
    for (int i = 0; i < palette.GetSize(); ++i) {
        if (records[i].type == 2) continue;
        if (kept != i) records[kept] = records[i];
        ++kept;
    }
    if (kept < palette.GetSize()) palette.SetSize(kept, -1);
}

}  // namespace

std::unique_ptr<CTintmatchPalette> ImportTarget(const ImportOptions& options) {
    if (options.appendTo.empty()) return std::unique_ptr<CTintmatchPalette>(new CTintmatchPalette());
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.appendTo);
    if (options.replace) palette->RemoveAll();
    if (options.replaceType2) RemoveType2(*palette);
    return palette;
}

int AppendRecords(CTintmatchPalette& palette, const std::vector<PR_PALETTE_RECORD_V3>& records,
                  bool skipType1, bool renumber) {
    const int start = palette.GetSize();
    long long count = 0;
    for (const PR_PALETTE_RECORD_V3& record : records) count += skipType1 && record.type == 1 ? 0 : 1;
    if (count == 0) return 0;
    // More records than an int counts cannot be held, as the library's own
    // reservation says.
    if (count > INT_MAX - static_cast<long long>(start)) throw std::bad_alloc();
    palette.SetSize(start + static_cast<int>(count), -1);
    PR_PALETTE_RECORD_V3* at = palette.GetData() + start;
    DWORD sequence = static_cast<DWORD>(start) + 1;
    for (const PR_PALETTE_RECORD_V3& record : records) {
        if (skipType1 && record.type == 1) continue;
        *at = record;
        if (renumber) at->sequence = sequence++;
        ++at;
    }
    return static_cast<int>(count);
}

}  // namespace tool
