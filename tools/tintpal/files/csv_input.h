// A CSV file as people bring it from a spreadsheet, made ready for the
// library's Import, which reads Windows-1252 text of comma-separated fields
// ending at LF: what another program's palette starts with, text it cannot
// read (UTF-16, lines ended by CR alone, another separator), UTF-8 turned
// into Windows-1252, and a first line that is no header.
#pragma once

#include <string>

#include "input_file.h"

namespace tool {

// Refuses a file whose first bytes are another format's, one sentence that
// names the file and suggests --format: an ASE file ("ASEF"), a GIMP
// palette ("GIMP Palette"), CxF (XML of CxF) or an ICC profile ("acsp" at
// byte 36). `head` is the file's start.
void RefuseOtherFormats(const std::string& head, const std::string& shownAs);

// Refuses UTF-16 text: a byte order mark, or a first line with a zero byte
// in every other place.
void RefuseUtf16(const std::string& head, const std::string& shownAs);

// How the names of a CSV file are encoded: "utf-8", "windows-1252" or ""
// to tell from the file: UTF-8 when it is valid UTF-8 and holds a byte past
// ASCII (a byte order mark among them), else Windows-1252.
struct CsvEncoding {
    bool utf8 = false;      // converted for the library
    int namesChanged = 0;   // names with a character Windows-1252 lacks, now '?'
    int othersChanged = 0;  // such characters outside the names
};
CsvEncoding ReadCsvEncoding(InputFile& csv, const std::string& encoding);

// Refuses a first line (as Import reads it) that ends its lines at CR
// alone, or that separates its fields with semicolons or tabs.
void RefuseUnreadableLines(const std::string& firstLine, const std::string& shownAs);

// The first line of the file at `path` as Import reads it: its first piece.
std::string FirstCsvLine(const std::string& path);

}  // namespace tool
