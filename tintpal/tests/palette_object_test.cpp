/*
 * Checks the palette object in memory: its initial state, its version number, the two record
 * comparisons, and copying. The copy tests share one fixture: FillChained builds a lookup table
 * with a collision and a duplicate colour, and ExpectChainedAnswers queries it through Answer.
 * Most of them destroy the source before querying the copy, so storage shared between the two
 * would not go unnoticed. The last test makes an allocation fail and expects the target of the
 * assignment to be unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>

#include "testsupport/allocation_failure.h"
#include "testsupport/lookup_access.h"
#include "testsupport/palette_records.h"
#include "tintpal.h"

namespace {

TEST(PaletteObject, DefaultConstruction) {
    CTintmatchPalette palette;
    EXPECT_EQ(palette.GetVersion(), 7);
    EXPECT_EQ(palette.GetSize(), 0);
    EXPECT_FALSE(palette.isPartial);
    EXPECT_FALSE(palette.hashTableBuilt);
    EXPECT_EQ(palette.growBy, 0);
    for (const COLOR_HASH_ENTRY& bucket : palette.buckets) {
        EXPECT_EQ(bucket.inUse, 0);
        EXPECT_EQ(bucket.next, nullptr);
    }
    // A marker value: a lookup that finds nothing must return 0 and leave the caller's variable
    // alone, which is checked after all three colours.
    DWORD out = 0xDEAD;
    for (COLORREF color : {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(1, 2, 3)}) {
        EXPECT_EQ(palette.IsColorInPalette(color, &out), 0);
    }
    EXPECT_EQ(out, 0xDEADu);
}

TEST(PaletteObject, VersionIsStoredUnchecked) {
    CTintmatchPalette palette(3);
    EXPECT_EQ(palette.GetVersion(), 3);
    // 42 and -1 belong to no layout and are still returned as given, so callers cannot count on
    // SetVersion to reject or clamp a number.
    for (int version : {42, -1, 0, 7}) {
        palette.SetVersion(version);
        EXPECT_EQ(palette.GetVersion(), version);
    }
}

PR_PALETTE_RECORD_V3 Named(const char* name, BYTE substrate, BYTE resolution, BYTE red, BYTE green,
                           BYTE blue) {
    PR_PALETTE_RECORD_V3 record = ColorRecord(red, green, blue, 0, 0, 0, name);
    record.substrate = substrate;
    record.resolution = resolution;
    return record;
}

TEST(PaletteObject, ComparePaletteRecToPaletteRec) {
    CTintmatchPalette palette;
    // None of the values given here is 9, so setting one of these members to 9 below is a real
    // change.
    PR_PALETTE_RECORD_V3 base = Named("Warm Red", 2, 3, 10, 20, 30);

    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer. Each one alters a
        // single aspect of the second record, so a wrong result points to one member.
        void (*change)(PR_PALETTE_RECORD_V3&);
        bool equal;
    } cases[] = {
        {"identical", [](PR_PALETTE_RECORD_V3&) {}, true},
        {"printer", [](PR_PALETTE_RECORD_V3& r) { r.printer = 9; }, true},
        {"mode", [](PR_PALETTE_RECORD_V3& r) { r.mode = 9; }, true},
        {"inkType", [](PR_PALETTE_RECORD_V3& r) { r.inkType = 9; }, true},
        {"paperType", [](PR_PALETTE_RECORD_V3& r) { r.paperType = 9; }, true},
        {"sequence", [](PR_PALETTE_RECORD_V3& r) { r.sequence = 9; }, true},
        {"output", [](PR_PALETTE_RECORD_V3& r) { r.output[4] = 9; }, true},
        {"bytes after the name's NUL", [](PR_PALETTE_RECORD_V3& r) { r.name[50] = 'x'; }, true},
        {"name case", [](PR_PALETTE_RECORD_V3& r) { r.name[0] = 'w'; }, false},
        {"longer name", [](PR_PALETTE_RECORD_V3& r) { std::strcpy(r.name, "Warm Red 2"); }, false},
        {"substrate", [](PR_PALETTE_RECORD_V3& r) { r.substrate = 9; }, false},
        {"red", [](PR_PALETTE_RECORD_V3& r) { r.red = 9; }, false},
        {"green", [](PR_PALETTE_RECORD_V3& r) { r.green = 9; }, false},
        {"blue", [](PR_PALETTE_RECORD_V3& r) { r.blue = 9; }, false},
        {"resolution", [](PR_PALETTE_RECORD_V3& r) { r.resolution = 9; }, false},
    };
    for (const Case& c : cases) {
        // Both records are copied afresh for each case, so changes do not add up from one row to
        // the next.
        PR_PALETTE_RECORD_V3 a = base, b = base;
        c.change(b);
        EXPECT_EQ(palette.ComparePaletteRecToPaletteRec(&a, &b), c.equal) << c.what;
    }
}

TEST(PaletteObject, CompareNameAndRgbValues) {
    CTintmatchPalette palette;
    struct Case {
        const char* what;
        PR_PALETTE_RECORD_V3 a, b;
        // 1 means the same name with another colour, 2 the same colour with another name. A
        // different substrate or resolution gives 0 even when name and colour both agree, so 0
        // does not mean that the records have nothing in common.
        int expected;
    } cases[] = {
        {"same name, other colour", Named("Blue", 1, 2, 0, 0, 255), Named("Blue", 1, 2, 9, 9, 9), 1},
        {"other name, same colour", Named("Blue", 1, 2, 0, 0, 255), Named("Navy", 1, 2, 0, 0, 255), 2},
        {"same name, other resolution", Named("Blue", 1, 2, 0, 0, 255), Named("Blue", 1, 3, 0, 0, 255), 0},
        {"same name, other substrate", Named("Blue", 1, 2, 0, 0, 255), Named("Blue", 4, 2, 0, 0, 255), 0},
        {"names differ in case, same colour", Named("Blue", 1, 2, 0, 0, 255), Named("BLUE", 1, 2, 0, 0, 255),
         2},
        {"nothing shared", Named("Blue", 1, 2, 0, 0, 255), Named("Red", 1, 2, 255, 0, 0), 0},
    };
    for (Case& c : cases) EXPECT_EQ(palette.CompareNameAndRgbValues(&c.a, &c.b), c.expected) << c.what;
}

TEST(PaletteObject, NamesFillingTheWholeFieldAreComparedWithinIt) {
    CTintmatchPalette palette;
    PR_PALETTE_RECORD_V3 a = ZeroRecord(), b = ZeroRecord();
    // With no NUL in either field, a comparison that looks only for a terminator would run past
    // the end of the name.
    std::memset(a.name, 'N', sizeof a.name);
    std::memset(b.name, 'N', sizeof b.name);
    EXPECT_TRUE(palette.ComparePaletteRecToPaletteRec(&a, &b));
    // Index 103 is the last character of the 104 that fill the field. The difference must count,
    // so the comparison may not stop short of the end either.
    b.name[103] = 'M';
    EXPECT_FALSE(palette.ComparePaletteRecToPaletteRec(&a, &b));
}

// A palette whose table has chains, so that copies must duplicate them.
void FillChained(CTintmatchPalette& palette) {
    palette.Add(ColorRecord(255, 0, 0, 1, 1, 1));
    palette.Add(ColorRecord(127, 0, 0, 2, 2, 2));  // same bucket as the first
    palette.Add(ColorRecord(0, 0, 0, 3, 3, 3));
    palette.Add(ColorRecord(0, 0, 0, 4, 4, 4));
    // The table is built after all records are in. Black was added twice, and ExpectChainedAnswers
    // wants 0x030303 for it, so the earlier record wins.
    LookupAccess::Rebuild(palette);
}

DWORD Answer(CTintmatchPalette& palette, COLORREF color) {
    DWORD out = 0xFFFFFFFF;
    // A miss is turned into 0xFFFFFFFF, which cannot be confused with the answers expected here,
    // such as 0x010101.
    return palette.IsColorInPalette(color, &out) ? out : 0xFFFFFFFF;
}

void ExpectChainedAnswers(CTintmatchPalette& palette) {
    EXPECT_EQ(Answer(palette, Rgb(255, 0, 0)), 0x010101u);
    // This colour shares a bucket with 255, 0, 0, so finding it requires following the chain and
    // comparing the colour itself.
    EXPECT_EQ(Answer(palette, Rgb(127, 0, 0)), 0x020202u);
    EXPECT_EQ(Answer(palette, Rgb(0, 0, 0)), 0x030303u);
    EXPECT_EQ(Answer(palette, Rgb(1, 0, 0)), 0xFFFFFFFFu);
}

TEST(PaletteObject, AssignmentCopiesEverythingIntoOwnStorage) {
    std::unique_ptr<CTintmatchPalette> source(new CTintmatchPalette(4));
    FillChained(*source);
    source->isPartial = true;
    source->growBy = 6;
    // Edited after the build: the copy must answer as the source's table
    // does, not as its records now say.
    source->ElementAt(0).output[0] = 99;

    std::unique_ptr<CTintmatchPalette> target(new CTintmatchPalette());
    // Gives the target a record of its own. The size of 4 checked below shows that assignment
    // replaces the old contents and does not append to them.
    target->Add(Numbered(77));
    *target = *source;
    EXPECT_NE(target->GetData(), source->GetData());
    // Bucket 8 holds the colliding colours 255 and 127. Equal pointers would mean that both
    // palettes own the same chain.
    EXPECT_NE(target->buckets[8].next, source->buckets[8].next);
    // From here on the copy has to live on its own storage; anything still pointing into the
    // source would be dangling.
    source.reset();

    EXPECT_EQ(target->GetVersion(), 4);
    EXPECT_TRUE(target->isPartial);
    EXPECT_TRUE(target->hashTableBuilt);
    EXPECT_EQ(target->growBy, 6);
    ASSERT_EQ(target->GetSize(), 4);
    // The copied record has the edited 99, while the copied table still answers 0x010101 for the
    // same colour. Assignment must therefore copy the table and not rebuild it from the records.
    EXPECT_EQ(target->GetAt(0).output[0], 99);
    ExpectChainedAnswers(*target);
}

TEST(PaletteObject, CopyConstructionIsIndependent) {
    std::unique_ptr<CTintmatchPalette> source(new CTintmatchPalette(2));
    FillChained(*source);
    std::unique_ptr<CTintmatchPalette> copy(new CTintmatchPalette(*source));
    source.reset();
    EXPECT_EQ(copy->GetVersion(), 2);
    EXPECT_EQ(copy->GetSize(), 4);
    ExpectChainedAnswers(*copy);
}

TEST(PaletteObject, SelfAssignmentChangesNothing) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    FillChained(*palette);
    // The addresses are kept because equal contents alone would not reveal that the storage had
    // been released and allocated again.
    PR_PALETTE_RECORD_V3* records = palette->GetData();
    COLOR_HASH_ENTRY* chain = palette->buckets[8].next;
    CTintmatchPalette& alias = *palette;
    *palette = alias;
    EXPECT_EQ(palette->GetData(), records);
    EXPECT_EQ(palette->buckets[8].next, chain);
    ExpectChainedAnswers(*palette);
}

TEST(PaletteObject, FailedAssignmentLeavesTheTargetAsItWas) {
    SKIP_WITHOUT_ALLOCATION_CONTROL();
    std::unique_ptr<CTintmatchPalette> source(new CTintmatchPalette(1));
    FillChained(*source);
    std::unique_ptr<CTintmatchPalette> target(new CTintmatchPalette(5));
    target->Add(Numbered(77));
    // Armed only once both palettes are complete, so that the failure hits the assignment. It is
    // switched off with 0 before the checks, which may allocate themselves.
    FailNthOperatorNew(1);
    EXPECT_THROW(*target = *source, std::bad_alloc);
    FailNthOperatorNew(0);
    // The source has version 1. Still finding 5 means that assignment gets its memory before it
    // changes even the simple members.
    EXPECT_EQ(target->GetVersion(), 5);
    ASSERT_EQ(target->GetSize(), 1);
    EXPECT_EQ(target->GetAt(0).sequence, 77u);
}

}  // namespace
