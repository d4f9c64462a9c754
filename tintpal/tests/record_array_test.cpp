/*
 * Checks how CTintmatchPalette behaves as a growing array: its size, its capacity and what happens
 * to its records when it grows, shrinks, copies or runs out of memory. The tests mark records by
 * their sequence number with Numbered and Fill, then read the whole array back as a list of
 * numbers with Sequences, where 0 stands for a zeroed record. Capacity is watched through maxSize
 * and the growth step through growBy. Several tests call FreeExtra first, so that the array is
 * full and the next growth must reallocate.
 */
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "testsupport/allocation_failure.h"
#include "testsupport/palette_records.h"
#include "tintpal.h"

namespace {

std::vector<DWORD> Sequences(const CTintmatchPalette& palette) {
    std::vector<DWORD> sequences;
    for (int i = 0; i < palette.GetSize(); ++i) sequences.push_back(palette.GetAt(i).sequence);
    return sequences;
}

// Goes through Add, so the capacity follows automatic growth: four records leave room for five.
void Fill(CTintmatchPalette& palette, std::initializer_list<DWORD> sequences) {
    for (DWORD sequence : sequences) palette.Add(Numbered(sequence));
}

TEST(RecordArray, EmptyPaletteHasNoStorage) {
    CTintmatchPalette palette;
    EXPECT_EQ(palette.GetSize(), 0);
    EXPECT_EQ(palette.GetUpperBound(), -1);
    EXPECT_EQ(palette.GetData(), nullptr);
    EXPECT_EQ(static_cast<const CTintmatchPalette&>(palette).GetData(), nullptr);
}

TEST(RecordArray, AutomaticGrowthOneRecordAtATime) {
    // The first allocation is exact. After that the step is an eighth of the size, but at least 4:
    // 1 grows to 5, 37 to 41, 41 by 5 to 46, and 182 by 22 to 204. The 204 additions fill the last
    // capacity exactly.
    const int expected[] = {1,  5,  9,  13, 17, 21,  25,  29,  33,  37,  41,  46, 51,
                            57, 64, 72, 81, 91, 102, 114, 128, 144, 162, 182, 204};
    CTintmatchPalette palette;
    std::vector<int> capacities;
    for (int i = 0; i < 204; ++i) {
        int before = palette.maxSize;
        palette.Add(Numbered(i));
        if (palette.maxSize != before) capacities.push_back(palette.maxSize);
    }
    EXPECT_EQ(capacities, std::vector<int>(std::begin(expected), std::end(expected)));
}

TEST(RecordArray, AutomaticStepIsAnEighthBetween4And1024) {
    // An eighth of 8 is 1, raised to 4; of 40 it is 5; of 10000 it is 1250 and of 16384 it is
    // 2048, both cut to 1024.
    struct Case {
        int full;
        int grownCapacity;
    } cases[] = {{8, 12}, {40, 45}, {10000, 11024}, {16384, 17408}};
    for (const Case& c : cases) {
        CTintmatchPalette palette;
        // The first allocation is exact, so the array is full and the single Add has to grow it.
        palette.SetSize(c.full, -1);
        ASSERT_EQ(palette.maxSize, c.full);
        palette.Add(Numbered(1));
        EXPECT_EQ(palette.maxSize, c.grownCapacity) << "full array of " << c.full;
    }
}

TEST(RecordArray, SetSizeFirstAllocationIsExactAndZeroed) {
    CTintmatchPalette palette;
    palette.SetSize(3, -1);
    EXPECT_EQ(palette.GetSize(), 3);
    EXPECT_EQ(palette.maxSize, 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameBytes(palette.GetAt(i), ZeroRecord()));
}

// With a step of 10, capacity 2 grows to 12 for a third record. A request for 40 exceeds 12 + 10
// and is taken as it is, and 41 then gives 40 + 10 = 50.
TEST(RecordArray, FixedStepTakesTheLargerOfRequestAndStep) {
    CTintmatchPalette palette;
    palette.SetSize(2, 10);
    EXPECT_EQ(palette.growBy, 10);
    palette.SetSize(3, -1);
    EXPECT_EQ(palette.maxSize, 12);
    palette.SetSize(40, -1);
    EXPECT_EQ(palette.maxSize, 40);
    palette.SetSize(41, -1);
    EXPECT_EQ(palette.maxSize, 50);
    EXPECT_EQ(palette.growBy, 10) << "a negative step keeps the current one";
}

TEST(RecordArray, ShrinkKeepsCapacityAndRegrowthZeroes) {
    CTintmatchPalette palette;
    Fill(palette, {1, 2, 3, 4});
    int capacity = palette.maxSize;
    palette.SetSize(2, -1);
    EXPECT_EQ(palette.maxSize, capacity);
    // Regrowth stays within the capacity, where records 3 and 4 used to be. Their slots must come
    // back zeroed, not with the old contents.
    palette.SetSize(4, -1);
    EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1, 2, 0, 0}));
    palette.SetSize(2, -1);
    palette.FreeExtra();
    EXPECT_EQ(palette.maxSize, 2);
    EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1, 2}));
}

TEST(RecordArray, FreeExtraOnEmptyReleasesStorage) {
    CTintmatchPalette palette;
    Fill(palette, {1, 2});
    palette.RemoveAt(0, 2);
    // Removing every record with RemoveAt keeps the storage, unlike RemoveAll; it takes FreeExtra
    // to release it.
    EXPECT_NE(palette.GetData(), nullptr);
    palette.FreeExtra();
    EXPECT_EQ(palette.GetData(), nullptr);
    EXPECT_EQ(palette.maxSize, 0);
}

TEST(RecordArray, AccessorsReadAndWriteTheSameRecord) {
    CTintmatchPalette palette;
    Fill(palette, {1, 2, 3});
    palette.SetAt(1, Numbered(20));
    palette.ElementAt(2).sequence = 30;
    palette[0].sequence = 10;
    const CTintmatchPalette& view = palette;
    EXPECT_EQ(view[0].sequence, 10u);
    EXPECT_EQ(view.GetAt(1).sequence, 20u);
    EXPECT_EQ(palette.GetData()[2].sequence, 30u);
    EXPECT_EQ(palette.GetUpperBound(), 2);
}

// Setting index 5 in an array of two makes the size 6 and zeroes indexes 2 to 4.
TEST(RecordArray, SetAtGrowFillsTheGapWithZeroRecords) {
    CTintmatchPalette palette;
    Fill(palette, {1, 2});
    palette.SetAtGrow(5, Numbered(6));
    EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1, 2, 0, 0, 0, 6}));
    EXPECT_TRUE(SameBytes(palette.GetAt(3), ZeroRecord()));
}

TEST(RecordArray, InsertAtExamples) {
    // Index 5 lies past the end of three records, so indexes 3 and 4 become zero records before
    // the two new ones. Index 3 is the end itself and appends, and a count of 0 changes nothing.
    struct Case {
        int index;
        int count;
        std::vector<DWORD> expected;
    } cases[] = {
        {1, 2, {1, 9, 9, 2, 3}}, {5, 2, {1, 2, 3, 0, 0, 9, 9}}, {0, 1, {9, 1, 2, 3}}, {3, 1, {1, 2, 3, 9}},
        {1, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CTintmatchPalette palette;
        Fill(palette, {1, 2, 3});
        palette.InsertAt(c.index, Numbered(9), c.count);
        EXPECT_EQ(Sequences(palette), c.expected) << "InsertAt(" << c.index << ", N, " << c.count << ")";
    }
}

TEST(RecordArray, InsertPaletteAtIndex) {
    CTintmatchPalette palette, other;
    Fill(palette, {1, 2});
    Fill(other, {7, 8});
    palette.InsertAt(1, &other);
    EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1, 7, 8, 2}));

    CTintmatchPalette empty;
    palette.InsertAt(0, &empty);
    EXPECT_EQ(palette.GetSize(), 4);
}

TEST(RecordArray, RemoveAtKeepsCapacity) {
    CTintmatchPalette palette;
    Fill(palette, {1, 2, 3, 4});
    int capacity = palette.maxSize;
    palette.RemoveAt(1, 2);
    EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1, 4}));
    EXPECT_EQ(palette.maxSize, capacity);
    palette.RemoveAt(1);
    EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1}));
}

TEST(RecordArray, RemoveAllReleasesStorage) {
    CTintmatchPalette palette;
    Fill(palette, {1, 2});
    palette.RemoveAll();
    EXPECT_EQ(palette.GetSize(), 0);
    EXPECT_EQ(palette.maxSize, 0);
    EXPECT_EQ(palette.GetData(), nullptr);
}

TEST(RecordArray, AppendReturnsOldSizeAndKeepsOrder) {
    CTintmatchPalette palette, other;
    Fill(palette, {1, 2});
    Fill(other, {7, 8, 9});
    // The old size is also the index of the first appended record.
    EXPECT_EQ(palette.Append(other), 2);
    EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1, 2, 7, 8, 9}));
    EXPECT_EQ(Sequences(other), (std::vector<DWORD>{7, 8, 9}));
}

TEST(RecordArray, AppendAndInsertWithItselfAsSource) {
    CTintmatchPalette palette;
    Fill(palette, {1, 2, 3});
    // Without spare room the storage has to move while it is also the source, so records read
    // through the old pointer after the move would be lost.
    palette.FreeExtra();
    EXPECT_EQ(palette.Append(palette), 3);
    EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1, 2, 3, 1, 2, 3}));

    CTintmatchPalette other;
    Fill(other, {1, 2});
    other.FreeExtra();
    other.InsertAt(1, &other);
    EXPECT_EQ(Sequences(other), (std::vector<DWORD>{1, 1, 2, 2}));
}

TEST(RecordArray, CopyChangesOnlyTheRecords) {
    // The constructor argument is the version, which Copy must leave alone together with isPartial
    // and growBy.
    CTintmatchPalette source(3), target(5);
    Fill(source, {1, 2});
    Fill(target, {9, 9, 9});
    target.isPartial = true;
    target.growBy = 7;
    target.Copy(source);
    EXPECT_EQ(Sequences(target), (std::vector<DWORD>{1, 2}));
    EXPECT_EQ(target.GetVersion(), 5);
    EXPECT_TRUE(target.isPartial);
    EXPECT_EQ(target.growBy, 7);

    target.Copy(target);
    EXPECT_EQ(Sequences(target), (std::vector<DWORD>{1, 2}));

    CTintmatchPalette empty;
    target.Copy(empty);
    EXPECT_EQ(target.GetData(), nullptr);
}

// Each operation must allocate before it changes anything, so that a failure leaves the same
// storage, capacity and records behind.
TEST(RecordArray, FailedGrowthThrowsAndLeavesTheArrayAsItWas) {
    SKIP_WITHOUT_ALLOCATION_CONTROL();
    CTintmatchPalette palette;
    Fill(palette, {1, 2, 3, 4, 5});
    // Brings the capacity down to 5, so that each operation below needs a new block.
    palette.FreeExtra();
    PR_PALETTE_RECORD_V3* before = palette.GetData();

    struct Operation {
        const char* name;
        void (*run)(CTintmatchPalette&);
    } operations[] = {
        {"Add", [](CTintmatchPalette& p) { p.Add(Numbered(6)); }},
        {"SetSize", [](CTintmatchPalette& p) { p.SetSize(100, -1); }},
        {"SetAtGrow", [](CTintmatchPalette& p) { p.SetAtGrow(9, Numbered(6)); }},
        {"InsertAt", [](CTintmatchPalette& p) { p.InsertAt(0, Numbered(6), 3); }},
        {"Append self", [](CTintmatchPalette& p) { p.Append(p); }},
    };
    for (const Operation& operation : operations) {
        FailNthOperatorNew(1);
        EXPECT_THROW(operation.run(palette), std::bad_alloc) << operation.name;
        // If an operation allocated nothing, the failure would still be pending and would hit the
        // vector that Sequences builds.
        FailNthOperatorNew(0);
        EXPECT_EQ(palette.GetData(), before) << operation.name;
        EXPECT_EQ(palette.maxSize, 5) << operation.name;
        EXPECT_EQ(Sequences(palette), (std::vector<DWORD>{1, 2, 3, 4, 5})) << operation.name;
    }
}

}  // namespace
