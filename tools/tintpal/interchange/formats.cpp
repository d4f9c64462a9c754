/*
 * Looks formats up by name or by path in one shared table, scanning its rows in order; an unknown
 * name gives null, while a path falls back to CSV.
 */
#include "formats.h"

#include <cctype>

namespace tool {

const std::vector<Format>& Formats() {
    // Built on the first call and const from then on, so the pointers into it that FormatNamed
    // returns stay valid.
    static const std::vector<Format> table = {
        {kCsvFormat, {".csv"}, "text/csv", nullptr},
        {"ase", {".ase"}, "application/octet-stream", &kAseCodec},
        {"gpl", {".gpl"}, "application/octet-stream", &kGplCodec},
        {"cxf", {".cxf"}, "application/octet-stream", &kCxfCodec},
        {"icc", {".icc", ".icm"}, "application/octet-stream", &kIccCodec},
        {kCgatsFormat, {".cgats"}, "text/plain", &kCgatsCodec},
    };
    return table;
}

const Format* FormatNamed(const std::string& name) {
    for (const Format& format : Formats()) {
        if (name == format.name) return &format;
    }
    return nullptr;
}

std::vector<std::string> FormatNames() {
    std::vector<std::string> names;
    for (const Format& format : Formats()) names.push_back(format.name);
    return names;
}

std::string FormatOfPath(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t folder = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "v1.ase/list" has no extension.
    if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return kCsvFormat;
    std::string extension = path.substr(dot);
    // std::tolower is undefined for negative values, which a non-ASCII char may have.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Format& format : Formats()) {
        for (const std::string& known : format.extensions) {
            if (extension == known) return format.name;
        }
    }
    return kCsvFormat;
}

}  // namespace tool
