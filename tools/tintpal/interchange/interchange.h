// Palettes in the formats of other programs. Each writer makes the whole
// file in memory from the selected records, so that nothing reaches the
// user's file until all of it is made; each reader takes a whole file's
// bytes, never reads past them, and throws a FormatError whose
// sentence names the file and the offset or line where a malformed file
// went wrong.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tintpal.h"

namespace tool {

// Where the swatch pages print a record: its place in the print-out of its
// settings (1 for the first record printed), the page and the tile on that
// page (1 for the first, row by row).
struct SwatchPlace {
    int sequence = 0, page = 0, tile = 0;
};

// A target colour in CIELAB (D50, 2°).
struct TargetColour {
    double L = 0, a = 0, b = 0;
};

// What an export writes: the selected records, in the palette's order.
struct ExportSelection {
    // The palette file's name without its folder, as UTF-8 (ASE's group, GPL's
    // Name:, the profile's description).
    std::string title;
    std::vector<PR_PALETTE_RECORD_V3> records;
    // The ICC profile's version: 4, or 2 for programs that read no later one.
    int iccVersion = 4;
    // A CGATS reference's: where each record prints and what the pages are
    // (paper, targets' source), as export gives them; without places the
    // records are numbered in their order and placed on no page. Without
    // targets each record's is its RGB as sRGB.
    std::vector<SwatchPlace> places{};
    std::string paper{};
    std::vector<TargetColour> targets{};
    std::string targetSource{};
};

// The targets of a CGATS reference's records from a library of target
// colours (the bytes of the file named `source`), by their names as
// target_library.h finds them, with notes and warnings (one sentence each,
// without the file's name); a FormatError when the file is no such library.
struct ReferenceTargets {
    std::vector<TargetColour> targets;  // one per record
    std::vector<std::string> notes, warnings;
};
ReferenceTargets TargetsFromLibrary(const std::string& bytes, const std::string& source,
                                    const std::vector<PR_PALETTE_RECORD_V3>& records);

// What an import read.
struct ImportedPalette {
    std::vector<PR_PALETTE_RECORD_V3> records;
    // The file gave every field of each record, settings included (our own
    // CxF and ICC): no settings options are needed. Otherwise the records'
    // settings and type are left zero for the command to fill in.
    bool carriesSettings = false;
    // One sentence each, for standard error after "tintpal: warning: FILE: "
    // (what was lost or skipped) and "tintpal: note: FILE: " (what was
    // converted on the way in); none names the file itself.
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
    // Names in which a character was replaced: one that Windows-1252 cannot
    // hold (an unpaired UTF-16 surrogate among them) by '?', a control
    // character (a NUL among them) by a space.
    int namesChanged = 0;
};

// The longest name that an import stores: as the library's own conversions
// and parsers store names, 100 characters and a terminating zero, which
// every reader of the record (the driver's among them) then finds.
const size_t kLongestImportedName = 100;

// Where a name was read, for a warning about it ("colour 12", "in.cxf: line
// 7"); asked for only when a warning is made.
using NamePlace = std::function<std::string()>;

// Stores a name from a Unicode format (UTF-8; a reader passes an unpaired
// surrogate on as U+FFFD) as the record's name, the library's way:
// Windows-1252, each character that it cannot hold as '?' and each control
// character as a space (each such name counted in the palette's
// namesChanged), cut to kLongestImportedName characters with a warning
// that names the place, and always a terminating zero.
void StoreUnicodeName(PR_PALETTE_RECORD_V3& record, const std::string& utf8, const NamePlace& place,
                      ImportedPalette& palette);

// The same for a name given as Windows-1252 bytes: our own CxF's exact name
// bytes, an ICC profile's name fields, a GPL or CxF file that is not UTF-8.
void StoreCp1252Name(PR_PALETTE_RECORD_V3& record, const std::string& cp1252, const NamePlace& place,
                     ImportedPalette& palette);

// Sets a record's name field to exactly these bytes: the name and a
// terminator when it fits, the whole field when it fills it (as a record
// read unchanged from a current-layout file may); for writers' tests.
void SetRecordName(PR_PALETTE_RECORD_V3& record, const std::string& cp1252);

}  // namespace tool
