// The colour lookups the driver asks while it renders a job, on a palette
// opened from a file (opening builds the lookup table).
#include <cstdio>
#include <memory>

#include "abi_check.h"
#include "abi_records.h"

namespace {

// Both colour lookup cases get their palette from OpenedSpots, which sends the three spots through
// a file, and preset the output variable to a marker. A hit must return 1 and replace the marker
// with the record's output colour; a miss must return 0 and leave the marker alone. The record
// match case needs no file, since it passes its record in directly.
char lookupFile[] = "abi_lookup.pal";

// The three spots, saved and opened again.
std::unique_ptr<CTintmatchPalette> OpenedSpots() {
    std::unique_ptr<CTintmatchPalette> saved(new CTintmatchPalette());
    AddThreeSpots(*saved);
    saved->Save(lookupFile);
    std::unique_ptr<CTintmatchPalette> opened(new CTintmatchPalette());
    opened->Open(lookupFile);
    // The file can go at once, because the lookups work on what Open has read. If saving or
    // opening failed, the size check in LookupByColour shows it.
    std::remove(lookupFile);
    return opened;
}

// The device settings of Spot(): substrate 1, resolution 2, ink 1, paper 3.
OEMDEV DeviceOfSpots() {
    OEMDEV device = {};
    // The size covers the whole structure, not just the header it is stored in. Fields not set
    // here stay zero.
    device.dmExtraHeader.dwSize = sizeof device;
    device.dmExtraHeader.dwSignature = OEMDEV_SIGNATURE;
    device.dwSubstrate = 1;
    device.dwResolution = 2;
    device.dwInkType = 1;
    device.dwPaperType = 3;
    return device;
}

const DWORD kUntouched = 0xDEADBEEF;

void LookupByColour(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette = OpenedSpots();
    ABI_CHECK(checks, palette->GetSize() == 3);
    DWORD out = kUntouched;
    ABI_CHECK(checks, palette->IsColorInPalette(Rgb(0, 90, 160), &out) == 1);
    // The output is the inverse of the colour looked up: 255 - 0, 255 - 90 and 255 - 160 give 255,
    // 165, 95.
    ABI_CHECK(checks, out == Rgb(255, 165, 95));
    out = kUntouched;
    ABI_CHECK(checks, palette->IsColorInPalette(Rgb(1, 2, 3), &out) == 0);
    ABI_CHECK(checks, out == kUntouched);
}

void LookupForDevice(Checks& checks) {
    std::unique_ptr<CTintmatchPalette> palette = OpenedSpots();
    OEMDEV device = DeviceOfSpots();
    DWORD out = kUntouched;
    ABI_CHECK(checks, palette->IsColorInPalette(Rgb(255, 0, 0), &out, &device) == 1);
    ABI_CHECK(checks, out == Rgb(0, 255, 255));
    // The colour still exists in the palette; only the ink type differs, 2 against the records' 1.
    // The miss therefore comes from the device settings.
    device.dwInkType = 2;
    out = kUntouched;
    ABI_CHECK(checks, palette->IsColorInPalette(Rgb(255, 0, 0), &out, &device) == 0);
    ABI_CHECK(checks, out == kUntouched);
}

void MatchPaletteRec(Checks& checks) {
    // Left empty on purpose of the check: the match is between the record and the device passed
    // in, not against stored records.
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    OEMDEV device = DeviceOfSpots();
    PR_PALETTE_RECORD_V3 record = Spot("Leaf", 60, 150, 40);
    ABI_CHECK(checks, palette->matchPaletteRec(record, &device));
    // One differing setting, paper type 4 against the device's 3, is enough to refuse the match.
    record.paperType = 4;
    ABI_CHECK(checks, !palette->matchPaletteRec(record, &device));
}

const AbiCase cases[] = {
    {"IsColorInPalette", LookupByColour},
    {"IsColorInPalette for a device", LookupForDevice},
    {"matchPaletteRec", MatchPaletteRec},
};

}  // namespace

CaseGroup LookupCases() { return Group(cases); }
