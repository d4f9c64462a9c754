// Finding colours by name, as people and measuring programs write names: a
// name is the same when it is equal, else when it is equal once the letters
// A to Z are taken in either case and the spaces and tabs around it are
// left out (a looser match, which the callers note).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tool {

// The looser form of a name: without the spaces and tabs around it, the
// letters A to Z in lower case. Other bytes (UTF-8 beyond ASCII) stay.
std::string LooseName(const std::string& name);

// What a name finds: the positions in the list that it names, and whether
// they were found only by the looser match.
struct NameHits {
    std::vector<size_t> positions;  // in the list's order; empty when none
    bool loose = false;
};

// The names of a list, to be asked many times.
class NameIndex {
public:
    explicit NameIndex(const std::vector<std::string>& names);

    // The exact matches, else the loose ones.
    NameHits Find(const std::string& name) const;

private:
    std::map<std::string, std::vector<size_t>> exact_, loose_;
};

}  // namespace tool
