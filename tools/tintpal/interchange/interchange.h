// Palettes in the formats of other programs. Each writer makes the whole
// file in memory from the selected records, so that nothing reaches the
// user's file until all of it is made; each reader takes a whole file's
// bytes, never reads past them, and throws a FormatError whose
// sentence names the file and the offset or line where a malformed file
// went wrong.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tintpal.h"

namespace tool {

// What an export writes: the selected records, in the palette's order.
struct ExportSelection {
    // The palette file's name without its folder, as UTF-8 (ASE's group, GPL's
    // Name:, the profile's description).
    std::string title;
    std::vector<PR_PALETTE_RECORD_V3> records;
};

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
    // Names in which a character that Windows-1252 cannot hold became '?'.
    size_t namesChanged = 0;
};

// The longest name a record holds: its whole field, without a terminator.
const size_t kLongestRecordName = sizeof(PR_PALETTE_RECORD_V3::name);

// A name from a Unicode format (UTF-8) as a record's name: Windows-1252,
// each character that it cannot hold as '?' (counted in the palette's
// namesChanged), cut to kLongestRecordName characters with a warning that
// names `where` ("colour 12", "line 7").
std::string RecordNameFromUnicode(const std::string& utf8, const std::string& where,
                                  ImportedPalette& palette);

// A name from a file in Windows-1252 as a record's name: its bytes, cut to
// kLongestRecordName with a warning as above.
std::string RecordNameFromCp1252(const std::string& cp1252, const std::string& where,
                                 ImportedPalette& palette);

// Sets a record's name field: the name and a terminator when it fits.
void SetRecordName(PR_PALETTE_RECORD_V3& record, const std::string& cp1252);

}  // namespace tool
