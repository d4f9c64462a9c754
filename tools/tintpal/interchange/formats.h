// The file formats that export, import and the web page's downloads know:
// one table, one row per format, with its name (the value of --format), the
// extensions that choose it, its content type and its codec. A file with any
// other extension is CSV, which the library itself reads and writes.
#pragma once

#include <string>
#include <vector>

#include "interchange.h"

namespace tool {

const char kCsvFormat[] = "csv";
const char kCgatsFormat[] = "cgats";

// A format's writer and reader. Each format's file defines its codec; a
// build without the formats of other programs links codecs without either.
struct FormatCodec {
    std::string (*write)(const ExportSelection& selection);
    ImportedPalette (*read)(const std::string& bytes, const std::string& source);
};

extern const FormatCodec kAseCodec, kGplCodec, kCxfCodec, kIccCodec, kCgatsCodec;

struct Format {
    const char* name;
    std::vector<std::string> extensions;  // in lower case, dot included
    const char* contentType;
    const FormatCodec* codec;  // null for CSV
    // Whether this build reads and writes it.
    bool Built() const { return !codec || codec->write; }
};

// csv, ase, gpl, cxf, icc, cgats.
const std::vector<Format>& Formats();

// The format of that name, or null.
const Format* FormatNamed(const std::string& name);

// The names of every format, in the table's order.
std::vector<std::string> FormatNames();

// The format that a path's extension (in any case) chooses.
std::string FormatOfPath(const std::string& path);

}  // namespace tool
