// Palette file fixtures built byte by byte from the layout description, and
// test access to the private layout tests. The positions below restate the
// legacy layouts independently of the library's own tables.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "tintpal.h"

struct PaletteFileArea;

template <>
struct CTintmatchPaletteTestAccess<PaletteFileArea> {
    // The layout test of version 0..6 (2K1..2K7).
    static bool IsVersion(CTintmatchPalette& palette, int version, FILE* file) {
        switch (version) {
            case 0:
                return palette.IsVersion2K1(file);
            case 1:
                return palette.IsVersion2K2(file);
            case 2:
                return palette.IsVersion2K3(file);
            case 3:
                return palette.IsVersion2K4(file);
            case 4:
                return palette.IsVersion2K5(file);
            case 5:
                return palette.IsVersion2K6(file);
            default:
                return palette.IsVersion2K7(file);
        }
    }
};

typedef CTintmatchPaletteTestAccess<PaletteFileArea> PaletteFileAccess;

// Every legacy layout runs PRINTER 0, SUBSTRATE 1, MODE 2, [TYPE 3], SEQUENCE,
// NAME, then RED GREEN BLUE, CCRED CCGREEN CCBLUE, INKTYPE, RESOLUTION one
// byte after the other from `rgbAt`, then the ink amounts.
struct LegacyLayout {
    int version;
    size_t size;
    int typeAt;  // -1: type kept as the "CUS" marker
    size_t sequenceAt, sequenceWidth;
    size_t nameAt, nameWidth;
    size_t rgbAt;
    size_t inkAt, inkWidth, inkCount;
    BYTE colorModel;

    size_t ccAt() const { return rgbAt + 3; }
    size_t inkTypeAt() const { return rgbAt + 6; }
    size_t resolutionAt() const { return rgbAt + 7; }
    size_t longestName() const { return std::min<size_t>(nameWidth - 1, 100); }
};

const LegacyLayout kLegacyLayouts[7] = {
    {0, 36, -1, 3, 1, 4, 20, 24, 32, 1, 4, 4},     // 2K1
    {1, 38, -1, 3, 1, 4, 20, 24, 32, 1, 6, 6},     // 2K2
    {2, 37, 3, 4, 1, 5, 20, 25, 33, 1, 4, 4},      // 2K3
    {3, 124, 3, 4, 4, 8, 100, 108, 116, 1, 6, 6},  // 2K4
    {4, 124, 3, 4, 4, 8, 101, 109, 117, 1, 6, 6},  // 2K5
    {5, 136, 3, 4, 4, 8, 101, 109, 120, 4, 4, 4},  // 2K6
    {6, 144, 3, 4, 4, 8, 101, 109, 120, 4, 6, 6},  // 2K7
};

// The fields of one legacy record as they lie in the file.
struct LegacyFields {
    BYTE printer = 0, substrate = 0, mode = 0, type = 0;
    DWORD sequence = 0;
    std::string name;  // copied without a NUL when it fills the field
    BYTE red = 0, green = 0, blue = 0;
    BYTE cc[3] = {0, 0, 0};
    BYTE inkType = 0, resolution = 0;
    DWORD ink[6] = {0, 0, 0, 0, 0, 0};
};

inline void PutLittleEndian(std::string& bytes, size_t at, size_t width, DWORD value) {
    for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One record of the layout; bytes that no field covers are zero.
inline std::string LegacyBytes(const LegacyLayout& layout, const LegacyFields& fields) {
    std::string bytes(layout.size, '\0');
    bytes[0] = static_cast<char>(fields.printer);
    bytes[1] = static_cast<char>(fields.substrate);
    bytes[2] = static_cast<char>(fields.mode);
    if (layout.typeAt >= 0) bytes[static_cast<size_t>(layout.typeAt)] = static_cast<char>(fields.type);
    PutLittleEndian(bytes, layout.sequenceAt, layout.sequenceWidth, fields.sequence);
    bytes.replace(layout.nameAt, std::min(fields.name.size(), layout.nameWidth), fields.name, 0,
                  layout.nameWidth);
    bytes[layout.rgbAt] = static_cast<char>(fields.red);
    bytes[layout.rgbAt + 1] = static_cast<char>(fields.green);
    bytes[layout.rgbAt + 2] = static_cast<char>(fields.blue);
    for (size_t i = 0; i < 3; ++i) bytes[layout.ccAt() + i] = static_cast<char>(fields.cc[i]);
    bytes[layout.inkTypeAt()] = static_cast<char>(fields.inkType);
    bytes[layout.resolutionAt()] = static_cast<char>(fields.resolution);
    for (size_t i = 0; i < layout.inkCount; ++i) {
        PutLittleEndian(bytes, layout.inkAt + i * layout.inkWidth, layout.inkWidth, fields.ink[i]);
    }
    return bytes;
}

// What Save writes for a record: the "Save writes" column.
inline LegacyFields SavedFields(const LegacyLayout& layout, const PR_PALETTE_RECORD_V3& record) {
    LegacyFields fields;
    fields.printer = record.printer;
    fields.substrate = record.substrate;
    fields.mode = record.mode;
    fields.type = record.type;
    fields.sequence = record.sequence;  // cut to the field's width by LegacyBytes
    fields.name.assign(record.name, strnlen(record.name, sizeof record.name));
    if (fields.name.size() > layout.nameWidth - 1) fields.name.resize(layout.nameWidth - 1);
    fields.red = record.red;
    fields.green = record.green;
    fields.blue = record.blue;
    if (layout.typeAt < 0 && record.type == 2) {
        fields.cc[0] = 0x43;
        fields.cc[1] = 0x55;
        fields.cc[2] = 0x53;
    } else {
        fields.cc[0] = record.red;
        fields.cc[1] = record.green;
        fields.cc[2] = record.blue;
    }
    fields.inkType = record.inkType;
    fields.resolution = record.resolution;
    for (size_t i = 0; i < 6; ++i) fields.ink[i] = record.output[i];
    return fields;
}

// What Open makes of a legacy record with these fields: the "Open sets"
// column, with every member the layout lacks at 0.
inline PR_PALETTE_RECORD_V3 OpenedRecord(const LegacyLayout& layout, const LegacyFields& fields) {
    PR_PALETTE_RECORD_V3 record;
    std::memset(&record, 0, sizeof record);
    record.printer = fields.printer;
    record.substrate = fields.substrate;
    record.mode = fields.mode;
    if (layout.typeAt < 0) {
        record.type = fields.cc[0] == 0x43 && fields.cc[1] == 0x55 && fields.cc[2] == 0x53 ? 2 : 1;
    } else if (layout.version == 6) {
        record.type = fields.type;
    } else {
        record.type = fields.type <= 1 ? 1 : 2;
    }
    record.sequence = layout.sequenceWidth == 1 ? (fields.sequence & 0xFF) : fields.sequence;
    size_t nameLength = std::min({fields.name.size(), layout.nameWidth, size_t{100}});
    size_t nul = fields.name.find('\0');
    if (nul != std::string::npos) nameLength = std::min(nameLength, nul);
    std::memcpy(record.name, fields.name.data(), nameLength);
    record.red = fields.red;
    record.green = fields.green;
    record.blue = fields.blue;
    record.inkType = fields.inkType;
    record.resolution = fields.resolution;
    record.colorModel = layout.colorModel;
    for (size_t i = 0; i < layout.inkCount; ++i) record.output[i] = static_cast<BYTE>(fields.ink[i] & 0xFF);
    return record;
}

inline std::string RecordBytes(const PR_PALETTE_RECORD_V3& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}
