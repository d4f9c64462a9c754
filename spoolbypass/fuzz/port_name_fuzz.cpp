// Arbitrary port names and server names through the port-name rules: the
// number after a port name's first three characters, and the new port's
// name formatted into the program's 260-character buffer (or a smaller
// one). No input may crash the rules or write past the buffer; the number
// is what the C library reads from the same text, held to the int range;
// the name always ends within its buffer.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "port_name.h"

namespace {

// LeadingNumber's rule as the C library states it.
int ReferenceNumber(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string portText = input.ConsumeRandomLengthString(400);
    const int number = spoolbypass::LeadingNumber(portText.c_str());
    if (number != ReferenceNumber(portText)) std::abort();

    std::wstring server;
    const bool onServer = input.ConsumeBool();
    const std::size_t room = input.ConsumeIntegralInRange<std::size_t>(1, spoolbypass::kPortNameRoom);
    while (input.remaining_bytes() > 0)
        server.push_back(static_cast<wchar_t>(input.ConsumeIntegral<uint16_t>()));
    // A wide string ends at its first zero, as the spooler's names do.
    server.resize(std::wcslen(server.c_str()));

    // Exactly `room` characters, so that writing past them is an overflow
    // that the sanitizer reports.
    std::vector<wchar_t> portName(room);
    spoolbypass::FormatPortName(onServer ? server.c_str() : nullptr, number, portName.data(), room);
    if (std::wmemchr(portName.data(), L'\0', room) == nullptr) std::abort();
    return 0;
}
