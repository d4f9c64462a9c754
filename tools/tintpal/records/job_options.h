// What describes a print-out, shared by render, print and the web page's
// preview: the six settings, the channels of the similar-colour sheet and
// the footer.
#pragma once

#include <optional>
#include <string>

#include "settings_filter.h"
#include "tintpal.h"

namespace tool {

struct JobOptions {
    SettingsFilter settings;  // mode 1 unless given: printing prints mode 1
    bool similar = false;
    std::string channels = "0,1,2";
    int channelCount = 3;
    std::string footer = ",";
    std::string printerName;

    // The job block; settings not given are those of the first record of
    // the palette (read from `path`) that matches the given ones. The texts,
    // in Windows-1252 as the driver prints them, live in this object.
    PRINT_PALETTE_DATA Job(const CTintmatchPalette& palette, const std::string& path);

private:
    std::string printerName_, footerLeft_, footerRight_;
};

}  // namespace tool
