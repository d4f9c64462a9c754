#include "csv_report.h"

#include <cstdio>
#include <memory>

#include "csv_rules.h"
#include "unique_handle.h"

namespace tool {
namespace {

namespace csv = tintpal::csv;

// The name column of a layout: its index and the longest name it keeps.
struct NameColumn {
    int index;
    size_t longest;
};

NameColumn NameColumnOf(const csv::Layout& layout) {
    for (int i = 0; i < layout.columnCount; ++i) {
        if (layout.columns[i].kind == csv::Kind::name) return {i, layout.columns[i].width};
    }
    return {-1, 0};
}

// Splits a copy of the line as the parsers do.
std::vector<std::string> FieldsOf(const char* line) {
    std::string copy = line;
    std::vector<std::string> fields;
    char* cursor = &copy[0];
    while (char* field = csv::NextField(cursor)) fields.push_back(field);
    return fields;
}

// The name as the name rule stores it, before it is cut: without one
// leading and one trailing double quote.
std::string StoredName(std::string field) {
    if (!field.empty() && field[0] == '"') field.erase(0, 1);
    if (!field.empty() && field.back() == '"') field.pop_back();
    return field;
}

}  // namespace

size_t LongestCsvName(int exportVersion) {
    return NameColumnOf(csv::LayoutForExportVersion(exportVersion)).longest;
}

std::string CsvNameProblem(const std::string& name, size_t longest) {
    if (name.empty()) return "an empty name leaves no field, so Import leaves the line out";
    if (name.find(',') != std::string::npos)
        return "a comma in the name splits it, so Import moves the values after it one column on";
    if (name.find('\n') != std::string::npos)
        return "a line break in the name splits the line, so Import loses it";
    if (name.front() == '"' || name.back() == '"')
        return "Import drops a double quote at the start or end of the name";
    if (name.size() > longest)
        return "the layout keeps only the first " + std::to_string(longest) + " characters of the name";
    return "";
}

std::vector<std::string> CsvLineProblems(const std::string& path, const std::string& shownAs) {
    std::vector<std::string> problems;
    platform::UniqueStdioFile file(std::fopen(path.c_str(), "rb"));
    if (!file) return problems;
    csv::LineReader lines(file.get());
    char* header = lines.Next();
    if (!header) return problems;
    const csv::Layout* layout = csv::LayoutForFieldCount(static_cast<int>(FieldsOf(header).size()));
    if (!layout) return problems;
    const NameColumn name = NameColumnOf(*layout);
    const int columns = layout->columnCount;
    std::unique_ptr<unsigned char[]> parsed(new unsigned char[csv::kLargestParseRecord]);
    int number = 1;
    while (char* line = lines.Next()) {
        ++number;
        std::vector<std::string> fields = FieldsOf(line);
        const int count = static_cast<int>(fields.size());
        const std::string at = "line " + std::to_string(number) + " of " + shownAs + " has " +
                               std::to_string(count) + " field" + (count == 1 ? "" : "s") +
                               " where its layout has " + std::to_string(columns);
        if (!csv::ParseLine(*layout, line, parsed.get())) {
            problems.push_back(
                at + " (an empty field, such as an empty name, counts as none): Import leaves it out");
        } else if (count > columns) {
            problems.push_back(at + ": a comma in the name moves the values after it one column on");
        } else if (StoredName(fields[static_cast<size_t>(name.index)]).size() > name.longest) {
            problems.push_back("line " + std::to_string(number) + " of " + shownAs +
                               ": the layout keeps only the first " + std::to_string(name.longest) +
                               " characters of the name");
        }
    }
    return problems;
}

}  // namespace tool
