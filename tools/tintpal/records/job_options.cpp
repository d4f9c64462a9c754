/*
 * Turns the command's job options into the structure the library prints from. Settings the user
 * left out come from the first palette record that matches those given, and texts are converted to
 * the driver's encoding.
 */
#include "job_options.h"

#include <cstdio>
#include <string>
#include <vector>

#include "failure.h"
#include "palette_names.h"
#include "text_encoding.h"
#include "text_output.h"

namespace tool {

// The job returned points into this object's strings, so it must not outlive the object or be used
// after another call.
PRINT_PALETTE_DATA JobOptions::Job(const CTintmatchPalette& palette, const std::string& path) {
    SettingsFilter wanted = settings;
    // Set on the copy, so the options keep showing that no mode was given.
    if (!wanted.mode) wanted.mode = 1;
    const PR_PALETTE_RECORD_V3* first = nullptr;
    for (int i = 0; i < palette.GetSize() && !first; ++i) {
        if (wanted.Matches(palette.GetData()[i])) first = &palette.GetData()[i];
    }
    if (!first)
        throw Failure(kFailed, path + " has no record with the settings asked for (mode 1 unless --mode)");

    // The driver prints Windows-1252 text; the footer's room is counted in
    // those bytes.
    int replaced = 0;
    printerName_ = Cp1252FromUtf8(printerName, replaced);
    std::string footerText = Cp1252FromUtf8(footer, replaced);
    if (replaced > 0) {
        PrintText(stderr,
                  "tintpal: warning: %d character%s of the printer name and footer cannot be printed "
                  "(Windows-1252 has no such character) and became '?'\n",
                  replaced, replaced == 1 ? "" : "s");
    }
    // Splits at the first comma: "a,b,c" gives "a" and "b,c", and a footer without one goes wholly
    // to the left.
    size_t comma = footerText.find(',');
    footerLeft_ = footerText.substr(0, comma);
    footerRight_ = comma == std::string::npos ? "" : footerText.substr(comma + 1);

    std::vector<int> shown;
    try {
        shown = ParseNumberList(channels, 3, 0, 7, "channels");
    } catch (const Failure&) {
        // Channels 0 and 2 become 0, 2 and 6; a Failure from this second attempt reaches the
        // caller.
        shown = ParseNumberList(channels, 2, 0, 7, "channels");
        shown.push_back(6);  // no third channel
    }

    PRINT_PALETTE_DATA job = {};
    job.channelCount = channelCount;
    job.printer = wanted.printer.value_or(first->printer);
    job.printerName = printerName_.c_str();
    job.substrate = wanted.substrate.value_or(first->substrate);
    job.footerText1 = footerLeft_.c_str();
    job.mode = *wanted.mode;
    job.resolution = wanted.resolution.value_or(first->resolution);
    job.footerText2 = footerRight_.c_str();
    job.inkType = wanted.ink.value_or(first->inkType);
    job.paperType = wanted.paper.value_or(first->paperType);
    job.channelA = shown[0];
    job.channelB = shown[1];
    job.channelC = shown[2];
    return job;
}

}  // namespace tool
