#include "swatch_render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "byte_sink.h"
#include "cairo_owners.h"
#include "failure.h"
#include "logo_bitmaps.h"
#include "page_plan.h"
#include "swatch_layout.h"
#include "text_encoding.h"

namespace tool {
namespace {

using namespace tintpal;

// Layout units are nominally 0.1 mm.
const double kPointsPerUnit = 72.0 / 254.0;
const double kPointsPerMm = 72.0 / 25.4;
// The face that stands in for the printer's Times New Roman.
const char kFace[] = "Liberation Serif";

// A logo bitmap as stored in the library: 24-bit rows, the artwork's top
// row first. Printing mirrors it vertically, so it shows upright: image row
// y is stored row y.
CairoSurface LogoSurface(int id) {
    const LogoBitmap& logo = id == kEditionLogoId ? kEditionLogoBitmap : kLogoBitmap;
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(logo.bytes[at] | logo.bytes[at + 1] << 8 | logo.bytes[at + 2] << 16 |
                                     logo.bytes[at + 3] << 24);
    };
    int width = static_cast<int>(u32(18)), height = static_cast<int>(u32(22));
    size_t pixels = u32(10);
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int targetStride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = logo.bytes + pixels + static_cast<size_t>(y) * stride;
        uint32_t* target =
            reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(targetStride));
        for (int x = 0; x < width; ++x) {
            const unsigned char* bgr = row + 3 * x;
            target[x] = static_cast<uint32_t>(bgr[2]) << 16 | static_cast<uint32_t>(bgr[1]) << 8 | bgr[0];
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

class PageDrawer {
public:
    // `aspect` is the height of a unit over its width.
    PageDrawer(cairo_t* cr, const SheetVariant& variant, double aspect)
        : cr_(cr), variant_(variant), aspect_(aspect) {
        cairo_select_font_face(cr_, kFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // Outlines and advances unhinted, as a printer at 600 dpi draws
        // them: advances rounded to a preview's pixels would make each
        // name's cells, and so what the next name covers, differ from print.
        CairoFontOptions options(cairo_font_options_create());
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr_, options.get());
        // Measured large, where hinting does not round the metrics.
        const double measured = 1000;
        cairo_set_font_size(cr_, measured);
        cairo_font_extents(cr_, &unitFont_);
        unitFont_.ascent /= measured;
        unitFont_.descent /= measured;
    }

    void Tile(const SwatchTile& tile) {
        const PR_PALETTE_RECORD_V3& r = *tile.record;
        Text(tile.left, tile.top, Utf8FromCp1252(std::string(r.name, tile.nameLength)),
             variant_.largeFontHeight, 0, 0, 0);
        cairo_set_source_rgb(cr_, r.output[0] / 255.0, r.output[1] / 255.0, r.output[2] / 255.0);
        cairo_rectangle(cr_, static_cast<double>(tile.left), static_cast<double>(tile.swatchTop),
                        static_cast<double>(tile.right - tile.left),
                        static_cast<double>(tile.swatchBottom - tile.swatchTop));
        cairo_fill(cr_);
        Text(tile.left, tile.captionTop, tile.caption, variant_.smallFontHeight, 20, 21, 20);
    }

    void Footer(const PageGeometry& page, const SwatchFooter& footer) {
        if (footer.logoId) {
            CairoSurface logo = LogoSurface(footer.logoId);
            cairo_save(cr_);
            cairo_translate(cr_, static_cast<double>(page.x0),
                            static_cast<double>(page.logoBottom - kLogoAreaHeight));
            cairo_scale(cr_, static_cast<double>(kLogoAreaWidth) / footer.logoWidth,
                        static_cast<double>(kLogoAreaHeight) / kLogoHeight);
            cairo_set_source_surface(cr_, logo.get(), 0, 0);
            cairo_paint(cr_);
            cairo_restore(cr_);
        }
        const char* lines[3] = {footer.line1, footer.line2, footer.line3};
        for (int i = 0; i < (footer.hasLine3 ? 3 : 2); ++i) {
            Text(page.x0, page.lineTop[i], Utf8FromCp1252(lines[i]), variant_.largeFontHeight, 20, 21, 20);
        }
    }

private:
    // Text whose cell (ascent and descent) is `height` units, its top-left
    // corner at (x, top), as the printer draws it. Printing leaves GDI's
    // background mode at its default, opaque with a white background
    // colour, so TextOut first fills the text's character cells (the
    // advance width by the cell height) with white: a name that runs into
    // the next tile loses its end under the next name's cells.
    void Text(long long x, long long top, const std::string& text, int height, int red, int green, int blue) {
        double size = height / (unitFont_.ascent + unitFont_.descent);
        // GDI scales a font by its height alone: it is not stretched
        // where a unit is wider than it is high.
        cairo_matrix_t font;
        cairo_matrix_init_scale(&font, size * aspect_, size);
        cairo_set_font_matrix(cr_, &font);
        cairo_text_extents_t extents;
        cairo_text_extents(cr_, text.c_str(), &extents);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_rectangle(cr_, static_cast<double>(x), static_cast<double>(top), extents.x_advance,
                        static_cast<double>(height));
        cairo_fill(cr_);
        cairo_set_source_rgb(cr_, red / 255.0, green / 255.0, blue / 255.0);
        cairo_move_to(cr_, static_cast<double>(x), static_cast<double>(top) + unitFont_.ascent * size);
        cairo_show_text(cr_, text.c_str());
    }

    cairo_t* cr_;
    const SheetVariant& variant_;
    double aspect_;
    cairo_font_extents_t unitFont_;
};

// cairo writes the file through this, so that every failed write reaches
// the sink, whose owner reports it (an output file when it is committed).
cairo_status_t WriteToOutput(void* output, const unsigned char* bytes, unsigned int length) {
    return static_cast<ByteSink*>(output)->Write(bytes, length) ? CAIRO_STATUS_SUCCESS
                                                                : CAIRO_STATUS_WRITE_ERROR;
}

CairoSurface MakeSurface(const RenderRequest& request, ByteSink& output, double widthPt, double heightPt) {
    switch (request.format) {
        case RenderFormat::pdf:
            return CairoSurface(
                cairo_pdf_surface_create_for_stream(WriteToOutput, &output, widthPt, heightPt));
        case RenderFormat::svg:
            return CairoSurface(
                cairo_svg_surface_create_for_stream(WriteToOutput, &output, widthPt, heightPt));
        default: {
            double scale = kPngDotsPerInch / 72.0;
            CairoSurface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                                          static_cast<int>(std::lround(widthPt * scale)),
                                                          static_cast<int>(std::lround(heightPt * scale))));
            cairo_surface_set_device_scale(image.get(), scale, scale);
            return image;
        }
    }
}

}  // namespace

bool RenderFormatBuilt(RenderFormat format) { return format != RenderFormat::emf; }

int RenderSwatchPages(CTintmatchPalette& palette, const PRINT_PALETTE_DATA& job, const RenderRequest& request,
                      ByteSink& output) {
    double widthPt = request.paper.widthMm * kPointsPerMm, heightPt = request.paper.heightMm * kPointsPerMm;
    const PagePlan plan = PlanPages(palette, job, request, output.Name());
    const PageGeometry& geometry = plan.geometry;
    double unitWidth = kPointsPerUnit * plan.area.widthMm / static_cast<double>(plan.area.reportedWidthMm);
    double unitHeight = kPointsPerUnit * plan.area.heightMm / static_cast<double>(plan.area.reportedHeightMm);

    CairoSurface surface = MakeSurface(request, output, widthPt, heightPt);
    CairoContext cr(cairo_create(surface.get()));
    PageDrawer drawer(cr.get(), geometry.variant, unitHeight / unitWidth);
    SwatchPages pages(palette.GetData(), palette.GetSize(), plan.matching, job, request.similar, geometry);
    SwatchTile tile;
    SwatchFooter footer;
    bool everyPage = request.format == RenderFormat::pdf;
    while (pages.NextPage()) {
        bool drawn = everyPage || pages.PageNumber() == request.pageNumber;
        if (drawn) {
            cairo_save(cr.get());
            cairo_set_source_rgb(cr.get(), 1, 1, 1);
            cairo_paint(cr.get());
            cairo_translate(cr.get(), kPaperMarginMm * kPointsPerMm, kPaperMarginMm * kPointsPerMm);
            cairo_scale(cr.get(), unitWidth, unitHeight);
        }
        while (pages.NextTile(tile)) {
            if (drawn) drawer.Tile(tile);
        }
        pages.Footer(footer);
        if (!drawn) continue;
        drawer.Footer(geometry, footer);
        cairo_restore(cr.get());
        if (everyPage) cairo_show_page(cr.get());
    }
    int count = pages.PageNumber();
    CheckPageNumber(request, count);
    cr.reset();
    cairo_status_t status = request.format == RenderFormat::png
                                ? cairo_surface_write_to_png_stream(surface.get(), WriteToOutput, &output)
                                : CAIRO_STATUS_SUCCESS;
    cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
    // A failed write is the sink's owner's to report, with its cause.
    if (status != CAIRO_STATUS_SUCCESS && status != CAIRO_STATUS_WRITE_ERROR)
        throw Failure(kFailed, "cannot render " + output.Name() + ": " + cairo_status_to_string(status));
    return count;
}

}  // namespace tool
