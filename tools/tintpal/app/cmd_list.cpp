// tintpal list FILE [filters] [--format table|csv|json]: the records.
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_options.h"
#include "commands.h"
#include "input_file.h"
#include "record_fields.h"
#include "record_json.h"
#include "settings_filter.h"
#include "text_encoding.h"
#include "text_output.h"

namespace tool {
namespace {

struct ListOptions {
    std::string path;
    std::string format = "table";
    SettingsFilter filter;
};

std::vector<std::string> Headings() {
    std::vector<std::string> headings = {kIndexColumn};
    for (const RecordField* field : ShownFields()) headings.push_back(field->column);
    return headings;
}

enum class Listing { table, csv };

// A field as a table or CSV cell: the numbers of a field that holds
// several are written side by side, with a space between them in a table
// and a semicolon in CSV. A table shows a name's control characters as
// messages do (\n, \x1b), since it goes to a terminal; CSV keeps its bytes.
std::string Cell(const RecordField& field, const PR_PALETTE_RECORD_V3& r, Listing listing) {
    if (field.kind == FieldKind::text)
        return listing == Listing::table ? EscapedName(TextOf(field, r)) : Utf8FromCp1252(TextOf(field, r));
    const char separator = listing == Listing::table ? ' ' : ';';
    std::string cell;
    for (size_t i = 0; i < field.count; ++i)
        cell += (i ? std::string(1, separator) : "") + std::to_string(NumberOf(field, r, i));
    return cell;
}

std::vector<std::string> Row(int index, const PR_PALETTE_RECORD_V3& r, Listing listing) {
    std::vector<std::string> row = {std::to_string(index)};
    for (const RecordField* field : ShownFields()) row.push_back(Cell(*field, r, listing));
    return row;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void PrintCsvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + CsvField(cells[i]);
    PrintText(stdout, "%s\n", line.c_str());
}

void PrintTable(const std::vector<std::vector<std::string>>& rows) {
    const std::vector<std::string> headings = Headings();
    // A single number is right-aligned under its heading; names and the
    // numbers of a field that holds several read from the left.
    std::vector<bool> left = {false};
    for (const RecordField* field : ShownFields()) left.push_back(field->kind != FieldKind::number);
    std::vector<size_t> widths;
    for (const std::string& heading : headings) widths.push_back(heading.size());
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Utf8Width(row[i]));
    }
    auto print = [&](const std::vector<std::string>& cells) {
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string pad(widths[i] - Utf8Width(cells[i]), ' ');
            line += (i ? "  " : "") + (left[i] ? cells[i] + pad : pad + cells[i]);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        PrintText(stdout, "%s\n", line.c_str());
    };
    print(headings);
    for (const auto& row : rows) print(row);
}

void List(const ListOptions& options) {
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.path);
    const PR_PALETTE_RECORD_V3* records = palette->GetData();
    if (options.format == "json") {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 0; i < palette->GetSize(); ++i) {
            if (options.filter.Matches(records[i])) list.push_back(RecordJson(i, records[i]));
        }
        WriteText(stdout, list.dump(2) + "\n");
        return;
    }
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < palette->GetSize(); ++i) {
        if (options.filter.Matches(records[i]))
            rows.push_back(Row(i, records[i], options.format == "csv" ? Listing::csv : Listing::table));
    }
    if (options.format == "table") {
        PrintTable(rows);
        return;
    }
    PrintCsvLine(Headings());
    for (const auto& row : rows) PrintCsvLine(row);
}

}  // namespace

void AddListCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("list", "List the records of a palette file");
    auto options = std::make_shared<ListOptions>();
    command->add_option("FILE", options->path, "binary palette file")->required();
    command->add_option("--format", options->format, "table (default), csv or json")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    AddSettingsOptions(*command, options->filter, "Filters", ": only records with it");
    command->callback([options] { List(*options); });
}

}  // namespace tool
