// The records of a palette that a technician must know about: records the
// lookup never answers, names that CSV does not carry back, names without a
// terminator, types that are neither 1 nor 2. info lists them; the web page
// shows them beside the records, kept up to date as they are edited.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "tintpal.h"

namespace tool {

// A record's settings combination: printer, substrate, resolution, ink,
// paper, mode, in the order info lists them.
typedef std::tuple<int, int, int, int, int, int> Settings;
Settings SettingsOf(const PR_PALETTE_RECORD_V3& record);

struct RecordProblem {
    int record;            // index in the palette
    std::string sentence;  // starts with the record's label: record N "NAME": ...
};

// Every problem, in record order.
std::vector<RecordProblem> RecordProblems(const CTintmatchPalette& palette);

// The problems of a palette that changes one record at a time, as
// RecordProblems lists them. Each record's own problems are found when it
// changes, and each group of records that the lookup answers as one (same
// settings and colour; device printer records with the same device settings
// and colour) keeps its first record, so that listing reads no record but
// those with a problem. Told of every change after it is made to the palette.
class PaletteProblems {
public:
    explicit PaletteProblems(const CTintmatchPalette& palette);

    void Replaced(const CTintmatchPalette& palette, int index, const PR_PALETTE_RECORD_V3& before);
    void Inserted(const CTintmatchPalette& palette, int index);
    void Removed(const CTintmatchPalette& palette, int index, const PR_PALETTE_RECORD_V3& removed);

    std::vector<RecordProblem> List(const CTintmatchPalette& palette) const;

private:
    // A record's place in the groups: its key packs the fields compared,
    // device says whether it is in the device group.
    struct Key {
        std::uint64_t low;
        std::uint8_t high;
        bool operator==(const Key& other) const { return low == other.low && high == other.high; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Group {
        int count = 0;
        std::uint32_t first = 0;  // the token of its first record in palette order
    };
    using Groups = std::unordered_map<Key, Group, KeyHash>;
    // The two kinds of group: what a member's key is, and where each
    // record's first is kept.
    struct GroupKind {
        Key (*keyOf)(const PR_PALETTE_RECORD_V3&);
        bool (*member)(const PR_PALETTE_RECORD_V3&);
        Groups groups;
        std::vector<std::uint32_t> firstOf;  // per record, the token of its group's first; its own when none
    };

    void Join(GroupKind& kind, const CTintmatchPalette& palette, int index);
    void Leave(GroupKind& kind, const CTintmatchPalette& palette, const PR_PALETTE_RECORD_V3& record,
               std::uint32_t token);
    // Finds the group's first anew, reading the palette, and tells its members.
    void Regroup(GroupKind& kind, const CTintmatchPalette& palette, const Key& key);
    void Renumber(int from);

    size_t longestCsvName_;
    // Each record's token, which stays with it while others come and go,
    // and each token's index.
    std::vector<std::uint32_t> tokens_;
    std::vector<int> indexOf_;
    std::vector<std::uint8_t> own_;  // per record, its own problems as bits
    GroupKind colour_, device_;
};

}  // namespace tool
