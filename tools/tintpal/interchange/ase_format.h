// Adobe Swatch Exchange (.ase): a header ("ASEF", version 1.0, the number of
// blocks) and blocks of a type, a length and a body, all big-endian. An
// export is one group named after the palette holding one RGB spot colour
// per record; a reader takes RGB, LAB, CMYK and Gray entries inside groups
// or outside them, and skips blocks it does not know by their length.
#pragma once

#include <string>
#include <vector>

#include "interchange.h"
#include "lab_colour.h"

namespace tool {

std::string WriteAse(const ExportSelection& selection);

// RGB entries give the record's colour as written, LAB entries the sRGB
// colour Little CMS converts them to; CMYK and Gray entries have no colour a
// document could send and are skipped with a warning each.
ImportedPalette ReadAse(const std::string& bytes, const std::string& source);

// An entry with a colour, for a library of target colours: its name as
// written and its Lab (D50): a LAB entry's as written (within kLabRange), an
// RGB entry's as sRGB.
struct AseColour {
    std::string name;
    Lab lab;
    bool givenAsLab = false;
};

// The colour entries in the file's order; `warnings` gets the reader's
// (entries skipped, values brought within range).
std::vector<AseColour> ReadAseColours(const std::string& bytes, const std::string& source,
                                      std::vector<std::string>& warnings);

}  // namespace tool
