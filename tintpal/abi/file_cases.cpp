// Palette files and CSV files through the exported members: Save, Open,
// OpenPart, the constructor that opens a path, Export and Import. The files
// live in the test's working folder and are removed afterwards.
#include <cstdio>
#include <memory>

#include "abi_check.h"
#include "abi_records.h"

namespace {

// Each case builds a palette in memory, writes it to a file and reads it back through a second
// palette, then compares the records byte by byte. The two file names are shared, so a case has to
// clean up before the next one runs, and two runs in one folder would disturb each other. The last
// case uses a path whose folder must not exist and looks only at the returned values.
char paletteFile[] = "abi_palette.pal";
char csvFile[] = "abi_palette.csv";
char unreachable[] = "no_such_folder/abi.pal";

// Removes a file when the case ends, however it ends.
class RemovedAtEnd {
public:
    // Keeps the pointer, not a copy of the text, so the path must outlive this object; the arrays
    // above do.
    explicit RemovedAtEnd(const char* path) : path_(path) {}
    ~RemovedAtEnd() { std::remove(path_); }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    const char* path_;
};

void SaveAndOpen(Checks& checks) {
    // Declared before the palettes, so it is destroyed after them, and the file goes even when a
    // check fails or an exception leaves the case.
    RemovedAtEnd removed(paletteFile);
    std::unique_ptr<CTintmatchPalette> saved(new CTintmatchPalette());
    AddThreeSpots(*saved);
    ABI_CHECK(checks, saved->Save(paletteFile));
    // Starts from an explicit version, so the version check below does not rest on what the
    // default constructor sets.
    std::unique_ptr<CTintmatchPalette> opened(new CTintmatchPalette(3));
    ABI_CHECK(checks, opened->Open(paletteFile) == 3);
    ABI_CHECK(checks, opened->GetVersion() == TINTPAL_CURRENT_VERSION);
    ABI_CHECK(checks, !opened->isPartial);
    for (int i = 0; i < 3; ++i) ABI_CHECK(checks, SameBytes(opened->GetAt(i), saved->GetAt(i)));
}

void ConstructionFromPath(Checks& checks) {
    RemovedAtEnd removed(paletteFile);
    std::unique_ptr<CTintmatchPalette> saved(new CTintmatchPalette());
    AddThreeSpots(*saved);
    ABI_CHECK(checks, saved->Save(paletteFile));
    std::unique_ptr<CTintmatchPalette> opened(new CTintmatchPalette(paletteFile));
    ABI_CHECK(checks, opened->GetSize() == 3);
    ABI_CHECK(checks, SameBytes(opened->GetAt(2), saved->GetAt(2)));
}

void OpenPart(Checks& checks) {
    RemovedAtEnd removed(paletteFile);
    std::unique_ptr<CTintmatchPalette> saved(new CTintmatchPalette());
    AddThreeSpots(*saved);
    PR_PALETTE_RECORD_V3 otherSubstrate = Spot("Other substrate", 5, 5, 5);
    otherSubstrate.substrate = 9;
    // The file now holds Signal Red, Other substrate, Ocean, Leaf. Filtering on substrate 1 drops
    // the second, so three of four are read and index 1 of the part is index 2 of the saved
    // palette, Ocean.
    saved->InsertAt(1, otherSubstrate);
    ABI_CHECK(checks, saved->Save(paletteFile));
    // Printer 125, substrate 1, mode 1, resolution 2, ink type 1.
    std::unique_ptr<CTintmatchPalette> part(new CTintmatchPalette());
    ABI_CHECK(checks, part->OpenPart(paletteFile, 125, 1, 1, 2, 1) == 3);
    ABI_CHECK(checks, part->isPartial);
    ABI_CHECK(checks, SameBytes(part->GetAt(1), saved->GetAt(2)));
}

void ExportAndImport(Checks& checks) {
    RemovedAtEnd removed(csvFile);
    std::unique_ptr<CTintmatchPalette> exported(new CTintmatchPalette());
    AddThreeSpots(*exported);
    ABI_CHECK(checks, exported->Export(csvFile, false, TINTPAL_CURRENT_VERSION));
    std::unique_ptr<CTintmatchPalette> imported(new CTintmatchPalette());
    // A record already present shows that this Import replaces the contents: appending would leave
    // four records, not three.
    imported->Add(Spot("Replaced", 1, 1, 1));
    ABI_CHECK(checks, imported->Import(csvFile, false, true, false) == 3);
    ABI_CHECK(checks, imported->GetSize() == 3);
    for (int i = 0; i < imported->GetSize(); ++i) {
        // Import numbers the records from 1; the rest comes back as written.
        PR_PALETTE_RECORD_V3 expected = exported->GetAt(i);
        expected.sequence = static_cast<DWORD>(i + 1);
        ABI_CHECK(checks, SameBytes(imported->GetAt(i), expected));
    }
}

// Save and Export answer false, Open and OpenPart a count of 0. An exception leaving any of them
// would fail the case too, because the runner catches it and counts a failure.
void FailuresReportedThroughResults(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    AddThreeSpots(*palette);
    ABI_CHECK(checks, !palette->Save(unreachable));
    ABI_CHECK(checks, !palette->Export(unreachable, false, TINTPAL_CURRENT_VERSION));
    ABI_CHECK(checks, palette->Open(unreachable) == 0);
    ABI_CHECK(checks, palette->OpenPart(unreachable, 125, 1, 1, 2, 1) == 0);
}

const AbiCase cases[] = {
    {"Save and Open", SaveAndOpen},
    {"construction from a path", ConstructionFromPath},
    {"OpenPart", OpenPart},
    {"Export and Import", ExportAndImport},
    {"Save, Export, Open and OpenPart fail through their results", FailuresReportedThroughResults},
};

}  // namespace

CaseGroup FileCases() { return Group(cases); }
