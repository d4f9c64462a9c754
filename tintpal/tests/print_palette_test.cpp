// Drawing the swatch pages through GDI, checked to the unit on an enhanced
// metafile against the page layout for the device context's own page size,
// and the logo bitmaps that the library carries. Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "internal/swatch_layout.h"
#include "testsupport/message_box_watcher.h"
#include "testsupport/metafile_recording.h"
#include "testsupport/print_access.h"
#include "tintpal.h"

using namespace tintpal;

namespace {

// Tile captions and footer lines use this near-black, while record names are expected in pure
// black, so a mix-up of the two colours fails the comparison.
const COLORREF kCaptionColour = RGB(20, 21, 20);

// The lists are compared whole with those of a recording, so the order of the items counts as well
// as their values. The tile count is kept for working out how many GDI objects a print must
// create.
struct Drawing {
    std::vector<DrawnText> texts;
    std::vector<DrawnRectangle> rectangles;
    std::vector<DrawnBitmap> bitmaps;
    int tiles = 0;
};

// What the pages must show, from the layout alone.
Drawing ExpectedDrawing(CTintmatchPalette& palette, const PRINT_PALETTE_DATA& job, bool similar, int widthMm,
                        int heightMm) {
    PageGeometry page = LayOutPage(widthMm, heightMm, similar, job.inkType);
    const SheetVariant& v = page.variant;
    // The palette also holds records that do not match the job, so its size cannot serve as the
    // number of tiles to lay out.
    int matching = PrintAccess::NumTiles(palette, job.printer, job.substrate, job.mode, job.resolution,
                                         job.inkType, job.paperType);
    SwatchPages pages(palette.GetData(), palette.GetSize(), matching, job, similar, page);
    Drawing drawing;
    SwatchTile tile;
    SwatchFooter footer;
    // Layout distances grow downwards from the page's top, but y grows upwards in MM_LOMETRIC, so
    // a top of 97 is expected at -97.
    auto y = [](long long distance) { return static_cast<long>(-distance); };
    while (pages.NextPage()) {
        while (pages.NextTile(tile)) {
            const PR_PALETTE_RECORD_V3& r = *tile.record;
            // The swatch shows the first three output values, not the record's red, green and
            // blue, which appear in the caption of the palette sheet.
            COLORREF swatch = RGB(r.output[0], r.output[1], r.output[2]);
            drawing.texts.push_back({static_cast<long>(tile.left), y(tile.top),
                                     std::string(r.name, tile.nameLength), v.largeFontHeight, RGB(0, 0, 0)});
            // The metafile keeps a rectangle ordered, with its right and
            // bottom edges inclusive.
            drawing.rectangles.push_back({{static_cast<long>(tile.left), y(tile.swatchBottom),
                                           static_cast<long>(tile.right) - 1, y(tile.swatchTop) - 1},
                                          swatch,
                                          swatch});
            drawing.texts.push_back({static_cast<long>(tile.left), y(tile.captionTop), tile.caption,
                                     v.smallFontHeight, kCaptionColour});
            ++drawing.tiles;
        }
        // The footer is asked for after the page's last tile because its third line can hold
        // values taken from a tile of this same page.
        pages.Footer(footer);
        if (footer.logoId) {
            // The logo is placed by its bottom edge and fills the same area whichever logo is
            // shown. Only the source width depends on the logo chosen.
            drawing.bitmaps.push_back({static_cast<long>(page.x0), y(page.logoBottom), kLogoAreaWidth,
                                       kLogoAreaHeight, footer.logoWidth, kLogoHeight});
        }
        const char* lines[3] = {footer.line1, footer.line2, footer.line3};
        for (int i = 0; i < (footer.hasLine3 ? 3 : 2); ++i) {
            drawing.texts.push_back({static_cast<long>(page.x0), y(page.lineTop[i]), lines[i],
                                     v.largeFontHeight, kCaptionColour});
        }
    }
    return drawing;
}

// The page size is kept with the recording because the expected layout must be worked out for the
// very device context that was printed on.
struct MetafilePrint {
    int result;
    int widthMm, heightMm;
    MetafileRecording recording;
};

// The size is read while the device context is still open, since CloseEnhMetaFile ends it and
// hands back the metafile. That handle belongs to this function and is deleted once its records
// have been read.
MetafilePrint PrintOnMetafile(CTintmatchPalette& palette, PRINT_PALETTE_DATA& job, bool similar) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    MetafilePrint print = {};
    print.widthMm = GetDeviceCaps(dc, HORZSIZE);
    print.heightMm = GetDeviceCaps(dc, VERTSIZE);
    print.result = PrintAccess::PrintPalette(palette, dc, &job, similar);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    print.recording = ReadMetafile(metafile);
    DeleteEnhMetaFile(metafile);
    return print;
}

// Two pages of matching records, with non-matching ones among them and an
// edition record on page 1, so that page 2 carries the edition logo.
void FillTwoPages(CTintmatchPalette& palette, const PRINT_PALETTE_DATA& job, bool similar, int widthMm,
                  int heightMm) {
    PageGeometry page = LayOutPage(widthMm, heightMm, similar, job.inkType);
    // Three tiles more than a full page make a second page that is only partly filled.
    long long tiles = page.columns * page.rows + 3;
    for (long long i = 0; i < tiles; ++i) {
        std::string name = i == 4 ? "Tintmatch LX Teal" : "Colour " + std::to_string(i);
        BYTE b = static_cast<BYTE>(i);
        // Caption and swatch values differ on purpose: record 10 has red, green and blue 10, 1, 2
        // but output 10, 245, 7. The byte casts wrap for indexes above 255.
        PR_PALETTE_RECORD_V3 record = JobRecord(job, name.c_str(), b, 1, 2, b, static_cast<BYTE>(255 - b), 7);
        for (int k = 3; k < 8; ++k) record.output[k] = static_cast<BYTE>(i + k);
        palette.Add(record);
        // Records 0, 10, 20 and so on are followed by a copy with another paper type, which must
        // be skipped without using up a cell.
        if (i % 10 == 0) {
            record.paperType = static_cast<BYTE>(record.paperType + 1);
            palette.Add(record);
        }
    }
}

}  // namespace

TEST(PrintPalette, DrawsTheLayoutOnADeviceContextToTheUnit) {
    const struct {
        bool similar;
        int inkType;
    } sheets[] = {{false, 6}, {false, 4}, {true, 6}, {true, 4}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(testing::Message() << "similar " << sheet.similar << " ink type " << sheet.inkType);
        PRINT_PALETTE_DATA job = TestJob();
        job.inkType = sheet.inkType;
        job.channelA = 3;
        job.channelB = 1;
        // The similar sheet writes no caption entry for channel index 6, so its captions here have
        // two entries.
        job.channelC = 6;
        // This metafile is made only to learn the page size, which decides how many records fill
        // two pages. The palette must be ready before the real print starts.
        HDC reference = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
        int widthMm = GetDeviceCaps(reference, HORZSIZE), heightMm = GetDeviceCaps(reference, VERTSIZE);
        DeleteEnhMetaFile(CloseEnhMetaFile(reference));
        CTintmatchPalette palette;
        FillTwoPages(palette, job, sheet.similar, widthMm, heightMm);

        MetafilePrint print = PrintOnMetafile(palette, job, sheet.similar);
        ASSERT_EQ(print.widthMm, widthMm);
        Drawing expected = ExpectedDrawing(palette, job, sheet.similar, print.widthMm, print.heightMm);
        const MetafileRecording& drawn = print.recording;

        EXPECT_EQ(print.result, S_OK);
        EXPECT_EQ(drawn.mapMode, MM_LOMETRIC);
        ASSERT_EQ(drawn.fonts.size(), 2u);
        const SheetVariant& v = SheetVariantFor(sheet.similar, sheet.inkType);
        const long heights[2] = {v.largeFontHeight, v.smallFontHeight};
        for (int i = 0; i < 2; ++i) {
            const MadeFont& f = drawn.fonts[i];
            EXPECT_EQ(f.height, heights[i]);
            EXPECT_EQ(f.face, L"Times New Roman");
            EXPECT_EQ(f.weight, FW_NORMAL);
            EXPECT_EQ(f.charSet, ANSI_CHARSET);
            // The default of each of these fields is zero, for example DEFAULT_QUALITY and
            // DEFAULT_PITCH | FF_DONTCARE, so one sum checks them together.
            EXPECT_EQ(f.width + f.escapement + f.orientation + f.italic + f.underline + f.strikeOut +
                          f.outPrecision + f.clipPrecision + f.quality + f.pitchAndFamily,
                      0);
        }
        EXPECT_EQ(drawn.texts, expected.texts);
        EXPECT_EQ(drawn.rectangles, expected.rectangles);
        EXPECT_EQ(drawn.bitmaps, expected.bitmaps);
        // There is one logo for each of the two pages, and none at all for ink type 4.
        EXPECT_EQ(drawn.bitmaps.size(), sheet.inkType == 4 ? 0u : 2u);
        if (sheet.inkType != 4) {
            EXPECT_EQ(drawn.bitmaps[1].sourceWidth, kEditionLogoWidth);
        }
        // Two fonts, and a pen and a brush for every tile; all deleted.
        EXPECT_EQ(drawn.objectsMade, 2 + 2 * expected.tiles);
        EXPECT_EQ(drawn.objectsLeft, 0);
    }
}

TEST(PrintPalette, NoMatchingRecordShowsTheSettingsAndDrawsNoPage) {
    PRINT_PALETTE_DATA job = TestJob();
    CTintmatchPalette palette;
    PR_PALETTE_RECORD_V3 other = JobRecord(job, "Elsewhere", 1, 2, 3);
    // One differing setting is enough to leave the palette without a match.
    other.mode = 2;
    palette.Add(other);

    // The watcher has to run before the print, because a message box holds up its caller until it
    // is closed.
    MessageBoxWatcher watcher;
    MetafilePrint print = PrintOnMetafile(palette, job, false);
    std::vector<SeenMessageBox> boxes = watcher.Stop();

    EXPECT_EQ(print.result, S_OK);
    ASSERT_EQ(boxes.size(), 1u);
    char text[780];
    // The expected text comes from the library's own formatter, so this checks that the box shows
    // it. The wording itself is pinned down in swatch_layout_test.cpp.
    FormatNoMatchMessage(text, job);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, "Lumadrive R GX3110DN");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK));  // no icon
    EXPECT_TRUE(print.recording.texts.empty());
    EXPECT_TRUE(print.recording.rectangles.empty());
    EXPECT_EQ(print.recording.objectsLeft, 0);
}

TEST(LogoBitmaps, AreUpsideDown24BitBitmapsInTheLibrary) {
    // GetModuleHandle finds only a module that is already loaded and adds no reference, so there
    // is nothing to free.
    HMODULE library = GetModuleHandleA("tintpal.dll");
    ASSERT_NE(library, nullptr);
    const struct { int id, width; } logos[] = {{kLogoId, kLogoWidth}, {kEditionLogoId, kEditionLogoWidth}};
    for (const auto& logo : logos) {
        SCOPED_TRACE(logo.id);
        HRSRC resource =
            FindResourceExA(library, MAKEINTRESOURCEA(2) /* RT_BITMAP */, MAKEINTRESOURCEA(logo.id),
                            MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        ASSERT_NE(resource, nullptr);
        // A bitmap resource has no file header and starts directly with the BITMAPINFOHEADER. The
        // memory belongs to the loaded module and is not freed here.
        const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(library, resource)));
        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes, sizeof header);
        EXPECT_EQ(header.biWidth, logo.width);
        EXPECT_EQ(header.biHeight, kLogoHeight);  // positive: bottom-up rows
        EXPECT_EQ(header.biBitCount, 24);
        EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(header.biXPelsPerMeter, 2834);
        EXPECT_EQ(header.biYPelsPerMeter, 2834);

        // The bar of the word's first letter lies in the artwork's rows 7 to
        // 10 and its stem below: stored first, so a viewer that shows the
        // first stored row at the bottom shows the bar at the bottom.
        const BYTE* pixels = bytes + header.biSize;
        // Rows of a bitmap are padded to a multiple of four bytes: a width of 101 needs 303 bytes
        // and takes 304.
        size_t stride = (static_cast<size_t>(logo.width) * 3 + 3) & ~static_cast<size_t>(3);
        // The first of a pixel's three bytes is enough to tell dark artwork from a light
        // background.
        auto isInk = [&](int storedRow, int x) {
            return pixels[storedRow * stride + static_cast<size_t>(x) * 3] < 128;
        };
        EXPECT_TRUE(isInk(8, 50));
        // The mirrored row must be blank at the same x. Were the rows stored the other way up,
        // this check and the one before it would swap results.
        EXPECT_FALSE(isInk(kLogoHeight - 1 - 8, 50));
        EXPECT_TRUE(isInk(20, 58));  // the stem

        HANDLE loaded = LoadImageA(library, MAKEINTRESOURCEA(logo.id), IMAGE_BITMAP, logo.width, kLogoHeight,
                                   LR_CREATEDIBSECTION);
        ASSERT_NE(loaded, nullptr);
        DIBSECTION section;
        // GetObject fills a whole DIBSECTION only for a bitmap made as one, which is why the image
        // is loaded with LR_CREATEDIBSECTION.
        ASSERT_EQ(GetObjectA(loaded, sizeof section, &section), static_cast<int>(sizeof section));
        EXPECT_EQ(section.dsBm.bmWidth, logo.width);
        EXPECT_EQ(section.dsBm.bmHeight, kLogoHeight);
        EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
        DeleteObject(loaded);
    }
}

#endif
