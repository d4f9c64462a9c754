// The swatch page layout without drawing: counting, page geometry, the walk
// of pages and tiles, captions, logos and footer lines.
#include "internal/swatch_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/print_access.h"
#include "tintpal.h"

using namespace tintpal;

namespace {

// The printable area of a Letter page at 600 dpi: 203 mm x 266 mm.
const long long kWidthMm = 203;
const long long kHeightMm = 266;

// The tiles keep pointers into the records that were walked, so a tile's record may be read only
// while that array lives and has not been reallocated.
struct WalkedPage {
    std::vector<SwatchTile> tiles;
    SwatchFooter footer;
};

// Runs the whole layout as a print does, but collects the results. SwatchPages is told the number
// of matching records by its caller, so they are counted first with the same filter settings.
std::vector<WalkedPage> Walk(const std::vector<PR_PALETTE_RECORD_V3>& records, const PRINT_PALETTE_DATA& job,
                             bool similar, long long widthMm = kWidthMm, long long heightMm = kHeightMm) {
    SwatchFilter filter = SwatchFilter::Of(job);
    int matching = 0;
    for (const auto& record : records) matching += filter.Matches(record) ? 1 : 0;
    PageGeometry geometry = LayOutPage(widthMm, heightMm, similar, job.inkType);
    SwatchPages pages(records.data(), static_cast<int>(records.size()), matching, job, similar, geometry);
    std::vector<WalkedPage> walked;
    // The calls must keep this order: NextPage opens a page, NextTile runs until it returns false,
    // and then Footer can use what the page's tiles left behind.
    while (pages.NextPage()) {
        walked.emplace_back();
        SwatchTile tile;
        while (pages.NextTile(tile)) walked.back().tiles.push_back(tile);
        pages.Footer(walked.back().footer);
    }
    return walked;
}

// Every record matches the job. Red and the first output value are the index, which wraps at 256,
// so record 260 has red 4.
std::vector<PR_PALETTE_RECORD_V3> Records(const PRINT_PALETTE_DATA& job, int count) {
    std::vector<PR_PALETTE_RECORD_V3> records;
    for (int i = 0; i < count; ++i) {
        records.push_back(JobRecord(job, ("Colour " + std::to_string(i)).c_str(), static_cast<BYTE>(i), 0, 0,
                                    static_cast<BYTE>(i), static_cast<BYTE>(i + 1),
                                    static_cast<BYTE>(i + 2)));
    }
    return records;
}

}  // namespace

TEST(NumTiles, CountsRecordsMatchingTheLowBytesOfAllSixSettings) {
    CTintmatchPalette palette;
    // An empty palette gives zero even though the settings asked for are all zero.
    EXPECT_EQ(PrintAccess::NumTiles(palette, 0, 0, 0, 0, 0, 0), 0);

    PRINT_PALETTE_DATA job = TestJob();
    palette.Add(JobRecord(job, "a", 1, 2, 3));
    palette.Add(JobRecord(job, "b", 1, 2, 3));
    // Member pointers let one loop change each setting in turn, so a setting left out of the
    // comparison would raise the count above 2.
    const struct {
        BYTE PR_PALETTE_RECORD_V3::*member;
    } settings[] = {{&PR_PALETTE_RECORD_V3::printer}, {&PR_PALETTE_RECORD_V3::substrate},
                    {&PR_PALETTE_RECORD_V3::mode},    {&PR_PALETTE_RECORD_V3::resolution},
                    {&PR_PALETTE_RECORD_V3::inkType}, {&PR_PALETTE_RECORD_V3::paperType}};
    for (const auto& setting : settings) {
        PR_PALETTE_RECORD_V3 other = JobRecord(job, "other", 1, 2, 3);
        other.*setting.member = static_cast<BYTE>(other.*setting.member + 1);
        palette.Add(other);
    }
    // Arguments count by their low eight bits: 256 + 3 is printer 3.
    EXPECT_EQ(PrintAccess::NumTiles(palette, 256 + 3, 5, 1, 2, 6, 9), 2);
    // Negative arguments are reduced in the same way: 5 - 256 is -251, whose low byte is 5, and 1
    // + 512 has the low byte 1.
    EXPECT_EQ(PrintAccess::NumTiles(palette, 3, 5 - 256, 1 + 512, 2, 6, 9), 2);
    // Only the record whose printer was raised from 3 to 4 matches here.
    EXPECT_EQ(PrintAccess::NumTiles(palette, 4, 5, 1, 2, 6, 9), 1);
    EXPECT_EQ(PrintAccess::NumTiles(palette, 3, 5, 1, 2, 6, 8), 0);
}

TEST(SwatchGeometry, WorkedExampleOfEachSheet) {
    const struct {
        bool similar;
        int inkType;
        long long columns, rows, x0, y0, logoTop, logoBottom, line1, line2, line3;
    } cases[] = {
        {false, 6, 8, 12, 89, 97, 2413, 2467, 2472, 2504, 2536},
        {false, 4, 7, 10, 95, 130, 2380, 2434, 2439, 2468, 2497},
        {true, 6, 14, 13, 49, 91, 2420, 2474, 2474, 2502, 2530},
        {true, 4, 14, 13, 49, 91, 2420, 2474, 2474, 2502, 2530},
    };
    // The palette sheet with ink type 6 shows how the columns are centred. Eight columns at a
    // pitch of 236, less the last gap of 36, span 1852 of the 2030 units of width, which leaves 89
    // on each side. In this table the ink type changes the palette sheet's geometry but not the
    // similar sheet's.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "similar " << c.similar << " ink type " << c.inkType);
        PageGeometry page = LayOutPage(kWidthMm, kHeightMm, c.similar, c.inkType);
        EXPECT_TRUE(page.Fits());
        EXPECT_EQ(page.columns, c.columns);
        EXPECT_EQ(page.rows, c.rows);
        EXPECT_EQ(page.x0, c.x0);
        EXPECT_EQ(page.y0, c.y0);
        EXPECT_EQ(page.gridBottom, c.y0 + c.rows * page.variant.rowPitch);
        EXPECT_EQ(page.logoTop, c.logoTop);
        EXPECT_EQ(page.logoBottom, c.logoBottom);
        EXPECT_EQ(page.lineTop[0], c.line1);
        EXPECT_EQ(page.lineTop[1], c.line2);
        EXPECT_EQ(page.lineTop[2], c.line3);
    }
}

TEST(SwatchGeometry, PagesWithoutRoomForOneTileDrawNothing) {
    // Layout units are tenths of a millimetre. A width of 23 mm is 230 units, wider than a swatch
    // of 200 but short of the column pitch of 236, so no column fits. The last size shows that
    // height does not make up for missing width.
    const long long sizes[][2] = {{23, 266}, {203, 38}, {0, 0}, {-1, -1}, {13, 10000}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << " mm");
        EXPECT_FALSE(LayOutPage(size[0], size[1], false, 6).Fits());
        PRINT_PALETTE_DATA job = TestJob();
        // Three records match, yet the walk must end without opening a page.
        EXPECT_TRUE(Walk(Records(job, 3), job, false, size[0], size[1]).empty());
    }
    // One tile and one row are enough.
    EXPECT_TRUE(LayOutPage(24, 39, false, 6).Fits());
    // Sizes far beyond paper do not overflow.
    PageGeometry huge = LayOutPage(1LL << 40, 1LL << 40, true, 6);
    EXPECT_TRUE(huge.Fits());
    // At 2^40 mm the coordinates are far past 32 bits. The footer still has to lie below the grid,
    // an order that wrapped values could break.
    EXPECT_GT(huge.lineTop[2], huge.gridBottom);
}

TEST(SwatchPages, MatchingRecordsFillTheCellsInArrayOrder) {
    PRINT_PALETTE_DATA job = TestJob();
    std::vector<PR_PALETTE_RECORD_V3> records = Records(job, 4);
    records[1].paperType = 1;  // skipped without leaving a gap
    std::vector<WalkedPage> pages = Walk(records, job, false);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<SwatchTile>& tiles = pages[0].tiles;
    ASSERT_EQ(tiles.size(), 3u);
    const int indexes[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        // The index counts positions in the full array, skipped records included, while the column
        // counts only the tiles placed.
        EXPECT_EQ(tiles[i].recordIndex, indexes[i]);
        // The tile refers to the caller's record itself, not to a copy.
        EXPECT_EQ(tiles[i].record, &records[indexes[i]]);
        EXPECT_EQ(tiles[i].row, 0);
        EXPECT_EQ(tiles[i].column, i);
    }
    // Palette sheet at 203 x 266 mm: X0 89, Y0 97, column pitch 236.
    const SwatchTile& second = tiles[1];
    EXPECT_EQ(second.left, 89 + 236);
    EXPECT_EQ(second.right, 89 + 236 + 200);
    EXPECT_EQ(second.top, 97);
    // Down the tile come 32 units for the name, 110 of swatch and a gap of 2 before the caption,
    // which puts the swatch at 129 to 239 and the caption at 241.
    EXPECT_EQ(second.swatchTop, 97 + 32);
    EXPECT_EQ(second.swatchBottom, 97 + 32 + 110);
    EXPECT_EQ(second.captionTop, 97 + 32 + 110 + 2);
    EXPECT_EQ(second.nameLength, std::strlen("Colour 2"));
    // The caption takes red, green and blue. The output values of this record would have given 2 3
    // 4.
    EXPECT_STREQ(second.caption, "RGB: 2 0 0");
}

TEST(SwatchPages, AFullPageEndsTheJobAndOneMoreRecordStartsAnother) {
    PRINT_PALETTE_DATA job = TestJob();
    const int perPage = 8 * 12;
    std::vector<PR_PALETTE_RECORD_V3> records = Records(job, perPage);
    PR_PALETTE_RECORD_V3 other = records[0];
    other.printer = 4;
    records.push_back(other);  // a trailing record that does not match
    std::vector<WalkedPage> pages = Walk(records, job, false);
    // There are 97 records but 96 matches. Were the array's size used to decide on another page,
    // an empty second page would follow.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].tiles.size(), static_cast<size_t>(perPage));
    EXPECT_EQ(pages[0].tiles.back().row, 11);
    EXPECT_EQ(pages[0].tiles.back().column, 7);

    records.push_back(JobRecord(job, "Last", 9, 9, 9));
    // The push may have moved the array and left the earlier tiles with stale record pointers, so
    // the walk is repeated before any record is read.
    pages = Walk(records, job, false);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[1].tiles.size(), 1u);
    EXPECT_EQ(pages[1].tiles[0].row, 0);
    EXPECT_EQ(pages[1].tiles[0].column, 0);
    EXPECT_STREQ(pages[1].tiles[0].record->name, "Last");
    EXPECT_STREQ(pages[1].footer.line1, "Test Printer");
    EXPECT_STREQ(pages[1].footer.line2, "Proof : Gloss");
    EXPECT_EQ(pages[1].footer.logoId, kLogoId);
}

TEST(SwatchPages, TheEditionLogoStartsOnThePageAfterTheFirstEditionRecord) {
    PRINT_PALETTE_DATA job = TestJob();
    const int perPage = 8 * 12;
    std::vector<PR_PALETTE_RECORD_V3> records = Records(job, 3 * perPage);
    // Index 101 is the sixth tile of page 2, so page 3 is the first that may show the edition
    // logo.
    std::strcpy(records[perPage + 5].name, "Tintmatch LX Blue 072");
    std::strcpy(records[perPage + 6].name, "Tintmatch Lx Red");  // compared with case
    std::vector<WalkedPage> pages = Walk(records, job, false);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].footer.logoId, kLogoId);
    EXPECT_EQ(pages[0].footer.logoWidth, kLogoWidth);
    // The page that holds the edition record still has the plain logo.
    EXPECT_EQ(pages[1].footer.logoId, kLogoId);
    EXPECT_EQ(pages[2].footer.logoId, kEditionLogoId);
    EXPECT_EQ(pages[2].footer.logoWidth, kEditionLogoWidth);

    // Without the edition name, or with only a look-alike, the plain logo
    // stays.
    std::strcpy(records[perPage + 5].name, "Tintmatch L");
    // Record 101 now stops one letter short of the edition name and record 102 differs in case, so
    // neither may switch the logo.
    pages = Walk(records, job, false);
    EXPECT_EQ(pages[2].footer.logoId, kLogoId);
}

TEST(SwatchPages, InkType4HasLargeTilesAndNoLogoOnEitherSheet) {
    PRINT_PALETTE_DATA job = TestJob();
    job.inkType = 4;
    std::vector<PR_PALETTE_RECORD_V3> records = Records(job, 2);
    std::strcpy(records[0].name, "Tintmatch LX Green");
    for (bool similar : {false, true}) {
        std::vector<WalkedPage> pages = Walk(records, job, similar);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].footer.logoId, 0);
        EXPECT_STREQ(pages[0].footer.line2, "Proof : Gloss");
        // The third line depends on the sheet alone, not on the ink type.
        EXPECT_EQ(pages[0].footer.hasLine3, similar);
    }
    std::vector<WalkedPage> pages = Walk(records, job, false);
    // The wider pitch of 268 puts the second tile at 363, and 130 + 29 + 142 puts the bottom of
    // its swatch at 301.
    EXPECT_EQ(pages[0].tiles[1].left, 95 + 268);
    EXPECT_EQ(pages[0].tiles[1].swatchBottom, 130 + 29 + 142);
}

TEST(SwatchPages, CaptionsOfBothSheets) {
    const struct {
        bool similar;
        // The channel count selects the letters and the three indexes select the values, in the
        // order given. With count 4, the indexes 4, 5 and 2 give R:40 B:250 Y:200. Index 6 adds no
        // entry.
        int channelCount, channelA, channelB, channelC;
        const char* caption;
    } cases[] = {
        {false, 6, 0, 1, 3, "RGB: 1 2 3"},
        {true, 6, 0, 1, 3, "C:10 M:20 K:30"},
        {true, 4, 4, 5, 2, "R:40 B:250 Y:200"},
        {true, 6, 0, 1, 6, "C:10 M:20"},
        {true, 3, 0, 1, 2, "R:10 G:20 B:200"},
        {true, 0, 2, 1, 6, "B:200 G:20"},
        // No letter for channels past the letter table; '?' and 0 for an
        // index outside the output values.
        {true, 3, 0, 3, 7, "R:10 :30 :77"},
        {true, 6, -1, 8, 1, "?:0 ?:0 M:20"},
    };
    PRINT_PALETTE_DATA job = TestJob();
    // Red, green and blue differ from the output values, so a caption shows which set it was made
    // from: the palette sheet uses the former, the similar sheet the latter.
    PR_PALETTE_RECORD_V3 record = JobRecord(job, "Sample", 1, 2, 3, 10, 20, 200);
    record.output[3] = 30;
    record.output[4] = 40;
    record.output[5] = 250;
    record.output[7] = 77;
    for (const auto& c : cases) {
        job.channelCount = c.channelCount;
        job.channelA = c.channelA;
        job.channelB = c.channelB;
        job.channelC = c.channelC;
        // The list is a temporary that ends with this statement, so the record pointers in the
        // tiles must not be followed afterwards.
        std::vector<WalkedPage> pages = Walk({record}, job, c.similar);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_STREQ(pages[0].tiles[0].caption, c.caption);
    }
}

TEST(SwatchPages, CentreValuesComeFromTheMiddleCellAndCarryToLaterPages) {
    PRINT_PALETTE_DATA job = TestJob();
    const int perPage = 14 * 13;
    // The middle cell has row 13 / 2 = 6 and column 14 / 2 = 7, both rounded down, which makes it
    // cell 91 of 182.
    const int middle = 6 * 14 + 7;
    std::vector<PR_PALETTE_RECORD_V3> records = Records(job, perPage + 5);
    // Without this the cell would hold 91, 92 and 93 first. Values from 100 to 105 show that the
    // footer reads this very record.
    for (int i = 0; i < 6; ++i) records[middle].output[i] = static_cast<BYTE>(100 + i);

    const struct {
        int channelCount;
        const char* line3;
    } formats[] = {
        {6, "C:100 M:101 Y:102 K:103 R:104 B:105"},
        {4, "C:100 M:101 Y:102 K:103"},
        {3, "R:100 G:101 B:102"},
    };
    for (const auto& format : formats) {
        job.channelCount = format.channelCount;
        // Each walk starts a new SwatchPages, so nothing can carry over from the format tested
        // before.
        std::vector<WalkedPage> pages = Walk(records, job, true);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].tiles[middle].column, 7);
        EXPECT_EQ(pages[0].tiles[middle].row, 6);
        EXPECT_TRUE(pages[0].footer.hasLine3);
        EXPECT_STREQ(pages[0].footer.line3, format.line3);
        // Page 2's middle cell stays empty: page 1's values again.
        EXPECT_STREQ(pages[1].footer.line3, format.line3);
    }

    // Before any middle cell is drawn the values are zero.
    job.channelCount = 3;
    // Five tiles stay in the first row and never reach cell 91.
    std::vector<WalkedPage> pages = Walk(Records(job, 5), job, true);
    EXPECT_STREQ(pages[0].footer.line3, "R:0 G:0 B:0");
    EXPECT_FALSE(Walk(Records(job, 5), job, false)[0].footer.hasLine3);
}

TEST(SwatchPages, FooterTextsAreBoundedAndMissingTextsAreEmpty) {
    PRINT_PALETTE_DATA job = TestJob(nullptr);
    job.footerText1 = nullptr;
    job.footerText2 = nullptr;
    std::vector<WalkedPage> pages = Walk(Records(job, 1), job, false);
    EXPECT_STREQ(pages[0].footer.line1, "");
    // The separator is written even when both texts around it are missing.
    EXPECT_STREQ(pages[0].footer.line2, " : ");

    std::string left(200, 'L');
    std::string right(200, 'R');
    job.footerText1 = left.c_str();
    job.footerText2 = right.c_str();
    pages = Walk(Records(job, 1), job, false);
    // The full text would have 403 characters. The cut at 254 keeps all 200 of the left text, the
    // separator and 51 of the right.
    EXPECT_EQ(std::string(pages[0].footer.line2), (left + " : " + right).substr(0, 254));
}

TEST(SwatchPages, NamesFillingTheirFieldAreReadOnlyWithinIt) {
    PRINT_PALETTE_DATA job = TestJob();
    PR_PALETTE_RECORD_V3 record = JobRecord(job, "", 1, 2, 3);
    // The field is filled to its last byte without a terminator, so reading the name as a C string
    // would run on into the fields behind it.
    std::memset(record.name, 'x', sizeof record.name);
    std::memcpy(record.name, "Tintmatch LX", 12);
    record.sequence = 0x41414141;  // the bytes after the field are not NUL
    const int perPage = 8 * 12;
    // One record more than a page holds makes a second page, where the edition name found on page
    // 1 shows in the logo.
    std::vector<PR_PALETTE_RECORD_V3> records(perPage + 1, record);
    std::vector<WalkedPage> pages = Walk(records, job, false);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].tiles[0].nameLength, sizeof record.name);
    EXPECT_EQ(pages[1].footer.logoId, kEditionLogoId);
}

TEST(SwatchPages, NoMatchMessageNamesTheSixSettings) {
    PRINT_PALETTE_DATA job = TestJob();
    char text[780];
    FormatNoMatchMessage(text, job);
    // The text is compared literally, with its uneven tabs and the blank line before the paper,
    // because the print test compares the message box only with this same function's output.
    EXPECT_STREQ(text,
                 "No tintmatch colors found matching these settings:\n\nPRINTER:\t\t3\nSubstrate:\t\t5\n"
                 "InkType:\t\t6\nResolution:\t2\nMode:\t\t1\n\nPaper:\t\t9\n\nTry restoring defaults.");
    // An empty vector may hand over a null data pointer, and with a count of zero the walk has to
    // end at once.
    EXPECT_TRUE(Walk({}, job, false).empty());
}
