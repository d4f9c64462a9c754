// CGATS.17 text: one table of keywords, field names and rows of cells, as
// measuring and profiling programs read it. Keywords that CGATS.17 does not
// define are declared with KEYWORD first; a cell is quoted when it is not
// one plain word or number.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tool {

struct CgatsTable {
    std::string identifier = "CGATS.17";  // the file's first line
    std::vector<std::pair<std::string, std::string>> keywords;
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;  // each as many cells as fields
};

// The table as text, lines ended by LF. A cell's line breaks and tabs become
// spaces (CGATS is read by lines) and a quote is doubled. Throws
// std::invalid_argument for a row whose cells are not as many as the fields,
// or a keyword or field name that is not one word of letters, digits and '_'.
std::string WriteCgats(const CgatsTable& table);

}  // namespace tool
