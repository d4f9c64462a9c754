/*
 * Turns command-line options into the job structure that describes a sheet to print or render.
 * AddOptions binds the options to the members, so the object must outlive the parsing, and Job is
 * called after it. Job finds the first palette record that agrees with the settings given, takes
 * the settings left out from that record, and splits the footer and channel texts.
 */
#include "job_options.h"

#include "tool_support.h"

namespace tool {

void JobOptions::AddOptions(CLI::App& command) {
    // An optional stays empty when its option is not given, which Job reads as "any value"; a 0
    // that was given is a real value to match.
    auto setting = [&](const char* name, std::optional<int>& value, const char* what) {
        command.add_option(name, value, std::string(what) + " (default: that of the first matching record)")
            ->check(CLI::Range(0, 255))
            ->group("Settings");
    };
    setting("--printer", printer, "printer model");
    setting("--substrate", substrate, "substrate");
    setting("--resolution", resolution, "resolution");
    setting("--ink", ink, "ink type");
    setting("--paper", paper, "paper type");
    command.add_option("--mode", mode, "print mode (printing always prints mode 1)")
        ->capture_default_str()
        ->check(CLI::Range(0, 255))
        ->group("Settings");
    command.add_flag("--similar", similar, "the similar-colour sheet instead of the palette sheet");
    command.add_option("--channels", channels, "similar-colour sheet: output channels A,B[,C] (0-7)")
        ->capture_default_str();
    command
        .add_option("--channel-count", channelCount, "similar-colour sheet: 6 or 4 for C M Y K R B letters")
        ->capture_default_str();
    command.add_option("--footer", footer, "footer line 2 as TEXT1,TEXT2")->capture_default_str();
}

// The job points into printerName, footerLeft_ and footerRight_, so it is valid only while this
// object lives and those strings are unchanged; another call of Job replaces both footer texts.
PRINT_PALETTE_DATA JobOptions::Job(const CTintmatchPalette& palette) {
    const PR_PALETTE_RECORD_V3* first = nullptr;
    for (int i = 0; i < palette.GetSize() && !first; ++i) {
        const PR_PALETTE_RECORD_V3& r = palette.GetData()[i];
        auto ok = [](const std::optional<int>& wanted, BYTE value) { return !wanted || *wanted == value; };
        // The mode has no "any" value: it must be equal even when the user gave none, and then the
        // member's default counts.
        if (ok(printer, r.printer) && ok(substrate, r.substrate) && ok(resolution, r.resolution) &&
            ok(ink, r.inkType) && ok(paper, r.paperType) && r.mode == mode) {
            first = &r;
        }
    }
    if (!first) throw Failure(kFailed, "no record of the palette has the settings asked for");

    std::vector<std::string> parts;
    std::string rest = footer;
    size_t comma = rest.find(',');
    // Only the first comma divides: "A,B,C" gives "A" and "B,C", and a text without a comma leaves
    // the right part empty.
    footerLeft_ = comma == std::string::npos ? rest : rest.substr(0, comma);
    footerRight_ = comma == std::string::npos ? "" : rest.substr(comma + 1);

    std::vector<int> shown;
    try {
        // Three channels are tried first, then two; if the second attempt fails too, its Failure
        // reaches the caller.
        shown = ParseNumberList(channels, 3, 0, 7, "channels");
    } catch (const Failure&) {
        shown = ParseNumberList(channels, 2, 0, 7, "channels");
        shown.push_back(6);  // no third channel
    }

    PRINT_PALETTE_DATA job = {};
    job.channelCount = channelCount;
    job.printer = printer.value_or(first->printer);
    job.printerName = printerName.c_str();
    job.substrate = substrate.value_or(first->substrate);
    job.footerText1 = footerLeft_.c_str();
    job.mode = mode;
    job.resolution = resolution.value_or(first->resolution);
    job.footerText2 = footerRight_.c_str();
    job.inkType = ink.value_or(first->inkType);
    job.paperType = paper.value_or(first->paperType);
    job.channelA = shown[0];
    job.channelB = shown[1];
    job.channelC = shown[2];
    return job;
}

}  // namespace tool
