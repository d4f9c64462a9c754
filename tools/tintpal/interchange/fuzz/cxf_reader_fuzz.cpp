// Arbitrary bytes as a CxF3 file. What reads must also write and read back
// to the very same records: the format keeps every field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cxf_format.h"
#include "format_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tool::ImportedPalette palette;
    try {
        palette = tool::ReadCxf(std::string(reinterpret_cast<const char*>(data), size), "fuzz.cxf");
    } catch (const tool::FormatError&) {
        return 0;
    }
    const tool::ImportedPalette again = tool::ReadCxf(tool::WriteCxf({"fuzz", palette.records}), "again.cxf");
    if (again.records.size() != palette.records.size() ||
        std::memcmp(again.records.data(), palette.records.data(),
                    palette.records.size() * sizeof(palette.records[0])))
        std::abort();
    return 0;
}
