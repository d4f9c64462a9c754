// Reading a palette file from an open stream: its layout detected, its
// records read a block at a time into the palette's record array. Save
// writes through the same block.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "internal/palette_layouts.h"
#include "tintpal.h"
#include "unique_handle.h"

namespace tintpal {

// The settings whose records OpenPart keeps.
struct PartSettings {
    int printer, substrate, mode, resolution, inkType;
};

// Reads a palette file from an open stream as Open does (OpenPart with
// `settings`): empties the palette, detects the layout by the legacy tests
// in their order (the first that passes decides, else the current layout),
// sets the palette's version and reads the records, all or the matching
// ones. Returns the number read; the lookup is left to the caller.
int LoadPaletteStream(CTintmatchPalette& palette, FILE* file, const PartSettings* settings);

// The block through which records are read and written: large, so that a
// file goes through in few system calls, but no larger than the records to
// be moved need; on the stack when they fit there or when the heap cannot
// give the room, since the block's size only affects speed. Plain bytes, so
// malloc, whose failure is a null pointer rather than an exception.
class RecordBlock {
public:
    // A block for `wanted` bytes of records, or for a stream of unknown
    // length when `wanted` is negative.
    explicit RecordBlock(long long wanted)
        : largeBytes_(wanted < 0 || wanted > static_cast<long long>(kLargeBytes)
                          ? kLargeBytes
                          : static_cast<size_t>(wanted)),
          large_(largeBytes_ > sizeof small_ ? static_cast<unsigned char*>(std::malloc(largeBytes_))
                                             : nullptr) {}

    unsigned char* Bytes() { return large_ ? large_.get() : small_; }
    // Whole records of recordSize bytes that fit, at least one.
    size_t Records(size_t recordSize) const { return (large_ ? largeBytes_ : sizeof small_) / recordSize; }

private:
    static const size_t kLargeBytes = 262144;
    size_t largeBytes_;
    platform::UniqueCBlock<unsigned char> large_;
    unsigned char small_[4096];
};

// Reads every whole record of the stream from its start in the given layout
// into the palette's record array, appending behind its records; with a
// filter, only the matching ones. Returns the number appended. The array's
// size and capacity end exactly as appending the records one at a time with
// SetAtGrow leaves them. The room for the records is taken before the first
// is read: without the memory for it, std::bad_alloc passes to the caller
// at once, the array as it was.
int ReadRecords(CTintmatchPalette& palette, FILE* file, const PaletteLayout& layout,
                const RecordFilter* filter);

}  // namespace tintpal
