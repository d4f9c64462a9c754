/*
 * Indexes a list of names twice, as written and in loose form, so that a lookup tries the exact
 * map first and the loose one only when that finds nothing.
 */
#include "name_matching.h"

namespace tool {

std::string LooseName(const std::string& name) {
    const char* const blanks = " \t";
    const size_t first = name.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    // For " Red" and a tab, first is 1 and the last letter is at 3, so three characters are kept.
    std::string loose = name.substr(first, name.find_last_not_of(blanks) - first + 1);
    for (char& c : loose)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return loose;
}

NameIndex::NameIndex(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        // Repeated names collect all their positions, in ascending order.
        exact_[names[i]].push_back(i);
        loose_[LooseName(names[i])].push_back(i);
    }
}

NameHits NameIndex::Find(const std::string& name) const {
    NameHits hits;
    auto exact = exact_.find(name);
    if (exact != exact_.end()) {
        hits.positions = exact->second;
        // An exact hit hides loose ones: with "Red" and "red" listed, "Red" finds only the first.
        return hits;
    }
    auto loose = loose_.find(LooseName(name));
    if (loose != loose_.end()) {
        hits.positions = loose->second;
        hits.loose = true;
    }
    return hits;
}

}  // namespace tool
