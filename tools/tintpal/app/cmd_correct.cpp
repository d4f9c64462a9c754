// tintpal correct PAL MEASUREMENTS... --profile PRINTER.icc [filters] [--targets FILE]
// [--tolerance DE] [--damping K] [--ink-limit PERCENT] [--format table|json] [--dry-run]
// -o CORRECTED.pal: the recipes of the measured records that miss their targets, moved toward them by
// a damped least-squares step on the printer's profile, written into a copy of the palette in which
// only those records change. Measurements are matched to records as verify matches them.
#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli_options.h"
#include "commands.h"
#include "counted.h"
#include "failure.h"
#include "input_file.h"
#include "lab_colour.h"
#include "measurement_sets.h"
#include "palette_names.h"
#include "palette_output.h"
#include "recipe_correction.h"
#include "recipe_inks.h"
#include "settings_filter.h"
#include "text_encoding.h"
#include "text_output.h"

namespace tool {
namespace {

// The initial values are the command's defaults, since an option that is not given leaves its
// field alone.
struct CorrectOptions {
    std::string path;
    std::vector<std::string> measurements;
    std::string profile, targets;
    SettingsFilter filter;
    double tolerance = 2.0;
    double damping = 0.8;
    // Empty means no limit beyond every ink at 100 %, which depends on the profile's ink count and
    // so is worked out in Correct.
    std::optional<double> inkLimit;
    std::string format = "table";
    bool dryRun = false;
    bool force = false;
    std::string output;
};

// A selected record and what was measured of it.
struct MeasuredRecord {
    // Position in the palette itself, not in the candidate list; it stays right because correcting
    // changes records in place and neither adds nor removes them.
    int index = 0;
    Lab target;
    Lab measured;
    // Count of readings behind the mean, and the weight of the old mean when another reading is
    // added.
    int readings = 0;
};

// What became of a measured record that fails.
struct Outcome {
    MeasuredRecord record;
    double deltaE = 0;
    // When false, old and correction keep their initial values and mean nothing, so readers test
    // this first.
    bool covered = false;
    Inks old;
    RecipeCorrection correction;
};

// Three numbers in braces become a JSON array in the order L, a, b.
nlohmann::ordered_json LabJson(const Lab& lab) { return {lab.L, lab.a, lab.b}; }

std::string LabText(const Lab& lab) {
    char text[64];
    std::snprintf(text, sizeof text, "Lab %.2f %.2f %.2f", lab.L, lab.a, lab.b);
    return text;
}

std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Gives each ink four columns, which PrintTable counts on for its column width; the cast drops a
// fraction instead of rounding it.
std::string RecipeText(const Inks& recipe) {
    std::string text;
    for (double ink : recipe) {
        char amount[8];
        std::snprintf(amount, sizeof amount, "%4d", static_cast<int>(ink));
        text += amount;
    }
    return text;
}

// Each measured record with the mean of its readings: the measurements
// matched to the selected records as verify matches them.
std::vector<MeasuredRecord> MeasuredRecords(const CTintmatchPalette& palette, const CorrectOptions& options) {
    // The target file and the filters take effect in TargetedCandidates, so the comparisons below
    // refer to positions in that candidate list and not to palette indices.
    const std::vector<MeasurementSet> sets = ReadMeasurementSets(options.measurements);
    std::vector<std::string> notes, warnings;
    const std::vector<CandidateRecord> candidates = TargetedCandidates(
        palette, options.path, options.filter, sets, options.targets, "correct", notes, warnings);
    // Whether a single reading passes is not looked at here: Correct judges the mean of a record's
    // readings against the tolerance.
    Verification verification = Verify(candidates, sets, options.tolerance);
    notes.insert(notes.end(), verification.notes.begin(), verification.notes.end());
    warnings.insert(warnings.end(), verification.warnings.begin(), verification.warnings.end());
    for (const std::string& note : notes) PrintText(stderr, "tintpal: note: %s\n", note.c_str());
    for (const std::string& warning : warnings) PrintText(stderr, "tintpal: warning: %s\n", warning.c_str());

    std::vector<MeasuredRecord> records;
    std::map<size_t, size_t> placeOf;  // candidate to record
    for (const Comparison& comparison : verification.comparisons) {
        // The first comparison of a candidate opens its record and later ones find it again, so
        // records stand in the order in which they are first met.
        auto place = placeOf.find(comparison.record);
        if (place == placeOf.end()) {
            const CandidateRecord& candidate = candidates[comparison.record];
            // records.size() is read before the push_back, so it is the position that the new
            // record is about to take.
            place = placeOf.emplace(comparison.record, records.size()).first;
            records.push_back({candidate.index, candidate.target, {}, 0});
        }
        // Taken after the push_back, which may move the vector's elements and would leave an
        // earlier reference dangling.
        MeasuredRecord& into = records[place->second];
        // Running mean, with n the count before this reading: L values 50, 53 and 56 give 50, then
        // (50 * 1 + 53) / 2 = 51.5, then (51.5 * 2 + 56) / 3 = 53. With n = 0 the initial value
        // drops out.
        const double n = into.readings++;
        const Lab& lab = comparison.measured;
        into.measured = {(into.measured.L * n + lab.L) / (n + 1), (into.measured.a * n + lab.a) / (n + 1),
                         (into.measured.b * n + lab.b) / (n + 1)};
    }
    return records;
}

// Turns an error from building the profile into a Failure with the same text. The file is read
// outside the try, so what that throws passes through unchanged.
InkProfile ReadProfile(const std::string& path) {
    const std::string bytes = InputFile(path).Contents();
    try {
        return InkProfile(bytes, path);
    } catch (const std::runtime_error& error) {
        throw Failure(kFailed, error.what());
    }
}

// Prints nothing, not even the heading, when no record fails; the summary line then stands alone.
void PrintTable(const CTintmatchPalette& palette, const std::vector<Outcome>& outcomes, size_t inks) {
    if (outcomes.empty()) return;
    // Matches the four columns per ink of RecipeText: 16 for a CMYK profile.
    const int width = static_cast<int>(4 * inks);
    PrintText(stdout, "%6s  %9s  %-*s  %-*s  %s\n", "dE00", "predicted", width, "old recipe", width,
              "new recipe", "name");
    for (const Outcome& outcome : outcomes) {
        const std::string name = QuotedName(NameOf(palette.GetData()[outcome.record.index]));
        if (!outcome.covered) {
            // The remark fills both recipe columns and the two spaces between them, so the names
            // stay aligned: 2 * 16 + 2 = 34 columns for four inks.
            PrintText(stdout, "%6.2f  %9s  %-*s  %s\n", outcome.deltaE, "-", 2 * width + 2,
                      "not covered by the profile", name.c_str());
            continue;
        }
        const RecipeCorrection& c = outcome.correction;
        PrintText(stdout, "%6.2f  %9.2f  %-*s  %-*s  %s\n", outcome.deltaE, c.predictedDeltaE, width,
                  RecipeText(outcome.old).c_str(), width, RecipeText(c.recipe).c_str(), name.c_str());
        // The aim is then the substitute colour that the step worked toward, so the predicted
        // difference need not come near zero.
        if (c.outsideGamut)
            PrintText(stdout, "        outside the gamut: the nearest reachable colour, %s, is taken\n",
                      LabText(c.aim).c_str());
    }
}

// Keeps the order of the outcomes. Names are recoded because JSON text must be UTF-8, and the
// library's dump throws on bytes that are not.
nlohmann::ordered_json OutcomesJson(const CTintmatchPalette& palette, const std::vector<Outcome>& outcomes) {
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const Outcome& outcome : outcomes) {
        nlohmann::ordered_json one = {
            {"index", outcome.record.index},
            {"name", Utf8FromCp1252(NameOf(palette.GetData()[outcome.record.index]))},
            {"target", LabJson(outcome.record.target)},
            {"measured", LabJson(outcome.record.measured)},
            {"readings", outcome.record.readings},
            {"delta_e", outcome.deltaE},
            {"covered", outcome.covered}};
        // An uncovered record has no recipe keys at all, so a reader of the JSON must look at
        // "covered" before asking for them.
        if (outcome.covered) {
            const RecipeCorrection& c = outcome.correction;
            one["old_recipe"] = outcome.old;
            one["new_recipe"] = c.recipe;
            one["predicted"] = LabJson(c.predicted);
            one["predicted_delta_e"] = c.predictedDeltaE;
            one["outside_gamut"] = c.outsideGamut;
            if (c.outsideGamut) one["nearest_reachable"] = LabJson(c.aim);
        }
        records.push_back(one);
    }
    return records;
}

// Reads the inputs, corrects the palette in memory, reports, and saves last, so a failure on the
// way leaves the output unwritten.
void Correct(const CorrectOptions& options) {
    // Tested before a file is opened, and here instead of with required(), because -o may be left
    // out in a dry run.
    if (!options.dryRun && options.output.empty())
        throw Failure(kBadUsage, "correct needs -o CORRECTED.pal for the corrected copy, or --dry-run");
    const InkProfile profile = ReadProfile(options.profile);
    std::vector<std::string> oddities;
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.path, nullptr, &oddities);
    RefuseOdd(oddities, options.force, "corrects");

    const std::vector<MeasuredRecord> measured = MeasuredRecords(*palette, options);
    if (measured.empty())
        throw Failure(kFailed, "no measurement of " + Counted(options.measurements.size(), "file") +
                                   " matched a selected record of " + options.path +
                                   (options.dryRun ? "" : ": " + options.output + " is not written"));

    const size_t inks = static_cast<size_t>(profile.InkCount());
    CorrectionSettings settings;
    settings.damping = options.damping;
    // Full coverage of all the profile's inks, in percent: 400 for four inks.
    const double allInks = 100.0 * static_cast<double>(inks);
    // Converts percent to the 0-255 scale of the recipes, capped at full coverage. With four inks,
    // a limit of 300 gives 765, while no limit or one of 800 gives 255 * 400 / 100 = 1020.
    settings.totalLimit = 255.0 * std::min(options.inkLimit.value_or(allInks), allInks) / 100.0;
    std::vector<Outcome> outcomes;
    for (const MeasuredRecord& record : measured) {
        Outcome outcome;
        outcome.record = record;
        // Computed from the mean, so readings that scatter around the target can pass together
        // even where one alone would miss.
        outcome.deltaE = DeltaE00(record.measured, record.target);
        // A difference equal to the tolerance passes; such a record gets no outcome and its recipe
        // stays as it is.
        if (outcome.deltaE <= options.tolerance) continue;
        // A reference into the palette, so SetRecipe below changes the palette that is saved at
        // the end. A dry run makes the same change in memory and skips just the saving.
        PR_PALETTE_RECORD_V3& stored = palette->ElementAt(record.index);
        outcome.covered = ProfileCovers(inks, stored);
        if (outcome.covered) {
            // The old recipe is kept before SetRecipe overwrites it; the report and the count of
            // changed records both need it.
            outcome.old = RecipeOf(stored, inks);
            outcome.correction =
                CorrectRecipe(profile, outcome.old, record.measured, record.target, settings);
            SetRecipe(stored, outcome.correction.recipe);
        }
        // Uncovered failures are recorded too, for the table, the summary and the warnings.
        outcomes.push_back(outcome);
    }
    // Worst miss first; the stable sort leaves equal differences in the order in which they were
    // measured. The outcomes carry palette indices, so moving them breaks no link to their
    // records.
    std::stable_sort(outcomes.begin(), outcomes.end(),
                     [](const Outcome& a, const Outcome& b) { return a.deltaE > b.deltaE; });

    // Corrected counts the covered failures, and changed those among them whose recipe really
    // differs, as a step can end at the recipe it started from.
    size_t corrected = 0, changed = 0, outside = 0;
    for (const Outcome& o : outcomes) {
        if (!o.covered) continue;
        ++corrected;
        // The comparison adds 1 when true and 0 when false.
        changed += o.old != o.correction.recipe;
        outside += o.correction.outsideGamut;
    }
    // With 10 records measured, 3 failing and 2 of these covered, it reports 3 of 10 failing, 2
    // corrected and 3 - 2 = 1 not covered.
    const std::string summary =
        Counted(outcomes.size(), "record") + " of " + std::to_string(measured.size()) +
        " measured fail at dE00 " + Fixed(options.tolerance) + ": " + std::to_string(corrected) +
        " corrected on the " + profile.SpaceName() + " profile (" + std::to_string(changed) + " changed, " +
        std::to_string(outside) + " outside the gamut), " + std::to_string(outcomes.size() - corrected) +
        " not covered by its inks";
    // In JSON the summary sentence is left out, so that standard output holds a single document.
    // The limit is turned back into percent after the cap: 800 asked for with four inks shows as
    // 400.
    if (options.format == "json") {
        nlohmann::ordered_json answer = {{"profile", {{"space", profile.SpaceName()}, {"inks", inks}}},
                                         {"tolerance", options.tolerance},
                                         {"damping", options.damping},
                                         {"ink_limit_percent", settings.totalLimit * 100 / 255},
                                         {"measured", measured.size()},
                                         {"records", OutcomesJson(*palette, outcomes)}};
        WriteText(stdout, answer.dump(2) + "\n");
    } else {
        PrintTable(*palette, outcomes, inks);
        PrintText(stdout, "%s\n", summary.c_str());
    }
    // Goes to standard error, where it cannot break JSON on standard output, and appears in a dry
    // run as well.
    for (const Outcome& outcome : outcomes) {
        if (outcome.covered) continue;
        const PR_PALETTE_RECORD_V3& record = palette->GetData()[outcome.record.index];
        PrintText(
            stderr,
            "tintpal: warning: %s is left as it was: its recipe uses %d inks, the profile has %d (%s)\n",
            QuotedName(NameOf(record)).c_str(), static_cast<int>(InksUsed(record)), static_cast<int>(inks),
            profile.SpaceName().c_str());
    }
    // Uses default save options: --force bears on accepting the input and is not passed on to the
    // writing.
    if (!options.dryRun) SavePalette(*palette, options.output, SaveOptions());
}

}  // namespace

void AddCorrectCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "correct",
        "Correct the recipes of measured records that miss their targets, on the printer's profile");
    // The callback holds a copy of this pointer, which keeps the struct alive after this function
    // returns; the parser writes into its fields later.
    auto options = std::make_shared<CorrectOptions>();
    command->add_option("PAL", options->path, "binary palette file")->required();
    command->add_option("MEASUREMENTS", options->measurements, "measurement files (CGATS, .ti3, ...)")
        ->required();
    command->add_option("--profile", options->profile, "the printer's output profile (CMYK or N-colour ICC)")
        ->required();
    AddSettingsOptions(*command, options->filter, "Records",
                       " of the records to correct (default: the print-out that our reference names, else "
                       "every record)");
    command->add_option("--targets", options->targets,
                        "the target colours by name from this CxF3, CGATS or ASE file (default: each "
                        "record's RGB as sRGB)");
    command->add_option("--tolerance", options->tolerance, "dE00 above which a record fails (default 2.0)")
        ->check(CLI::Range(0.0, 100.0));
    command
        ->add_option("--damping", options->damping, "the share of the least-squares step taken (default 0.8)")
        ->check(CLI::Range(0.01, 1.0));
    // Goes up to 800, beyond what a profile of fewer than eight inks can use; Correct caps it once
    // the ink count is known.
    command
        ->add_option("--ink-limit", options->inkLimit,
                     "the most that a recipe's inks may add up to, in percent (default: every ink at 100 %)")
        ->check(CLI::Range(1.0, 800.0));
    command->add_option("--format", options->format, "table (default) or json")
        ->check(CLI::IsMember({"table", "json"}));
    command->add_flag("--dry-run", options->dryRun, "report the corrections without writing");
    command->add_flag("--force", options->force, "correct even a file that may not be a palette file");
    command->add_option("-o", options->output, "the corrected copy of the palette to write");
    command->callback([options] { Correct(*options); });
}

}  // namespace tool
