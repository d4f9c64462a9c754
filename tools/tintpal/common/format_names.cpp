/*
 * Looks formats up in one table, which both lists their names and matches a path's last extension,
 * with CSV as the fallback.
 */
#include "format_names.h"

#include <cctype>

namespace tool {
namespace {

struct FormatName {
    const char* name;
    std::vector<std::string> extensions;
};

const std::vector<FormatName>& Table() {
    // Built on the first call; its order is the order FormatNames returns.
    static const std::vector<FormatName> table = {
        {kCsvFormat, {".csv"}}, {"ase", {".ase"}},         {"gpl", {".gpl"}},
        {"cxf", {".cxf"}},      {"icc", {".icc", ".icm"}},
    };
    return table;
}

}  // namespace

std::vector<std::string> FormatNames() {
    std::vector<std::string> names;
    for (const FormatName& format : Table()) names.push_back(format.name);
    return names;
}

std::string FormatOfPath(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t folder = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: in "a.b/file" the dot is at 1 and the
    // slash at 3, so the path has no extension.
    if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return kCsvFormat;
    std::string extension = path.substr(dot);
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const FormatName& format : Table()) {
        for (const std::string& known : format.extensions) {
            if (extension == known) return format.name;
        }
    }
    return kCsvFormat;
}

}  // namespace tool
