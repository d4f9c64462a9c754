// Arbitrary bytes read as a ASE file from memory: no input may crash the
// reader or make it read outside the bytes, and what it reads must come
// back through the writer.
#include <cstddef>
#include <cstdint>

#include "ase_format.h"
#include "reader_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    tool::CheckRoundTrip(std::string(reinterpret_cast<const char*>(data), size), tool::WriteAse,
                         tool::ReadAse);
    return 0;
}
