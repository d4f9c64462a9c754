// Records and palettes for the ABI cases, built as a driver builds them.
#pragma once

#include <cstring>

#include "tintpal.h"

inline PR_PALETTE_RECORD_V3 Spot(const char* name, BYTE red, BYTE green, BYTE blue) {
    PR_PALETTE_RECORD_V3 record;
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.name, name, sizeof record.name - 1);
    record.printer = 125;
    record.substrate = 1;
    record.resolution = 2;
    record.inkType = 1;
    record.paperType = 3;
    record.mode = 1;
    record.type = 2;
    record.red = red;
    record.green = green;
    record.blue = blue;
    record.colorModel = 4;
    record.output[0] = static_cast<BYTE>(255 - red);
    record.output[1] = static_cast<BYTE>(255 - green);
    record.output[2] = static_cast<BYTE>(255 - blue);
    return record;
}

inline COLORREF Rgb(BYTE red, BYTE green, BYTE blue) { return red | green << 8 | blue << 16; }

inline bool SameRecord(const PR_PALETTE_RECORD_V3& a, const PR_PALETTE_RECORD_V3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The three colours most cases start from.
inline void AddThreeSpots(CTintmatchPalette& palette) {
    palette.Add(Spot("Signal Red", 255, 0, 0));
    palette.Add(Spot("Ocean", 0, 90, 160));
    palette.Add(Spot("Leaf", 60, 150, 40));
}
