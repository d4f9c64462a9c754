// Construction, copying, assignment, version and record comparisons. The
// constructors must hand back `this` in the Microsoft ABI, and the copy
// constructor runs on a 45,104-byte object on the caller's stack.
#include <memory>

#include "abi_check.h"
#include "abi_records.h"

namespace {

// Every case starts from new palettes, calls one kind of member and checks what can be seen from
// outside: version, size, data pointer and record bytes. Copying and assignment start from a
// version passed to the constructor, to show that the version travels with the records. The two
// comparison cases use an empty palette, as the records to compare are passed by pointer.
void DefaultConstruction(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    ABI_CHECK(checks, palette->GetVersion() == TINTPAL_CURRENT_VERSION);
    ABI_CHECK(checks, palette->GetSize() == 0);
    ABI_CHECK(checks, palette->GetData() == nullptr);
    ABI_CHECK(checks, !palette->isPartial);
}

void ConstructionWithVersion(Checks& checks) {
    // Zero is a version like the others here: it must be kept, not taken as a request for the
    // default.
    for (int version : {0, 3, 6}) {
        std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette(version));
        ABI_CHECK(checks, palette->GetVersion() == version);
        ABI_CHECK(checks, palette->GetSize() == 0);
    }
}

void SetVersion(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    palette->SetVersion(2);
    ABI_CHECK(checks, palette->GetVersion() == 2);
}

void CopyConstructionOnTheStack(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> original(new CTintmatchPalette(5));
    AddThreeSpots(*original);
    CTintmatchPalette copy(*original);
    ABI_CHECK(checks, copy.GetVersion() == 5);
    ABI_CHECK(checks, copy.GetSize() == 3);
    // The copy must have storage of its own. With a shared array, an edit through one palette
    // would show in the other.
    ABI_CHECK(checks, copy.GetData() != original->GetData());
    for (int i = 0; i < 3; ++i) ABI_CHECK(checks, SameBytes(copy.GetAt(i), original->GetAt(i)));
}

void Assignment(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> source(new CTintmatchPalette(4));
    AddThreeSpots(*source);
    std::unique_ptr<CTintmatchPalette> target(new CTintmatchPalette());
    // The target holds a record beforehand, so the size of 3 below proves that assignment replaces
    // the contents; adding to them would give 4.
    target->Add(Spot("Gone", 1, 2, 3));
    CTintmatchPalette& result = (*target = *source);
    // The operator must return the target itself, by reference, so that assignments can be
    // chained.
    ABI_CHECK(checks, &result == target.get());
    ABI_CHECK(checks, target->GetVersion() == 4);
    ABI_CHECK(checks, target->GetSize() == 3);
    ABI_CHECK(checks, target->GetData() != source->GetData());
    for (int i = 0; i < 3; ++i) ABI_CHECK(checks, SameBytes(target->GetAt(i), source->GetAt(i)));
}

void ComparePaletteRecToPaletteRec(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    PR_PALETTE_RECORD_V3 a = Spot("Warm Red", 200, 10, 10);
    PR_PALETTE_RECORD_V3 sameButOutput = a;
    // Output values do not count in this comparison, so the records still compare equal. The
    // substrate does count: 9 against 1 makes them differ.
    sameButOutput.output[0] = 1;
    PR_PALETTE_RECORD_V3 otherSubstrate = a;
    otherSubstrate.substrate = 9;
    ABI_CHECK(checks, palette->ComparePaletteRecToPaletteRec(&a, &sameButOutput));
    ABI_CHECK(checks, !palette->ComparePaletteRecToPaletteRec(&a, &otherSubstrate));
}

// The result tells what agrees: 1 for the same name even though the colours differ, 2 for the same
// colour under another name, 0 when neither agrees. A caller that tests only for nonzero cannot
// tell the first two apart.
void CompareNameAndRgbValues(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    PR_PALETTE_RECORD_V3 blue = Spot("Blue", 0, 0, 255);
    PR_PALETTE_RECORD_V3 blueOtherColour = Spot("Blue", 9, 9, 9);
    PR_PALETTE_RECORD_V3 navy = Spot("Navy", 0, 0, 255);
    PR_PALETTE_RECORD_V3 red = Spot("Red", 255, 0, 0);
    ABI_CHECK(checks, palette->CompareNameAndRgbValues(&blue, &blueOtherColour) == 1);
    ABI_CHECK(checks, palette->CompareNameAndRgbValues(&blue, &navy) == 2);
    ABI_CHECK(checks, palette->CompareNameAndRgbValues(&blue, &red) == 0);
}

const AbiCase cases[] = {
    {"default construction", DefaultConstruction},
    {"construction with a version", ConstructionWithVersion},
    {"SetVersion", SetVersion},
    {"copy construction on the stack", CopyConstructionOnTheStack},
    {"assignment", Assignment},
    {"ComparePaletteRecToPaletteRec", ComparePaletteRecToPaletteRec},
    {"CompareNameAndRgbValues", CompareNameAndRgbValues},
};

}  // namespace

// Group takes the count from the array's type, so a new row in the table is enough to have a case
// run.
CaseGroup ObjectCases() { return Group(cases); }
