// The swatch pages of a palette, laid out without any drawing: the page
// geometry of each sheet kind, and the pages one at a time with every
// tile's record, rectangle and caption and every footer's logo and lines.
// Printing draws exactly this through GDI; a preview can draw it elsewhere.
//
// Lengths are in units of 0.1 mm. A vertical position is a distance below
// the top edge of the printable area (GDI's MM_LOMETRIC y is its negation).
#pragma once

#include <cstddef>

#include "tintpal.h"

namespace tintpal {

// The three sheet kinds: sizes of the tiles, fonts and pitches.
struct SheetVariant {
    int tileWidth;
    int tileHeight;
    int largeFontHeight;  // colour names and footer lines
    int smallFontHeight;  // tile captions
    int rowPitch;
    int columnPitch;
};

// The similar-colour sheet for `similar`, else the palette sheet, whose
// tiles are larger for ink type 4.
const SheetVariant& SheetVariantFor(bool similar, int inkType);

// The six settings a record must have to be printed, compared by their low
// eight bits.
struct SwatchFilter {
    BYTE printer, substrate, mode, resolution, inkType, paperType;

    static SwatchFilter Of(int printer, int substrate, int mode, int resolution, int inkType, int paperType);
    static SwatchFilter Of(const PRINT_PALETTE_DATA& data);
    bool Matches(const PR_PALETTE_RECORD_V3& record) const;
};

// Where everything of a page goes, for a printable area in millimetres.
struct PageGeometry {
    SheetVariant variant;
    long long columns;
    long long rows;  // one row pitch is left for the footer
    long long x0;    // left edge of the grid and of the footer
    long long y0;    // top of the grid
    long long gridBottom;
    long long logoTop;
    long long logoBottom;
    long long lineTop[3];  // footer lines 1 to 3

    // Room for at least one tile: no page can be drawn otherwise.
    bool Fits() const { return columns >= 1 && rows >= 1; }
};

PageGeometry LayOutPage(long long widthMm, long long heightMm, bool similar, int inkType);

// Logo bitmaps, drawn into a fixed 35.0 mm x 5.4 mm area.
const int kLogoId = 2001;
const int kEditionLogoId = 2002;  // once a record of the edition was drawn
const int kLogoWidth = 266;
const int kEditionLogoWidth = 338;
const int kLogoHeight = 41;
const int kLogoAreaWidth = 350;
const int kLogoAreaHeight = 54;

// One tile: the record's name at (left, top), the swatch below it, the
// caption below the swatch.
struct SwatchTile {
    const PR_PALETTE_RECORD_V3* record;
    int recordIndex;
    long long column;
    long long row;
    long long left;
    long long right;
    long long top;
    long long swatchTop;
    long long swatchBottom;
    long long captionTop;
    size_t nameLength;  // the drawn name, never past the 104-byte field
    char caption[256];
};

struct SwatchFooter {
    int logoId;  // 0 when no logo is drawn
    int logoWidth;
    const char* line1;
    char line2[255];
    char line3[100];
    bool hasLine3;
};

// The no-match message with the job's six settings.
void FormatNoMatchMessage(char (&text)[780], const PRINT_PALETTE_DATA& data);

// Walks the pages of one print-out: only the current page is ever held, so
// a palette of any size is laid out in constant memory.
//
//   SwatchPages pages(...);
//   while (pages.NextPage()) {
//       while (pages.NextTile(tile)) draw(tile);
//       pages.Footer(footer); draw(footer);
//   }
class SwatchPages {
public:
    // `matching` is the number of records that pass the job's filter.
    SwatchPages(const PR_PALETTE_RECORD_V3* records, int count, int matching, const PRINT_PALETTE_DATA& data,
                bool similar, const PageGeometry& geometry);

    // Starts the next page; false once every matching record has its tile,
    // and at once when no tile fits on a page.
    bool NextPage();
    // The next tile of the current page; false when the page is full or the
    // records are exhausted.
    bool NextTile(SwatchTile& tile);
    // The footer of the current page, after its tiles.
    void Footer(SwatchFooter& footer);

    int PageNumber() const { return page_; }

private:
    void FormatCaption(SwatchTile& tile) const;
    void NoteEdition(const PR_PALETTE_RECORD_V3& record);

    const PR_PALETTE_RECORD_V3* records_;
    int count_;
    int matching_;
    const PRINT_PALETTE_DATA& data_;
    bool similar_;
    PageGeometry geometry_;
    SwatchFilter filter_;

    int nextRecord_ = 0;
    int drawn_ = 0;
    int page_ = 0;
    long long cell_ = 0;  // next cell of the current page, row by row
    bool editionSeen_ = false;
    bool editionLogo_ = false;
    BYTE centre_[6] = {};
};

}  // namespace tintpal
