// One page of a print-out drawn on a device context of the caller's, as the
// tool draws it: the same records on a metafile as that page of Print's
// drawing. Windows only.
#ifdef _WIN32

#include "internal/swatch_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/metafile_recording.h"
#include "testsupport/print_access.h"
#include "tintpal.h"

using namespace tintpal;

namespace {

MetafileRecording Recorded(HDC dc) {
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    MetafileRecording recording = ReadMetafile(metafile);
    DeleteEnhMetaFile(metafile);
    return recording;
}

template <class Item>
std::vector<Item> From(const std::vector<Item>& items, size_t first) {
    return first < items.size() ? std::vector<Item>(items.begin() + static_cast<long>(first), items.end())
                                : std::vector<Item>();
}

}  // namespace

TEST(SwatchDrawing, DrawsAPageAsPrintDrawsIt) {
    PRINT_PALETTE_DATA job = TestJob();
    HDC printed = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    PageGeometry page =
        LayOutPage(GetDeviceCaps(printed, HORZSIZE), GetDeviceCaps(printed, VERTSIZE), false, job.inkType);
    // A page and three tiles, the edition's record on page 1: page 2 shows
    // the edition's logo.
    const long long firstPage = page.columns * page.rows;
    CTintmatchPalette palette;
    for (long long i = 0; i < firstPage + 3; ++i) {
        std::string name = i == 2 ? "Tintmatch LX Red" : "Colour " + std::to_string(i);
        BYTE b = static_cast<BYTE>(i);
        palette.Add(JobRecord(job, name.c_str(), b, 2, 3, b, static_cast<BYTE>(255 - b), 9));
    }
    ASSERT_EQ(PrintAccess::PrintPalette(palette, printed, &job, false), S_OK);
    MetafileRecording print = Recorded(printed);

    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    SetMapMode(dc, MM_LOMETRIC);
    {
        SwatchFonts fonts(page.variant);
        SwatchPages pages(palette.GetData(), palette.GetSize(), palette.GetSize(), job, false, page);
        ASSERT_TRUE(pages.NextPage());
        SkipSwatchPage(pages);
        ASSERT_TRUE(pages.NextPage());
        EXPECT_TRUE(DrawSwatchPage(dc, pages, page, fonts, GetModuleHandleA("tintpal.dll")));
        EXPECT_FALSE(pages.NextPage());
    }
    MetafileRecording drawn = Recorded(dc);

    // Page 1 printed a name and a caption a tile and two footer lines.
    EXPECT_EQ(drawn.texts, From(print.texts, static_cast<size_t>(2 * firstPage + 2)));
    EXPECT_EQ(drawn.texts.size(), 3u * 2 + 2);
    EXPECT_EQ(drawn.rectangles, From(print.rectangles, static_cast<size_t>(firstPage)));
    ASSERT_EQ(print.bitmaps.size(), 2u);
    ASSERT_EQ(drawn.bitmaps.size(), 1u);
    EXPECT_EQ(drawn.bitmaps[0], print.bitmaps[1]);
    EXPECT_EQ(drawn.bitmaps[0].sourceWidth, kEditionLogoWidth);
    // The two fonts, and a pen and a brush a tile; all deleted.
    EXPECT_EQ(drawn.objectsMade, 2 + 2 * 3);
    EXPECT_EQ(drawn.objectsLeft, 0);
    ASSERT_EQ(drawn.fonts.size(), 2u);
    EXPECT_EQ(drawn.fonts[0].quality, DEFAULT_QUALITY);  // as Print makes them
}

// A bitmap at the printer's resolution takes its glyphs without smoothing.
TEST(SwatchDrawing, FontsOfTheQualityAskedFor) {
    PRINT_PALETTE_DATA job = TestJob();
    CTintmatchPalette palette;
    palette.Add(JobRecord(job, "Colour", 1, 2, 3));
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    SetMapMode(dc, MM_LOMETRIC);
    {
        PageGeometry page = LayOutPage(200, 260, false, job.inkType);
        SwatchFonts fonts(page.variant, NONANTIALIASED_QUALITY);
        SwatchPages pages(palette.GetData(), palette.GetSize(), 1, job, false, page);
        ASSERT_TRUE(pages.NextPage());
        EXPECT_TRUE(DrawSwatchPage(dc, pages, page, fonts, GetModuleHandleA("tintpal.dll")));
    }
    MetafileRecording drawn = Recorded(dc);
    ASSERT_EQ(drawn.fonts.size(), 2u);
    EXPECT_EQ(drawn.fonts[0].quality, NONANTIALIASED_QUALITY);
    EXPECT_EQ(drawn.fonts[1].quality, NONANTIALIASED_QUALITY);
}

#endif
