// ICC named-colour profiles, version 4 (or 2 for programs that read no
// later one), through Little CMS: one named colour per record, its PCS the
// CIELAB of the record's sRGB, its device colorants the record's inks ×257,
// in CMYK or a 6- or 8-colour space after the highest ink that the selection
// uses. A profile describes one device, so the selection must be one
// settings combination. Names in the named-colour tag hold 31 ASCII
// characters; the metadata dictionary of a version 4 profile keeps the full
// names, the types and the settings, so that our own profile comes back
// whole. A version 2 profile has no such tag, and comes back as another
// program's does.
#pragma once

#include <string>

#include "interchange.h"

namespace tool {

std::string WriteIcc(const ExportSelection& selection);

// Other programs' profiles give names from the named-colour tag (prefix,
// root, suffix), the colour from its PCS value and the inks from its device
// colorants /257. The tag table is checked as a whole before Little CMS
// reads any tag (icc_tag_table.h).
ImportedPalette ReadIcc(const std::string& bytes, const std::string& source);

}  // namespace tool
