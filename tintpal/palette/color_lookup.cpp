// The 256-bucket colour lookup. Each entry holds a copy of its record, so the
// table answers for the records as they were at its last build, whatever
// happens to the record array afterwards.
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "internal/device_rule.h"
#include "platform.h"
#include "tintpal.h"

namespace {

const int kBuckets = 256;

DWORD PackRgb(BYTE red, BYTE green, BYTE blue) {
    return static_cast<DWORD>(red) | static_cast<DWORD>(green) << 8 | static_cast<DWORD>(blue) << 16;
}

void FillEntry(COLOR_HASH_ENTRY& entry, const PR_PALETTE_RECORD_V3& record, COLOR_HASH_ENTRY* next) {
    entry.outputRgb = PackRgb(record.output[0], record.output[1], record.output[2]);
    entry.inUse = 1;
    entry.rgb = PackRgb(record.red, record.green, record.blue);
    entry.record = record;
    entry.next = next;
    entry.reservedLink = nullptr;
}

COLOR_HASH_ENTRY* NewOverflowEntry(HANDLE heap) {
    return static_cast<COLOR_HASH_ENTRY*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(COLOR_HASH_ENTRY)));
}

// Releases an overflow entry and every entry linked behind it.
void ReleaseChain(HANDLE heap, COLOR_HASH_ENTRY* entry) {
    while (entry) {
        COLOR_HASH_ENTRY* following = entry->next;
        HeapFree(heap, 0, entry);
        entry = following;
    }
}

int BucketOf(int red, int green, int blue) {
    return (((green + 1) >> 2) + 2 * red + 8 * blue + 10) % kBuckets;
}

// The records of a bucket lie scattered over the array; asking for one this
// many entries ahead keeps the copying from waiting on memory.
const int kPrefetchDistance = 32;

void PrefetchRecord(const PR_PALETTE_RECORD_V3* record) {
    const char* bytes = reinterpret_cast<const char*>(record);
    for (size_t offset = 0; offset < sizeof *record; offset += 64) __builtin_prefetch(bytes + offset);
    __builtin_prefetch(bytes + sizeof *record - 1);
}

// The counting reads only each record's colour, one cache line a record,
// through the whole array; asking this many records ahead keeps it from
// waiting on memory, where the processor's own prefetching falls behind.
const int kCountAhead = 32;

int BucketOfRecord(const PR_PALETTE_RECORD_V3& record) {
    return BucketOf(record.red, record.green, record.blue);
}

// Enters the records one at a time, each overflow entry allocated as its
// record comes. A failed allocation ends the build with the records before
// it entered. Gives 1 when every record was entered, else 0.
int EnterInRecordOrder(HANDLE heap, COLOR_HASH_ENTRY (&buckets)[kBuckets],
                       COLOR_HASH_ENTRY* (&last)[kBuckets], const PR_PALETTE_RECORD_V3* records, int count) {
    for (int i = 0; i < count; ++i) {
        PR_PALETTE_RECORD_V3 record = records[i];
        int h = BucketOfRecord(record);
        if (buckets[h].inUse == 0) {
            FillEntry(buckets[h], record, nullptr);
            continue;
        }
        COLOR_HASH_ENTRY* entry = NewOverflowEntry(heap);
        if (!entry) return 0;
        last[h]->next = entry;
        last[h] = entry;
        FillEntry(*entry, record, nullptr);
    }
    return 1;
}

// The overflow entries of a whole build, made before the table is touched:
// each bucket's chain is allocated and filled in one run, in record order,
// so that a chain lies close together in memory and in chain order, where a
// lookup that misses walks it from end to end, and every entry is filled
// while its allocation has just brought it into the cache.
class OverflowChains {
public:
    OverflowChains() {
        for (COLOR_HASH_ENTRY*& chain : first_) chain = nullptr;
    }

    // Gives false, holding nothing, when the working memory or an entry
    // cannot be allocated.
    bool Make(HANDLE heap, const COLOR_HASH_ENTRY (&buckets)[kBuckets], const PR_PALETTE_RECORD_V3* records,
              int count) {
        // The records of each bucket beyond the one for its own entry, in
        // record order, bucket after bucket: a counting sort. Each record's
        // bucket is kept from the counting for the sorting, which then need
        // not read the records again.
        std::unique_ptr<unsigned char[]> bucketOf(new (std::nothrow) unsigned char[count > 0 ? count : 1]);
        if (!bucketOf) return false;
        int start[kBuckets + 1] = {};
        for (int h = 0; h < kBuckets; ++h) owner_[h] = buckets[h].inUse != 0 ? kTaken : kFree;
        for (int i = 0; i < count; ++i) {
            if (i + kCountAhead < count) __builtin_prefetch(&records[i + kCountAhead].red);
            int h = BucketOfRecord(records[i]);
            bucketOf[i] = static_cast<unsigned char>(h);
            if (owner_[h] == kFree) {
                owner_[h] = i;
            } else {
                ++start[h + 1];
            }
        }
        for (int h = 0; h < kBuckets; ++h) start[h + 1] += start[h];
        const int overflow = start[kBuckets];
        std::unique_ptr<int[]> order(new (std::nothrow) int[overflow > 0 ? overflow : 1]);
        if (!order) return false;
        for (int i = 0; i < count; ++i) {
            int h = bucketOf[i];
            if (owner_[h] != i) order[start[h]++] = i;
        }
        // Each start[h] has moved on to the end of bucket h's run.
        int at = 0;
        for (int h = 0; h < kBuckets; ++h) {
            COLOR_HASH_ENTRY** link = &first_[h];
            for (; at < start[h]; ++at) {
                COLOR_HASH_ENTRY* entry = NewOverflowEntry(heap);
                if (!entry) {
                    Release(heap);
                    return false;
                }
                if (at + kPrefetchDistance < overflow)
                    PrefetchRecord(records + order[at + kPrefetchDistance]);
                FillEntry(*entry, records[order[at]], nullptr);
                *link = entry;
                link = &entry->next;
            }
        }
        return true;
    }

    // Fills the entries of the buckets that were free and hangs each chain
    // behind its bucket's last entry.
    void Attach(COLOR_HASH_ENTRY (&buckets)[kBuckets], COLOR_HASH_ENTRY* (&last)[kBuckets],
                const PR_PALETTE_RECORD_V3* records) {
        for (int h = 0; h < kBuckets; ++h) {
            if (owner_[h] >= 0) FillEntry(buckets[h], records[owner_[h]], nullptr);
            if (first_[h]) last[h]->next = first_[h];
        }
    }

private:
    static const int kFree = -1;   // no record for the bucket's own entry yet
    static const int kTaken = -2;  // the bucket's own entry was in use before the build

    void Release(HANDLE heap) {
        for (COLOR_HASH_ENTRY*& chain : first_) {
            ReleaseChain(heap, chain);
            chain = nullptr;
        }
    }

    int owner_[kBuckets];  // the record for each bucket's own entry, or kFree / kTaken
    COLOR_HASH_ENTRY* first_[kBuckets];
};

bool Answers(const COLOR_HASH_ENTRY& entry, COLORREF color, const OEMDEV* device) {
    return entry.rgb == color && (!device || tintpal::MatchesDevice(entry.record, *device));
}

// Whether two values are equal, compared where the compiler cannot see it,
// so that it learns nothing about either from the result.
bool SameHidden(std::uintptr_t first, std::uintptr_t second) {
#if defined(__x86_64__)
    bool same;
    asm("cmp %2, %1" : "=@ccz"(same) : "r"(first), "r"(second));
    return same;
#else
    // Elsewhere the difference is hidden, which costs an instruction more.
    std::uintptr_t difference = first - second;
    asm("" : "+r"(difference));
    return difference == 0;
#endif
}

// The longest step forward from one overflow entry to the next that a walk
// learns as its distance. An entry lies in user space, far below the top of
// the address space, so one distance past it never wraps round to null: the
// walk can go on to a confirmed prediction without testing it for the end
// of the chain. Steps backward or further are followed, never learned.
const std::uintptr_t kLongestLearnedStep = 65535;

// The distance between consecutive overflow entries that lookups last
// found. Every build allocates its chains alike, so a chain's first step
// usually has it too, and the walk need not wait for the first entry's
// `next` before it loads the second. Shared by every palette and thread:
// a stale value costs one wrong prediction, never a wrong answer.
std::atomic<std::uintptr_t> lastDistance{0};

// Walks the colour's bucket in record order; the first entry of the colour
// (that matches the device, when one is given) answers. Reads only.
//
// A build allocates each chain's overflow entries one after another, so
// consecutive entries usually lie the same distance apart. The walk goes
// on to the address one distance further while the loaded `next` confirms
// it: the branch predictor carries the walk, the loads of consecutive
// entries overlap, and a chain is read at nearly the speed of an array.
// Where the prediction is wrong (a chain that is not evenly spaced) the
// walk follows `next` and learns the new distance.
int LookUp(const COLOR_HASH_ENTRY (&buckets)[kBuckets], COLORREF color, const OEMDEV* device, DWORD* out) {
    const COLOR_HASH_ENTRY* entry =
        &buckets[BucketOf(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)];
    if (entry->inUse != 1) return 0;
    // The bucket's own entry lies in the table, far from its chain.
    if (Answers(*entry, color, device)) {
        *out = entry->outputRgb;
        return 1;
    }
    entry = entry->next;
    if (!entry) return 0;
    const std::uintptr_t known = lastDistance.load(std::memory_order_relaxed);
    std::uintptr_t distance = known;
    for (;;) {
        if (Answers(*entry, color, device)) {
            *out = entry->outputRgb;
            return 1;
        }
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(entry);
        const std::uintptr_t predicted = at + distance;
        const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(entry->next);
        // Were the comparison of `next` with `predicted` in plain sight, the
        // compiler would go on with `next`, the loaded value, and each step
        // would wait for its load again. A confirmed prediction is never
        // null (kLongestLearnedStep), so the common step tests nothing else.
        if (__builtin_expect(SameHidden(next, predicted), 1)) {
            entry = reinterpret_cast<const COLOR_HASH_ENTRY*>(predicted);
            continue;
        }
        if (next == 0) return 0;
        entry = reinterpret_cast<const COLOR_HASH_ENTRY*>(next);
        if (next - at <= kLongestLearnedStep) {
            distance = next - at;
            if (distance != known) lastDistance.store(distance, std::memory_order_relaxed);
        }
    }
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
        if (bucket.inUse == 1) ReleaseChain(heap, bucket.next);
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
    OverflowChains chains;
    if (!chains.Make(heap, buckets, data, size)) return EnterInRecordOrder(heap, buckets, last, data, size);
    chains.Attach(buckets, last, data);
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
    return tintpal::MatchesDevice(record, *device);
}
