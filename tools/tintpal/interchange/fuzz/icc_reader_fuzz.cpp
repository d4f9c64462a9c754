// Arbitrary bytes as an ICC named-colour profile.
#include <cstdint>
#include <string>

#include "format_error.h"
#include "icc_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        tool::ReadIcc(std::string(reinterpret_cast<const char*>(data), size), "fuzz.icc");
    } catch (const tool::FormatError&) {
    }
    return 0;
}
