/*
 * Reads and writes a record's numeric fields through a table of names, byte offsets and widths, so
 * that callers can loop over them.
 */
#include "record_numbers.h"

#include <cstring>

namespace tool {

using R = PR_PALETTE_RECORD_V3;

std::uint32_t RecordNumber::Get(const R& record) const {
    const auto* at = reinterpret_cast<const unsigned char*>(&record) + offset;
    // Any width but 1 is read as four bytes, by memcpy because the offset need not be aligned.
    if (width == 1) return *at;
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void RecordNumber::Set(R& record, std::uint32_t value) const {
    auto* at = reinterpret_cast<unsigned char*>(&record) + offset;
    // A one-byte field keeps only the low byte, so 300 would be stored as 44; Largest() gives the
    // limit.
    if (width == 1)
        *at = static_cast<unsigned char>(value);
    else
        std::memcpy(at, &value, sizeof value);
}

// The order matters: kSettingsNumbers and kTypeNumber are positions in this table.
const std::vector<RecordNumber>& RecordNumbers() {
    static const std::vector<RecordNumber> numbers = {
        {"printer", offsetof(R, printer), 1},     {"substrate", offsetof(R, substrate), 1},
        {"mode", offsetof(R, mode), 1},           {"resolution", offsetof(R, resolution), 1},
        {"ink", offsetof(R, inkType), 1},         {"paper", offsetof(R, paperType), 1},
        {"type", offsetof(R, type), 1},           {"sequence", offsetof(R, sequence), 4},
        {"reserved1", offsetof(R, reserved1), 4}, {"reserved2", offsetof(R, reserved2), 4},
        {"reserved3", offsetof(R, reserved3), 4}, {"colorModel", offsetof(R, colorModel), 1},
    };
    return numbers;
}

}  // namespace tool
