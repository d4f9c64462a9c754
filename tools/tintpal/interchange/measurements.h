// Measurement files as measuring programs write them: CGATS.17 text (the
// ArgyllCMS .ti3 among them), spotread's log and CxF3. Every row of the file
// is one sample, in the file's order, with its colour as CIELAB (D50, 2°)
// whatever the file gave (CIELAB, XYZ or a reflectance spectrum), or the
// reason why its colour cannot be used: no row is left out.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lab_colour.h"

namespace tool {

struct MeasuredSample {
    int line = 0;            // the file's line (CGATS) or element line (CxF) of the row
    std::string sampleId;    // SAMPLE_ID as written ("" when the file has none)
    std::string sampleName;  // SAMPLE_NAME / CxF Object Name, UTF-8 ("" when none)
    std::optional<Lab> lab;  // CIELAB D50 2°, when the row's colour is usable
    std::string unusable;    // why not (empty when lab is set)
};

struct MeasurementFile {
    std::string kind;                                           // "CGATS", "CTI3", "spotread", "CxF3"
    std::vector<std::pair<std::string, std::string>> keywords;  // CGATS keywords in order
    std::vector<MeasuredSample> samples;                        // every row, in the file's order
    std::vector<std::string> notes;  // conversions made (adapted from D65, spectra weighted...)
};

// Reads a whole file's bytes, never past them; throws FormatError naming
// the file (`name`) and the line when the file is not what it says.
MeasurementFile ReadMeasurements(const std::string& bytes, const std::string& name);

}  // namespace tool
