// What export and import are asked to do, shared by the command line, the
// CSV paths (the library's own Export and Import) and the interchange
// formats.
#pragma once

#include <optional>
#include <string>

#include "settings_filter.h"

namespace tool {

struct ExportOptions {
    std::string input, output, format;  // format: as --format gives it, else by OUT's extension
    std::string layout;                 // CSV only; "" is the current layout
    std::optional<int> iccVersion;      // ICC only: 2 or 4 (the default)
    // CGATS only: the paper that the swatch pages are placed on (as render
    // takes it), and a library of target colours by name ("": none).
    std::string page, targets;
    bool skipType1 = false, force = false;
    SettingsFilter filter;
};

struct ImportOptions {
    std::string input, output, format, appendTo, layout;
    bool formatGiven = false;  // by --format, not by IN's extension
    std::string encoding;      // CSV only: utf-8, windows-1252, or "" to tell from the file
    bool replace = false, replaceType2 = false, skipType1 = false, force = false;
    // The settings and type of records read from a file that carries none.
    SettingsFilter settings;
    std::optional<int> type;
};

void ExportCsv(const ExportOptions& options);
void ImportCsv(const ImportOptions& options);

// The other formats; one that this build lacks is bad usage.
void ExportInterchange(const ExportOptions& options);
void ImportInterchange(const ImportOptions& options);

}  // namespace tool
