// tintpal list FILE [filters] [--format table|csv|json]: the records.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "text_encoding.h"
#include "tool_support.h"

namespace tool {
namespace {

// The default format holds unless --format is given; the filter adds its own options to the
// command and is asked about each record.
struct ListOptions {
    std::string path;
    std::string format = "table";
    SettingsFilter filter;
};

// The order is shared with Row, cell by cell, and PrintTable picks out columns 1 and 13 by number.
// A column added or moved here must be changed in both.
const char* const kColumns[] = {"index", "name",  "printer", "substrate", "resolution",
                                "ink",   "paper", "mode",    "type",      "red",
                                "green", "blue",  "model",   "output",    "sequence"};

// Joins the eight outputs into one cell, with the separator between them and none at the ends.
std::string OutputText(const PR_PALETTE_RECORD_V3& r, char separator) {
    std::string text;
    for (int i = 0; i < 8; ++i) text += (i ? std::string(1, separator) : "") + std::to_string(r.output[i]);
    return text;
}

// Cells stand in the order of kColumns; the index is the record's place in the file, so it stays
// the same under any filter.
std::vector<std::string> Row(int index, const PR_PALETTE_RECORD_V3& r, char outputSeparator) {
    return {std::to_string(index),        Shown(NameOf(r)),
            std::to_string(r.printer),    std::to_string(r.substrate),
            std::to_string(r.resolution), std::to_string(r.inkType),
            std::to_string(r.paperType),  std::to_string(r.mode),
            std::to_string(r.type),       std::to_string(r.red),
            std::to_string(r.green),      std::to_string(r.blue),
            std::to_string(r.colorModel), OutputText(r, outputSeparator),
            std::to_string(r.sequence)};
}

// Quotes a cell only when a comma, quote or line break would break the line apart. Quotes inside
// are doubled: a"b becomes "a""b".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Columns a cell takes on the screen: its characters, which on Linux are
// UTF-8 (continuation bytes take none).
size_t Width(const std::string& cell) {
#ifdef _WIN32
    return cell.size();
#else
    // Counts the bytes that do not have the form 10xxxxxx: an e with an acute accent, C3 A9,
    // counts as 1 for C3 and 0 for A9.
    size_t width = 0;
    for (char c : cell) width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return width;
#endif
}

// Goes over the rows twice: first to find the widest cell of each column, headings included, then
// to print. With no rows, the headings still appear.
void PrintTable(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const char* column : kColumns) widths.push_back(std::string(column).size());
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
    }
    auto print = [&](const std::vector<std::string>& cells) {
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i) {
            // Names and outputs left-aligned, numbers right-aligned.
            bool left = i == 1 || i == 13;
            // The subtraction is unsigned and cannot wrap, since each width is at least that of
            // every cell in its column. Padding by Width rather than by bytes keeps accented names
            // in line.
            std::string pad(widths[i] - Width(cells[i]), ' ');
            line += (i ? "  " : "") + (left ? cells[i] + pad : pad + cells[i]);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::printf("%s\n", line.c_str());
    };
    print(std::vector<std::string>(std::begin(kColumns), std::end(kColumns)));
    for (const auto& row : rows) print(row);
}

void List(const ListOptions& options) {
    // Opened before any output, so a file that cannot be opened leaves no half-printed list.
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.path);
    const PR_PALETTE_RECORD_V3* records = palette->GetData();
    if (options.format == "json") {
        // The ordered kind keeps the keys as they are written below; the plain json type would
        // sort them by name.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 0; i < palette->GetSize(); ++i) {
            const PR_PALETTE_RECORD_V3& r = records[i];
            if (!options.filter.Matches(r)) continue;
            // Numbers stay numbers here, and the colour and the outputs become arrays, unlike the
            // text cells that Row makes for the other formats.
            list.push_back({{"index", i},
                            {"name", Utf8FromCp1252(NameOf(r))},
                            {"printer", r.printer},
                            {"substrate", r.substrate},
                            {"resolution", r.resolution},
                            {"ink", r.inkType},
                            {"paper", r.paperType},
                            {"mode", r.mode},
                            {"type", r.type},
                            {"rgb", {r.red, r.green, r.blue}},
                            {"model", r.colorModel},
                            {"output", std::vector<int>(r.output, r.output + 8)},
                            {"sequence", r.sequence}});
        }
        // The array is printed whole at the end, so a selection without records still gives valid
        // JSON, an empty array.
        std::printf("%s\n", list.dump(2).c_str());
        return;
    }
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < palette->GetSize(); ++i) {
        // In CSV the outputs are joined by semicolons, so they stay one field and need no quotes;
        // the table uses spaces.
        if (options.filter.Matches(records[i]))
            rows.push_back(Row(i, records[i], options.format == "csv" ? ';' : ' '));
    }
    if (options.format == "table") {
        PrintTable(rows);
        return;
    }
    // Only csv is left here: json and table have returned, and the option's check admits no other
    // format.
    std::string header;
    for (const char* column : kColumns) header += (header.empty() ? "" : ",") + std::string(column);
    std::printf("%s\n", header.c_str());
    for (const auto& row : rows) {
        std::string line;
        // Each cell is quoted by itself, after which the commas between cells are the only bare
        // ones.
        for (size_t i = 0; i < row.size(); ++i) line += (i ? "," : "") + CsvField(row[i]);
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace

void AddListCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("list", "List the records of a palette file");
    auto options = std::make_shared<ListOptions>();
    command->add_option("FILE", options->path, "binary palette file")->required();
    command->add_option("--format", options->format, "table (default), csv or json")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    // The filter lives inside the shared options, so what CLI11 stores in it is still there when
    // the callback runs.
    options->filter.AddOptions(*command, "Filters", ": only records with it");
    command->callback([options] { List(*options); });
}

}  // namespace tool
