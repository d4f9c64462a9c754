// The files the web page downloads, made in memory through the same code as
// the tool's commands: CSV through the library's Export, the other
// programs' formats through their writers, the PDF preview through the
// render command's drawing, each where this build has it.
#pragma once

#include <string>
#include <vector>

#include "failure.h"
#include "settings_filter.h"
#include "tintpal.h"

namespace tool {

struct Download {
    std::string bytes, contentType, fileName;
};

// The formats this build makes, as the page offers them: csv, then ase,
// gpl, cxf, icc and pdf where they exist.
const std::vector<std::string>& DownloadFormats();
// The formats that the native build makes and this one does not.
const std::vector<std::string>& NativeOnlyDownloadFormats();

// The records of `palette` (those at `indexes`, or all when it is empty)
// in `format`. `title` is the palette file's name; `settings` chooses the
// print-out of the PDF preview. A Failure says why it cannot be made.
Download MakeDownload(const std::string& format, const CTintmatchPalette& palette,
                      const std::vector<int>& indexes, const std::string& title,
                      const SettingsFilter& settings);

}  // namespace tool
