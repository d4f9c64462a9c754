// The swatch pages drawn by the library's own GDI drawing, as Print draws
// them on the printer: PNG at 100 dpi and the pages of a PDF at 300 dpi, each
// drawn at 600 dpi and averaged down; an EMF, the drawing's calls recorded.
#include <windows.h>

#include <cmath>
#include <functional>
#include <vector>

#include "byte_sink.h"
#include "failure.h"
#include "image_pdf.h"
#include "page_bitmap_windows.h"
#include "page_plan.h"
#include "png_encoder_windows.h"
#include "swatch_drawing.h"
#include "swatch_render.h"

namespace tool {
namespace {

using namespace tintpal;

const double kPointsPerMm = 72.0 / 25.4;
// The pages of a PDF: images at 600 / 2 dpi.
const int kPdfReduction = 2;
// Glyphs on the 600-dpi bitmap as a printer puts them on paper, without
// anti-aliasing, whatever the screen's font smoothing: averaging the bitmap
// down smooths them, as it does the swatches' edges.
const BYTE kBitmapQuality = NONANTIALIASED_QUALITY;

using EnhancedMetafile = platform::UniqueHandle<HENHMETAFILE, DeleteEnhMetaFile>;

// Walks the print-out's pages: `draw` draws each page that the request asks
// for (every page for PDF); the others are laid out only. Returns the
// number of pages, after a Failure if the request's page is not among them.
int EachPage(SwatchPages& pages, const RenderRequest& request, const std::function<void()>& draw) {
    const bool everyPage = request.format == RenderFormat::pdf;
    while (pages.NextPage()) {
        if (everyPage || pages.PageNumber() == request.pageNumber)
            draw();
        else
            SkipSwatchPage(pages);
    }
    CheckPageNumber(request, pages.PageNumber());
    return pages.PageNumber();
}

class Renderer {
public:
    Renderer(CTintmatchPalette& palette, const PRINT_PALETTE_DATA& job, const RenderRequest& request,
             const std::string& outputName)
        : request_(request),
          outputName_(outputName),
          plan_(PlanPages(palette, job, request, outputName)),
          pages_(palette.GetData(), palette.GetSize(), plan_.matching, job, request.similar, plan_.geometry),
          // The logos are this program's resources, linked with the print
          // objects.
          logos_(GetModuleHandleW(nullptr)) {}

    int Render(ByteSink& output) {
        switch (request_.format) {
            case RenderFormat::png:
                return Png(output);
            case RenderFormat::emf:
                return Emf(output);
            default:
                return Pdf(output);
        }
    }

private:
    void DrawPage(HDC dc, const SwatchFonts& fonts) {
        if (!DrawSwatchPage(dc, pages_, plan_.geometry, fonts, logos_))
            throw Failure(kFailed, "cannot render " + outputName_ + ": a swatch could not be drawn");
    }

    int Png(ByteSink& output) {
        PageBitmap bitmap(request_.paper, plan_.area, kPageDotsPerInch / static_cast<int>(kPngDotsPerInch),
                          outputName_);
        const SwatchFonts fonts(plan_.geometry.variant, kBitmapQuality);
        const int count = EachPage(pages_, request_, [&] { DrawPage(bitmap.Dc(), fonts); });
        const std::string png = EncodePng(bitmap.Reduced(), kPngDotsPerInch, outputName_);
        output.Write(png.data(), png.size());
        return count;
    }

    int Pdf(ByteSink& output) {
        PageBitmap bitmap(request_.paper, plan_.area, kPdfReduction, outputName_);
        ImagePdf pdf(output, outputName_);
        const SwatchFonts fonts(plan_.geometry.variant, kBitmapQuality);
        const int count = EachPage(pages_, request_, [&] {
            bitmap.Clear();
            DrawPage(bitmap.Dc(), fonts);
            pdf.AddPage(EncodePng(bitmap.Reduced(), kPageDotsPerInch / kPdfReduction, outputName_),
                        request_.paper.widthMm * kPointsPerMm, request_.paper.heightMm * kPointsPerMm);
        });
        pdf.Finish();
        return count;
    }

    // The page recorded on a metafile of the sheet's size, its units mapped
    // as on the printer at the reference device's (the screen's) pixels.
    // The fonts are made and deleted within the recording.
    int Emf(ByteSink& output) {
        RECT frame = {0, 0, static_cast<LONG>(std::lround(request_.paper.widthMm * 100)),
                      static_cast<LONG>(std::lround(request_.paper.heightMm * 100))};
        HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, L"tintpal\0swatch page\0");
        if (!dc) throw Failure(kFailed, "cannot render " + outputName_ + ": no metafile could be made");
        EnhancedMetafile metafile;
        int count = 0;
        try {
            MapAsThePrinter(dc, plan_.area,
                            GetDeviceCaps(dc, HORZRES) / static_cast<double>(GetDeviceCaps(dc, HORZSIZE)),
                            GetDeviceCaps(dc, VERTRES) / static_cast<double>(GetDeviceCaps(dc, VERTSIZE)));
            const SwatchFonts fonts(plan_.geometry.variant);
            count = EachPage(pages_, request_, [&] { DrawPage(dc, fonts); });
        } catch (...) {
            metafile.reset(CloseEnhMetaFile(dc));
            throw;
        }
        metafile.reset(CloseEnhMetaFile(dc));
        const UINT size = metafile ? GetEnhMetaFileBits(metafile.get(), 0, nullptr) : 0;
        std::vector<BYTE> bytes(size);
        if (size == 0 || GetEnhMetaFileBits(metafile.get(), size, bytes.data()) != size)
            throw Failure(kFailed, "cannot render " + outputName_ + ": the metafile could not be read back");
        output.Write(bytes.data(), bytes.size());
        return count;
    }

    const RenderRequest& request_;
    const std::string& outputName_;
    const PagePlan plan_;
    SwatchPages pages_;
    HINSTANCE logos_;
};

}  // namespace

bool RenderFormatBuilt(RenderFormat format) { return format != RenderFormat::svg; }

int RenderSwatchPages(CTintmatchPalette& palette, const PRINT_PALETTE_DATA& job, const RenderRequest& request,
                      ByteSink& output) {
    return Renderer(palette, job, request, output.Name()).Render(output);
}

}  // namespace tool
