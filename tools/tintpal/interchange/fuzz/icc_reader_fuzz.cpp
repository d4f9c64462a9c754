// Arbitrary bytes as an ICC named-colour profile.
#include <cstdint>
#include <string>

#include "icc_format.h"
#include "tool_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        tool::ReadIcc(std::string(reinterpret_cast<const char*>(data), size), "fuzz.icc");
    } catch (const tool::Failure&) {
    }
    return 0;
}
