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
// Without the memory for it nothing is reserved and the records are
// appended one at a time as usual.
class AppendReservation {
public:
    AppendReservation(CTintmatchPalette& palette, long long expected);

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
