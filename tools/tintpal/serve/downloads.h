// The files the web page downloads, made in memory through the same code as
// the tool's commands: CSV through the library's Export, the other
// programs' formats through their writers, the PDF preview through the
// render command's drawing, each where this build has it. The records are
// chosen by one function, as export chooses them, and copied out of the
// palette, so that the file is made without holding the session.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "record_selection.h"
#include "tintpal.h"

namespace tool {

struct Download {
    std::string bytes, contentType, fileName;
};

// What the page asks to download: the records that its filters select (a
// settings combination or all, a type, a search), narrowed to those it
// marked when it marked any.
struct DownloadChoice {
    RecordSelection selection;
    std::optional<std::vector<int>> marked;  // indexes
};

// A download that cannot be made as asked: the sentence the page shows, and
// a reason the page can tell apart ("one_combination", "none").
struct DownloadRefused {
    std::string sentence, reason;
};

// The formats this build makes, as the page offers them: csv, then ase,
// gpl, cxf, icc and pdf where they exist.
const std::vector<std::string>& DownloadFormats();
// The formats that the native build makes and this one does not.
const std::vector<std::string>& NativeOnlyDownloadFormats();

// The records of `palette` that `choice` selects, in palette order: those
// that export with the same settings filter writes, narrowed by the type,
// the search and the marks. Every format and the PDF take these.
std::vector<PR_PALETTE_RECORD_V3> DownloadRecords(const CTintmatchPalette& palette,
                                                  const DownloadChoice& choice);

// `records` in `format`; `title` is the palette file's name. An ICC profile
// and the PDF preview hold one settings combination. A DownloadRefused when
// the records do not make such a file, a Failure when it cannot be made.
Download MakeDownload(const std::string& format, const std::vector<PR_PALETTE_RECORD_V3>& records,
                      const std::string& title);

// The Content-Disposition of a download: the name in UTF-8 (filename*) and,
// for clients that read no other, in ASCII with '_' for each other character.
std::string ContentDisposition(const std::string& fileName);

}  // namespace tool
