/*
 * Turns a palette's records into sentences about what is wrong with them, along two paths that
 * both end in AddProblems and so share one wording. RecordProblems walks the palette once with two
 * maps and keeps nothing. PaletteProblems keeps groups of records whose members name their first
 * record by a token instead of an index, so that an insertion or removal renumbers one table and
 * leaves the other members alone. Its update methods read the palette at the new indices, so each
 * edit has to be reported by itself, before the next one is made. List turns tokens back into
 * indices.
 */
#include "palette_problems.h"

#include <array>
#include <map>

#include "csv_report.h"
#include "device_rule.h"
#include "palette_names.h"
#include "text_encoding.h"

namespace tool {

Settings SettingsOf(const PR_PALETTE_RECORD_V3& r) {
    return Settings(r.printer, r.substrate, r.resolution, r.inkType, r.paperType, r.mode);
}

namespace {

// QuotedName escapes control characters, so a name with a line break still gives a one-line label:
// record 1 "Two\nlines" with a backslash and an n.
std::string Label(int index, const PR_PALETTE_RECORD_V3& record) {
    return "record " + std::to_string(index) + " " + QuotedName(NameOf(record));
}

// The settings that the lookup with device settings compares, and the
// colour: device printer records that agree on these answer as one.
typedef std::tuple<std::array<DWORD, 4>, int, int, int> DeviceKey;

// The printer is not part of the key, so only device printer records may be entered under it. The
// packed key of device_ has to tell the same records apart as this one does.
DeviceKey DeviceKeyOf(const PR_PALETTE_RECORD_V3& r) {
    return DeviceKey(tintpal::DeviceSettingsOf(r), r.red, r.green, r.blue);
}

// A record's own problems, as bits.
enum OwnProblem : std::uint8_t { csvName = 1, unterminated = 2, oddType = 4 };

// List skips a record whose bits are all zero, and AddProblems works out the sentences again from
// the record. A condition added there must be added here too, or List will pass over it.
std::uint8_t OwnProblemsOf(const PR_PALETTE_RECORD_V3& r, size_t longestCsvName) {
    std::uint8_t problems = 0;
    if (!CsvNameProblem(NameOf(r), longestCsvName).empty()) problems |= csvName;
    if (NameOf(r).size() == sizeof r.name) problems |= unterminated;
    if (r.type != 1 && r.type != 2) problems |= oddType;
    return problems;
}

// The sentences of record i's problems, in the order info lists them.
// `sameColour` is the earlier record that answers for its settings and
// colour, `sameDevice` the earlier device printer record that answers for
// its device settings and colour in another mode; null when there is none.
template <class Add>
void AddProblems(int i, const PR_PALETTE_RECORD_V3& r, int sameColour,
                 const PR_PALETTE_RECORD_V3* colourFirst, int sameDevice,
                 const PR_PALETTE_RECORD_V3* deviceFirst, size_t longestCsvName, Add add) {
    if (colourFirst) {
        add(i, Label(i, r) + ": never answers; " + Label(sameColour, *colourFirst) +
                   " has the same settings and RGB " + std::to_string(r.red) + " " + std::to_string(r.green) +
                   " " + std::to_string(r.blue));
    }
    // A record can get this sentence as well as the one above. With one colour and the same device
    // settings in modes 1, 2 and 2, the third record repeats the settings of the second and
    // differs in mode from the first.
    if (deviceFirst) {
        add(i, Label(i, r) + ": never answers in the whole palette; " + Label(sameDevice, *deviceFirst) +
                   " has the same colour and device settings in mode " + std::to_string(deviceFirst->mode) +
                   ", and the lookup does not compare the mode (only a palette opened for mode " +
                   std::to_string(r.mode) + " answers with it: lookup --part)");
    }
    // A name of 104 bytes gets this sentence and the next: it is longer than CSV keeps and has no
    // room for a terminator.
    const std::string csvProblem = CsvNameProblem(NameOf(r), longestCsvName);
    if (!csvProblem.empty()) add(i, Label(i, r) + ": will not come back as it is from CSV: " + csvProblem);
    if (NameOf(r).size() == sizeof r.name)
        add(i, Label(i, r) + ": the name fills its 104-byte field without a terminating zero");
    if (r.type != 1 && r.type != 2)
        add(i, Label(i, r) + ": type " + std::to_string(r.type) + " is neither 1 nor 2");
}

bool AnyRecord(const PR_PALETTE_RECORD_V3&) { return true; }
bool DevicePrinterRecord(const PR_PALETTE_RECORD_V3& r) { return r.printer == tintpal::kDevicePrinter; }

// The first byte ends up highest: {1, 2, 3} gives 0x010203. Eight bytes fill the result, and a
// ninth would push the first one out.
std::uint64_t Packed(std::initializer_list<BYTE> bytes) {
    std::uint64_t packed = 0;
    for (BYTE b : bytes) packed = packed << 8 | b;
    return packed;
}

}  // namespace

std::vector<RecordProblem> RecordProblems(const CTintmatchPalette& palette) {
    std::vector<RecordProblem> problems;
    auto add = [&](int record, const std::string& sentence) { problems.push_back({record, sentence}); };
    const int count = palette.GetSize();
    const PR_PALETTE_RECORD_V3* records = palette.GetData();
    // The lookup answers with the first record of a colour, so a later one
    // with the same colour and settings never answers.
    std::map<std::tuple<Settings, int, int, int>, int> firstOfColour;
    // Nor does a later printer 125 record that differs only in mode: the
    // lookup with device settings does not compare the mode.
    std::map<DeviceKey, int> firstForDevice;
    const size_t longestCsvName = LongestCsvName(TINTPAL_CURRENT_VERSION);
    for (int i = 0; i < count; ++i) {
        const PR_PALETTE_RECORD_V3& r = records[i];
        // emplace leaves an existing entry alone, so the map keeps the lowest index of each key.
        // When nothing was inserted, the entry found holds the earlier record.
        auto colour = firstOfColour.emplace(std::make_tuple(SettingsOf(r), r.red, r.green, r.blue), i);
        const int sameColour = colour.second ? -1 : colour.first->second;
        int sameDevice = -1;
        if (r.printer == tintpal::kDevicePrinter) {
            auto device = firstForDevice.emplace(DeviceKeyOf(r), i);
            // If the first device record has the same mode, all settings and the colour agree, and
            // the sentence about the same settings already covers this record.
            if (!device.second && records[device.first->second].mode != r.mode)
                sameDevice = device.first->second;
        }
        AddProblems(i, r, sameColour, sameColour < 0 ? nullptr : &records[sameColour], sameDevice,
                    sameDevice < 0 ? nullptr : &records[sameDevice], longestCsvName, add);
    }
    return problems;
}

// The ninth byte is folded into both ends of the 64 bits before mixing. Different keys can still
// share a hash; the map then tells them apart with Key's operator==.
size_t PaletteProblems::KeyHash::operator()(const Key& key) const {
    // A 64-bit mix (splitmix64's finaliser): the packed fields differ in
    // few bits.
    std::uint64_t x = key.low ^ (static_cast<std::uint64_t>(key.high) << 56 | key.high);
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return static_cast<size_t>(x ^ (x >> 31));
}

PaletteProblems::PaletteProblems(const CTintmatchPalette& palette)
    : longestCsvName_(LongestCsvName(TINTPAL_CURRENT_VERSION)) {
    // Nine bytes are compared, one more than Packed can take, so blue travels in the key's high
    // part.
    colour_.keyOf = [](const PR_PALETTE_RECORD_V3& r) {
        return Key{
            Packed({r.printer, r.substrate, r.resolution, r.inkType, r.paperType, r.mode, r.red, r.green}),
            r.blue};
    };
    colour_.member = AnyRecord;
    // Mode is left out because the device lookup does not compare it, and the printer because it
    // is the same for all members.
    device_.keyOf = [](const PR_PALETTE_RECORD_V3& r) {
        return Key{Packed({r.substrate, r.resolution, r.inkType, r.paperType, r.red, r.green, r.blue}), 0};
    };
    device_.member = DevicePrinterRecord;
    const int count = palette.GetSize();
    const size_t size = static_cast<size_t>(count);
    tokens_.resize(size);
    indexOf_.resize(size);
    own_.resize(size);
    // There can be no more groups than records, so the maps do not rehash while they are filled.
    // firstOf needs its full size before Join writes into it.
    for (GroupKind* kind : {&colour_, &device_}) {
        kind->firstOf.resize(size);
        kind->groups.reserve(size);
    }
    for (int i = 0; i < count; ++i) {
        // Tokens start out equal to the indices. Both tables must hold record i before Join reads
        // them.
        tokens_[static_cast<size_t>(i)] = static_cast<std::uint32_t>(i);
        indexOf_[static_cast<size_t>(i)] = i;
        own_[static_cast<size_t>(i)] = OwnProblemsOf(palette.GetData()[i], longestCsvName_);
        // In palette order each record that finds its group is not its first.
        for (GroupKind* kind : {&colour_, &device_}) Join(*kind, palette, i);
    }
}

// Expects the record at `index` in the palette, with its token, index and firstOf slot already in
// place. A record that is no member, or that comes first, keeps its own token in firstOf, which
// List reads as "nobody answers before it".
void PaletteProblems::Join(GroupKind& kind, const CTintmatchPalette& palette, int index) {
    const size_t at = static_cast<size_t>(index);
    const std::uint32_t token = tokens_[at];
    const PR_PALETTE_RECORD_V3& record = palette.GetData()[index];
    kind.firstOf[at] = token;
    if (!kind.member(record)) return;
    const Key key = kind.keyOf(record);
    Group& group = kind.groups[key];
    if (group.count++ == 0) {
        group.first = token;
    } else if (indexOf_[group.first] < index) {
        kind.firstOf[at] = group.first;
    } else {
        // The newcomer lies before the present first, so the answer changes for the whole group,
        // not just for this record.
        Regroup(kind, palette, key);
    }
}

// Works from a copy of the record as it was when it joined, because the palette no longer holds
// it. Its group must exist, since the result of find is used unchecked.
void PaletteProblems::Leave(GroupKind& kind, const CTintmatchPalette& palette,
                            const PR_PALETTE_RECORD_V3& record, std::uint32_t token) {
    if (!kind.member(record)) return;
    const Key key = kind.keyOf(record);
    auto found = kind.groups.find(key);
    if (--found->second.count == 0) {
        kind.groups.erase(found);
    } else if (found->second.first == token) {
        Regroup(kind, palette, key);
    }
}

// Callers make sure that at least one member is left. The count is not touched. It reads the whole
// palette, which is why Join and Leave call it only when the group's first record changes.
void PaletteProblems::Regroup(GroupKind& kind, const CTintmatchPalette& palette, const Key& key) {
    Group& group = kind.groups[key];
    bool first = true;
    for (int i = 0; i < palette.GetSize(); ++i) {
        const PR_PALETTE_RECORD_V3& record = palette.GetData()[i];
        if (!kind.member(record) || !(kind.keyOf(record) == key)) continue;
        if (first) group.first = tokens_[static_cast<size_t>(i)];
        first = false;
        kind.firstOf[static_cast<size_t>(i)] = group.first;
    }
}

// Entries before `from` have not moved. Inserting token 3 at index 1 of tokens {0, 1, 2} gives {0,
// 3, 1, 2}, and indexOf_ becomes {0, 2, 3, 1}.
void PaletteProblems::Renumber(int from) {
    for (size_t i = static_cast<size_t>(from); i < tokens_.size(); ++i)
        indexOf_[tokens_[i]] = static_cast<int>(i);
}

void PaletteProblems::Replaced(const CTintmatchPalette& palette, int index,
                               const PR_PALETTE_RECORD_V3& before) {
    const size_t at = static_cast<size_t>(index);
    const PR_PALETTE_RECORD_V3& after = palette.GetData()[index];
    own_[at] = OwnProblemsOf(after, longestCsvName_);
    for (GroupKind* kind : {&colour_, &device_}) {
        // A record that stays in its group keeps its place there.
        if (kind->member(before) == kind->member(after) &&
            (!kind->member(after) || kind->keyOf(before) == kind->keyOf(after)))
            continue;
        Leave(*kind, palette, before, tokens_[at]);
        // Join also serves a record that is no longer a member: it resets firstOf to the record's
        // own token, where the old group's first may still stand.
        Join(*kind, palette, index);
    }
}

void PaletteProblems::Inserted(const CTintmatchPalette& palette, int index) {
    // Tokens are not reused: indexOf_ only grows, and a removed record's slot stays behind. The
    // new slot must exist before Renumber writes to it.
    const std::uint32_t token = static_cast<std::uint32_t>(indexOf_.size());
    indexOf_.push_back(index);
    tokens_.insert(tokens_.begin() + index, token);
    Renumber(index);
    own_.insert(own_.begin() + index, OwnProblemsOf(palette.GetData()[index], longestCsvName_));
    for (GroupKind* kind : {&colour_, &device_}) {
        kind->firstOf.insert(kind->firstOf.begin() + index, token);
        Join(*kind, palette, index);
    }
}

void PaletteProblems::Removed(const CTintmatchPalette& palette, int index,
                              const PR_PALETTE_RECORD_V3& removed) {
    const std::uint32_t token = tokens_[static_cast<size_t>(index)];
    tokens_.erase(tokens_.begin() + index);
    indexOf_[token] = -1;
    // tokens_ and firstOf are shortened before Leave, because Regroup walks the palette without
    // the record and uses its indices in both.
    Renumber(index);
    own_.erase(own_.begin() + index);
    for (GroupKind* kind : {&colour_, &device_}) {
        kind->firstOf.erase(kind->firstOf.begin() + index);
        Leave(*kind, palette, removed, token);
    }
}

std::vector<RecordProblem> PaletteProblems::List(const CTintmatchPalette& palette) const {
    std::vector<RecordProblem> problems;
    auto add = [&](int record, const std::string& sentence) { problems.push_back({record, sentence}); };
    const PR_PALETTE_RECORD_V3* records = palette.GetData();
    for (size_t i = 0; i < tokens_.size(); ++i) {
        const std::uint32_t token = tokens_[i];
        const bool colourAnswered = colour_.firstOf[i] != token, deviceAnswered = device_.firstOf[i] != token;
        if (!own_[i] && !colourAnswered && !deviceAnswered) continue;
        const int index = static_cast<int>(i);
        const PR_PALETTE_RECORD_V3& r = records[i];
        const int sameColour = colourAnswered ? indexOf_[colour_.firstOf[i]] : -1;
        int sameDevice = deviceAnswered ? indexOf_[device_.firstOf[i]] : -1;
        // The groups of device_ ignore the mode, so the case of equal modes, which the colour
        // groups cover, is dropped here as it is in RecordProblems.
        if (sameDevice >= 0 && records[sameDevice].mode == r.mode) sameDevice = -1;
        AddProblems(index, r, sameColour, sameColour < 0 ? nullptr : &records[sameColour], sameDevice,
                    sameDevice < 0 ? nullptr : &records[sameDevice], longestCsvName_, add);
    }
    return problems;
}

}  // namespace tool
