// What export and import are asked to do, shared by the command line, the
// CSV paths (the library's own Export and Import) and the interchange
// formats.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings_filter.h"
#include "tintpal.h"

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

// The records that export writes of `palette`, in palette order: those the
// settings filter selects, less those of type 1 with `skipType1`; the web
// page's downloads narrow them further with `also`, asked of each index.
// Their indexes go to `indexes` when it is given.
std::vector<PR_PALETTE_RECORD_V3> RecordsToExport(const CTintmatchPalette& palette,
                                                  const SettingsFilter& filter, bool skipType1,
                                                  const std::function<bool(int)>& also = {},
                                                  std::vector<int>* indexes = nullptr);

// A palette of `records` in the layout of `version`, its array made at once
// (adding records one at a time copies the array again every 1024 records).
std::unique_ptr<CTintmatchPalette> PaletteOfRecords(const std::vector<PR_PALETTE_RECORD_V3>& records,
                                                    int version);

void ExportCsv(const ExportOptions& options);
void ImportCsv(const ImportOptions& options);

// The other formats; one that this build lacks is bad usage.
void ExportInterchange(const ExportOptions& options);
void ImportInterchange(const ImportOptions& options);

}  // namespace tool
