// The file formats that export and import know, by name and by the
// extensions that choose them. A file with any other extension is CSV.
#pragma once

#include <string>
#include <vector>

namespace tool {

const char kCsvFormat[] = "csv";

// csv, ase, gpl, cxf, icc: the values of --format.
std::vector<std::string> FormatNames();

// The format that a path's extension (in any case) chooses.
std::string FormatOfPath(const std::string& path);

}  // namespace tool
