/*
 * Translates between typed or stored text and the values of a palette: layout names and versions,
 * number lists, colours and record names. ParseColour builds its R,G,B form on ParseNumberList,
 * which in turn uses IsDecimal for each part. Typed text that does not parse ends in a Failure
 * with the usage exit code, while version numbers out of range simply count as current.
 */
#include "palette_names.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "failure.h"

namespace tool {

bool IsDecimal(const std::string& text) {
    // Empty text is refused, which also rejects the missing number in "1,,2".
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

const std::vector<std::string>& LayoutNames() {
    // A name's index is its version number, so the order must not change.
    static const std::vector<std::string> names = {"2k1", "2k2", "2k3", "2k4",
                                                   "2k5", "2k6", "2k7", "current"};
    return names;
}

int LayoutVersion(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::vector<std::string>& names = LayoutNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (lower == names[i]) return static_cast<int>(i);
    }
    throw Failure(kBadUsage, "unknown layout '" + name + "': expected 2k1 to 2k7 or current");
}

int LayoutOfVersion(int version) {
    return version >= 0 && version < TINTPAL_CURRENT_VERSION ? version : TINTPAL_CURRENT_VERSION;
}

std::string LayoutLabel(int version) {
    // Versions count from 0 but labels from 1: version 0 is "2K1".
    if (version >= 0 && version < TINTPAL_CURRENT_VERSION) return "2K" + std::to_string(version + 1);
    return "current";
}

std::vector<int> ParseNumberList(const std::string& text, size_t count, int low, int high, const char* what) {
    const std::string sentence = std::string("bad ") + what + " '" + text + "'";
    std::vector<int> numbers;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) {
        // A leading zero means nothing; more than nine digits pass any limit.
        if (!IsDecimal(part) || part.size() > 9) throw Failure(kBadUsage, sentence);
        // At most nine digits remain here, so the value fits an int and stoi cannot throw.
        int value = std::stoi(part);
        if (value < low || value > high) throw Failure(kBadUsage, sentence);
        numbers.push_back(value);
    }
    // getline yields no empty part after a final comma, so "1,2,3," would pass as three numbers
    // without the second test.
    if (numbers.size() != count || (!text.empty() && text.back() == ',')) throw Failure(kBadUsage, sentence);
    return numbers;
}

COLORREF ParseColour(const std::string& text) {
    const std::string sentence = "bad colour '" + text + "': expected #RRGGBB or R,G,B";
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 7 || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
            throw Failure(kBadUsage, sentence);
        }
        unsigned long rgb = std::stoul(text.substr(1), nullptr, 16);
        // COLORREF holds red in the lowest byte, so red and blue change places: "#112233" becomes
        // 0x332211.
        return static_cast<COLORREF>((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
    }
    try {
        std::vector<int> parts = ParseNumberList(text, 3, 0, 255, "colour");
        return static_cast<COLORREF>(parts[0] | parts[1] << 8 | parts[2] << 16);
    } catch (const Failure&) {
        // Replaces the number list's sentence with the one that names both accepted forms.
        throw Failure(kBadUsage, sentence);
    }
}

std::string UpToTerminator(const char* field, size_t size) {
    // The search stops at size, so a field filled to its last byte is never read past its end.
    const void* end = std::memchr(field, '\0', size);
    return std::string(field, end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size);
}

std::string NameOf(const PR_PALETTE_RECORD_V3& record) {
    return UpToTerminator(record.name, sizeof record.name);
}

}  // namespace tool
