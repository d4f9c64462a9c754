#include "name_search.h"

#include <algorithm>
#include <cstring>

#include "text_encoding.h"

namespace tool {
namespace {

// Each Windows-1252 byte as LowerCp1252 gives it, so that a name is
// compared where it lies, without a lowered copy of each.
const std::string kLowered = [] {
    std::string bytes(256, '\0');
    for (int byte = 0; byte < 256; ++byte) bytes[static_cast<size_t>(byte)] = static_cast<char>(byte);
    return LowerCp1252(bytes);
}();

char Lowered(char c) { return kLowered[static_cast<unsigned char>(c)]; }

}  // namespace

NameSearch::NameSearch(const std::string& utf8) : empty_(utf8.empty()) {
    int replaced = 0;
    lowered_ = LowerCp1252(Cp1252FromUtf8(utf8, replaced));
    impossible_ = replaced > 0;
}

bool NameSearch::Matches(const PR_PALETTE_RECORD_V3& record) const {
    if (empty_) return true;
    if (impossible_) return false;
    // The name ends at its terminator or at the end of its field.
    const char* name = record.name;
    const char* nameEnd = static_cast<const char*>(std::memchr(name, 0, sizeof record.name));
    if (!nameEnd) nameEnd = name + sizeof record.name;
    return std::search(name, nameEnd, lowered_.begin(), lowered_.end(),
                       [](char fromName, char searched) { return Lowered(fromName) == searched; }) != nameEnd;
}

}  // namespace tool
