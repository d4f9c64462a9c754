// Records for the interchange tests: every field set, and the names that
// test the encodings.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interchange.h"
#include "palette_names.h"

namespace tool {

// A record whose every field (but `unnamed`, which is never exported) holds
// a value of its own, told apart by `seed`.
inline PR_PALETTE_RECORD_V3 EveryField(int seed, const std::string& name) {
    PR_PALETTE_RECORD_V3 record{};
    const auto byte = [seed](int k) { return static_cast<BYTE>((seed * 37 + k * 11) & 0xFF); };
    record.printer = byte(1), record.substrate = byte(2), record.resolution = byte(3);
    record.inkType = byte(4), record.paperType = byte(5), record.mode = byte(6), record.type = byte(7);
    record.reserved1 = 0xFFFFFFF0u + static_cast<DWORD>(seed);
    record.reserved2 = static_cast<DWORD>(seed) * 1000003u;
    record.reserved3 = 7;
    record.sequence = 0x80000000u + static_cast<DWORD>(seed);
    record.red = byte(8), record.green = byte(9), record.blue = byte(10), record.colorModel = byte(11);
    for (int k = 0; k < 8; ++k) record.output[k] = byte(12 + k);
    SetRecordName(record, name);
    return record;
}

// Names in Windows-1252: plain, 8-bit, with bytes that XML cannot carry or
// that the code page leaves undefined, empty, and one that fills the field
// (as a record read unchanged from a current-layout file may).
inline std::vector<std::string> TestNames() {
    return {"Plain 100",
            "R\xF6tlich Caf\xE9 \x80 \xAB\xBB",
            "Tab\there\x01\x1F",
            "Undefined \x81\x8D\x8F\x90\x9D",
            "",
            std::string(sizeof(PR_PALETTE_RECORD_V3::name), 'L')};
}

// The record as an import stores it: its name's control characters as
// spaces, cut to the longest name an import stores, with a terminator.
inline PR_PALETTE_RECORD_V3 AsImported(PR_PALETTE_RECORD_V3 record) {
    const void* end = std::memchr(record.name, '\0', sizeof record.name);
    std::string name(record.name, end ? static_cast<const char*>(end) - record.name : sizeof record.name);
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    SetRecordName(record, name.substr(0, kLongestImportedName));
    return record;
}

inline ExportSelection TestSelection() {
    ExportSelection selection{"sample \xE2\x98\x83.pal", {}};
    const std::vector<std::string> names = TestNames();
    for (size_t i = 0; i < names.size(); ++i)
        selection.records.push_back(EveryField(static_cast<int>(i), names[i]));
    return selection;
}

inline bool SameRecord(const PR_PALETTE_RECORD_V3& a, const PR_PALETTE_RECORD_V3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What a reader made of one colour's name, stored as the library stores
// names: `stored` and a terminator, `changed` names counted, and, when the
// name was cut, the one warning that says so at `place`.
inline void ExpectNameStored(const ImportedPalette& palette, const std::string& stored, int changed, bool cut,
                             const std::string& place) {
    ASSERT_EQ(palette.records.size(), 1u) << stored;
    EXPECT_EQ(NameOf(palette.records[0]), stored);
    EXPECT_EQ(palette.records[0].name[stored.size()], '\0') << stored;
    EXPECT_EQ(palette.namesChanged, changed) << stored;
    ASSERT_EQ(palette.warnings.size(), cut ? 1u : 0u) << stored;
    if (cut) {
        EXPECT_EQ(palette.warnings[0],
                  place + ": the name is longer than 100 characters and was cut to \"" + stored + "\"");
    }
}

}  // namespace tool
