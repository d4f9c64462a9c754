/*
 * Builds a PDF in which one PNG image fills each page, passing the image's compressed rows through
 * without decoding them. The constructor writes the file header, each AddPage appends three
 * objects, and Finish writes the page tree, the catalogue and the cross-reference table.
 * Everything goes through Put, whose running byte count gives Begin the offset to record for each
 * object. Finish belongs once, after the last page, because the page tree needs every page's
 * number and the table every offset.
 */
#include "image_pdf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "failure.h"

namespace tool {
namespace {

// Objects 1 and 2, written last: the catalogue and the page tree.
const size_t kCatalogue = 1;
const size_t kPageTree = 2;

// The rows of a PNG file, still compressed, with its size.
struct PngRows {
    uint32_t width = 0, height = 0;
    std::string compressed;
};

// The casts through unsigned char keep bytes above 127 from turning negative where char is signed.
// Bytes 00 00 01 02 give 258.
uint32_t BigEndian(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The IHDR's size and every IDAT's data; false unless the file is an
// 8-bit RGB PNG, not interlaced.
bool ReadPng(const std::string& png, PngRows& rows) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (png.size() < 8 || png.compare(0, 8, kSignature, 8) != 0) return false;
    bool header = false;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = BigEndian(png, at);
        // The loop condition guarantees 12 bytes from here on, so the subtraction can't wrap, as
        // adding to a huge length might.
        if (length > png.size() - at - 12) return false;
        const std::string type = png.substr(at + 4, 4);
        const size_t data = at + 8;
        if (type == "IHDR") {
            if (length != 13) return false;
            rows.width = BigEndian(png, data);
            rows.height = BigEndian(png, data + 4);
            // Bit depth 8, colour type 2 (RGB), deflate, adaptive filters,
            // no interlacing.
            if (png.compare(data + 8, 5, "\x08\x02\x00\x00\x00", 5) != 0) return false;
            header = true;
        } else if (type == "IDAT") {
            if (!header) return false;
            // The IDAT chunks of a PNG are pieces of one zlib stream, so they are joined in file
            // order.
            rows.compressed.append(png, data, length);
        } else if (type == "IEND") {
            return header && !rows.compressed.empty() && rows.width > 0 && rows.height > 0;
        }
        // Steps over the data and the four CRC bytes, which are not checked.
        at = data + length + 4;
    }
    return false;
}

// A length in points with three decimals, whatever the C locale says of
// decimal points.
std::string Points(double points) {
    // Rounding to whole thousandths first leaves only integers to print: 10.05 becomes 10050, then
    // "10.050".
    long long thousandths = std::llround(points * 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", thousandths / 1000, thousandths % 1000);
    return text;
}

}  // namespace

// Two offsets are set aside for the catalogue and page tree, so the first page's objects are 3, 4
// and 5 and the next page's 6, 7 and 8.
ImagePdf::ImagePdf(ByteSink& output, std::string outputName)
    : output_(output), outputName_(std::move(outputName)), offsets_(2, 0) {
    // The comment of bytes above 127 tells tools that the file is binary.
    Put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

void ImagePdf::Put(const char* bytes, size_t count) {
    // A failed write is the sink's owner's to report.
    output_.Write(bytes, count);
    written_ += count;
}

void ImagePdf::Put(const std::string& text) { Put(text.data(), text.size()); }

void ImagePdf::Begin(size_t number) {
    if (offsets_.size() < number) offsets_.resize(number, 0);
    offsets_[number - 1] = written_;
    Put(std::to_string(number) + " 0 obj\n");
}

void ImagePdf::AddPage(const std::string& png, double widthPt, double heightPt) {
    PngRows rows;
    // Checked before anything is written, so a refused image adds nothing to the output.
    if (!ReadPng(png, rows))
        throw Failure(kFailed, "cannot render " + outputName_ + ": the page image is no 8-bit RGB PNG");
    const size_t image = offsets_.size() + 1, contents = image + 1, page = image + 2;

    Begin(image);
    // Predictor 15 tells the reader that each row starts with its PNG filter byte; Colors and
    // Columns give it the row length.
    Put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(rows.width) + " /Height " +
        std::to_string(rows.height) +
        " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"
        " /DecodeParms << /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns " +
        std::to_string(rows.width) + " >> /Length " + std::to_string(rows.compressed.size()) +
        " >>\nstream\n");
    Put(rows.compressed);
    Put("\nendstream\nendobj\n");

    // An image is drawn in a unit square, which the matrix stretches to the page's size.
    const std::string drawing = "q " + Points(widthPt) + " 0 0 " + Points(heightPt) + " 0 0 cm /Page Do Q\n";
    Begin(contents);
    Put("<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "endstream\nendobj\n");

    Begin(page);
    Put("<< /Type /Page /Parent " + std::to_string(kPageTree) + " 0 R /MediaBox [0 0 " + Points(widthPt) +
        " " + Points(heightPt) + "] /Resources << /XObject << /Page " + std::to_string(image) +
        " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>\nendobj\n");
    pages_.push_back(page);
}

void ImagePdf::Finish() {
    Begin(kPageTree);
    std::string kids;
    for (size_t page : pages_) kids += (kids.empty() ? "" : " ") + std::to_string(page) + " 0 R";
    Put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n");
    Begin(kCatalogue);
    Put("<< /Type /Catalog /Pages " + std::to_string(kPageTree) + " 0 R >>\nendobj\n");

    // Taken before the table is written, since startxref must point at the word xref.
    const size_t table = written_;
    Put("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
    for (size_t offset : offsets_) {
        char entry[24];
        // Each entry must be exactly 20 bytes, hence the space before the newline.
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
        Put(entry);
    }
    Put("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(kCatalogue) +
        " 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
}

}  // namespace tool
