// What does not come back as it was through CSV, said before anyone finds
// out in a spreadsheet: names that Export writes into lines that Import
// leaves out, reads shifted or cuts, and the lines of a CSV file that
// Import treats so. The library's own line reader and field splitter decide,
// so that the report and Import never disagree.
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

// The data lines of the CSV file at `path` that Import leaves out, reads
// shifted or whose name it cuts, each a sentence with its line number and
// the file's name as the user gave it.
std::vector<std::string> CsvLineProblems(const std::string& path, const std::string& shownAs);

}  // namespace tool
