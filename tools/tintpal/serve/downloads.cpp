/*
 * Turns palette records into the bytes, content type and file name of a download. MakeDownload
 * copies the wanted records into a palette of its own, then hands that to the CSV export, the PDF
 * preview or the codec found by the format's name. The same build switches govern those branches
 * and the two format lists, so a name stands in just one list, and a new format has to be added to
 * both lists and to the branches.
 */
#include "downloads.h"

#include <memory>

#include "byte_sink.h"
#include "palette_output.h"

#ifdef TINTPAL_TOOL_INTERCHANGE
#include "formats.h"
#endif
#ifdef TINTPAL_TOOL_RENDER
#include "job_options.h"
#include "swatch_render.h"
#endif

namespace tool {
namespace {

// The file name of a download: the palette's name with the format's extension.
std::string FileNameOf(const std::string& title, const std::string& format) {
    // Only the last extension is replaced: "house.v2.pal" becomes "house.v2.csv". A name whose
    // only dot comes first is kept whole, so ".pal" gives ".pal.csv" and not a bare ".csv".
    const size_t dot = title.find_last_of('.');
    return (dot == std::string::npos || dot == 0 ? title : title.substr(0, dot)) + "." + format;
}

#ifdef TINTPAL_TOOL_RENDER
std::string PreviewPdf(CTintmatchPalette& palette, const std::string& title, const SettingsFilter& settings) {
    JobOptions options;
    options.settings = settings;
    options.printerName = "Preview";
    PRINT_PALETTE_DATA job = options.Job(palette, title);
    RenderRequest request;
    request.format = RenderFormat::pdf;
    request.paper = {215.9, 279.4};  // Letter, as render draws by default
    MemorySink sink(FileNameOf(title, "pdf"));
    RenderSwatchPages(palette, job, request, sink);
    return sink.Bytes();
}
#endif

}  // namespace

const std::vector<std::string>& DownloadFormats() {
    static const std::vector<std::string> formats = {
        "csv",
#ifdef TINTPAL_TOOL_INTERCHANGE
        "ase", "gpl", "cxf", "icc",
#endif
#ifdef TINTPAL_TOOL_RENDER
        "pdf",
#endif
    };
    return formats;
}

const std::vector<std::string>& NativeOnlyDownloadFormats() {
    static const std::vector<std::string> formats = {
#ifndef TINTPAL_TOOL_INTERCHANGE
        "ase", "gpl", "cxf", "icc",
#endif
#ifndef TINTPAL_TOOL_RENDER
        "pdf",
#endif
    };
    return formats;
}

Download MakeDownload(const std::string& format, const CTintmatchPalette& palette,
                      const std::vector<int>& indexes, const std::string& title,
                      [[maybe_unused]] const SettingsFilter& settings) {
    // A copy, since PreviewPdf takes a palette it may change while the caller's is const.
    CTintmatchPalette chosen;
    if (indexes.empty()) {
        chosen.Append(palette);
    } else {
        // The indexes are taken in the order given, repeats included, and are not checked here:
        // each must lie within the palette.
        for (int index : indexes) chosen.Add(palette.GetData()[index]);
    }
    if (chosen.GetSize() == 0) throw Failure(kFailed, "the palette holds no record to download");
    Download download;
    download.fileName = FileNameOf(title, format);
    if (format == "csv") {
        download.contentType = "text/csv";
        download.bytes = ExportedCsv(chosen, download.fileName, false, TINTPAL_CURRENT_VERSION);
        return download;
    }
#ifdef TINTPAL_TOOL_RENDER
    if (format == "pdf") {
        download.contentType = "application/pdf";
        download.bytes = PreviewPdf(chosen, title, settings);
        return download;
    }
#endif
#ifdef TINTPAL_TOOL_INTERCHANGE
    if (const FormatCodec* codec = CodecNamed(format)) {
        ExportSelection selection;
        selection.title = title;
        selection.records.assign(chosen.GetData(), chosen.GetData() + chosen.GetSize());
        download.contentType = "application/octet-stream";
        download.bytes = codec->write(selection);
        return download;
    }
#endif
    // Reached by an unknown name and also by a format whose branch this build leaves out.
    throw Failure(kBadUsage, "this build makes no " + format + " files");
}

}  // namespace tool
