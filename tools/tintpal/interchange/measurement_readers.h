// The readers behind ReadMeasurements, one per kind of file, each given the
// file's text (UTF-8; CxF its bytes, in the encoding it declares) and name; and what they share: a value of a
// row as a number and a name made fit for one line.
#pragma once

#include <optional>
#include <string>

#include "measurements.h"

namespace tool {

MeasurementFile ReadCgatsMeasurements(const std::string& text, const std::string& name);
MeasurementFile ReadSpotreadLog(const std::string& text, const std::string& name);
MeasurementFile ReadCxfMeasurements(const std::string& bytes, const std::string& name);

// Whether text is spotread's: its log's header first, or a reading as it
// prints one.
bool IsSpotreadOutput(const std::string& text);

// The whole text as a finite number, or nothing.
std::optional<double> NumberOf(const std::string& text);

// A sample's id or name on one line: control characters become spaces.
std::string OneLine(std::string text);

// "12 samples have": a count of samples before a verb.
std::string SamplesHave(size_t count);

}  // namespace tool
