// The writer and reader of each interchange format, by the format's name
// (see format_names.h). CSV is not here: the library itself reads and
// writes it.
#pragma once

#include <string>

#include "interchange.h"

namespace tool {

struct FormatCodec {
    const char* name;
    std::string (*write)(const ExportSelection& selection);
    ImportedPalette (*read)(const std::string& bytes, const std::string& source);
};

// The codec of a format, or null when this build has none.
const FormatCodec* CodecNamed(const std::string& name);

}  // namespace tool
