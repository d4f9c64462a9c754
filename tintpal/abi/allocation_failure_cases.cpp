// The one exception that leaves the library: std::bad_alloc when record
// storage cannot grow, thrown by the library's own operator new and caught
// by the driver, by reference and through std::exception by value, with the
// record array as it was. Growing to INT_MAX records asks for about 300 GB.
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "abi_check.h"
#include "abi_records.h"

namespace {

// The array's state, to be found unchanged after a failed growth.
struct ArrayState {
    PR_PALETTE_RECORD_V3* data;
    int size;
    int maxSize;
    PR_PALETTE_RECORD_V3 records[3];
};

ArrayState StateOf(CTintmatchPalette& palette) {
    ArrayState state = {palette.GetData(), palette.GetSize(), palette.maxSize, {}};
    std::memcpy(state.records, palette.GetData(), sizeof state.records);
    return state;
}

bool Unchanged(CTintmatchPalette& palette, const ArrayState& before) {
    return palette.GetData() == before.data && palette.GetSize() == before.size &&
           palette.maxSize == before.maxSize &&
           std::memcmp(palette.GetData(), before.records, sizeof before.records) == 0;
}

// Each of these must throw std::bad_alloc out of the library.
const struct Growth {
    const char* what;
    void (*grow)(CTintmatchPalette& palette);
} growths[] = {
    {"SetSize", [](CTintmatchPalette& p) { p.SetSize(INT_MAX); }},
    {"SetAtGrow", [](CTintmatchPalette& p) { p.SetAtGrow(INT_MAX - 1, Spot("Sun", 1, 1, 1)); }},
    {"InsertAt", [](CTintmatchPalette& p) { p.InsertAt(1, Spot("Sun", 1, 1, 1), INT_MAX - 3); }},
};

void CaughtByReference(Checks& checks) {
    for (const Growth& growth : growths) {
        std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
        AddThreeSpots(*palette);
        ArrayState before = StateOf(*palette);
        bool caught = false;
        try {
            growth.grow(*palette);
        } catch (const std::bad_alloc& e) {
            caught = e.what() != nullptr;
        }
        ABI_CHECK(checks, caught);
        ABI_CHECK(checks, Unchanged(*palette, before));
        if (!caught) std::printf("  %s did not throw std::bad_alloc\n", growth.what);
    }
}

void CaughtAsStdExceptionByValue(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    AddThreeSpots(*palette);
    ArrayState before = StateOf(*palette);
    const char* message = nullptr;
    try {
        palette->SetSize(INT_MAX);
    } catch (std::exception e) {
        message = e.what();
        // The copy keeps the message the library's exception carried.
        ABI_CHECK(checks, message != nullptr && std::strlen(message) > 0);
    }
    ABI_CHECK(checks, message != nullptr);
    ABI_CHECK(checks, Unchanged(*palette, before));
    // The palette still works after the failure.
    ABI_CHECK(checks, palette->Add(Spot("Sun", 1, 1, 1)) == 3);
}

const AbiCase cases[] = {
    {"std::bad_alloc caught by reference", CaughtByReference},
    {"std::bad_alloc caught as std::exception by value", CaughtAsStdExceptionByValue},
};

}  // namespace

CaseGroup AllocationFailureCases() { return Group(cases); }
