// The members of a palette record by name, so that file and CSV layouts can
// be described as tables of (position, member) that one reader and one
// writer walk, instead of one hand-written function per layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tintpal.h"

namespace tintpal {

enum class Member : std::uint8_t {
    printer,
    substrate,
    resolution,
    inkType,
    paperType,
    mode,
    type,
    reserved1,
    reserved2,
    reserved3,
    name,
    sequence,
    red,
    green,
    blue,
    colorModel,
    output0,
    output1,
    output2,
    output3,
    output4,
    output5,
    output6,
    output7,
};

struct MemberSlot {
    size_t offset;
    size_t width;  // 1 or 4 for numbers; the field width for the name
};

inline MemberSlot SlotOf(Member member) {
    typedef PR_PALETTE_RECORD_V3 R;
    switch (member) {
        case Member::printer:
            return {offsetof(R, printer), 1};
        case Member::substrate:
            return {offsetof(R, substrate), 1};
        case Member::resolution:
            return {offsetof(R, resolution), 1};
        case Member::inkType:
            return {offsetof(R, inkType), 1};
        case Member::paperType:
            return {offsetof(R, paperType), 1};
        case Member::mode:
            return {offsetof(R, mode), 1};
        case Member::type:
            return {offsetof(R, type), 1};
        case Member::reserved1:
            return {offsetof(R, reserved1), 4};
        case Member::reserved2:
            return {offsetof(R, reserved2), 4};
        case Member::reserved3:
            return {offsetof(R, reserved3), 4};
        case Member::name:
            return {offsetof(R, name), sizeof(R::name)};
        case Member::sequence:
            return {offsetof(R, sequence), 4};
        case Member::red:
            return {offsetof(R, red), 1};
        case Member::green:
            return {offsetof(R, green), 1};
        case Member::blue:
            return {offsetof(R, blue), 1};
        case Member::colorModel:
            return {offsetof(R, colorModel), 1};
        default:
            return {
                offsetof(R, output) + (static_cast<size_t>(member) - static_cast<size_t>(Member::output0)),
                1};
    }
}

// Reads the numeric member at `slot`, widened to 32 bits. Members are in the
// machine's own order, as the record lies in memory and in current-layout
// files. Taking the slot lets a table walker look each member up only once.
inline std::uint32_t GetMember(const PR_PALETTE_RECORD_V3& record, MemberSlot slot) {
    const unsigned char* at = reinterpret_cast<const unsigned char*>(&record) + slot.offset;
    if (slot.width == 1) return *at;
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Stores the numeric member at `slot`; a byte member keeps the low 8 bits.
inline void SetMember(PR_PALETTE_RECORD_V3& record, MemberSlot slot, std::uint32_t value) {
    unsigned char* at = reinterpret_cast<unsigned char*>(&record) + slot.offset;
    if (slot.width == 1) {
        *at = static_cast<unsigned char>(value);
    } else {
        std::memcpy(at, &value, sizeof value);
    }
}

// The same by the member's name.
inline std::uint32_t GetMember(const PR_PALETTE_RECORD_V3& record, Member member) {
    return GetMember(record, SlotOf(member));
}

inline void SetMember(PR_PALETTE_RECORD_V3& record, Member member, std::uint32_t value) {
    SetMember(record, SlotOf(member), value);
}

// CCRED, CCGREEN and CCBLUE of a type 2 record in the file and CSV layouts
// without a TYPE field.
const unsigned char kCusMarker[3] = {'C', 'U', 'S'};

// The type that the CC triple gives such a record: 2 for "CUS", else 1.
inline BYTE TypeFromCcMarker(const unsigned char* cc) {
    return std::memcmp(cc, kCusMarker, sizeof kCusMarker) == 0 ? 2 : 1;
}

}  // namespace tintpal
