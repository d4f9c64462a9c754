// The growable record array: data, size, maxSize and growBy.
#include <cstring>
#include <memory>
#include <new>

#include "palette/record_capacity.h"
#include "tintpal.h"

namespace {

const size_t kRecordBytes = sizeof(PR_PALETTE_RECORD_V3);

// A count of zero or less does nothing, and SetSize relies on this: shrinking from 10 records to 7
// passes -3.
void ZeroRecords(PR_PALETTE_RECORD_V3* first, int count) {
    if (count > 0) std::memset(first, 0, kRecordBytes * count);
}

void CopyRecords(PR_PALETTE_RECORD_V3* to, const PR_PALETTE_RECORD_V3* from, int count) {
    if (count > 0) std::memcpy(to, from, kRecordBytes * count);
}

// A palette used as its own source: its records move when it grows, so they
// are taken first. Null for any other source.
std::unique_ptr<PR_PALETTE_RECORD_V3[]> SnapshotIfSelf(const CTintmatchPalette* target,
                                                       const CTintmatchPalette* source) {
    if (target != source || source->size == 0) return nullptr;
    std::unique_ptr<PR_PALETTE_RECORD_V3[]> copy(new PR_PALETTE_RECORD_V3[source->size]);
    CopyRecords(copy.get(), source->data, source->size);
    return copy;
}

}  // namespace

// A negative newGrowBy keeps the current growBy. The hash table is not touched, so it goes on
// answering from its own copies until it is rebuilt.
void CTintmatchPalette::SetSize(int newSize, int newGrowBy) {
    if (newGrowBy >= 0) growBy = newGrowBy;

    if (newSize == 0) {
        delete[] data;
        data = nullptr;
        maxSize = size = 0;
        return;
    }

    if (data == nullptr) {
        data = new PR_PALETTE_RECORD_V3[newSize];
        ZeroRecords(data, newSize);
        maxSize = newSize;
    } else if (newSize <= maxSize) {
        // Shrinking keeps the storage and the dropped records' bytes; growing back within the
        // capacity clears those slots here before they count as records again.
        ZeroRecords(data + size, newSize - size);
    } else {
        int step = tintpal::GrowthStep(size, growBy);
        // With 100 records in room for 100 and growBy 0 the step is 12, so asking for 101 gives
        // room for 112, while asking for 150 gives exactly 150.
        int capacity = newSize > maxSize + step ? newSize : maxSize + step;
        PR_PALETTE_RECORD_V3* grown = new PR_PALETTE_RECORD_V3[capacity];
        CopyRecords(grown, data, size);
        // Only the slots up to newSize are cleared; the spare ones beyond are cleared by the later
        // call that brings them into use.
        ZeroRecords(grown + size, newSize - size);
        delete[] data;
        data = grown;
        maxSize = capacity;
    }
    size = newSize;
}

int CTintmatchPalette::GetSize() const { return size; }

INT_PTR CTintmatchPalette::GetUpperBound() const { return static_cast<INT_PTR>(size) - 1; }

PR_PALETTE_RECORD_V3 CTintmatchPalette::GetAt(int index) const { return data[index]; }

PR_PALETTE_RECORD_V3 CTintmatchPalette::operator[](int index) const { return data[index]; }

// The index is not checked, and the reference holds only until the storage is next replaced, as by
// a growing SetSize or FreeExtra.
PR_PALETTE_RECORD_V3& CTintmatchPalette::ElementAt(int index) { return data[index]; }

PR_PALETTE_RECORD_V3& CTintmatchPalette::operator[](int index) { return data[index]; }

void CTintmatchPalette::SetAt(INT_PTR index, PR_PALETTE_RECORD_V3 record) { data[index] = record; }

PR_PALETTE_RECORD_V3* CTintmatchPalette::GetData() { return data; }

const PR_PALETTE_RECORD_V3* CTintmatchPalette::GetData() const { return data; }

// The record comes by value, so it may be an element of this very array even when growing frees
// the old storage. An index past the end leaves zeroed records between: with size 3, index 5 gives
// size 6 with 3 and 4 zero.
void CTintmatchPalette::SetAtGrow(int index, PR_PALETTE_RECORD_V3 record) {
    if (index >= size) SetSize(index + 1, -1);
    data[index] = record;
}

int CTintmatchPalette::Add(PR_PALETTE_RECORD_V3 record) {
    int index = size;
    SetAtGrow(index, record);
    return index;
}

// Gives the index of the first appended record. Both sizes are read before SetSize, which would
// change source.size too when the palette is appended to itself.
int CTintmatchPalette::Append(const CTintmatchPalette& source) {
    int oldSize = size;
    int count = source.size;
    std::unique_ptr<PR_PALETTE_RECORD_V3[]> own = SnapshotIfSelf(this, &source);
    const PR_PALETTE_RECORD_V3* from = own ? own.get() : source.data;
    SetSize(oldSize + count, -1);
    CopyRecords(data + oldSize, from, count);
    return oldSize;
}

// Takes over the records only; growBy, version and the hash table stay as they are, unlike in
// AssignFrom.
void CTintmatchPalette::Copy(const CTintmatchPalette& source) {
    if (&source == this) return;
    SetSize(source.size, -1);
    CopyRecords(data, source.data, source.size);
}

void CTintmatchPalette::FreeExtra() {
    if (size == maxSize) return;
    PR_PALETTE_RECORD_V3* trimmed = nullptr;
    if (size > 0) {
        trimmed = new PR_PALETTE_RECORD_V3[size];
        CopyRecords(trimmed, data, size);
    }
    // With no records left data becomes null, so the next SetSize allocates exactly what it is
    // asked for.
    delete[] data;
    data = trimmed;
    maxSize = size;
}

void CTintmatchPalette::InsertAt(int index, PR_PALETTE_RECORD_V3 record, int count) {
    if (index >= size) {
        SetSize(index + count, -1);
    } else {
        int oldSize = size;
        SetSize(oldSize + count, -1);
        // The ranges may overlap, hence memmove: with 5 records, inserting 2 at index 1 moves
        // records 1 to 4 up to 3 to 6.
        std::memmove(data + index + count, data + index, kRecordBytes * (oldSize - index));
        ZeroRecords(data + index, count);
    }
    for (int i = 0; i < count; ++i) data[index + i] = record;
}

void CTintmatchPalette::InsertAt(int index, CTintmatchPalette* source) {
    int count = source->size;
    if (count == 0) return;
    std::unique_ptr<PR_PALETTE_RECORD_V3[]> own = SnapshotIfSelf(this, source);
    const PR_PALETTE_RECORD_V3* from = own ? own.get() : source->data;
    // Opens the gap filled with copies of the first record, which the copy below then overwrites.
    InsertAt(index, from[0], count);
    CopyRecords(data + index, from, count);
}

// The range must lie within the array. Removing 3 of 10 records at index 2 moves the last 5 down
// to index 2 and leaves size 7, with the capacity unchanged.
void CTintmatchPalette::RemoveAt(int index, int count) {
    int following = size - (index + count);
    if (following > 0) std::memmove(data + index, data + index + count, kRecordBytes * following);
    size -= count;
}

// Also frees the storage, which RemoveAt keeps even when it removes every record.
void CTintmatchPalette::RemoveAll() { SetSize(0, -1); }
