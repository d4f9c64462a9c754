// tintpal render: the pages as PDF, PNG and SVG, opened with a real reader,
// each tile in its output colour at the place the page layout gives. Linux
// only: the renderer uses cairo.
#ifndef _WIN32

#include <cairo.h>

#include <string>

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

// The colour at a point of the page given in layout units, on a PNG page
// rendered at 100 dots per inch with the printable area 6.35 mm in.
unsigned PixelAt(const std::string& png, long long xUnits, long long yUnits) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    unsigned pixel = 0xFFFFFFFF;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        auto dots = [](long long units) {
            return static_cast<int>((6.35 + static_cast<double>(units) / 10.0) / 25.4 * 100);
        };
        int x = dots(xUnits), y = dots(yUnits);
        cairo_surface_flush(image);
        const unsigned char* row =
            cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        pixel = reinterpret_cast<const unsigned*>(row)[x] & 0xFFFFFF;
    }
    cairo_surface_destroy(image);
    return pixel;
}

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
    EXPECT_EQ(PixelAt(png, x, y), expected);

    // The same page of the PDF, drawn by poppler.
    std::string pdf = dir_.File("pages.pdf");
    ASSERT_EQ(Tool(dir_, {"render", palette_, "-o", pdf}).exitCode, 0);
    Output("pdftoppm -r 100 -f 2 -l 2 -singlefile -png '" + pdf + "' '" + dir_.File("poppler") + "'");
    EXPECT_EQ(PixelAt(dir_.File("poppler.png"), x, y), expected);

    std::string svg = dir_.File("page1.svg");
    ASSERT_EQ(Tool(dir_, {"render", palette_, "-o", svg}).exitCode, 0);
    EXPECT_NE(ReadFileBytes(svg).find("<svg"), std::string::npos);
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
    EXPECT_EQ(run.err, "tintpal: the printable area is too small for one swatch tile\n");
    EXPECT_FALSE(FileExists(png));
}

#endif
