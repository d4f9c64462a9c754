// A PDF document whose every page is one image over the whole page, written
// as the pages come. Each image is given as an 8-bit RGB PNG file that is
// not interlaced: PDF reads PNG's compressed rows as they are (Flate with
// PNG's row filters), so they are copied, not decoded.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "byte_sink.h"

namespace tool {

class ImagePdf {
public:
    // `outputName` names the document in a Failure.
    ImagePdf(ByteSink& output, std::string outputName);

    // A page of widthPt x heightPt points showing the PNG image; a Failure
    // when the PNG is not one that it can copy.
    void AddPage(const std::string& png, double widthPt, double heightPt);
    // The page tree, the catalogue and the cross-reference table.
    void Finish();

private:
    void Put(const std::string& text);
    void Put(const char* bytes, size_t count);
    // Starts object `number`, noting where it begins.
    void Begin(size_t number);

    ByteSink& output_;
    std::string outputName_;
    size_t written_ = 0;
    std::vector<size_t> offsets_;  // of objects 1, 2, ...
    std::vector<size_t> pages_;    // the page objects' numbers
};

}  // namespace tool
