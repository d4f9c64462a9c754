#include <algorithm>
#include <cstring>

#include "interchange.h"
#include "text_encoding.h"

namespace tool {
namespace {

// A control character, which would end a line or hide in one, and which a
// NUL would end the name at.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Stores Windows-1252 text of which `replaced` characters were already
// replaced: control characters as spaces, then the cut.
void StoreName(PR_PALETTE_RECORD_V3& record, std::string name, int replaced, const NamePlace& place,
               ImportedPalette& palette) {
    for (char& c : name) {
        if (IsControl(c)) {
            c = ' ';
            ++replaced;
        }
    }
    if (replaced > 0) ++palette.namesChanged;
    // One byte is one character in Windows-1252, so the cut falls between
    // characters.
    if (name.size() > kLongestImportedName) {
        name.resize(kLongestImportedName);
        palette.warnings.push_back(place() + ": the name is longer than " +
                                   std::to_string(kLongestImportedName) + " characters and was cut to " +
                                   QuotedName(name));
    }
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, name.data(), name.size());
}

}  // namespace

void StoreUnicodeName(PR_PALETTE_RECORD_V3& record, const std::string& utf8, const NamePlace& place,
                      ImportedPalette& palette) {
    int replaced = 0;
    std::string name = Cp1252FromUtf8(utf8, replaced);
    StoreName(record, std::move(name), replaced, place, palette);
}

void StoreCp1252Name(PR_PALETTE_RECORD_V3& record, const std::string& cp1252, const NamePlace& place,
                     ImportedPalette& palette) {
    StoreName(record, cp1252, 0, place, palette);
}

void SetRecordName(PR_PALETTE_RECORD_V3& record, const std::string& cp1252) {
    // Clearing the field first removes an older, longer name and supplies the terminator; a name
    // that fills the field has none.
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, cp1252.data(), std::min(cp1252.size(), sizeof record.name));
}

}  // namespace tool
