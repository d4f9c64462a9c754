// A count in a message, as a person writes it: the number in full (never
// negative, never cut to 32 bits) and the noun in the singular for 1 only.
#pragma once

#include <string>

namespace tool {

// "1 colour", "0 colours", "4294967296 colours"; `plural` defaults to the
// singular with an s.
inline std::string Counted(unsigned long long count, const std::string& singular,
                           const std::string& plural = std::string()) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural.empty() ? singular + "s" : plural);
}

}  // namespace tool
