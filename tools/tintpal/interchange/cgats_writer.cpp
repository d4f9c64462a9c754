/*
 * Writes one table as CGATS text: the identifier, the keywords, the format section and the data
 * section, in that order. Names must be single words and are checked as they are reached, while
 * values and cells go out bare if they are numbers and quoted otherwise. A table that breaks a
 * rule ends in std::invalid_argument, and no partial text is returned.
 */
#include "cgats_writer.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace tool {
namespace {

// The keywords that CGATS.17 defines; any other is declared before its use.
const char* const kStandardKeywords[] = {
    "ORIGINATOR",
    "FILE_DESCRIPTOR",
    "CREATED",
    "MANUFACTURER",
    "MANUFACTURE",
    "PROD_DATE",
    "SERIAL",
    "MATERIAL",
    "INSTRUMENTATION",
    "MEASUREMENT_SOURCE",
    "PRINT_CONDITIONS",
    "SAMPLE_BACKING",
    "WEIGHTING_FUNCTION",
    "COMPUTATIONAL_PARAMETER",
    "TARGET_TYPE",
    "COLORANT",
    "PROCESSCOLOR_ID",
    "DESCRIPTOR",
    "FILTER",
    "POLARIZATION",
    "MEASUREMENT_GEOMETRY",
    "KEYWORD",
};

bool IsWord(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The whole text must parse as a double: 12.5 passes, while "1.5 mm" leaves a rest and +1 is
// refused for its sign, so both end up quoted.
bool IsNumber(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A quote inside the text is doubled, so a"b becomes "a""b". Line breaks turn into spaces because
// a quoted string has to close on its own line.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

void RequireWord(const std::string& text, const char* what) {
    if (!IsWord(text)) throw std::invalid_argument(std::string(what) + " \"" + text + "\" is not one word");
}

}  // namespace

std::string WriteCgats(const CgatsTable& table) {
    // Only the part before the first dot is held to the word rule, which allows no dot: CGATS.17
    // is checked as CGATS.
    RequireWord(table.identifier.substr(0, table.identifier.find('.')), "the identifier");
    std::string text = table.identifier + "\n";
    for (const auto& keywordAndValue : table.keywords) {
        const std::string &keyword = keywordAndValue.first, &value = keywordAndValue.second;
        RequireWord(keyword, "the keyword");
        const bool standard = std::any_of(std::begin(kStandardKeywords), std::end(kStandardKeywords),
                                          [&keyword](const char* known) { return keyword == known; });
        // COLOR_REP, for one, is not in the list, so it takes two lines: its declaration, then its
        // value.
        if (!standard) text += "KEYWORD \"" + keyword + "\"\n";
        text += keyword + " " + (IsNumber(value) ? value : Quoted(value)) + "\n";
    }
    text += "NUMBER_OF_FIELDS " + std::to_string(table.fields.size()) + "\nBEGIN_DATA_FORMAT\n";
    for (size_t i = 0; i < table.fields.size(); ++i) {
        RequireWord(table.fields[i], "the field");
        text += (i ? " " : "") + table.fields[i];
    }
    // Both counts are taken from the table itself, so they agree with what a reader finds in the
    // sections.
    text += "\nEND_DATA_FORMAT\nNUMBER_OF_SETS " + std::to_string(table.rows.size()) + "\nBEGIN_DATA\n";
    for (const std::vector<std::string>& row : table.rows) {
        if (row.size() != table.fields.size())
            throw std::invalid_argument("a row has " + std::to_string(row.size()) + " cells for " +
                                        std::to_string(table.fields.size()) + " fields");
        // Quoting keeps a name with blanks or a '#' in one cell, and a cell reading END_DATA from
        // closing the section.
        for (size_t i = 0; i < row.size(); ++i)
            text += (i ? " " : "") + (IsNumber(row[i]) ? row[i] : Quoted(row[i]));
        text += "\n";
    }
    return text + "END_DATA\n";
}

}  // namespace tool
