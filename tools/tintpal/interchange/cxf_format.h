// CxF3 (ISO 17972-1) colour exchange files, valid against the CxF3 core
// schema: one Object per record with its sRGB and its CIELAB (D50, 2°), and
// every other field of the record in the Object's tags, so that our own file
// gives back every field of every record. Other programs' files give a
// colour from ColorSRGB; failing that from ColorCIELab, adapted to D50 when
// it is under another white; failing that from a ReflectanceSpectrum.
#pragma once

#include <string>

#include "interchange.h"

namespace tool {

std::string WriteCxf(const ExportSelection& selection);

// Never loads a DTD or anything from the network, and refuses a file that
// declares entities, so that no expansion can exhaust time or memory.
ImportedPalette ReadCxf(const std::string& bytes, const std::string& source);

}  // namespace tool
