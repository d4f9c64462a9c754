// The page's search in the records' names: the text typed (UTF-8) found
// anywhere in a name, ignoring the case of every letter that Windows-1252
// holds, as the names are kept.
#pragma once

#include <string>

#include "tintpal.h"

namespace tool {

class NameSearch {
public:
    explicit NameSearch(const std::string& utf8);

    bool Empty() const { return empty_; }
    bool Matches(const PR_PALETTE_RECORD_V3& record) const;

private:
    std::string lowered_;  // Windows-1252
    bool empty_ = true;
    bool impossible_ = false;  // it holds a character that no name can hold
};

}  // namespace tool
