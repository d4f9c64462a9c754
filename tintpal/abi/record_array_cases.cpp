// The record array as the driver edits it: records go in and come out by
// value (a 140-byte structure: by hidden pointer both ways in the Microsoft
// ABI), by reference and through the data pointer.
#include <memory>
#include <string>

#include "abi_check.h"
#include "abi_records.h"

namespace {

// The palette's names in order, joined by '|'; an all-zero record reads "-".
std::string Names(const CTintmatchPalette& palette) {
    std::string names;
    for (int i = 0; i < palette.GetSize(); ++i) {
        if (i > 0) names += '|';
        // The const operator[] returns a copy, which is held in a local because its name is read
        // twice below.
        PR_PALETTE_RECORD_V3 record = palette[i];
        names += record.name[0] ? record.name : "-";
    }
    // An empty palette gives an empty string, which is what the RemoveAll row expects.
    return names;
}

// An edit applied to the three spots "Signal Red|Ocean|Leaf", and the names
// it leaves.
struct Edit {
    // Printed as a label when the names differ from those expected.
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; an edit that
    // needs a second palette makes it inside.
    void (*apply)(CTintmatchPalette& palette);
    // Compared as one string, which checks the count, the order and the gaps together, but not the
    // colours.
    const char* names;
};

// Each row starts from its own three spots, so rows do not affect one another and may be
// reordered. Growing past the end fills the gap with zeroed records: SetAtGrow at index 4 on three
// records gives size 5, with "-" at index 3.
const Edit edits[] = {
    {"Add", [](CTintmatchPalette& p) { p.Add(Spot("Sun", 1, 1, 1)); }, "Signal Red|Ocean|Leaf|Sun"},
    {"SetAt", [](CTintmatchPalette& p) { p.SetAt(1, Spot("Sun", 1, 1, 1)); }, "Signal Red|Sun|Leaf"},
    {"SetAtGrow past the end", [](CTintmatchPalette& p) { p.SetAtGrow(4, Spot("Sun", 1, 1, 1)); },
     "Signal Red|Ocean|Leaf|-|Sun"},
    {"ElementAt", [](CTintmatchPalette& p) { p.ElementAt(2) = Spot("Sun", 1, 1, 1); },
     "Signal Red|Ocean|Sun"},
    {"operator[] by reference", [](CTintmatchPalette& p) { p[0] = Spot("Sun", 1, 1, 1); }, "Sun|Ocean|Leaf"},
    {"GetData", [](CTintmatchPalette& p) { p.GetData()[1] = Spot("Sun", 1, 1, 1); }, "Signal Red|Sun|Leaf"},
    {"SetSize larger", [](CTintmatchPalette& p) { p.SetSize(5, 16); }, "Signal Red|Ocean|Leaf|-|-"},
    {"SetSize smaller", [](CTintmatchPalette& p) { p.SetSize(1); }, "Signal Red"},
    {"InsertAt a record twice", [](CTintmatchPalette& p) { p.InsertAt(1, Spot("Sun", 1, 1, 1), 2); },
     "Signal Red|Sun|Sun|Ocean|Leaf"},
    {"InsertAt a palette",
     [](CTintmatchPalette& p) {
         // The source is deleted before the names are read, so the row passes only if InsertAt
         // copied the records instead of keeping a pointer to them.
         CTintmatchPalette* source = new CTintmatchPalette();
         source->Add(Spot("Sun", 1, 1, 1));
         source->Add(Spot("Moon", 2, 2, 2));
         p.InsertAt(0, source);
         delete source;
     },
     "Sun|Moon|Signal Red|Ocean|Leaf"},
    {"InsertAt itself", [](CTintmatchPalette& p) { p.InsertAt(1, &p); },
     "Signal Red|Signal Red|Ocean|Leaf|Ocean|Leaf"},
    {"RemoveAt", [](CTintmatchPalette& p) { p.RemoveAt(0, 2); }, "Leaf"},
    {"RemoveAt one", [](CTintmatchPalette& p) { p.RemoveAt(1); }, "Signal Red|Leaf"},
    {"RemoveAll", [](CTintmatchPalette& p) { p.RemoveAll(); }, ""},
    {"Append itself", [](CTintmatchPalette& p) { p.Append(p); },
     "Signal Red|Ocean|Leaf|Signal Red|Ocean|Leaf"},
    {"Copy",
     [](CTintmatchPalette& p) {
         // Copy drops the old contents: three records become the source's one. The source is gone
         // when the lambda returns, so the palette must hold its own copy.
         std::unique_ptr<CTintmatchPalette> source(new CTintmatchPalette());
         source->Add(Spot("Sun", 1, 1, 1));
         p.Copy(*source);
     },
     "Sun"},
};

void Edits(Checks& checks) {
    for (const Edit& edit : edits) {
        std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
        AddThreeSpots(*palette);
        edit.apply(*palette);
        std::string names = Names(*palette);
        ABI_CHECK(checks, names == edit.names);
        // ABI_CHECK prints the same condition text for every row, so this line is what tells which
        // edit failed and what it left.
        if (names != edit.names) std::printf("  %s: \"%s\"\n", edit.what, names.c_str());
    }
}

void RecordsByValue(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    const PR_PALETTE_RECORD_V3 spot = Spot("Signal Red", 255, 0, 0);
    palette->Add(spot);
    palette->Add(Spot("Ocean", 0, 90, 160));
    // Going through a const reference selects the const overloads: operator[] then returns a
    // record by value, while GetData still gives the address of the same array.
    const CTintmatchPalette& readOnly = *palette;
    ABI_CHECK(checks, SameBytes(palette->GetAt(0), spot));
    ABI_CHECK(checks, SameBytes(readOnly[0], spot));
    ABI_CHECK(checks, SameBytes(readOnly.GetData()[0], spot));
    ABI_CHECK(checks, readOnly.GetData() == palette->GetData());
    // A copy returned by value is the caller's: changing it leaves the array.
    PR_PALETTE_RECORD_V3 copy = palette->GetAt(0);
    copy.red = 1;
    ABI_CHECK(checks, palette->GetAt(0).red == 255);
}

void Indexes(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    // The upper bound is the size less one, so an empty palette gives -1 and a loop up to and
    // including it runs zero times.
    ABI_CHECK(checks, palette->GetUpperBound() == -1);
    ABI_CHECK(checks, palette->Add(Spot("Sun", 1, 1, 1)) == 0);
    ABI_CHECK(checks, palette->Add(Spot("Moon", 2, 2, 2)) == 1);
    ABI_CHECK(checks, palette->GetSize() == 2);
    ABI_CHECK(checks, palette->GetUpperBound() == 1);
    std::unique_ptr<CTintmatchPalette> more(new CTintmatchPalette());
    AddThreeSpots(*more);
    // Append returns the index of the first record it added, which is the old size: 2 here, with
    // the new records at 2, 3 and 4.
    ABI_CHECK(checks, palette->Append(*more) == 2);
    ABI_CHECK(checks, palette->GetSize() == 5);
}

void FreeExtra(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    // The second argument is the growth step. Going from two records to three with a step of 64
    // leaves spare room, which FreeExtra then has to give back.
    palette->SetSize(2, 64);
    palette->Add(Spot("Sun", 1, 1, 1));
    ABI_CHECK(checks, palette->maxSize > palette->GetSize());
    palette->FreeExtra();
    // The capacity shrinks to exactly the three records in use, and the two zeroed ones count as
    // in use. The names check that the contents survive the trimming.
    ABI_CHECK(checks, palette->maxSize == 3);
    ABI_CHECK(checks, Names(*palette) == "-|-|Sun");
}

const AbiCase cases[] = {
    {"record array edits", Edits},
    {"GetAt and operator[] const by value", RecordsByValue},
    {"Add, Append, GetSize and GetUpperBound", Indexes},
    {"FreeExtra", FreeExtra},
};

}  // namespace

// The group points into the table and does not copy it, so the table must stay at namespace scope
// to outlive this call.
CaseGroup RecordArrayCases() { return Group(cases); }
