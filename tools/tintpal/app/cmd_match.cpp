// tintpal match FILE COLOUR... [filters] [--count N] [--format table|json]:
// the records nearest to each colour by CIEDE2000, best first.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_options.h"
#include "colour_text.h"
#include "commands.h"
#include "failure.h"
#include "input_file.h"
#include "lab_colour.h"
#include "nearest_colours.h"
#include "palette_names.h"
#include "settings_filter.h"
#include "text_encoding.h"
#include "text_output.h"

namespace tool {
namespace {

// Farther than this, the best match is not one a viewer takes for the same
// colour.
const double kCloseMatch = 2.0;

struct MatchOptions {
    std::string path;
    std::vector<std::string> colours;
    SettingsFilter filter;
    int count = 5;
    std::string format = "table";
};

// The colour as the user typed it, kept beside its Lab value so that the output can repeat it.
struct Query {
    std::string text;
    Lab lab;
};

// Three numbers in braces become a JSON array. The library makes an object of a braced list only
// when each element is a pair that starts with a string, as in the matches below.
nlohmann::ordered_json LabJson(const Lab& lab) { return {lab.L, lab.a, lab.b}; }

// Converts the asked colours first, then the selected records, and ranks those records anew for
// each colour. The table is printed colour by colour, while JSON is gathered and written once at
// the end.
void Match(const MatchOptions& options) {
    LabConverter converter;
    std::vector<Query> queries;
    for (const std::string& text : options.colours)
        queries.push_back({text, LabOfColourText(text, converter)});

    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.path);
    // Each record's Lab once, whatever the number of colours asked.
    std::vector<int> indexes;
    // Runs parallel to indexes: entry n of both belongs to the same record. If the filter keeps
    // only records 3 and 7, indexes is {3, 7}, and a match at position 1 is record 7. Anything
    // added to one must be added to the other.
    std::vector<Lab> labs;
    for (int i = 0; i < palette->GetSize(); ++i) {
        const PR_PALETTE_RECORD_V3& record = palette->GetData()[i];
        if (!options.filter.Matches(record)) continue;
        indexes.push_back(i);
        labs.push_back(converter.LabOf(record.red, record.green, record.blue));
    }
    // Stops here when the filter leaves nothing, since the table output below reads the first of
    // the nearest records without testing for an empty list.
    if (labs.empty())
        throw Failure(kFailed, "no record of " + options.path + " is selected to match against");

    nlohmann::ordered_json answers = nlohmann::ordered_json::array();
    for (const Query& query : queries) {
        // The range check on --count keeps it at 1 or more, so the cast cannot wrap a negative
        // number into a huge one.
        std::vector<NearColour> nearest = NearestColours(labs, query.lab, static_cast<size_t>(options.count));
        if (options.format == "json") {
            nlohmann::ordered_json matches = nlohmann::ordered_json::array();
            for (const NearColour& found : nearest) {
                // A position counts only the selected records, so it goes through indexes to reach
                // the palette, but is used as it stands for labs.
                const PR_PALETTE_RECORD_V3& record = palette->GetData()[indexes[found.position]];
                matches.push_back({{"index", indexes[found.position]},
                                   {"name", Utf8FromCp1252(NameOf(record))},
                                   {"rgb", {record.red, record.green, record.blue}},
                                   {"lab", LabJson(labs[found.position])},
                                   {"delta_e", found.deltaE}});
            }
            answers.push_back({{"colour", query.text}, {"lab", LabJson(query.lab)}, {"matches", matches}});
            continue;
        }
        PrintText(stdout, "%s  Lab %.2f %.2f %.2f\n", query.text.c_str(), query.lab.L, query.lab.a,
                  query.lab.b);
        PrintText(stdout, "  %7s  %6s  %-11s  %s\n", "dE00", "index", "rgb", "name");
        for (const NearColour& found : nearest) {
            const PR_PALETTE_RECORD_V3& record = palette->GetData()[indexes[found.position]];
            PrintText(stdout, "  %7.2f  %6d  %3u %3u %3u  %s\n", found.deltaE, indexes[found.position],
                      record.red, record.green, record.blue, QuotedName(NameOf(record)).c_str());
        }
        // Compares the unrounded distance: 2.004 shows as 2.00 in the table and still gets this
        // note, while exactly 2.0 does not. JSON carries no such note, only the distances.
        if (nearest.front().deltaE > kCloseMatch)
            PrintText(stdout, "  no close match: the best is farther than dE00 %.1f\n", kCloseMatch);
    }
    // One array for all colours, so that stdout holds a single JSON document.
    if (options.format == "json") WriteText(stdout, answers.dump(2) + "\n");
}

}  // namespace

void AddMatchCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("match", "Find the records nearest to colours by CIEDE2000");
    auto options = std::make_shared<MatchOptions>();
    command->add_option("FILE", options->path, "binary palette file")->required();
    command->add_option("COLOUR", options->colours, "#RRGGBB, R,G,B (sRGB) or lab:L,a,b (D50)")->required();
    AddSettingsOptions(*command, options->filter, "Filters", ": only records with it");
    command->add_option("--count", options->count, "how many records to give for each colour (default 5)")
        ->transform(Decimal())
        ->check(CLI::Range(1, 1000000));
    command->add_option("--format", options->format, "table (default) or json")
        ->check(CLI::IsMember({"table", "json"}));
    command->callback([options] { Match(*options); });
}

}  // namespace tool
