#include "name_search.h"

#include "palette_names.h"
#include "text_encoding.h"

namespace tool {

NameSearch::NameSearch(const std::string& utf8) : empty_(utf8.empty()) {
    int replaced = 0;
    lowered_ = LowerCp1252(Cp1252FromUtf8(utf8, replaced));
    impossible_ = replaced > 0;
}

bool NameSearch::Matches(const PR_PALETTE_RECORD_V3& record) const {
    if (empty_) return true;
    return !impossible_ && LowerCp1252(NameOf(record)).find(lowered_) != std::string::npos;
}

}  // namespace tool
