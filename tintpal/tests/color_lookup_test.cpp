/*
 * Tests the colour lookup of CTintmatchPalette: records are added, LookupAccess::Rebuild turns
 * them into a table of 256 buckets, and IsColorInPalette answers from that table, not from the
 * records. A bucket's first record sits in the bucket itself and later ones hang off it as heap
 * entries, so many tests pick colours that share a bucket. The tests cover answers and misses,
 * matching against device settings, the shape of the chains, builds that run out of memory, and
 * parallel reads. Failure limits set on the allocators are global, so each test lifts its own
 * before it goes on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "testsupport/lookup_access.h"
#include "testsupport/palette_records.h"
#include "tintpal.h"
#ifndef _WIN32
#include "standin_controls.h"
#include "testsupport/allocation_failure.h"
#endif

namespace {

std::unique_ptr<CTintmatchPalette> NewPalette() {
    return std::unique_ptr<CTintmatchPalette>(new CTintmatchPalette());
}

// Clears the whole structure first, so fields that are not set here hold 0 instead of leftover
// stack bytes.
OEMDEV Device(DWORD substrate, DWORD resolution, DWORD inkType, DWORD paperType) {
    OEMDEV device;
    std::memset(&device, 0, sizeof device);
    device.dmExtraHeader.dwSignature = OEMDEV_SIGNATURE;
    device.dwSubstrate = substrate;
    device.dwResolution = resolution;
    device.dwInkType = inkType;
    device.dwPaperType = paperType;
    return device;
}

// The colour is fixed at 10,20,30, so records made here land in one bucket and differ only in
// their settings; out0 tells which record answered.
PR_PALETTE_RECORD_V3 DeviceRecord(BYTE printer, BYTE substrate, BYTE resolution, BYTE inkType, BYTE paperType,
                                  BYTE out0) {
    PR_PALETTE_RECORD_V3 record = ColorRecord(10, 20, 30, out0, 0, 0);
    record.printer = printer;
    record.substrate = substrate;
    record.resolution = resolution;
    record.inkType = inkType;
    record.paperType = paperType;
    return record;
}

// Pins exact bucket numbers on a palette without records or a built table. Other tests build on
// these collisions: 255,0,0 and 127,0,0 share bucket 8, and 0,0,0 goes to bucket 10.
TEST(ColorLookup, HashBuckets) {
    CTintmatchPalette palette;
    struct Case {
        int red, green, blue, bucket;
    } cases[] = {{0, 0, 0, 10},   {255, 255, 255, 64}, {255, 0, 0, 8},      {127, 0, 0, 8},
                 {0, 255, 0, 74}, {0, 0, 255, 2},      {128, 128, 128, 42}, {0, 2, 0, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(LookupAccess::Hash(palette, c.red, c.green, c.blue), c.bucket)
            << c.red << "," << c.green << "," << c.blue;
    }
}

TEST(ColorLookup, AnswersWithPackedOutputValues) {
    auto palette = NewPalette();
    palette->Add(ColorRecord(1, 2, 3, 10, 20, 30));
    LookupAccess::Rebuild(*palette);
    DWORD out = 0;
    EXPECT_EQ(palette->IsColorInPalette(Rgb(1, 2, 3), &out), 1);
    // The first output value goes to the low byte: 10 is 0x0A, 20 is 0x14 in the second byte and
    // 30 is 0x1E in the third.
    EXPECT_EQ(out, 0x001E140Au);
}

TEST(ColorLookup, ColoursSharingABucketEachKeepTheirAnswer) {
    auto palette = NewPalette();
    palette->Add(ColorRecord(255, 0, 0, 1, 0, 0));
    palette->Add(ColorRecord(127, 0, 0, 2, 0, 0));
    LookupAccess::Rebuild(*palette);
    DWORD out = 0;
    ASSERT_EQ(palette->IsColorInPalette(Rgb(255, 0, 0), &out), 1);
    EXPECT_EQ(out, 1u);
    ASSERT_EQ(palette->IsColorInPalette(Rgb(127, 0, 0), &out), 1);
    EXPECT_EQ(out, 2u);
    // The first colour occupies the bucket's own entry, so the second must have become its one
    // overflow entry.
    EXPECT_NE(palette->buckets[8].next, nullptr);
    EXPECT_EQ(palette->buckets[8].next->reservedLink, nullptr);
}

TEST(ColorLookup, FirstRecordOfAColourWins) {
    auto palette = NewPalette();
    palette->Add(ColorRecord(255, 0, 0, 5, 0, 0));  // occupies bucket 8 first
    palette->Add(ColorRecord(127, 0, 0, 1, 0, 0));
    palette->Add(ColorRecord(127, 0, 0, 2, 0, 0));
    LookupAccess::Rebuild(*palette);
    DWORD out = 0;
    // Both 127,0,0 records are overflow entries behind 255,0,0, so the walk has to skip a
    // different colour and then stop at the earlier duplicate.
    ASSERT_EQ(palette->IsColorInPalette(Rgb(127, 0, 0), &out), 1);
    EXPECT_EQ(out, 1u);
}

TEST(ColorLookup, MissesLeaveTheAnswerUntouched) {
    auto palette = NewPalette();
    palette->Add(ColorRecord(10, 20, 30, 1, 2, 3));
    LookupAccess::Rebuild(*palette);
    // A value that no record here could produce, so any write on a miss shows in the last check.
    DWORD out = 0xABCDEF;
    EXPECT_EQ(palette->IsColorInPalette(Rgb(10, 20, 31), &out), 0);
    EXPECT_EQ(palette->IsColorInPalette(Rgb(10, 20, 30) | 0x01000000, &out), 0) << "the top byte counts";
    OEMDEV device = Device(0, 0, 0, 0);
    // The colour is in the table, but its record does not fit the device settings, and that counts
    // as a miss too.
    EXPECT_EQ(palette->IsColorInPalette(Rgb(10, 20, 30), &out, &device), 0);
    EXPECT_EQ(out, 0xABCDEFu);
}

// Each failing case changes one field of the matching record, so a comparison that was dropped
// fails under its own name.
TEST(ColorLookup, MatchPaletteRec) {
    CTintmatchPalette palette;
    OEMDEV device = Device(2, 3, 4, 5);
    struct Case {
        const char* what;
        PR_PALETTE_RECORD_V3 record;
        bool matches;
    } cases[] = {
        {"all settings", DeviceRecord(125, 2, 3, 4, 5, 0), true},
        {"printer other than 125", DeviceRecord(124, 2, 3, 4, 5, 0), false},
        {"substrate", DeviceRecord(125, 9, 3, 4, 5, 0), false},
        {"resolution", DeviceRecord(125, 2, 9, 4, 5, 0), false},
        {"ink type", DeviceRecord(125, 2, 3, 9, 5, 0), false},
        {"paper type", DeviceRecord(125, 2, 3, 4, 9, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(palette.matchPaletteRec(c.record, &device), c.matches) << c.what;

    PR_PALETTE_RECORD_V3 modeAndType = DeviceRecord(125, 2, 3, 4, 5, 0);
    modeAndType.mode = 77;
    modeAndType.type = 88;
    EXPECT_TRUE(palette.matchPaletteRec(modeAndType, &device)) << "mode and type are not compared";

    // 258 has the low byte 2, so narrowing the device value before the comparison would wrongly
    // match. SwatchFilter, by contrast, does narrow its settings.
    OEMDEV wide = Device(2 + 256, 3, 4, 5);
    EXPECT_FALSE(palette.matchPaletteRec(DeviceRecord(125, 2, 3, 4, 5, 0), &wide))
        << "device values above 255";
}

TEST(ColorLookup, DeviceFormAnswersWithTheFirstMatchingRecord) {
    auto palette = NewPalette();
    palette->Add(DeviceRecord(124, 1, 1, 1, 1, 10));  // wrong printer
    palette->Add(DeviceRecord(125, 1, 1, 1, 2, 20));  // wrong paper type
    palette->Add(DeviceRecord(125, 1, 1, 1, 1, 30));
    palette->Add(DeviceRecord(125, 1, 1, 1, 1, 40));
    LookupAccess::Rebuild(*palette);
    DWORD out = 0;
    OEMDEV device = Device(1, 1, 1, 1);
    // The four records share one colour and so one chain; the walk must pass those with the wrong
    // printer and paper type, and take 30 before 40.
    ASSERT_EQ(palette->IsColorInPalette(Rgb(10, 20, 30), &out, &device), 1);
    EXPECT_EQ(out, 30u);
    // Without a device the settings are ignored, and the first record answers although its printer
    // is 124.
    ASSERT_EQ(palette->IsColorInPalette(Rgb(10, 20, 30), &out), 1);
    EXPECT_EQ(out, 10u);
    OEMDEV paper2 = Device(1, 1, 1, 2);
    ASSERT_EQ(palette->IsColorInPalette(Rgb(10, 20, 30), &out, &paper2), 1);
    EXPECT_EQ(out, 20u);
}

TEST(ColorLookup, AnswersStayFrozenUntilTheNextRebuild) {
    auto palette = NewPalette();
    palette->Add(ColorRecord(1, 1, 1, 7, 0, 0));
    LookupAccess::Rebuild(*palette);
    // Entries carry copies of the record values, so neither this edit nor the record added next
    // reaches the table before a rebuild.
    palette->ElementAt(0).output[0] = 8;
    palette->Add(ColorRecord(2, 2, 2, 9, 0, 0));
    DWORD out = 0;
    ASSERT_EQ(palette->IsColorInPalette(Rgb(1, 1, 1), &out), 1);
    EXPECT_EQ(out, 7u);
    EXPECT_EQ(palette->IsColorInPalette(Rgb(2, 2, 2), &out), 0);

    palette->RemoveAll();
    EXPECT_EQ(palette->IsColorInPalette(Rgb(1, 1, 1), &out), 1) << "RemoveAll leaves the table";

    palette->Add(ColorRecord(2, 2, 2, 9, 0, 0));
    LookupAccess::Rebuild(*palette);
    // The rebuild must drop the old entries, not just add the new ones to them.
    EXPECT_EQ(palette->IsColorInPalette(Rgb(1, 1, 1), &out), 0);
    ASSERT_EQ(palette->IsColorInPalette(Rgb(2, 2, 2), &out), 1);
    EXPECT_EQ(out, 9u);
}

TEST(ColorLookup, EmptyBuildSucceeds) {
    auto palette = NewPalette();
    LookupAccess::Rebuild(*palette);
    // The flag means that the build ran to its end, not that the table holds anything.
    EXPECT_TRUE(palette->hashTableBuilt);
    DWORD out = 0;
    // Black packs to 0, the same value a cleared bucket has in rgb, so only inUse can tell an
    // empty bucket from a stored black.
    EXPECT_EQ(palette->IsColorInPalette(Rgb(0, 0, 0), &out), 0);
}

// Every record has its own entry: bucket h holds the records of bucket h,
// in record order, the first in the bucket's own entry.
TEST(ColorLookup, ChainsHoldTheirBucketsRecordsInRecordOrder) {
    auto palette = NewPalette();
    std::vector<std::vector<DWORD>> expected(256);
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same 3000 records
    // on every run. With 256 buckets, at least 2744 of them must become overflow entries.
    unsigned seed = 1;
    for (DWORD i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Few distinct blues, so that colours repeat and buckets fill unevenly.
        PR_PALETTE_RECORD_V3 record = ColorRecord(static_cast<BYTE>(seed >> 8), static_cast<BYTE>(seed >> 16),
                                                  static_cast<BYTE>((seed >> 24) % 3), 0, 0, 0);
        // Colours repeat, so the sequence number is what identifies a record in its chain.
        record.sequence = i;
        palette->Add(record);
        expected[LookupAccess::Hash(*palette, record.red, record.green, record.blue)].push_back(i);
    }
    LookupAccess::Rebuild(*palette);
    ASSERT_TRUE(palette->hashTableBuilt);
    for (int h = 0; h < 256; ++h) {
        std::vector<DWORD> chain;
        // An unused bucket still has an entry; without this test its empty record would be counted
        // as a chain of one.
        if (palette->buckets[h].inUse == 1) {
            for (const COLOR_HASH_ENTRY* entry = &palette->buckets[h]; entry; entry = entry->next) {
                EXPECT_EQ(entry->inUse, 1);
                EXPECT_EQ(entry->reservedLink, nullptr);
                chain.push_back(entry->record.sequence);
            }
        }
        // Comparing whole vectors catches missing, doubled and misplaced records alike.
        EXPECT_EQ(chain, expected[h]) << "bucket " << h;
    }
}

TEST(ColorLookup, ChainsThatAreNotEvenlySpacedAreWalkedToTheirEnd) {
    // Ten colours of one bucket and one more of it that the palette lacks.
    auto palette = NewPalette();
    // Takes the bucket from the hash itself, so the test does not depend on a particular bucket
    // number.
    const int bucket = LookupAccess::Hash(*palette, 10, 0, 0);
    std::vector<COLORREF> colours;
    // The inner loop finishes its row of reds, so more than eleven colours may be found; just the
    // first eleven are used.
    for (int blue = 0; blue < 256 && colours.size() < 11; ++blue) {
        for (int red = 0; red < 256; ++red) {
            if (LookupAccess::Hash(*palette, red, 0, blue) == bucket)
                colours.push_back(Rgb(static_cast<BYTE>(red), 0, static_cast<BYTE>(blue)));
        }
    }
    ASSERT_GE(colours.size(), 11u);
    // Read before the resize below cuts it off. It hashes to the same bucket, so looking it up
    // walks the full chain.
    const COLORREF absent = colours[10];
    colours.resize(10);
    for (size_t i = 0; i < colours.size(); ++i) {
        // Unpacks red from the low byte and blue from the third; the answer i + 1 is never 0, so
        // it differs from an untouched out.
        palette->Add(
            ColorRecord(colours[i] & 0xFF, 0, (colours[i] >> 16) & 0xFF, static_cast<BYTE>(i + 1), 0, 0));
    }
    LookupAccess::Rebuild(*palette);

    // The nine overflow entries relinked through an array at uneven
    // distances: runs of equal steps broken by longer, backward and
    // repeated ones.
    const size_t slots[] = {0, 1, 2, 4, 6, 7, 3, 11, 10};
    // Never resized after this, so the pointers into it stay valid. The slots above give steps of
    // +1, +1, +2, +2, +1, -4, +8 and -1 entries.
    std::vector<COLOR_HASH_ENTRY> relinked(12);
    // Saved before the loop overwrites the bucket's link, as this is then the one way back to the
    // heap entries.
    COLOR_HASH_ENTRY* const heapChain = palette->buckets[bucket].next;
    COLOR_HASH_ENTRY* last = &palette->buckets[bucket];
    size_t at = 0;
    for (const COLOR_HASH_ENTRY* entry = heapChain; entry; entry = entry->next) {
        ASSERT_LT(at, 9u);
        COLOR_HASH_ENTRY& copy = relinked[slots[at++]];
        // The copy still links to the old chain until the next round, or the line after the loop,
        // sets its next. The loop itself advances through the untouched heap entries.
        copy = *entry;
        last->next = &copy;
        last = &copy;
    }
    last->next = nullptr;
    ASSERT_EQ(at, 9u);

    for (size_t i = 0; i < colours.size(); ++i) {
        DWORD out = 0;
        EXPECT_EQ(palette->IsColorInPalette(colours[i], &out), 1) << "colour " << i;
        EXPECT_EQ(out, i + 1) << "colour " << i;
    }
    DWORD out = 0xABC;
    // Only the null link ends this walk, so following a guessed address instead of next could run
    // past the end or report a false hit.
    EXPECT_EQ(palette->IsColorInPalette(absent, &out), 0);
    EXPECT_EQ(out, 0xABCu);
    palette->buckets[bucket].next = heapChain;  // the palette releases its own entries
}

TEST(ColorLookup, DeleteHashTableClearsEveryBucket) {
    auto palette = NewPalette();
    palette->Add(ColorRecord(255, 0, 0, 1, 0, 0));
    // Shares bucket 8 with the record before, so the deletion has an overflow entry to release as
    // well as buckets to clear.
    palette->Add(ColorRecord(127, 0, 0, 2, 0, 0));
    LookupAccess::Rebuild(*palette);
    LookupAccess::Delete(*palette);
    for (const COLOR_HASH_ENTRY& bucket : palette->buckets) {
        EXPECT_EQ(bucket.inUse, 0);
        EXPECT_EQ(bucket.rgb, 0u);
        EXPECT_EQ(bucket.outputRgb, 0u);
        EXPECT_EQ(bucket.next, nullptr);
    }
}

#ifndef _WIN32
// The process heap is the stand-in's only on Linux; Windows uses the system's.

// Two records for bucket 8, then bucket 10 and two for bucket 12: the build
// needs two overflow entries, one for 127,0,0 and one for 129,0,0.
std::unique_ptr<CTintmatchPalette> PaletteNeedingTwoOverflowEntries() {
    auto palette = NewPalette();
    palette->Add(ColorRecord(255, 0, 0, 1, 0, 0));
    palette->Add(ColorRecord(127, 0, 0, 2, 0, 0));  // first overflow entry
    palette->Add(ColorRecord(0, 0, 0, 3, 0, 0));
    palette->Add(ColorRecord(1, 0, 0, 4, 0, 0));    // bucket 12, inline
    palette->Add(ColorRecord(129, 0, 0, 5, 0, 0));  // bucket 12 again: second overflow entry
    // Comes after the second overflow entry, so whether it is found shows if a build went on past
    // a failure there.
    palette->Add(ColorRecord(9, 9, 9, 6, 0, 0));
    return palette;
}

TEST(ColorLookup, HeapRunningOutLeavesThePartialTableOfTheRecordsBeforeTheFailure) {
    // Taken before the palette exists, so the count at the end also covers what its destructor
    // releases.
    long liveBefore = standin::LiveHeapBlocks();
    {
        auto palette = PaletteNeedingTwoOverflowEntries();
        standin::LimitLiveHeapBlocks(liveBefore + 1);  // room for one overflow entry
        LookupAccess::Rebuild(*palette);
        // Lifted before the checks, so that the limit affects the build alone.
        standin::LimitLiveHeapBlocks(-1);

        EXPECT_FALSE(palette->hashTableBuilt);
        DWORD out = 0;
        // These four precede the failing record 129,0,0: three sit in their buckets and 127,0,0
        // uses the one permitted overflow entry.
        for (COLORREF entered : {Rgb(255, 0, 0), Rgb(127, 0, 0), Rgb(0, 0, 0), Rgb(1, 0, 0)}) {
            EXPECT_EQ(palette->IsColorInPalette(entered, &out), 1);
        }
        EXPECT_EQ(palette->IsColorInPalette(Rgb(129, 0, 0), &out), 0);
        EXPECT_EQ(palette->IsColorInPalette(Rgb(9, 9, 9), &out), 0)
            << "no record after the failure is entered";
        EXPECT_EQ(standin::LiveHeapBlocks(), liveBefore + 1);

        LookupAccess::Rebuild(*palette);
        EXPECT_TRUE(palette->hashTableBuilt);
        EXPECT_EQ(standin::LiveHeapBlocks(), liveBefore + 2) << "the partial build's entry was released";

        // The table holds two blocks at this point, so the rebuild has to release them first and
        // then finds no room for even one overflow entry.
        standin::LimitLiveHeapBlocks(liveBefore);
        LookupAccess::Rebuild(*palette);
        standin::LimitLiveHeapBlocks(-1);
        EXPECT_FALSE(palette->hashTableBuilt);
        EXPECT_EQ(palette->IsColorInPalette(Rgb(255, 0, 0), &out), 1);
        EXPECT_EQ(palette->IsColorInPalette(Rgb(127, 0, 0), &out), 0);
        // Black would fit into its own bucket without an allocation; it is absent because the
        // build stopped at 127,0,0 before it.
        EXPECT_EQ(palette->IsColorInPalette(Rgb(0, 0, 0), &out), 0) << "the build ends at the failure";
    }
    EXPECT_EQ(standin::LiveHeapBlocks(), liveBefore) << "the destructor releases a partial build";
}

void ExpectEveryColourOfTheTwoOverflowPaletteFound(CTintmatchPalette& palette) {
    EXPECT_TRUE(palette.hashTableBuilt);
    DWORD out = 0;
    // Outputs were numbered 1 to 6 in the order of adding, so the colours below must stay in that
    // order.
    BYTE answer = 1;
    for (COLORREF colour :
         {Rgb(255, 0, 0), Rgb(127, 0, 0), Rgb(0, 0, 0), Rgb(1, 0, 0), Rgb(129, 0, 0), Rgb(9, 9, 9)}) {
        EXPECT_EQ(palette.IsColorInPalette(colour, &out), 1);
        EXPECT_EQ(out, Rgb(answer++, 0, 0));
    }
}

// The overflow entries are allocated before any record is entered; when one
// of those allocations fails the build starts again record by record, and
// an allocation that then succeeds completes it.
TEST(ColorLookup, SingleFailedAllocationStillBuildsTheWholeTable) {
    long liveBefore = standin::LiveHeapBlocks();
    {
        auto palette = PaletteNeedingTwoOverflowEntries();
        // The first of the two overflow entries is allocated and the second fails, which leaves
        // one entry to give back before the fresh start.
        standin::FailNthHeapAllocation(2);
        LookupAccess::Rebuild(*palette);
        standin::FailNthHeapAllocation(0);

        ExpectEveryColourOfTheTwoOverflowPaletteFound(*palette);
        // A leaked first attempt would show as three blocks here.
        EXPECT_EQ(standin::LiveHeapBlocks(), liveBefore + 2) << "the first attempt's entry was released";
    }
    EXPECT_EQ(standin::LiveHeapBlocks(), liveBefore);
}

// Sorting the records by bucket needs working memory from operator new;
// without it the build enters the records one by one.
TEST(ColorLookup, NoWorkingMemoryStillBuildsTheWholeTable) {
    auto palette = PaletteNeedingTwoOverflowEntries();
    // Armed after the palette is filled, so that adding the records is not what runs out of
    // memory.
    FailFromNthOperatorNew(1);
    LookupAccess::Rebuild(*palette);
    EXPECT_TRUE(DisarmOperatorNewFailure()) << "the build asks for working memory";
    ExpectEveryColourOfTheTwoOverflowPaletteFound(*palette);
}
#endif

TEST(ColorLookup, ConcurrentLookupsOnABuiltTable) {
    auto palette = NewPalette();
    for (int i = 0; i < 2000; ++i) {
        // Red and blue together are i modulo 256 and i / 256, so all 2000 colours are distinct and
        // no earlier duplicate can answer. The output wraps: i = 100 gives 300, stored as 44.
        palette->Add(ColorRecord(static_cast<BYTE>(i), static_cast<BYTE>(i / 7), static_cast<BYTE>(i / 256),
                                 static_cast<BYTE>(i * 3), 0, 0));
    }
    LookupAccess::Rebuild(*palette);
    std::vector<std::thread> threads;
    // One counter for each thread, so the threads share no written data and need no lock; the
    // expectation runs after they have ended.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads run; the captured
        // references stay valid since the threads are joined before the locals go.
        threads.emplace_back([&, t] {
            OEMDEV device = Device(0, 0, 0, 0);
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < 2000; ++i) {
                    DWORD out = 0;
                    COLORREF color =
                        Rgb(static_cast<BYTE>(i), static_cast<BYTE>(i / 7), static_cast<BYTE>(i / 256));
                    if (!palette->IsColorInPalette(color, &out) || out != static_cast<BYTE>(i * 3))
                        ++failures[t];
                    // No record fits an all-zero device, so each such lookup must miss, even
                    // between the hits of other threads.
                    if (palette->IsColorInPalette(color, &out, &device)) ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
