/*
 * Turns a choice of records into a file to download: DownloadRecords picks the records,
 * MakeDownload writes them in the format asked, and ContentDisposition puts the file's name into a
 * response header. The format lists tell what this build can make and what it lacks. Choices that
 * cannot become a file are thrown as DownloadRefused, with a sentence and a short code, other
 * troubles as Failure.
 */
#include "downloads.h"

#include <set>

#include "export_import.h"
#include "failure.h"
#include "format_error.h"
#include "formats.h"
#include "palette_output.h"
#include "palette_problems.h"
#include "swatch_preview.h"

namespace tool {
namespace {

const char kPdf[] = "pdf";
const char kIcc[] = "icc";

// The file name of a download: the palette's name with the format's extension.
std::string FileNameOf(const std::string& title, const std::string& format) {
    // Only the last extension goes: "inks.v2.pal" as csv becomes "inks.v2.csv". A leading dot
    // starts no extension, so ".pal" becomes ".pal.csv".
    const size_t dot = title.find_last_of('.');
    return (dot == std::string::npos || dot == 0 ? title : title.substr(0, dot)) + "." + format;
}

// The formats that this build makes (`built`) or lacks, in the table's
// order, and the PDF preview last.
std::vector<std::string> FormatsBuilt(bool built) {
    std::vector<std::string> names;
    for (const Format& format : Formats()) {
        if (format.Built() == built) names.push_back(format.name);
    }
    if (SwatchPagesBuilt() == built) names.push_back(kPdf);
    return names;
}

// An ICC profile and a print-out each hold one settings combination.
void RequireOneCombination(const std::vector<PR_PALETTE_RECORD_V3>& records, const std::string& format) {
    // Equal settings fall together in the set, so its size is the number of different
    // combinations.
    std::set<Settings> combinations;
    for (const PR_PALETTE_RECORD_V3& record : records) combinations.insert(SettingsOf(record));
    if (combinations.size() < 2) return;
    const std::string what = format == kIcc ? "An ICC profile holds the colours of one settings combination"
                                            : "The PDF preview is the print-out of one settings combination";
    throw DownloadRefused{what + ", and the records chosen have " + std::to_string(combinations.size()) +
                              ": choose one combination in the list of combinations, then download again",
                          "one_combination"};
}

// A quote or backslash would end or escape the quoted file name, and a control character such as a
// line break could split the header.
bool PlainInHeader(char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '%'; }

// RFC 5987's attr-char: the bytes that a filename* value carries as they are.
bool AttrChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string::npos;
}

}  // namespace

const std::vector<std::string>& DownloadFormats() {
    // Built on the first call and kept for the life of the program, so the reference stays valid.
    static const std::vector<std::string> formats = FormatsBuilt(true);
    return formats;
}

const std::vector<std::string>& NativeOnlyDownloadFormats() {
    static const std::vector<std::string> formats = FormatsBuilt(false);
    return formats;
}

std::vector<PR_PALETTE_RECORD_V3> DownloadRecords(const CTintmatchPalette& palette,
                                                  const DownloadChoice& choice) {
    // Flags by position make the test for each record immediate, and an index listed twice does no
    // harm. The indexes must lie within the palette, as none is checked.
    std::vector<bool> marked;
    if (choice.marked) {
        marked.assign(static_cast<size_t>(palette.GetSize()), false);
        for (int index : *choice.marked) marked[static_cast<size_t>(index)] = true;
    }
    return RecordsToExport(palette, choice.selection.settings, false, [&](int index) {
        // No marked list means no restriction, whereas a list that is present but empty leaves no
        // record.
        return (!choice.marked || marked[static_cast<size_t>(index)]) &&
               choice.selection.Selects(palette.GetData()[index]);
    });
}

Download MakeDownload(const std::string& format, const std::vector<PR_PALETTE_RECORD_V3>& records,
                      const std::string& title) {
    // Refused before anything else, because the PDF branch takes the first record.
    if (records.empty())
        throw DownloadRefused{
            "No record is chosen: the filters, the search and the marked records leave none", "none"};
    Download download;
    download.fileName = FileNameOf(title, format);
    if (format == kPdf && SwatchPagesBuilt()) {
        RequireOneCombination(records, format);
        // Only one combination has passed the check above, so the first record's settings speak
        // for them all.
        const PR_PALETTE_RECORD_V3& first = records.front();
        SettingsFilter combination;
        combination.printer = first.printer;
        combination.substrate = first.substrate;
        combination.resolution = first.resolution;
        combination.ink = first.inkType;
        combination.paper = first.paperType;
        combination.mode = first.mode;
        download.contentType = "application/pdf";
        download.bytes = PreviewPdf(*PaletteOfRecords(records, TINTPAL_CURRENT_VERSION), title, combination,
                                    download.fileName);
        return download;
    }
    // A pdf request also comes here when this build has no swatch pages.
    const Format* known = FormatNamed(format);
    if (!known || !known->Built()) throw Failure(kBadUsage, "this build makes no " + format + " files");
    download.contentType = known->contentType;
    // A format without a codec is written as CSV.
    if (!known->codec) {
        download.bytes = ExportedCsv(*PaletteOfRecords(records, TINTPAL_CURRENT_VERSION), download.fileName,
                                     false, TINTPAL_CURRENT_VERSION);
        return download;
    }
    if (format == kIcc) RequireOneCombination(records, format);
    ExportSelection selection;
    selection.title = title;
    selection.records = records;
    try {
        download.bytes = known->codec->write(selection);
    } catch (const FormatError& error) {
        // Passed on as a Failure with the same words, so callers need not know the codecs' own
        // error type.
        throw Failure(kFailed, error.what());
    }
    return download;
}

// Gives the name twice, as plain ASCII and percent-encoded: the UTF-8 name "Grün.pdf" yields
// "Gr_n.pdf" and "Gr%C3%BCn.pdf".
std::string ContentDisposition(const std::string& fileName) {
    std::string ascii, encoded;
    for (size_t i = 0; i < fileName.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(fileName[i]);
        // One '_' for each character beyond ASCII: its continuation bytes add none.
        if (PlainInHeader(static_cast<char>(c))) {
            ascii += static_cast<char>(c);
        } else if ((c & 0xC0) != 0x80) {
            ascii += '_';
        }
        // Judged apart from the ASCII form: a space stays a space there but becomes %20 here.
        if (AttrChar(c)) {
            encoded += static_cast<char>(c);
        } else {
            const char hex[] = "0123456789ABCDEF";
            encoded += '%';
            // The high four bits come first: 0xC3 gives digits 12 and 3, hence "C3".
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace tool
