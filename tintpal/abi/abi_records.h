// Records and palettes for the ABI cases, built as a driver builds them, on
// the record builders that the GoogleTest suite uses (testsupport).
#pragma once

#include "testsupport/palette_records.h"

// A spot colour of printer 125 with the settings of DeviceOfSpots() in the
// lookup cases (substrate 1, resolution 2, ink type 1, paper type 3); its
// output values are the inverse colour.
inline PR_PALETTE_RECORD_V3 Spot(const char* name, BYTE red, BYTE green, BYTE blue) {
    PR_PALETTE_RECORD_V3 record =
        ColorRecord(red, green, blue, static_cast<BYTE>(255 - red), static_cast<BYTE>(255 - green),
                    static_cast<BYTE>(255 - blue), name);
    record.printer = 125;
    record.substrate = 1;
    record.resolution = 2;
    record.inkType = 1;
    record.paperType = 3;
    record.mode = 1;
    record.type = 2;
    record.colorModel = 4;
    return record;
}

// The three colours most cases start from.
inline void AddThreeSpots(CTintmatchPalette& palette) {
    palette.Add(Spot("Signal Red", 255, 0, 0));
    palette.Add(Spot("Ocean", 0, 90, 160));
    palette.Add(Spot("Leaf", 60, 150, 40));
}
