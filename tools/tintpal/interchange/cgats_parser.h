// The tables of a CGATS.17 file (the ArgyllCMS .ti3 among them): each its
// identifier line, its keywords, its field names and its rows, each cell as
// text with its quotes taken away and each row with its line. Field names are
// compared by the readers, so they are kept as written.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tool {

struct CgatsRow {
    int line = 0;  // the line of the row's first cell
    std::vector<std::string> cells;
};

struct ParsedCgatsTable {
    std::string identifier;  // "CGATS.17", "CTI3", "" when the file begins with a keyword
    int line = 0;            // of the identifier, else of the table's first line
    std::vector<std::pair<std::string, std::string>> keywords;
    std::vector<int> keywordLines;  // each keyword's line
    std::vector<std::string> fields;
    int fieldsLine = 0;  // of BEGIN_DATA_FORMAT
    std::vector<CgatsRow> rows;
};

// Every table of the file, in its order. Throws FormatError naming `name`
// and the line for text that is not CGATS: an unclosed quote, a keyword
// without its value, data without its format, a row short of cells, a count
// (NUMBER_OF_FIELDS, NUMBER_OF_SETS) that the table does not hold, a field
// named twice, a file that ends inside a table.
std::vector<ParsedCgatsTable> ParseCgats(const std::string& text, const std::string& name);

}  // namespace tool
