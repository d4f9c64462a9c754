// The eight palette file layouts as tables, and the one reader and one writer
// that walk them.
#include "internal/palette_layouts.h"

#include <cstring>

#include "palette/record_name.h"

namespace tintpal {

namespace {

typedef Member M;

// Every legacy layout starts PRINTER, SUBSTRATE, MODE, [TYPE], SEQUENCE, NAME
// and keeps RED GREEN BLUE, CCRED CCGREEN CCBLUE, INKTYPE and RESOLUTION
// behind the name, then the ink amounts. The name field and the CC triple are
// described by the layout's constants; CCRED..CCBLUE also appear here as the
// save-only copy of the colour.

// 2K2; 2K1 is its first sixteen fields, without the RED and BLUE ink amounts.
const LayoutField k2K2Fields[] = {
    {0, 1, M::printer, false},  {1, 1, M::substrate, false}, {2, 1, M::mode, false},
    {3, 1, M::sequence, false}, {24, 1, M::red, false},      {25, 1, M::green, false},
    {26, 1, M::blue, false},    {27, 1, M::red, true},       {28, 1, M::green, true},
    {29, 1, M::blue, true},     {30, 1, M::inkType, false},  {31, 1, M::resolution, false},
    {32, 1, M::output0, false}, {33, 1, M::output1, false},  {34, 1, M::output2, false},
    {35, 1, M::output3, false}, {36, 1, M::output4, false},  {37, 1, M::output5, false},
};
const size_t k2K1FieldCount = 16;

const LayoutField k2K3Fields[] = {
    {0, 1, M::printer, false},     {1, 1, M::substrate, false}, {2, 1, M::mode, false},
    {3, 1, M::type, false},        {4, 1, M::sequence, false},  {25, 1, M::red, false},
    {26, 1, M::green, false},      {27, 1, M::blue, false},     {28, 1, M::red, true},
    {29, 1, M::green, true},       {30, 1, M::blue, true},      {31, 1, M::inkType, false},
    {32, 1, M::resolution, false}, {33, 1, M::output0, false},  {34, 1, M::output1, false},
    {35, 1, M::output2, false},    {36, 1, M::output3, false},
};

// Bytes 122 and 123 are padding.
const LayoutField k2K4Fields[] = {
    {0, 1, M::printer, false},      {1, 1, M::substrate, false}, {2, 1, M::mode, false},
    {3, 1, M::type, false},         {4, 4, M::sequence, false},  {108, 1, M::red, false},
    {109, 1, M::green, false},      {110, 1, M::blue, false},    {111, 1, M::red, true},
    {112, 1, M::green, true},       {113, 1, M::blue, true},     {114, 1, M::inkType, false},
    {115, 1, M::resolution, false}, {116, 1, M::output0, false}, {117, 1, M::output1, false},
    {118, 1, M::output2, false},    {119, 1, M::output3, false}, {120, 1, M::output4, false},
    {121, 1, M::output5, false},
};

// 2K4 with a name one byte wider; byte 123 is padding.
const LayoutField k2K5Fields[] = {
    {0, 1, M::printer, false},      {1, 1, M::substrate, false}, {2, 1, M::mode, false},
    {3, 1, M::type, false},         {4, 4, M::sequence, false},  {109, 1, M::red, false},
    {110, 1, M::green, false},      {111, 1, M::blue, false},    {112, 1, M::red, true},
    {113, 1, M::green, true},       {114, 1, M::blue, true},     {115, 1, M::inkType, false},
    {116, 1, M::resolution, false}, {117, 1, M::output0, false}, {118, 1, M::output1, false},
    {119, 1, M::output2, false},    {120, 1, M::output3, false}, {121, 1, M::output4, false},
    {122, 1, M::output5, false},
};

// 2K7: 2K5 up to RESOLUTION, three bytes of padding, then six 32-bit ink
// words. 2K6 is its first seventeen fields, without the RED and BLUE words.
const LayoutField k2K7Fields[] = {
    {0, 1, M::printer, false},      {1, 1, M::substrate, false}, {2, 1, M::mode, false},
    {3, 1, M::type, false},         {4, 4, M::sequence, false},  {109, 1, M::red, false},
    {110, 1, M::green, false},      {111, 1, M::blue, false},    {112, 1, M::red, true},
    {113, 1, M::green, true},       {114, 1, M::blue, true},     {115, 1, M::inkType, false},
    {116, 1, M::resolution, false}, {120, 4, M::output0, false}, {124, 4, M::output1, false},
    {128, 4, M::output2, false},    {132, 4, M::output3, false}, {136, 4, M::output4, false},
    {140, 4, M::output5, false},
};
const size_t k2K6FieldCount = 17;

#define TINTPAL_FIELDS(table) table, sizeof(table) / sizeof(table[0])

// version, record size, fields, name offset, width and longest name, CCRED,
// how TYPE is kept, colorModel on opening.
const PaletteLayout kLayouts[] = {
    {0, 36, k2K2Fields, k2K1FieldCount, 4, 20, 19, 27, TypeStorage::cusMarker, 4},
    {1, 38, TINTPAL_FIELDS(k2K2Fields), 4, 20, 19, 27, TypeStorage::cusMarker, 6},
    {2, 37, TINTPAL_FIELDS(k2K3Fields), 5, 20, 19, 28, TypeStorage::mapped, 4},
    {3, 124, TINTPAL_FIELDS(k2K4Fields), 8, 100, 99, 111, TypeStorage::mapped, 6},
    {4, 124, TINTPAL_FIELDS(k2K5Fields), 8, 101, 100, 112, TypeStorage::mapped, 6},
    {5, 136, k2K7Fields, k2K6FieldCount, 8, 101, 100, 112, TypeStorage::mapped, 4},
    {6, 144, TINTPAL_FIELDS(k2K7Fields), 8, 101, 100, 112, TypeStorage::copied, 6},
    // The record as it lies in memory; its fields are those of the record.
    {7, sizeof(PR_PALETTE_RECORD_V3), nullptr, 0, offsetof(PR_PALETTE_RECORD_V3, name), kNameField,
     kNameField, 0, TypeStorage::asStored, 0},
};

#undef TINTPAL_FIELDS

// A layout's fields with the record positions of their members resolved
// once, so that converting a record does not look each member up again.
struct FieldStep {
    MemberSlot slot;
    std::uint8_t fileOffset;
    std::uint8_t fileWidth;
    bool saveOnly;
};

struct LayoutSteps {
    FieldStep steps[24];
    size_t count;
};

struct AllLayoutSteps {
    LayoutSteps layouts[kCurrentLayoutVersion + 1];

    AllLayoutSteps() {
        for (const PaletteLayout& layout : kLayouts) {
            LayoutSteps& resolved = layouts[layout.version];
            resolved.count = layout.fieldCount;
            for (size_t i = 0; i < layout.fieldCount; ++i) {
                const LayoutField& field = layout.fields[i];
                resolved.steps[i] = {SlotOf(field.member), field.offset, field.width, field.saveOnly};
            }
        }
    }
};

const LayoutSteps& StepsOf(const PaletteLayout& layout) {
    static const AllLayoutSteps all;
    return all.layouts[layout.version];
}

std::uint32_t LoadLittleEndian(const unsigned char* at, size_t width) {
    if (width == 1) return at[0];
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void StoreLittleEndian(unsigned char* at, size_t width, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    if (width == 1) return;
    at[1] = static_cast<unsigned char>(value >> 8);
    at[2] = static_cast<unsigned char>(value >> 16);
    at[3] = static_cast<unsigned char>(value >> 24);
}

}  // namespace

const PaletteLayout& LayoutForVersion(int version) {
    if (version < 0 || version > kCurrentLayoutVersion) version = kCurrentLayoutVersion;
    return kLayouts[version];
}

size_t FieldOffset(const PaletteLayout& layout, Member member) {
    if (layout.typeStorage == TypeStorage::asStored) return SlotOf(member).offset;
    for (size_t i = 0; i < layout.fieldCount; ++i) {
        if (layout.fields[i].member == member && !layout.fields[i].saveOnly) return layout.fields[i].offset;
    }
    return 0;  // not reached for the settings that detection and filtering ask about
}

void ReadRecord(const PaletteLayout& layout, const unsigned char* bytes, PR_PALETTE_RECORD_V3& record) {
    if (layout.typeStorage == TypeStorage::asStored) {
        std::memcpy(&record, bytes, sizeof record);
        return;
    }
    std::memset(&record, 0, sizeof record);
    const LayoutSteps& steps = StepsOf(layout);
    for (size_t i = 0; i < steps.count; ++i) {
        const FieldStep& step = steps.steps[i];
        if (step.saveOnly) continue;
        SetMember(record, step.slot, LoadLittleEndian(bytes + step.fileOffset, step.fileWidth));
    }

    StoreNameField(record, bytes + layout.nameOffset, layout.nameWidth);

    switch (layout.typeStorage) {
        case TypeStorage::cusMarker:
            record.type = TypeFromCcMarker(bytes + layout.ccOffset);
            break;
        case TypeStorage::mapped:
            record.type = record.type <= 1 ? 1 : 2;
            break;
        default:
            break;
    }
    record.colorModel = layout.colorModel;
}

void WriteRecord(const PaletteLayout& layout, const PR_PALETTE_RECORD_V3& record, unsigned char* bytes) {
    if (layout.typeStorage == TypeStorage::asStored) {
        std::memcpy(bytes, &record, sizeof record);
        return;
    }
    std::memset(bytes, 0, layout.recordSize);
    const LayoutSteps& steps = StepsOf(layout);
    for (size_t i = 0; i < steps.count; ++i) {
        const FieldStep& step = steps.steps[i];
        StoreLittleEndian(bytes + step.fileOffset, step.fileWidth, GetMember(record, step.slot));
    }
    size_t length = NameLength(record);
    if (length > layout.nameMaxChars) length = layout.nameMaxChars;
    std::memcpy(bytes + layout.nameOffset, record.name, length);
    if (layout.typeStorage == TypeStorage::cusMarker && record.type == 2) {
        std::memcpy(bytes + layout.ccOffset, kCusMarker, sizeof kCusMarker);
    }
}

bool PassesLayoutTest(FILE* file, const PaletteLayout& layout) {
    const size_t positions[3] = {FieldOffset(layout, Member::printer), FieldOffset(layout, Member::mode),
                                 FieldOffset(layout, Member::inkType)};
    unsigned char first[sizeof(PR_PALETTE_RECORD_V3) + 8];
    unsigned char second[sizeof first];
    if (layout.recordSize > sizeof first) return false;
    if (std::fseek(file, 0, SEEK_SET) != 0) return false;
    if (std::fread(first, layout.recordSize, 1, file) != 1) return false;
    if (std::fread(second, layout.recordSize, 1, file) != 1) return false;
    for (size_t position : positions) {
        if (first[position] != second[position]) return false;
    }
    return true;
}

RecordFilter::RecordFilter(const PaletteLayout& layout, int printer, int substrate, int mode, int resolution,
                           int inkType) {
    const Member members[5] = {Member::printer, Member::substrate, Member::mode, Member::resolution,
                               Member::inkType};
    const int values[5] = {printer, substrate, mode, resolution, inkType};
    for (int i = 0; i < 5; ++i) {
        offsets_[i] = FieldOffset(layout, members[i]);
        values_[i] = static_cast<unsigned char>(values[i] & 0xFF);
    }
}

bool RecordFilter::Matches(const unsigned char* bytes) const {
    for (int i = 0; i < 5; ++i) {
        if (bytes[offsets_[i]] != values_[i]) return false;
    }
    return true;
}

}  // namespace tintpal
