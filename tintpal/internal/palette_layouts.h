// The eight binary palette file layouts, each described once as data: where
// every field lies in the file and which record member it carries. One reader
// and one writer walk these descriptions for every layout, and the layout
// tests and the OpenPart filter take their byte positions from them too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "record_members.h"
#include "tintpal.h"

namespace tintpal {

// How a layout keeps a record's type.
enum class TypeStorage : std::uint8_t {
    cusMarker,  // 2K1, 2K2: "CUS" in CCRED..CCBLUE means type 2, anything else type 1
    mapped,     // 2K3..2K6: TYPE byte saved unchanged, opened as 1 (for 0 or 1) or 2
    copied,     // 2K7: TYPE byte saved and opened unchanged
    asStored,   // current layout: the record as it lies in memory
};

// One numeric field of a legacy record. A one-byte field carries the low
// 8 bits of its member; a four-byte field a little-endian u32, from which a
// byte member takes the low 8 bits on opening.
struct LayoutField {
    std::uint8_t offset;
    std::uint8_t width;  // 1 or 4
    Member member;
    bool saveOnly;  // written by Save, skipped on opening (the CC copy of the colour)
};

struct PaletteLayout {
    int version;        // 0..6 for 2K1..2K7, 7 for the current layout
    size_t recordSize;  // bytes per record in the file
    const LayoutField* fields;
    size_t fieldCount;
    size_t nameOffset;
    size_t nameWidth;     // bytes of the name field, NUL included
    size_t nameMaxChars;  // longest name that Save stores
    size_t ccOffset;      // CCRED; CCGREEN and CCBLUE follow
    TypeStorage typeStorage;
    std::uint8_t colorModel;  // set on opening a legacy record
};

const int kCurrentLayoutVersion = 7;

// The layout that Save writes for a palette version: 0..6 the legacy
// layouts, every other value the current layout.
const PaletteLayout& LayoutForVersion(int version);

// Position of a member's field in a layout's record (the first field that
// Open reads it from), or the member's own offset in the current layout.
size_t FieldOffset(const PaletteLayout& layout, Member member);

// Converts one file record of the layout to a palette record. Members that
// the layout lacks (reserved words, paper type, the byte after type, ink
// amounts beyond its count) are 0; colorModel is the layout's fixed value.
void ReadRecord(const PaletteLayout& layout, const unsigned char* bytes, PR_PALETTE_RECORD_V3& record);

// Converts one palette record into layout.recordSize bytes. Padding and the
// name field after its NUL are written as zero.
void WriteRecord(const PaletteLayout& layout, const PR_PALETTE_RECORD_V3& record, unsigned char* bytes);

// The layout test: the stream's first two records, read in this layout, agree
// on PRINTER, MODE and INKTYPE. Leaves the stream at an unspecified position.
bool PassesLayoutTest(FILE* file, const PaletteLayout& layout);

// The five settings that OpenPart keeps, compared on the file's own bytes at
// the layout's positions.
class RecordFilter {
public:
    RecordFilter(const PaletteLayout& layout, int printer, int substrate, int mode, int resolution,
                 int inkType);
    bool Matches(const unsigned char* bytes) const;

private:
    size_t offsets_[5];
    unsigned char values_[5];
};

}  // namespace tintpal
