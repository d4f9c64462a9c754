/*
 * Places swatches of palette records on paper and hands them out tile by tile, with positions as
 * plain numbers; nothing is drawn here. LayOutPage turns a paper size into a grid, and SwatchPages
 * walks the record array over it, taking the records whose six settings equal those of the print
 * data. The order for a page is NextPage, NextTile until it returns false, then Footer. The record
 * position runs on across pages, and the tiles leave behind what Footer reads: the centre tile's
 * channel values and whether an edition name was seen.
 */
#include "internal/swatch_layout.h"

#include <cstdio>
#include <cstring>

#include "palette/record_name.h"
#include "platform.h"

namespace tintpal {

namespace {

const SheetVariant kSimilarSheet = {124, 124, 28, 18, 179, 139};
const SheetVariant kLargePaletteSheet = {232, 142, 29, 27, 225, 268};
const SheetVariant kPaletteSheet = {200, 110, 32, 25, 193, 236};

// Height of the footer block below the grid.
const long long kFooterHeight = 150;
// The ink type whose sheets have large tiles and no logo.
const int kNoLogoInkType = 4;
// A third channel of 6 on the similar-colour sheet: captions show two.
const int kNoThirdChannel = 6;

const char kEditionPrefix[] = "Tintmatch LX";

// The captions and the centre-values line use C M Y K R B for these channel
// counts and R G B otherwise.
bool UsesInkLetters(int channelCount) { return channelCount == 6 || channelCount == 4; }

// The letter of a channel in the captions; "" where the channel has none.
const char* ChannelLetter(int index, int channelCount) {
    // With the R G B letters, indexes 3 to 5 have no letter, so a caption shows such a channel as
    // a bare ":12".
    static const char* const inkLetters[6] = {"C", "M", "Y", "K", "R", "B"};
    static const char* const rgbLetters[6] = {"R", "G", "B", "", "", ""};
    if (index < 0 || index >= 6) return "";
    return UsesInkLetters(channelCount) ? inkLetters[index] : rgbLetters[index];
}

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

const SheetVariant& SheetVariantFor(bool similar, int inkType) {
    if (similar) return kSimilarSheet;
    return inkType == kNoLogoInkType ? kLargePaletteSheet : kPaletteSheet;
}

SwatchFilter SwatchFilter::Of(int printer, int substrate, int mode, int resolution, int inkType,
                              int paperType) {
    // Each setting is cut to its low 8 bits, so 300 is compared as 44.
    return {static_cast<BYTE>(printer),    static_cast<BYTE>(substrate), static_cast<BYTE>(mode),
            static_cast<BYTE>(resolution), static_cast<BYTE>(inkType),   static_cast<BYTE>(paperType)};
}

SwatchFilter SwatchFilter::Of(const PRINT_PALETTE_DATA& data) {
    return Of(data.printer, data.substrate, data.mode, data.resolution, data.inkType, data.paperType);
}

bool SwatchFilter::Matches(const PR_PALETTE_RECORD_V3& record) const {
    return record.printer == printer && record.substrate == substrate && record.mode == mode &&
           record.resolution == resolution && record.inkType == inkType && record.paperType == paperType;
}

PageGeometry LayOutPage(long long widthMm, long long heightMm, bool similar, int inkType) {
    PageGeometry page = {};
    page.variant = SheetVariantFor(similar, inkType);
    const SheetVariant& v = page.variant;
    long long width = 10 * widthMm;
    long long height = 10 * heightMm;

    page.columns = width / v.columnPitch;
    // One row fewer than would fit, which leaves height under the grid for the footer: at a row
    // pitch of 200, a height of 2970 gives 14 - 1 = 13 rows.
    page.rows = height / v.rowPitch - 1;
    // Leaves before the remainders below are taken; the offsets stay 0, and NextPage gives no page
    // for such a geometry.
    if (!page.Fits()) return page;

    // Centred by the remainder of the division, as the printed sheets are.
    page.x0 = width % ((page.columns - 1) * v.columnPitch + v.tileWidth) / 2;
    // The operators bind from the left, so this is (height % used) / 2: a used height of 2750 on a
    // page of 2970 leaves 220, a top margin of 110.
    page.y0 = height % (page.rows * v.rowPitch + kFooterHeight) / 2;
    page.gridBottom = page.y0 + page.rows * v.rowPitch;

    if (similar) {
        page.logoTop = page.gridBottom + 2;
        page.logoBottom = page.gridBottom + 2 * v.largeFontHeight;
        page.lineTop[0] = page.gridBottom + 56;
    } else {
        page.logoTop = page.gridBottom;
        page.logoBottom = page.gridBottom + kLogoAreaHeight;
        page.lineTop[0] = page.gridBottom + 59;
    }
    page.lineTop[1] = page.lineTop[0] + v.largeFontHeight;
    page.lineTop[2] = page.lineTop[1] + v.largeFontHeight;
    return page;
}

void FormatNoMatchMessage(char (&text)[780], const PRINT_PALETTE_DATA& data) {
    std::snprintf(text, sizeof text,
                  "No tintmatch colors found matching these settings:\n\nPRINTER:\t\t%d\nSubstrate:\t\t%d\n"
                  "InkType:\t\t%d\nResolution:\t%d\nMode:\t\t%d\n\nPaper:\t\t%d\n\nTry restoring defaults.",
                  data.printer, data.substrate, data.inkType, data.resolution, data.mode, data.paperType);
}

SwatchPages::SwatchPages(const PR_PALETTE_RECORD_V3* records, int count, int matching,
                         const PRINT_PALETTE_DATA& data, bool similar, const PageGeometry& geometry)
    : records_(records),
      count_(count),
      matching_(matching),
      data_(data),
      similar_(similar),
      geometry_(geometry),
      filter_(SwatchFilter::Of(data)) {}

bool SwatchPages::NextPage() {
    // Comparing drawn_ with matching_ keeps records that do not match, after the last one that
    // does, from opening an empty page. matching_ is the caller's count; if it is too high, a last
    // page can come without tiles.
    if (!geometry_.Fits() || drawn_ >= matching_ || nextRecord_ >= count_) return false;
    ++page_;
    cell_ = 0;
    return true;
}

bool SwatchPages::NextTile(SwatchTile& tile) {
    // Tested before the search, so a full page uses up no record and the next page begins with the
    // first one not yet drawn.
    if (cell_ >= geometry_.columns * geometry_.rows) return false;
    while (nextRecord_ < count_ && !filter_.Matches(records_[nextRecord_])) ++nextRecord_;
    if (nextRecord_ >= count_) return false;

    const SheetVariant& v = geometry_.variant;
    tile.record = &records_[nextRecord_];
    tile.recordIndex = nextRecord_++;
    // Cells fill row by row from the left: with 10 columns, cell 23 is row 2, column 3.
    tile.row = cell_ / geometry_.columns;
    tile.column = cell_ % geometry_.columns;
    ++cell_;
    tile.left = geometry_.x0 + tile.column * v.columnPitch;
    tile.right = tile.left + v.tileWidth;
    tile.top = geometry_.y0 + tile.row * v.rowPitch;
    tile.swatchTop = tile.top + v.largeFontHeight;
    tile.swatchBottom = tile.swatchTop + v.tileHeight;
    tile.captionTop = tile.swatchBottom + 2;
    tile.nameLength = NameLength(*tile.record);

    NoteEdition(*tile.record);
    // Both halves round down: 9 columns and 7 rows give column 4, row 3, counted from 0. A page
    // that ends before this cell leaves centre_ as it was.
    if (similar_ && tile.column == geometry_.columns / 2 && tile.row == geometry_.rows / 2) {
        std::memcpy(centre_, tile.record->output, sizeof centre_);
    }
    FormatCaption(tile);
    ++drawn_;
    return true;
}

// The first drawn record whose name, read in the ANSI code page, begins with
// the edition's words switches the logo from the next page on.
void SwatchPages::NoteEdition(const PR_PALETTE_RECORD_V3& record) {
    if (editionSeen_) return;
    // Without the terminating zero, 12 bytes are compared. Shorter names leave early, because the
    // conversion fills just the name's length and the comparison would read unset bytes.
    const size_t prefixLength = sizeof kEditionPrefix - 1;
    size_t length = NameLength(record);
    if (length < prefixLength) return;
    char converted[kNameField];
    OemToCharBuffA(record.name, converted, static_cast<DWORD>(length));
    editionSeen_ = std::memcmp(converted, kEditionPrefix, prefixLength) == 0;
}

void SwatchPages::FormatCaption(SwatchTile& tile) const {
    const PR_PALETTE_RECORD_V3& record = *tile.record;
    if (!similar_) {
        std::snprintf(tile.caption, sizeof tile.caption, "RGB: %d %d %d", record.red, record.green,
                      record.blue);
        return;
    }
    const int channels[3] = {data_.channelA, data_.channelB, data_.channelC};
    const int shown = data_.channelC == kNoThirdChannel ? 2 : 3;
    size_t used = 0;
    for (int i = 0; i < shown && used < sizeof tile.caption; ++i) {
        int index = channels[i];
        // An index outside the output array is shown as "?:0" instead of being read.
        bool known = index >= 0 && index < static_cast<int>(sizeof record.output);
        int written = std::snprintf(tile.caption + used, sizeof tile.caption - used, "%s%s:%d", i ? " " : "",
                                    known ? ChannelLetter(index, data_.channelCount) : "?",
                                    known ? record.output[index] : 0);
        // snprintf returns the length the whole text needed, so used can pass the buffer size; the
        // loop condition then ends the loop before the size subtraction could wrap.
        if (written > 0) used += static_cast<size_t>(written);
    }
}

// Call it once for each page, after the tiles. Every call with a logo moves editionSeen_ into
// editionLogo_, so a second call for the same page would switch too early. With the first edition
// record on page 2, pages 1 and 2 get kLogoId and page 3 gets kEditionLogoId.
void SwatchPages::Footer(SwatchFooter& footer) {
    footer.logoId = 0;
    footer.logoWidth = 0;
    if (data_.inkType != kNoLogoInkType) {
        // The page on which the first edition record is drawn keeps the
        // plain logo; every later page shows the edition's.
        bool edition = editionLogo_;
        editionLogo_ = editionSeen_;
        footer.logoId = edition ? kEditionLogoId : kLogoId;
        footer.logoWidth = edition ? kEditionLogoWidth : kLogoWidth;
    }

    footer.line1 = TextOrEmpty(data_.printerName);
    std::snprintf(footer.line2, sizeof footer.line2, "%s : %s", TextOrEmpty(data_.footerText1),
                  TextOrEmpty(data_.footerText2));

    footer.hasLine3 = similar_;
    footer.line3[0] = '\0';
    if (!similar_) return;
    const BYTE* c = centre_;
    if (data_.channelCount == 6) {
        std::snprintf(footer.line3, sizeof footer.line3, "C:%d M:%d Y:%d K:%d R:%d B:%d", c[0], c[1], c[2],
                      c[3], c[4], c[5]);
    } else if (data_.channelCount == 4) {
        std::snprintf(footer.line3, sizeof footer.line3, "C:%d M:%d Y:%d K:%d", c[0], c[1], c[2], c[3]);
    } else {
        std::snprintf(footer.line3, sizeof footer.line3, "R:%d G:%d B:%d", c[0], c[1], c[2]);
    }
}

}  // namespace tintpal
