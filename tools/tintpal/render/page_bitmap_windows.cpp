/*
 * Gives GDI a white page to draw on at kPageDotsPerInch, then averages blocks of its pixels into a
 * smaller image. The constructor sizes, allocates, maps and whitens the page; a caller draws
 * through Dc(), takes Reduced() and calls Clear() before the next page. All of them work on one
 * block of pixels, which bits_ points at and the bitmap owns.
 */
#include "page_bitmap_windows.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "failure.h"

namespace tool {
namespace {

const double kMmPerInch = 25.4;
// The largest bitmap drawn: a sheet of A1 at 600 dpi takes 0.8 GiB.
const unsigned long long kLargestBitmap = 1ull << 30;

using Size = PageBitmap::Size;

// Whole pixels of the reduced page, times the reduction.
Size SizeOf(const PaperSize& paper, int reduction, const std::string& outputName) {
    // Rounding at the reduced size makes both sides exact multiples of the reduction, so Reduced()
    // divides without a remainder. A width of 210 mm at reduction 6 is 826.77 reduced pixels, so
    // 827, and 4962 full ones; the row's 14886 bytes are padded to 14888 because DIB rows end on a
    // 4-byte boundary.
    double reducedDotsPerMm = kPageDotsPerInch / kMmPerInch / reduction;
    long long width = std::llround(paper.widthMm * reducedDotsPerMm) * reduction;
    long long height = std::llround(paper.heightMm * reducedDotsPerMm) * reduction;
    unsigned long long stride = (static_cast<unsigned long long>(width) * 3 + 3) & ~3ull;
    if (stride * static_cast<unsigned long long>(height) > kLargestBitmap) {
        throw Failure(kFailed, "cannot render " + outputName +
                                   ": a page of that size is too large to draw at " +
                                   std::to_string(kPageDotsPerInch) + " dpi");
    }
    return {static_cast<int>(width), static_cast<int>(height), static_cast<size_t>(stride)};
}

// A DIB section of 24-bit pixels, the top row first.
HBITMAP MakeBitmap(HDC dc, const Size& size, unsigned char** bits, const std::string& outputName) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0) : nullptr;
    if (!bitmap) {
        throw Failure(kFailed, "cannot render " + outputName + ": no memory for a page at " +
                                   std::to_string(kPageDotsPerInch) + " dpi");
    }
    *bits = static_cast<unsigned char*>(pixels);
    return bitmap;
}

}  // namespace

void MapAsThePrinter(HDC dc, const PrintableArea& area, double dotsPerMmX, double dotsPerMmY) {
    // The mode is set first because the fixed-scale modes ignore both extents. The window spans
    // the reported millimetres and the viewport the area's own, so a difference between them
    // stretches the drawing; the negative viewport height turns y upward.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, static_cast<int>(10 * area.reportedWidthMm),
                   static_cast<int>(10 * area.reportedHeightMm), nullptr);
    SetViewportExtEx(dc, static_cast<int>(std::lround(area.widthMm * dotsPerMmX)),
                     -static_cast<int>(std::lround(area.heightMm * dotsPerMmY)), nullptr);
    SetViewportOrgEx(dc, static_cast<int>(std::lround(kPaperMarginMm * dotsPerMmX)),
                     static_cast<int>(std::lround(kPaperMarginMm * dotsPerMmY)), nullptr);
}

// Initialisation follows the order of declaration in the class: bits_ becomes null before
// MakeBitmap stores the pixel address in it, and the size and context exist before the bitmap that
// needs them.
PageBitmap::PageBitmap(const PaperSize& paper, const PrintableArea& area, int reduction,
                       const std::string& outputName)
    : reduction_(reduction),
      size_(SizeOf(paper, reduction, outputName)),
      dc_(CreateCompatibleDC(nullptr)),
      bitmap_(MakeBitmap(dc_.get(), size_, &bits_, outputName)),
      selection_(platform::Select(dc_.get(), bitmap_.get())) {
    const double dotsPerMm = kPageDotsPerInch / kMmPerInch;
    MapAsThePrinter(dc_.get(), area, dotsPerMm, dotsPerMm);
    Clear();
}

void PageBitmap::Clear() {
    // GDI batches calls, so a pending one could otherwise land on the page after it is whitened.
    GdiFlush();
    std::memset(bits_, 0xFF, size_.stride * static_cast<size_t>(size_.height));
}

BgrImage PageBitmap::Reduced() const {
    GdiFlush();
    BgrImage image;
    image.width = size_.width / reduction_;
    image.height = size_.height / reduction_;
    image.stride = static_cast<size_t>(image.width) * 3;
    image.bytes.resize(image.stride * static_cast<size_t>(image.height));
    const unsigned samples = static_cast<unsigned>(reduction_ * reduction_);
    std::vector<unsigned> sums(image.stride);
    for (int y = 0; y < image.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < reduction_; ++dy) {
            const unsigned char* row = bits_ + static_cast<size_t>(y * reduction_ + dy) * size_.stride;
            for (size_t x = 0; x < image.stride; x += 3) {
                // x counts bytes of the reduced row, so at reduction 6 the pixel at x = 3 starts
                // at source byte 18, which is source pixel 6.
                const unsigned char* pixel = row + x * static_cast<size_t>(reduction_);
                for (int dx = 0; dx < reduction_; ++dx, pixel += 3) {
                    sums[x] += pixel[0];
                    sums[x + 1] += pixel[1];
                    sums[x + 2] += pixel[2];
                }
            }
        }
        unsigned char* out = image.bytes.data() + static_cast<size_t>(y) * image.stride;
        // Adding half the divisor rounds to nearest: with 36 samples a sum of 17 gives 0 and 18
        // gives 1.
        for (size_t i = 0; i < image.stride; ++i)
            out[i] = static_cast<unsigned char>((sums[i] + samples / 2) / samples);
    }
    return image;
}

}  // namespace tool
