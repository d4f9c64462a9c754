#include "palette/record_capacity.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace tintpal {

namespace {

// Gives the array exactly `capacity` records of storage, keeping those in use.
void Reallocate(CTintmatchPalette& palette, int capacity) {
    PR_PALETTE_RECORD_V3* storage = capacity > 0 ? new PR_PALETTE_RECORD_V3[capacity] : nullptr;
    if (palette.size > 0) std::memcpy(storage, palette.data, sizeof(PR_PALETTE_RECORD_V3) * palette.size);
    delete[] palette.data;
    palette.data = storage;
    palette.maxSize = capacity;
}

}  // namespace

int GrowthStep(int fullSize, int growBy) {
    if (growBy != 0) return growBy;
    int step = fullSize / 8;
    if (step < 4) return 4;
    if (step > 1024) return 1024;
    return step;
}

long long CapacityAfterAppending(long long size, long long capacity, int growBy, long long count) {
    const long long target = size + count;
    while (capacity < target) {
        // The first allocation is exact; every later one happens on a full
        // array and takes the larger of the new size and capacity + step.
        if (capacity == 0) {
            capacity = size + 1;
            continue;
        }
        capacity = std::max(capacity + GrowthStep(static_cast<int>(capacity), growBy), capacity + 1);
    }
    return capacity;
}

AppendReservation::AppendReservation(CTintmatchPalette& palette, long long expected, Shortfall shortfall)
    : palette_(palette), startSize_(palette.size), startCapacity_(palette.maxSize) {
    if (expected <= 0) return;
    // More records than an int counts cannot be held at all; a length past
    // that (a device or a folder may report any) is not reserved for.
    const long long target = static_cast<long long>(startSize_) + expected;
    if (target > INT_MAX) {
        if (shortfall == Shortfall::fails) throw std::bad_alloc();
        return;
    }
    long long capacity = CapacityAfterAppending(startSize_, startCapacity_, palette.growBy, expected);
    // Growth near the end of an int's range: the room the records need.
    if (capacity > INT_MAX) capacity = target;
    if (capacity <= startCapacity_) return;
    try {
        Reallocate(palette, static_cast<int>(capacity));
    } catch (const std::bad_alloc&) {
        if (shortfall == Shortfall::fails) throw;
    }
}

void AppendReservation::Append(const PR_PALETTE_RECORD_V3& record) {
    if (palette_.size < palette_.maxSize) {
        palette_.data[palette_.size++] = record;
        return;
    }
    palette_.SetAtGrow(palette_.size, record);
}

void AppendReservation::Settle(int appended) {
    long long capacity = CapacityAfterAppending(startSize_, startCapacity_, palette_.growBy, appended);
    if (palette_.maxSize == capacity || capacity > INT_MAX) return;
    try {
        Reallocate(palette_, static_cast<int>(capacity));
    } catch (const std::bad_alloc&) {
        // The records are all there; only spare capacity stays larger.
    }
}

}  // namespace tintpal
