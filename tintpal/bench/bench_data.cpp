/*
 * Makes repeatable benchmark data from fixed-seed generators and rearranges a built lookup table
 * into two faster-to-walk forms. The colours from MakeColours go into MakeLookupPalette, which
 * returns a palette whose buckets ContiguousChains and BucketArrays then read, so the table must
 * be built before either is constructed. ContiguousChains relinks the palette's own buckets until
 * it is destroyed, while BucketArrays works on copies and leaves the palette alone.
 */
#include "bench_data.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unordered_set>

#include "testsupport/lookup_access.h"
#include "testsupport/palette_records.h"

namespace bench {

// Both loops share one set, so no colour repeats within a list or appears in both. The lists draw
// on 16,777,216 possible colours, and count plus 4,096 must fit in that or the loops never finish.
ColourSet MakeColours(int count) {
    std::mt19937 random(12345);
    std::unordered_set<COLORREF> used;
    ColourSet set;
    while (static_cast<int>(set.present.size()) < count) {
        COLORREF colour = random() & 0xFFFFFF;
        if (used.insert(colour).second) set.present.push_back(colour);
    }
    while (static_cast<int>(set.absent.size()) < 4096) {
        COLORREF colour = random() & 0xFFFFFF;
        if (used.insert(colour).second) set.absent.push_back(colour);
    }
    return set;
}

// The fourth record value is the low byte of colour >> 3: 0x030201 gives red 1, green 2, blue 3
// and then 64.
std::unique_ptr<CTintmatchPalette> MakeLookupPalette(const std::vector<COLORREF>& colours) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    for (COLORREF colour : colours) {
        palette->Add(ColorRecord(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF,
                                 static_cast<BYTE>(colour >> 3), 1, 2));
    }
    // One rebuild after the last Add, so that the table covers all the records.
    LookupAccess::Rebuild(*palette);
    return palette;
}

void FillFilePalette(CTintmatchPalette& palette, int count) {
    std::mt19937 random(4242);
    palette.SetSize(count, -1);
    for (int i = 0; i < count; ++i) {
        // The last three values spell out i in base 256, low byte first: record 70,000 gets 112,
        // 17 and 1.
        PR_PALETTE_RECORD_V3 record =
            ColorRecord(static_cast<BYTE>(random()), static_cast<BYTE>(random()), static_cast<BYTE>(random()),
                        static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), static_cast<BYTE>(i >> 16));
        record.printer = 125;
        record.substrate = static_cast<BYTE>(i % 5);
        record.resolution = 2;
        record.inkType = 1;
        record.mode = 1;
        record.type = 2;
        record.sequence = static_cast<DWORD>(i);
        record.colorModel = 6;
        std::snprintf(record.name, sizeof record.name, "Spot colour %d", i);
        palette[i] = record;
    }
}

void FillCsvPalette(CTintmatchPalette& palette, int count) {
    std::mt19937 random(777);
    palette.SetSize(count, -1);
    for (int i = 0; i < count; ++i) {
        PR_PALETTE_RECORD_V3 record = ColorRecord(static_cast<BYTE>(random()), static_cast<BYTE>(random()),
                                                  static_cast<BYTE>(random()), static_cast<BYTE>(random()),
                                                  static_cast<BYTE>(random()), static_cast<BYTE>(random()));
        record.printer = 125;
        record.substrate = static_cast<BYTE>(i % 17);
        record.resolution = 2;
        record.inkType = 1;
        record.paperType = 3;
        record.mode = 1;
        // Types alternate 1, 2, 1, 2. CsvBenchFiles restores them with the same formula, so change
        // both together.
        record.type = static_cast<BYTE>(1 + i % 2);
        record.reserved1 = static_cast<DWORD>(random());
        record.sequence = static_cast<DWORD>(i + 1);
        record.colorModel = 6;
        std::snprintf(record.name, sizeof record.name, "Spot colour number %d", i);
        palette[i] = record;
    }
}

ContiguousChains::ContiguousChains(CTintmatchPalette& palette) : palette_(palette) {
    size_t count = 0;
    for (const COLOR_HASH_ENTRY& bucket : palette.buckets) {
        for (const COLOR_HASH_ENTRY* entry = bucket.next; entry; entry = entry->next) ++count;
    }
    // The array gets its full size before any pointer into it is taken; growing it later would
    // leave the links dangling.
    entries_.resize(count);
    size_t at = 0;
    for (int h = 0; h < 256; ++h) {
        heapChains_[h] = palette.buckets[h].next;
        // Linking starts from the bucket itself, so a bucket without overflow entries simply ends
        // with a null next. Each copied entry still points into the heap chain until the following
        // step or the final null overwrites its link.
        COLOR_HASH_ENTRY* last = &palette.buckets[h];
        for (const COLOR_HASH_ENTRY* entry = heapChains_[h]; entry; entry = entry->next) {
            entries_[at] = *entry;
            last->next = &entries_[at++];
            last = last->next;
        }
        last->next = nullptr;
    }
}

ContiguousChains::~ContiguousChains() {
    // The heap entries were only read, so their own links are intact and putting back each head
    // restores the whole chain. The palette must outlive this object.
    for (int h = 0; h < 256; ++h) palette_.buckets[h].next = heapChains_[h];
}

BucketArrays::BucketArrays(const CTintmatchPalette& palette) {
    // Offsets are collected first because push_back can move the entries. Bucket sizes 2, 0 and 3
    // give offsets 0, 2, 2, 5; equal neighbours make an empty range, which is how an unused bucket
    // is scanned.
    size_t at[257] = {};
    for (int h = 0; h < 256; ++h) {
        at[h + 1] = at[h];
        if (palette.buckets[h].inUse != 1) continue;
        for (const COLOR_HASH_ENTRY* entry = &palette.buckets[h]; entry; entry = entry->next) {
            entries_.push_back(*entry);
            ++at[h + 1];
        }
    }
    for (int h = 0; h <= 256; ++h) begin_[h] = entries_.data() + at[h];
    // The hash must be the table's own, or the scan would search the wrong
    // bucket.
    for (int h = 0; h < 256; ++h) {
        for (const COLOR_HASH_ENTRY* entry = begin_[h]; entry != begin_[h + 1]; ++entry) {
            if (Bucket(entry->rgb) != h) std::abort();
        }
    }
}

}  // namespace bench
