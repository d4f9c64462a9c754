// Small builders for palette records used across the tests.
#pragma once

#include <cstring>
#include <string>

#include "tintpal.h"

inline PR_PALETTE_RECORD_V3 ZeroRecord() {
    PR_PALETTE_RECORD_V3 record;
    std::memset(&record, 0, sizeof record);
    return record;
}

// A record of one colour with its answer in output[0..2] and a name.
inline PR_PALETTE_RECORD_V3 ColorRecord(BYTE red, BYTE green, BYTE blue, BYTE out0 = 0, BYTE out1 = 0,
                                        BYTE out2 = 0, const char* name = "") {
    PR_PALETTE_RECORD_V3 record = ZeroRecord();
    record.red = red;
    record.green = green;
    record.blue = blue;
    record.output[0] = out0;
    record.output[1] = out1;
    record.output[2] = out2;
    std::strncpy(record.name, name, sizeof record.name - 1);
    return record;
}

// A record told apart from others by its sequence number.
inline PR_PALETTE_RECORD_V3 Numbered(DWORD sequence) {
    PR_PALETTE_RECORD_V3 record = ZeroRecord();
    record.sequence = sequence;
    record.red = static_cast<BYTE>(sequence);
    return record;
}

inline bool SameBytes(const PR_PALETTE_RECORD_V3& a, const PR_PALETTE_RECORD_V3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline COLORREF Rgb(BYTE red, BYTE green, BYTE blue) {
    return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
}
