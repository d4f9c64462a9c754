// tintpal render: the pages opened with a real reader, each tile in its
// output colour at the place the page layout gives, text on the white cells
// that print gives it. PNG in both builds (read with cairo natively, with
// WIC on Windows); natively PDF through poppler and SVG, on Windows the
// EMF's records and the PDF's pages. preview_matches_print.py, beside this
// file, compares whole pages with those printed under Wine.
#ifdef _WIN32
#include <wincodec.h>
#include <windows.h>
#else
#include <cairo.h>
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "swatch_layout.h"
#include "tool_run.h"
#ifdef _WIN32
#include "testsupport/metafile_recording.h"
#else
#include "cairo_owners.h"
#endif

namespace {

#ifdef _WIN32
// Reads a PNG file into 24-bit rows through WIC; empty when it cannot.
class PngImage {
public:
    explicit PngImage(const std::string& path) {
        std::wstring wide(path.size(), L'\0');
        wide.resize(
            static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                                    &wide[0], static_cast<int>(wide.size()))));
        bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        IWICImagingFactory* factory = nullptr;
        IWICBitmapDecoder* decoder = nullptr;
        IWICBitmapFrameDecode* frame = nullptr;
        IWICBitmapSource* converted = nullptr;
        UINT width = 0, height = 0;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
            SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, &decoder)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame)) &&
            SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame, &converted)) &&
            SUCCEEDED(converted->GetSize(&width, &height))) {
            std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 3);
            if (SUCCEEDED(converted->CopyPixels(nullptr, width * 3, static_cast<UINT>(bytes.size()),
                                                bytes.data()))) {
                bytes_.swap(bytes);
                width_ = static_cast<int>(width);
                height_ = static_cast<int>(height);
            }
        }
        for (IUnknown* object : std::initializer_list<IUnknown*>{converted, frame, decoder, factory}) {
            if (object) object->Release();
        }
        if (com) CoUninitialize();
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    unsigned Pixel(int x, int y) const {
        const unsigned char* bgr = &bytes_[(static_cast<size_t>(y) * width_ + x) * 3];
        return static_cast<unsigned>(bgr[2]) << 16 | static_cast<unsigned>(bgr[1]) << 8 | bgr[0];
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> bytes_;
};
#else
class PngImage {
public:
    explicit PngImage(const std::string& path) : image_(cairo_image_surface_create_from_png(path.c_str())) {
        cairo_surface_flush(image_.get());
    }

    int Width() const { return Ok() ? cairo_image_surface_get_width(image_.get()) : 0; }
    int Height() const { return Ok() ? cairo_image_surface_get_height(image_.get()) : 0; }
    unsigned Pixel(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(image_.get()) + y * cairo_image_surface_get_stride(image_.get());
        return reinterpret_cast<const unsigned*>(row)[x] & 0xFFFFFF;
    }

private:
    bool Ok() const { return cairo_surface_status(image_.get()) == CAIRO_STATUS_SUCCESS; }

    tool::CairoSurface image_;
};
#endif

// A PNG page rendered at 100 dots per inch with the printable area 6.35 mm
// in, read at points given in layout units (0.1 mm).
class PngPage {
public:
    explicit PngPage(const std::string& path) : image_(path) {}

    int Width() const { return image_.Width(); }
    int Height() const { return image_.Height(); }

    // 0xRRGGBB; 0xFFFFFFFF off the page or when the file is no PNG.
    unsigned At(long long xUnits, long long yUnits) const {
        int x = Dots(xUnits), y = Dots(yUnits);
        if (x < 0 || y < 0 || x >= image_.Width() || y >= image_.Height()) return 0xFFFFFFFF;
        return image_.Pixel(x, y);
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

    PngImage image_;
};

unsigned OutputColour(const PR_PALETTE_RECORD_V3& record) {
    return static_cast<unsigned>(record.output[0]) << 16 | record.output[1] << 8 | record.output[2];
}

// The job that render makes of --ink (0: none): the settings of the first
// record of mode 1 that has the ink type.
PRINT_PALETTE_DATA JobOf(CTintmatchPalette& palette, int inkType) {
    PRINT_PALETTE_DATA job = {};
    for (int i = 0; i < palette.GetSize(); ++i) {
        const PR_PALETTE_RECORD_V3& r = palette.GetData()[i];
        if (r.mode != 1 || (inkType && r.inkType != inkType)) continue;
        job = {6, r.printer, "Preview",   r.substrate, "", 1, r.resolution, "", 0,
               0, r.inkType, r.paperType, 0,           1,  2};
        break;
    }
    return job;
}

#ifndef _WIN32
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
#endif

}  // namespace

// Page 1 of each sheet of the sample palette on Letter paper: the whole
// sheet at 100 dpi, every tile of the page in its record's output colour
// across its swatch, with its name above and its caption below.
TEST_F(ToolOnSample, EachSheetShowsEveryTileOfItsFirstPage) {
    const struct {
        const char* name;
        std::vector<std::string> options;
        bool similar;
        int inkType;
        int tiles;
    } sheets[] = {
        {"palette", {}, false, 0, 96},
        {"large", {"--ink", "4"}, false, 4, 70},
        {"similar", {"--similar", "--channels", "0,1,3", "--channel-count", "6"}, true, 0, 182},
    };
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        std::string png = dir_.File(std::string(sheet.name) + ".png");
        std::vector<std::string> arguments = {"render", palette_, "-o", png};
        arguments.insert(arguments.end(), sheet.options.begin(), sheet.options.end());
        ToolRun run = Tool(dir_, arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        PngPage page(png);
        EXPECT_EQ(page.Width(), 850);
        EXPECT_EQ(page.Height(), 1100);

        PRINT_PALETTE_DATA job = JobOf(sample_, sheet.inkType);
        tintpal::PageGeometry geometry = tintpal::LayOutPage(203, 266, sheet.similar, job.inkType);
        tintpal::SwatchPages pages(sample_.GetData(), sample_.GetSize(), sample_.GetSize(), job,
                                   sheet.similar, geometry);
        ASSERT_TRUE(pages.NextPage());
        tintpal::SwatchTile tile;
        int tiles = 0;
        while (pages.NextTile(tile)) {
            ++tiles;
            SCOPED_TRACE(testing::Message() << "record " << tile.recordIndex);
            const unsigned colour = OutputColour(*tile.record);
            // Inside the swatch's edges, which anti-aliasing blends.
            const long long inset = 10;
            EXPECT_EQ(page.At((tile.left + tile.right) / 2, (tile.swatchTop + tile.swatchBottom) / 2),
                      colour);
            EXPECT_EQ(page.At(tile.left + inset, tile.swatchTop + inset), colour);
            EXPECT_EQ(page.At(tile.right - inset, tile.swatchBottom - inset), colour);
            EXPECT_LT(page.Darkest(tile.left, tile.top, tile.right, tile.swatchTop), 128u) << "the name";
            EXPECT_LT(page.Darkest(tile.left, tile.captionTop, tile.right,
                                   tile.captionTop + geometry.variant.smallFontHeight),
                      128u)
                << "the caption";
        }
        EXPECT_EQ(tiles, sheet.tiles);
    }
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
    ToolRun run = Tool(dir_, {"render", palette_, "-o", png, "--page-number", "2"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "tintpal: " + png + ": 3 pages, page 2 drawn\n");
    EXPECT_EQ(PngPage(png).At(x, y), expected);

#ifndef _WIN32
    // The same page of the PDF, drawn by poppler.
    std::string pdf = dir_.File("pages.pdf");
    ASSERT_EQ(Tool(dir_, {"render", palette_, "-o", pdf}).exitCode, 0);
    Output("pdftoppm -r 100 -f 2 -l 2 -singlefile -png '" + pdf + "' '" + dir_.File("poppler") + "'");
    EXPECT_EQ(PngPage(dir_.File("poppler.png")).At(x, y), expected);

    std::string svg = dir_.File("page1.svg");
    ASSERT_EQ(Tool(dir_, {"render", palette_, "-o", svg}).exitCode, 0);
    EXPECT_NE(ReadFileBytes(svg).find("<svg"), std::string::npos);
#endif
}

#ifndef _WIN32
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
#else
// Every page an image of the whole sheet; poppler reads them in the
// preview-print suite.
TEST_F(ToolOnSample, PdfHasEveryPageAtThePaperSize) {
    auto count = [](const std::string& text, const std::string& part) {
        int found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    };
    std::string pdf = dir_.File("pages.pdf");
    ToolRun run = Tool(dir_, {"render", palette_, "-o", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "tintpal: " + pdf + ": 3 pages\n");
    std::string bytes = ReadFileBytes(pdf);
    EXPECT_EQ(bytes.compare(0, 8, "%PDF-1.4"), 0);
    EXPECT_EQ(count(bytes, "/Type /Page /Parent 2 0 R /MediaBox [0 0 612.000 792.000]"), 3);
    EXPECT_EQ(count(bytes, "/Width 2550 /Height 3300 "), 3);  // 300 dpi
    EXPECT_NE(bytes.find("/Count 3 >>"), std::string::npos);

    ASSERT_EQ(Tool(dir_, {"render", palette_, "-o", pdf, "--page", "a4", "--similar"}).exitCode, 0);
    bytes = ReadFileBytes(pdf);
    EXPECT_EQ(count(bytes, "/MediaBox [0 0 595.276 841.890]"), 2);
    EXPECT_EQ(count(bytes, "/Width 2480 /Height 3508 "), 2);
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
}

// The page on a metafile of the sheet's size: the library's calls for the
// tiles and footer of page 2, in the layout's units.
TEST_F(ToolOnSample, EmfRecordsThePageAsPrintDrawsIt) {
    std::string emf = dir_.File("page2.emf");
    ToolRun run = Tool(dir_, {"render", palette_, "-o", emf, "--page-number", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    HENHMETAFILE metafile = GetEnhMetaFileA(emf.c_str());
    ASSERT_NE(metafile, nullptr);
    ENHMETAHEADER header;
    ASSERT_NE(GetEnhMetaFileHeader(metafile, sizeof header, &header), 0u);
    MetafileRecording drawn = ReadMetafile(metafile);
    DeleteEnhMetaFile(metafile);
    EXPECT_EQ(header.rclFrame.right, 21590);  // Letter, in 0.01 mm
    EXPECT_EQ(header.rclFrame.bottom, 27940);

    tintpal::PageGeometry page = tintpal::LayOutPage(203, 266, false, 1);
    PRINT_PALETTE_DATA job = JobOf(sample_, 0);
    tintpal::SwatchPages pages(sample_.GetData(), sample_.GetSize(), sample_.GetSize(), job, false, page);
    ASSERT_TRUE(pages.NextPage());
    tintpal::SwatchTile tile;
    while (pages.NextTile(tile)) {
    }
    ASSERT_TRUE(pages.NextPage());
    std::vector<DrawnRectangle> expected;
    std::vector<std::string> names;
    while (pages.NextTile(tile)) {
        unsigned colour = RGB(tile.record->output[0], tile.record->output[1], tile.record->output[2]);
        expected.push_back({{static_cast<LONG>(tile.left), static_cast<LONG>(-tile.swatchBottom),
                             static_cast<LONG>(tile.right) - 1, static_cast<LONG>(-tile.swatchTop) - 1},
                            colour,
                            colour});
        names.push_back(std::string(tile.record->name, tile.nameLength));
    }
    EXPECT_EQ(drawn.mapMode, MM_ANISOTROPIC);
    EXPECT_EQ(drawn.rectangles, expected);
    ASSERT_EQ(drawn.texts.size(), 2 * expected.size() + 2);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(drawn.texts[2 * i].text, names[i]);
    EXPECT_EQ(drawn.texts[2 * names.size()].text, "Preview");
    EXPECT_EQ(drawn.bitmaps.size(), 1u);
    // The two fonts, and a pen and a brush a tile; all deleted.
    EXPECT_EQ(drawn.objectsMade, 2 + 2 * static_cast<int>(expected.size()));
    EXPECT_EQ(drawn.objectsLeft, 0);
}
#endif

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
