// tintpal render: the pages as PDF, PNG and SVG, opened with a real reader,
// each tile in its output colour at the place the page layout gives, text
// on the white cells that print gives it. Linux only: the renderer uses
// cairo. preview_matches_print.py, beside this file, compares whole pages
// with those printed under Wine.
#ifndef _WIN32

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "cairo_owners.h"
#include "swatch_layout.h"
#include "tool_run.h"

namespace {

// Runs a program of the system, such as poppler's readers; its output.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t got = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

// A PNG page rendered at 100 dots per inch with the printable area 6.35 mm
// in, read at points given in layout units (0.1 mm).
class PngPage {
public:
    explicit PngPage(const std::string& path) : image_(cairo_image_surface_create_from_png(path.c_str())) {
        cairo_surface_flush(image_.get());
    }

    // 0xRRGGBB; 0xFFFFFFFF off the page or when the file is no PNG.
    unsigned At(long long xUnits, long long yUnits) const {
        int x = Dots(xUnits), y = Dots(yUnits);
        cairo_surface_t* image = image_.get();
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || x < 0 || y < 0 ||
            x >= cairo_image_surface_get_width(image) || y >= cairo_image_surface_get_height(image))
            return 0xFFFFFFFF;
        const unsigned char* row =
            cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        return reinterpret_cast<const unsigned*>(row)[x] & 0xFFFFFF;
    }

    // The darkest green level in a rectangle: 0 for black text, 255 for
    // white paper.
    unsigned Darkest(long long left, long long top, long long right, long long bottom) const {
        unsigned darkest = 255;
        for (long long y = top; y < bottom; y += 2) {
            for (long long x = left; x < right; x += 2) darkest = std::min(darkest, At(x, y) >> 8 & 0xFF);
        }
        return darkest;
    }

private:
    static int Dots(long long units) {
        return static_cast<int>((6.35 + static_cast<double>(units) / 10.0) / 25.4 * 100);
    }

    tool::CairoSurface image_;
};

unsigned OutputColour(const PR_PALETTE_RECORD_V3& record) {
    return static_cast<unsigned>(record.output[0]) << 16 | record.output[1] << 8 | record.output[2];
}

}  // namespace

TEST_F(ToolOnSample, PdfHasEveryPageAtThePaperSize) {
    std::string pdf = dir_.File("pages.pdf");
    ToolRun run = Tool(dir_, {"render", palette_, "-o", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string info = Output("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info;

    ASSERT_EQ(Tool(dir_, {"render", palette_, "-o", pdf, "--page", "a4", "--similar"}).exitCode, 0);
    info = Output("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
}

TEST_F(ToolOnSample, TilesShowTheirOutputColourWhereTheLayoutPutsThem) {
    tintpal::PageGeometry page = tintpal::LayOutPage(203, 266, false, 1);
    // Page 2, row 5, column 3: the 96 records of page 1, then 5 rows of 8.
    const int index = 96 + 5 * 8 + 3;
    long long x = page.x0 + 3 * page.variant.columnPitch + page.variant.tileWidth / 2;
    long long y =
        page.y0 + 5 * page.variant.rowPitch + page.variant.largeFontHeight + page.variant.tileHeight / 2;
    unsigned expected = OutputColour(sample_.GetAt(index));

    std::string png = dir_.File("page2.png");
    ASSERT_EQ(Tool(dir_, {"render", palette_, "-o", png, "--page-number", "2"}).exitCode, 0);
    EXPECT_EQ(PngPage(png).At(x, y), expected);

    // The same page of the PDF, drawn by poppler.
    std::string pdf = dir_.File("pages.pdf");
    ASSERT_EQ(Tool(dir_, {"render", palette_, "-o", pdf}).exitCode, 0);
    Output("pdftoppm -r 100 -f 2 -l 2 -singlefile -png '" + pdf + "' '" + dir_.File("poppler") + "'");
    EXPECT_EQ(PngPage(dir_.File("poppler.png")).At(x, y), expected);

    std::string svg = dir_.File("page1.svg");
    ASSERT_EQ(Tool(dir_, {"render", palette_, "-o", svg}).exitCode, 0);
    EXPECT_NE(ReadFileBytes(svg).find("<svg"), std::string::npos);
}

// Print leaves GDI's background opaque and white: each name is drawn on
// white cells as wide as its advance, which cover the end of a long name
// before it and nothing past their own width.
TEST_F(ToolOnSample, ANameCoversTheEndOfTheNameBeforeItWithItsCells) {
    PR_PALETTE_RECORD_V3* records = sample_.GetData();
    std::snprintf(records[0].name, sizeof records[0].name, "MMMMMMMMMMMM");
    std::snprintf(records[1].name, sizeof records[1].name, "    ");  // four spaces: cells without ink
    std::string named = dir_.File("named.pal");
    ASSERT_TRUE(sample_.Save(&named[0]));
    std::string png = dir_.File("similar.png");
    ASSERT_EQ(Tool(dir_, {"render", named, "-o", png, "--similar"}).exitCode, 0);

    // The second tile's name: its four spaces are about 25 units wide, and
    // the first name runs about 130 units past the tile's left edge.
    tintpal::PageGeometry page = tintpal::LayOutPage(203, 266, true, 1);
    long long left = page.x0 + page.variant.columnPitch, top = page.y0;
    PngPage image(png);
    EXPECT_EQ(image.Darkest(left + 5, top + 8, left + 20, top + 20), 255u) << "the spaces' cells";
    EXPECT_LT(image.Darkest(left + 35, top + 8, left + 100, top + 20), 128u) << "past the spaces' cells";
}

TEST_F(ToolOnSample, AFailedRenderLeavesNoFile) {
    std::string png = dir_.File("none.png");
    ToolRun run = Tool(dir_, {"render", palette_, "-o", png, "--page-number", "4"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "tintpal: there is no page 4; the print-out has 3\n");
    EXPECT_FALSE(FileExists(png));
    EXPECT_EQ(LeftOver(dir_.Path()), std::vector<std::string>());

    run = Tool(dir_, {"render", palette_, "-o", dir_.File("pages.doc")});
    EXPECT_EQ(run.exitCode, 2);
    run = Tool(dir_, {"render", palette_, "-o", png, "--page", "20x20mm"});
    EXPECT_EQ(run.err, "tintpal: cannot render " + png +
                           ": the printable area of the page is too small for one swatch tile\n");
    EXPECT_FALSE(FileExists(png));
}

#endif
