#include "downloads.h"

#include "format_error.h"
#include "formats.h"
#include "palette_output.h"
#include "swatch_preview.h"

namespace tool {
namespace {

const char kPdf[] = "pdf";

// The file name of a download: the palette's name with the format's extension.
std::string FileNameOf(const std::string& title, const std::string& format) {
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

}  // namespace

const std::vector<std::string>& DownloadFormats() {
    static const std::vector<std::string> formats = FormatsBuilt(true);
    return formats;
}

const std::vector<std::string>& NativeOnlyDownloadFormats() {
    static const std::vector<std::string> formats = FormatsBuilt(false);
    return formats;
}

Download MakeDownload(const std::string& format, const CTintmatchPalette& palette,
                      const std::vector<int>& indexes, const std::string& title,
                      const SettingsFilter& settings) {
    CTintmatchPalette chosen;
    if (indexes.empty()) {
        chosen.Append(palette);
    } else {
        for (int index : indexes) chosen.Add(palette.GetData()[index]);
    }
    if (chosen.GetSize() == 0) throw Failure(kFailed, "the palette holds no record to download");
    Download download;
    download.fileName = FileNameOf(title, format);
    if (format == kPdf && SwatchPagesBuilt()) {
        download.contentType = "application/pdf";
        download.bytes = PreviewPdf(chosen, title, settings, download.fileName);
        return download;
    }
    const Format* known = FormatNamed(format);
    if (!known || !known->Built()) throw Failure(kBadUsage, "this build makes no " + format + " files");
    download.contentType = known->contentType;
    if (!known->codec) {
        download.bytes = ExportedCsv(chosen, download.fileName, false, TINTPAL_CURRENT_VERSION);
        return download;
    }
    ExportSelection selection;
    selection.title = title;
    selection.records.assign(chosen.GetData(), chosen.GetData() + chosen.GetSize());
    try {
        download.bytes = known->codec->write(selection);
    } catch (const FormatError& error) {
        throw Failure(kFailed, error.what());
    }
    return download;
}

}  // namespace tool
