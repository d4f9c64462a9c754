// The record array's growth rule, and reservations for readers that append
// many records: they take the room at once, yet leave the array with the
// capacity that appending the same records one at a time would have left.
#pragma once

#include "tintpal.h"

namespace tintpal {

// The step by which a full array of `fullSize` records grows: growBy, or
// when that is 0 about an eighth of the size, 4 to 1024 records.
int GrowthStep(int fullSize, int growBy);

// The capacity that appending `count` records one at a time with SetAtGrow
// leaves, starting from `size` records in room for `capacity`.
long long CapacityAfterAppending(long long size, long long capacity, int growBy, long long count);

// Room for up to `expected` records appended to `palette`, taken at once.
class AppendReservation {
public:
    // What happens when the memory for the room cannot be had.
    enum class Shortfall {
        // Nothing is reserved, and the records are appended one at a time
        // as usual: for a count that is only an upper bound (the lines of a
        // CSV file, of which many may be left out).
        appendOneAtATime,
        // The std::bad_alloc passes to the caller with the palette as it
        // was: for a count of records that are all kept, which appending
        // one at a time could never hold either, since its last growth
        // needs this room and the smaller array beside it. More records
        // than an int counts fail so too.
        fails,
    };

    AppendReservation(CTintmatchPalette& palette, long long expected, Shortfall shortfall);

    // Appends the record as SetAtGrow(GetSize(), record) does. Within the
    // room it is copied straight into place, where SetAtGrow would take it by
    // value, clear the slot and copy it again.
    void Append(const PR_PALETTE_RECORD_V3& record);

    // Gives the array the capacity that appending the `appended` records kept
    // one at a time would have left.
    void Settle(int appended);

private:
    CTintmatchPalette& palette_;
    int startSize_;
    int startCapacity_;
};

}  // namespace tintpal
