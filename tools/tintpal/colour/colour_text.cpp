/*
 * Reads a typed colour into CIELAB by one of two routes. The prefix "lab:" sends the text to
 * ParseLab, which takes its numbers as they are; other text goes through ParseColour as packed RGB
 * and then through the converter.
 */
#include "colour_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "failure.h"
#include "palette_names.h"

namespace tool {
namespace {

// "lab:L,a,b" under D50, L in 0..100 and a, b in -128..127.
Lab ParseLab(const std::string& text) {
    const std::string sentence =
        "bad colour '" + text + "': lab:L,a,b takes L from 0 to 100 and a and b from -128 to 127";
    double values[3];
    // Skips "lab:", which the caller has already matched.
    const char* at = text.c_str() + 4;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        values[i] = std::strtod(at, &end);
        const char expected = i < 2 ? ',' : '\0';
        // strtod itself accepts leading blanks, "inf" and "nan", so these are refused here; a NaN
        // would otherwise slip through the range comparisons below, which are all false for it.
        if (end == at || *end != expected || !std::isfinite(values[i]) ||
            std::isspace(static_cast<unsigned char>(*at)))
            throw Failure(kBadUsage, sentence);
        at = end + 1;
    }
    if (values[0] < 0 || values[0] > 100 || values[1] < -128 || values[1] > 127 || values[2] < -128 ||
        values[2] > 127)
        throw Failure(kBadUsage, sentence);
    return {values[0], values[1], values[2]};
}

}  // namespace

Lab LabOfColourText(const std::string& text, const LabConverter& converter) {
    if (text.compare(0, 4, "lab:") == 0) return ParseLab(text);
    unsigned colour = static_cast<unsigned>(ParseColour(text));
    return converter.LabOf(static_cast<std::uint8_t>(colour & 0xFF),
                           static_cast<std::uint8_t>(colour >> 8 & 0xFF),
                           static_cast<std::uint8_t>(colour >> 16 & 0xFF));
}

}  // namespace tool
