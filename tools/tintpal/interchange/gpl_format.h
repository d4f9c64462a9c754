// GIMP palettes (.gpl): "GIMP Palette", "Name:", "Columns:", then one colour
// a line, "R G B<TAB>name", in UTF-8.
#pragma once

#include <string>

#include "interchange.h"

namespace tool {

// Line breaks and other control characters in a name would end its line
// early: they are written as spaces.
std::string WriteGpl(const ExportSelection& selection);

// Forgiving, as palettes written by hand are: numbers apart by spaces or
// tabs, comments, blank lines, colours without a name, CRLF line ends, and
// a file that is not UTF-8 read as Windows-1252, with a note.
ImportedPalette ReadGpl(const std::string& bytes, const std::string& source);

}  // namespace tool
