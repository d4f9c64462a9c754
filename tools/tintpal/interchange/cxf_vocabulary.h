// What the CxF3 writer and reader agree on: the namespace, the Ids of the
// two sets of colour conditions (illuminant, observer) and the names of our
// own tags.
#pragma once

namespace tool {
namespace cxf {

const char* const kNamespace = "http://colorexchangeformat.com/CxF3-core";
const char* const kSrgbConditions = "sRGB_D65_2";
const char* const kLabConditions = "CIELab_D50_2";
// The TagCollection that holds a record's fields other than its name and
// colour: each of RecordNumbers() by its name, and the inks as output1..8.
const char* const kRecordTags = "tintpal palette record";
const char* const kOutputTagPrefix = "output";
// The exact bytes of a name that XML or Unicode cannot carry, in
// hexadecimal; the reader prefers it to the Object's Name.
const char* const kNameBytesTag = "nameBytes";

}  // namespace cxf
}  // namespace tool
