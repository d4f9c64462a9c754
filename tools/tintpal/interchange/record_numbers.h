// The record's numeric fields other than its colour and its inks, by name,
// for the formats that carry them beside a colour: CxF3's tags and the
// metadata dictionary of an ICC profile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tintpal.h"

namespace tool {

struct RecordNumber {
    const char* name;
    size_t offset;
    size_t width;  // 1 or 4 bytes

    std::uint32_t Largest() const { return width == 1 ? 0xFFu : 0xFFFFFFFFu; }
    std::uint32_t Get(const PR_PALETTE_RECORD_V3& record) const;
    void Set(PR_PALETTE_RECORD_V3& record, std::uint32_t value) const;
};

// The six settings, then the type, then the rest, which has no meaning to
// other programs. `unnamed` is not among them: it has no meaning outside the
// palette file and is never exported.
const std::vector<RecordNumber>& RecordNumbers();
const size_t kSettingsNumbers = 6;
const size_t kTypeNumber = 6;

}  // namespace tool
