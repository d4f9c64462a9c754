// The 256-bucket colour lookup. Each entry holds a copy of its record, so the
// table answers for the records as they were at its last build, whatever
// happens to the record array afterwards.
#include "platform.h"
#include "tintpal.h"

namespace {

const int kBuckets = 256;
const BYTE kDevicePrinter = 125;

DWORD PackRgb(BYTE red, BYTE green, BYTE blue) {
    return static_cast<DWORD>(red) | static_cast<DWORD>(green) << 8 | static_cast<DWORD>(blue) << 16;
}

void FillEntry(COLOR_HASH_ENTRY& entry, const PR_PALETTE_RECORD_V3& record) {
    entry.outputRgb = PackRgb(record.output[0], record.output[1], record.output[2]);
    entry.inUse = 1;
    entry.rgb = PackRgb(record.red, record.green, record.blue);
    entry.record = record;
    entry.next = nullptr;
    entry.reservedLink = nullptr;
}

COLOR_HASH_ENTRY* NewOverflowEntry(HANDLE heap) {
    return static_cast<COLOR_HASH_ENTRY*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(COLOR_HASH_ENTRY)));
}

int BucketOf(int red, int green, int blue) {
    return (((green + 1) >> 2) + 2 * red + 8 * blue + 10) % kBuckets;
}

// Device values are compared as u32, so values above 255 never match a byte.
bool MatchesDevice(const PR_PALETTE_RECORD_V3& record, const OEMDEV& device) {
    return record.printer == kDevicePrinter && device.dwSubstrate == record.substrate &&
           device.dwResolution == record.resolution && device.dwInkType == record.inkType &&
           device.dwPaperType == record.paperType;
}

// Walks the colour's bucket in record order; the first entry of the colour
// (that matches the device, when one is given) answers. Reads only.
int LookUp(const COLOR_HASH_ENTRY (&buckets)[kBuckets], COLORREF color, const OEMDEV* device, DWORD* out) {
    const COLOR_HASH_ENTRY* entry =
        &buckets[BucketOf(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)];
    if (entry->inUse != 1) return 0;
    for (; entry; entry = entry->next) {
        if (entry->rgb == color && (!device || MatchesDevice(entry->record, *device))) {
            *out = entry->outputRgb;
            return 1;
        }
    }
    return 0;
}

}  // namespace

int CTintmatchPalette::Hash(int red, int green, int blue) { return BucketOf(red, green, blue); }

void CTintmatchPalette::InitHashTable() {
    for (COLOR_HASH_ENTRY& bucket : buckets) {
        bucket.inUse = 0;
        bucket.next = nullptr;
    }
}

void CTintmatchPalette::DeleteHashTable() {
    for (COLOR_HASH_ENTRY& bucket : buckets) {
        if (bucket.inUse == 1) {
            COLOR_HASH_ENTRY* entry = bucket.next;
            while (entry) {
                COLOR_HASH_ENTRY* following = entry->next;
                HeapFree(heap, 0, entry);
                entry = following;
            }
        }
        bucket.inUse = 0;
        bucket.rgb = 0;
        bucket.outputRgb = 0;
        bucket.next = nullptr;
        bucket.reservedLink = nullptr;
    }
}

int CTintmatchPalette::BuildHashTable() {
    // The last entry of every chain, found once and then carried along, so
    // that entering a record does not walk its bucket's chain again.
    COLOR_HASH_ENTRY* last[kBuckets];
    for (int h = 0; h < kBuckets; ++h) {
        last[h] = &buckets[h];
        while (last[h]->next) last[h] = last[h]->next;
    }
    for (int i = 0; i < size; ++i) {
        PR_PALETTE_RECORD_V3 record = data[i];
        int h = Hash(record.red, record.green, record.blue);
        COLOR_HASH_ENTRY& bucket = buckets[h];
        if (bucket.inUse == 0) {
            FillEntry(bucket, record);
            continue;
        }
        COLOR_HASH_ENTRY* entry = NewOverflowEntry(heap);
        if (!entry) return 0;
        last[h]->next = entry;
        last[h] = entry;
        FillEntry(*entry, record);
    }
    return 1;
}

void CTintmatchPalette::RebuildHashTable() {
    // Always released: after a build that failed part way hashTableBuilt is
    // false, but its overflow entries still belong to this table.
    DeleteHashTable();
    hashTableBuilt = false;
    InitHashTable();
    if (BuildHashTable() != 0) hashTableBuilt = true;
}

void CTintmatchPalette::CopyHashTableFrom(const CTintmatchPalette& other) {
    DeleteHashTable();
    hashTableBuilt = other.hashTableBuilt;
    for (int h = 0; h < kBuckets; ++h) {
        const COLOR_HASH_ENTRY& source = other.buckets[h];
        buckets[h] = source;
        buckets[h].next = nullptr;
        buckets[h].reservedLink = nullptr;
        if (source.inUse != 1) continue;
        COLOR_HASH_ENTRY* last = &buckets[h];
        for (const COLOR_HASH_ENTRY* from = source.next; from; from = from->next) {
            COLOR_HASH_ENTRY* entry = NewOverflowEntry(heap);
            if (!entry) {
                // Keeps what was copied, as a build that ran out of memory.
                hashTableBuilt = false;
                break;
            }
            *entry = *from;
            entry->next = nullptr;
            entry->reservedLink = nullptr;
            last->next = entry;
            last = entry;
        }
    }
}

int CTintmatchPalette::IsColorInPalette(COLORREF color, DWORD* out) {
    return LookUp(buckets, color, nullptr, out);
}

int CTintmatchPalette::IsColorInPalette(COLORREF color, DWORD* out, OEMDEV* device) {
    return LookUp(buckets, color, device, out);
}

bool CTintmatchPalette::matchPaletteRec(PR_PALETTE_RECORD_V3 record, OEMDEV* device) {
    return MatchesDevice(record, *device);
}
