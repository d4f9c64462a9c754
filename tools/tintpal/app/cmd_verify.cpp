// tintpal verify PAL MEASUREMENTS... [filters] [--targets FILE]
// [--tolerance DE] [--format table|json|cgats] [-o REPORT.html]: the
// measurements of printed swatches against the targets of their records, by
// CIEDE2000; the exit code is 1 when any fails the tolerance.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_options.h"
#include "commands.h"
#include "counted.h"
#include "failure.h"
#include "input_file.h"
#include "measurement_sets.h"
#include "output_file.h"
#include "settings_filter.h"
#include "system_path.h"
#include "text_output.h"
#include "verification_report.h"

namespace tool {
namespace {

struct VerifyOptions {
    std::string path, targets, format = "table", report;
    std::vector<std::string> measurements;
    SettingsFilter filter;
    double tolerance = 2.0;
};

// Collects everything in one VerifiedPalette, which each report writer then reads. The verdict
// comes last, as an exception, so the reports are written even when measurements fail the
// tolerance.
void Verify(const VerifyOptions& options) {
    VerifiedPalette verified;
    verified.sets = ReadMeasurementSets(options.measurements);
    std::unique_ptr<CTintmatchPalette> palette = OpenPalette(options.path);
    // Only the file name goes into the title: "jobs/a.pal" gives "a.pal".
    verified.title = Utf8Path(FsPath(options.path).filename());
    std::vector<std::string> notes, warnings;
    verified.candidates = TargetedCandidates(*palette, options.path, options.filter, verified.sets,
                                             options.targets, "verify", notes, warnings);
    // This three-argument Verify is another function than the one it is called from.
    verified.result = Verify(verified.candidates, verified.sets, options.tolerance);
    // A reference, not a copy: the messages inserted below must land in verified itself before the
    // writers read it. They go in front because choosing the candidates came before the
    // comparison.
    Verification& result = verified.result;
    result.notes.insert(result.notes.begin(), notes.begin(), notes.end());
    result.warnings.insert(result.warnings.begin(), warnings.begin(), warnings.end());

    // Messages go to stderr, so that JSON or CGATS on stdout can be piped on unmixed.
    for (const std::string& note : result.notes) PrintText(stderr, "tintpal: note: %s\n", note.c_str());
    for (const std::string& warning : result.warnings)
        PrintText(stderr, "tintpal: warning: %s\n", warning.c_str());
    if (options.format == "json") {
        WriteText(stdout, VerificationJson(verified).dump(2) + "\n");
    } else if (options.format == "cgats") {
        WriteText(stdout, VerificationCgats(verified));
    } else {
        WriteText(stdout, VerificationTable(verified));
    }
    // The HTML page comes in addition to the output on stdout. It is built whole before the output
    // file object is made, and committed only once all of it has been written.
    if (!options.report.empty()) {
        const std::string page = VerificationHtml(verified);
        OutputFile output(options.report);
        output.Write(page.data(), page.size());
        output.Commit();
    }
    const VerificationSummary& summary = result.summary;
    // Tested before the failures: with nothing measured there are no failures either, and the
    // command would otherwise end as if all had passed.
    if (summary.measurements == 0)
        throw Failure(kFailed, "no measurement of " + Counted(options.measurements.size(), "file") +
                                   " matched a selected record of " + options.path);
    if (summary.failures > 0) {
        // Two decimals are for the message only; the comparison got the tolerance as given, so
        // 1.999 is shown as 2.00. With 1 failure among 12 the sentence says "of 12 lies farther
        // than dE00".
        char tolerance[32];
        std::snprintf(tolerance, sizeof tolerance, "%.2f", options.tolerance);
        throw Failure(kFailed, Counted(summary.failures, "measurement") + " of " +
                                   std::to_string(summary.measurements) +
                                   (summary.failures == 1 ? " lies" : " lie") + " farther than dE00 " +
                                   tolerance + " from their targets");
    }
}

}  // namespace

void AddVerifyCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "verify", "Compare measurements of printed swatches with their records' targets by CIEDE2000");
    // Shared with the callback, which runs after this function has returned and needs the values
    // that parsing stored here.
    auto options = std::make_shared<VerifyOptions>();
    command->add_option("FILE", options->path, "binary palette file")->required();
    command
        ->add_option("MEASUREMENTS", options->measurements,
                     "measurement files: CGATS (.ti3 among them), spotread logs or CxF3")
        ->required();
    // Without them: the print-out that our reference names, else every record.
    AddSettingsOptions(*command, options->filter, "Records", " of the records to verify");
    command->add_option("--targets", options->targets,
                        "the target colours by name from this CxF3, CGATS or ASE file (default: each "
                        "record's RGB as sRGB)");
    command->add_option("--tolerance", options->tolerance, "largest dE00 that passes (default 2.0)")
        ->check(CLI::Range(0.0, 100.0));
    command->add_option("--format", options->format, "table (default), json or cgats (with LAB_DE_2000)")
        ->check(CLI::IsMember({"table", "json", "cgats"}));
    // Left empty when the option is not given, which is how Verify knows to write no page.
    command->add_option("-o,--output", options->report, "also write the report as one HTML page");
    command->callback([options] { Verify(*options); });
}

}  // namespace tool
