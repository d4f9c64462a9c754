// A library of target colours by name, which export's CGATS reference and
// verify take in place of each record's RGB: a CxF3 or CGATS file (read as
// measurements are: each named sample with a usable colour) or an ASE file
// (its colour entries: LAB as written, RGB as sRGB).
#pragma once

#include <string>
#include <vector>

#include "lab_colour.h"

namespace tool {

struct TargetLibrary {
    std::string source;              // the file's name
    std::vector<std::string> names;  // UTF-8, as written
    std::vector<Lab> labs;
    // One sentence each, without the file's name: conversions made on the
    // way in, and entries left out (no name, no usable colour).
    std::vector<std::string> notes;
};

// A FormatError naming the file when it is none of the three, or holds no
// named colour.
TargetLibrary ReadTargetLibrary(const std::string& bytes, const std::string& source);

struct RecordTargets {
    std::vector<Lab> labs;  // one per record
    std::vector<std::string> notes, warnings;
};

// Each record's target by its name (UTF-8): the library's colour of that
// name, found exactly or else ignoring case and the spaces around it (a
// note); of several entries of one name the first (a warning); a record
// that the library does not name keeps `own`, its RGB's (a warning that
// names such records).
RecordTargets TargetsOf(const std::vector<std::string>& recordNames, const std::vector<Lab>& own,
                        const TargetLibrary& library);

}  // namespace tool
