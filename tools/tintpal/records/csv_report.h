// What does not come back as it was through CSV, said before anyone finds
// out in a spreadsheet: names that Export writes into lines that Import
// leaves out, reads shifted or cuts, and the lines of a CSV file that
// Import treats so or reads otherwise than they are written. The library's own line reader and field splitter
// decide, so that the report and Import never disagree.
#pragma once

#include <string>
#include <vector>

#include "tintpal.h"

namespace tool {

// The longest name that the CSV layout of an export version keeps.
size_t LongestCsvName(int exportVersion);

// Why a record's name does not come back as it is from a CSV line whose
// names keep at most `longest` characters; "" when it does.
std::string CsvNameProblem(const std::string& name, size_t longest);

// Why the first line of a CSV file, as Import reads it, is not the header
// of the layout that its field count chooses: the first field that is not
// its column's name (in any case, blanks and a pair of double quotes
// around it, a UTF-8 byte order mark before it, allowed); "" when it is the
// header or no layout has its field count.
std::string CsvHeaderProblem(const std::string& firstLine);

// What Import does to the CSV file at `path` otherwise than a person reads
// it, each a sentence naming the line and the file as the user gave it:
// the data lines that it leaves out, reads shifted or whose name it cuts;
// the numbers that it keeps otherwise than written (wrapped into the
// column's width, cut at the first character that is not a digit), with
// their columns; and each line longer than the piece that Import reads at
// once, with which of its pieces become records. With `skipType1`, lines of
// type 1 are left out as Import leaves them out.
std::vector<std::string> CsvLineProblems(const std::string& path, const std::string& shownAs,
                                         bool skipType1 = false);

}  // namespace tool
