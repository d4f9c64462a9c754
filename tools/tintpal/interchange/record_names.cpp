#include <algorithm>
#include <cstring>

#include "interchange.h"
#include "text_encoding.h"

namespace tool {

std::string RecordNameFromUnicode(const std::string& utf8, const std::string& where,
                                  ImportedPalette& palette) {
    int replaced = 0;
    std::string name = Cp1252FromUtf8(utf8, replaced);
    if (replaced > 0) ++palette.namesChanged;
    return RecordNameFromCp1252(name, where, palette);
}

std::string RecordNameFromCp1252(const std::string& cp1252, const std::string& where,
                                 ImportedPalette& palette) {
    // One byte is one character in Windows-1252, so the cut falls between
    // characters.
    std::string name = cp1252;
    if (name.size() > kLongestRecordName) {
        name.resize(kLongestRecordName);
        palette.warnings.push_back(where + ": the name is longer than " + std::to_string(kLongestRecordName) +
                                   " characters and was cut to \"" + Utf8FromCp1252(name) + "\"");
    }
    return name;
}

void SetRecordName(PR_PALETTE_RECORD_V3& record, const std::string& cp1252) {
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, cp1252.data(), std::min(cp1252.size(), sizeof record.name));
}

}  // namespace tool
